// The check of the text boxes against the song's encoding, and its status-bar notice.
#include "ui/SongTextValidator.h"

#include "model/Encodings.h"
#include "textcodec/TextCodec.h"
#include "ui/UiTexts.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

namespace tw::ui {

namespace {

constexpr int kNoticeMs = 6000;

} // namespace

SongTextValidator::SongTextValidator(std::function<void(const QString&)> refused, std::function<std::string()> encoding,
    std::size_t maxBytes, QObject* parent)
    : QValidator(parent), m_refused(std::move(refused)), m_encoding(std::move(encoding)), m_maxBytes(maxBytes)
{
}

QString SongTextValidator::firstForeignCharacter(const QString& text, std::string_view encoding)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A pair of surrogates is one character; a lone half is no character at all.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (character[0].isSurrogate() && length == 1)
            return character;
        if (!textcodec::canHold(character, encoding))
            return character;
        i += length - 1;
    }
    return {};
}

QValidator::State SongTextValidator::validate(QString& input, int&) const
{
    const std::string encoding = m_encoding();
    const QString foreign = firstForeignCharacter(input, encoding);
    if (!foreign.isEmpty()) {
        if (m_refused) {
            const OfferedEncoding* offered = findOfferedEncoding(encoding);
            m_refused(characterRefused(foreign, offered ? qs(offered->label) : qs(encoding)));
        }
        return Invalid;
    }
    // Its length is one byte in the file: what does not fit is not taken.
    return textcodec::encodedSize(input, encoding) <= m_maxBytes ? Acceptable : Invalid;
}

RefusalNotice::RefusalNotice(QStatusBar& bar) : QObject(&bar), m_bar(bar) {}

void RefusalNotice::show(const QString& why)
{
    // A notice that was there before (a missing font, no sound) comes back afterwards.
    if (m_showing.isEmpty() || m_bar.currentMessage() != m_showing)
        m_before = m_bar.currentMessage();
    m_showing = why;
    m_bar.showMessage(why);
    const int shown = ++m_shown;
    QTimer::singleShot(kNoticeMs, this, [this, shown] {
        if (shown != m_shown || m_bar.currentMessage() != m_showing)
            return;
        m_showing.clear();
        m_bar.showMessage(m_before);
    });
}

void checkSongText(QLineEdit& box, RefusalNotice& notice, std::function<std::string()> encoding, std::size_t maxBytes)
{
    box.setValidator(new SongTextValidator([&notice](const QString& why) { notice.show(why); }, std::move(encoding),
        maxBytes, &box));
}

} // namespace tw::ui
