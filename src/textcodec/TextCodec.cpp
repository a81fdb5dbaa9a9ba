// Text conversion through QStringDecoder and QStringEncoder.
#include "TextCodec.h"

#include "model/Encodings.h"
#include "model/Failure.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tw::textcodec {

namespace {

// Qt takes the name as a C string.
std::string nameOf(std::string_view encoding) { return std::string(encoding); }

// Made anew for each conversion: Qt's decoders carry an unfinished sequence and their error flag
// from one call to the next, which would spill into the following text.
QStringDecoder decoderFor(std::string_view encoding)
{
    QStringDecoder decoder(nameOf(encoding).c_str());
    if (!decoder.isValid())
        throw RuntimeFailure("the text encoding " + std::string(encoding) + " is not known to this system");
    return decoder;
}

QStringEncoder encoderFor(std::string_view encoding)
{
    QStringEncoder encoder(nameOf(encoding).c_str());
    if (!encoder.isValid())
        throw RuntimeFailure("the text encoding " + std::string(encoding) + " is not known to this system");
    return encoder;
}

} // namespace

// Asks for both directions, since a song's texts are read and written back; unlike the conversions
// it answers false instead of throwing.
bool isAvailable(std::string_view encoding)
{
    return QStringDecoder(nameOf(encoding).c_str()).isValid() && QStringEncoder(nameOf(encoding).c_str()).isValid();
}

QString decode(std::string_view bytes, std::string_view encoding)
{
    QStringDecoder decoder = decoderFor(encoding);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString forDisplay(std::string_view bytes, std::string_view encoding)
{
    QString text = decode(bytes, encoding);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Replaces one character by one, so positions in the text stay the same. A byte that
        // decodes to U+0081 becomes U+FFFD, as does 0x7F, while tab, CR and LF pass.
        if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7F && u <= 0x9F))
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

Encoded encode(QStringView text, std::string_view encoding)
{
    QStringEncoder encoder = encoderFor(encoding);
    // The written-out type matters: encode() returns a proxy that converts only when it is turned
    // into a QByteArray, and hasError() below must be asked after that.
    const QByteArray bytes = encoder.encode(text);
    Encoded out;
    out.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Not every converter reports a character it had to substitute, so the text must also
    // come back unchanged.
    out.exact = !encoder.hasError() && decode(out.bytes, encoding) == text;
    return out;
}

// Tests both ways: the bytes must decode without error, and the text must encode to the very same
// bytes. The second part refuses a sequence that decodes but would be written differently.
bool isWholeText(std::string_view bytes, std::string_view encoding)
{
    QStringDecoder decoder = decoderFor(encoding);
    // As in encode(), naming QString makes the conversion run before hasError() is asked.
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return false;
    const Encoded back = encode(text, encoding);
    return back.exact && back.bytes == bytes;
}

bool canHold(QStringView text, std::string_view encoding) { return encode(text, encoding).exact; }

// For a text the encoding cannot hold, the substitutes' bytes are counted too.
std::size_t encodedSize(QStringView text, std::string_view encoding) { return encode(text, encoding).bytes.size(); }

// Bytes the encoding does not define do not fail here but arrive as U+FFFD; a caller who must know
// asks isWholeText().
std::string toUtf8(std::string_view bytes, std::string_view encoding)
{
    return decode(bytes, encoding).toStdString();
}

std::optional<std::string> fromUtf8(std::string_view utf8, std::string_view encoding)
{
    // Tested first because QString::fromUtf8 does not fail on bad bytes but puts U+FFFD in their
    // place, which a Unicode encoding would then hold exactly.
    if (!isValidUtf8(utf8))
        return std::nullopt;
    Encoded e = encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), encoding);
    if (!e.exact)
        return std::nullopt;
    return std::move(e.bytes);
}

} // namespace tw::textcodec
