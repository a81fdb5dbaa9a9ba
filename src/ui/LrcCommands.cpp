// Export and import of LRC files, through the atomic writer and the bounded file reader.
#include "ui/LrcCommands.h"

#include "lyrics/Lrc.h"
#include "midifile/AtomicFile.h"
#include "midifile/ByteSource.h"
#include "midifile/EncodingDetect.h"
#include "model/Encodings.h"
#include "model/SongEdit.h"
#include "model/Texts.h"
#include "textcodec/SongConverters.h"
#include "textcodec/TextCodec.h"
#include "ui/EditHistory.h"
#include "ui/UiTexts.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <new>

namespace tw::ui {

namespace {

// The encoded name serves both to open the file and as the path in reasonOnly, where it must match
// byte for byte the path in the reason.
std::string fileSystemName(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

// The reader and the writer name the file at the start of their reason; the message names it already.
QString reasonOnly(const std::string& what, const std::string& path)
{
    // With path "/a/b.lrc", the reason "cannot read /a/b.lrc: no access" comes out as "no access".
    // A reason that starts with neither prefix is returned whole.
    for (const char* verb : {"cannot save ", "cannot read "}) {
        const std::string prefix = verb + path + ": ";
        if (what.starts_with(prefix))
            return QString::fromStdString(what.substr(prefix.size()));
    }
    return QString::fromStdString(what);
}

// The size is checked before a window is asked for, so an oversized file costs no memory. A file
// of exactly kLrcMaxBytes still passes. The failure thrown here is caught in importLrc.
std::string readLrcBytes(const std::string& path)
{
    FileSource file(path);
    if (file.size() > kLrcMaxBytes)
        throw RuntimeFailure("the file is too large to be an LRC file");
    // An empty file gives an empty string without a window of zero bytes being asked for.
    if (file.size() == 0)
        return {};
    const auto bytes = file.window(0, static_cast<std::size_t>(file.size()));
    return std::string(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(file.size()));
}

} // namespace

std::string lrcFileText(std::string_view bytes)
{
    // UTF-8 is tried first, so plain ASCII never reaches the detector either.
    if (isValidUtf8(bytes))
        return std::string(bytes);
    // The detector answers windows-1252 when it cannot tell.
    const std::string encoding = DetectEncoding({bytes});
    // The detector may name an encoding the codec does not have on this system; kDefaultEncoding
    // then takes its place.
    return textcodec::toUtf8(bytes, textcodec::isAvailable(encoding) ? encoding : std::string(kDefaultEncoding));
}

LrcCommands::LrcCommands(Song& song, EditHistory& history, FileDialog& dialog, MessageSink& messages,
    std::function<void(const QString&)> notice)
    : m_song(song), m_history(history), m_dialog(&dialog), m_messages(&messages), m_notice(std::move(notice))
{
}

QString LrcCommands::suggestedName() const
{
    // A song with a target path suggests that folder and name; one that has none falls back on the
    // file it was read from.
    const std::string& path = m_song.TargetPath.empty() ? m_song.SourcePath : m_song.TargetPath;
    if (path.empty())
        return {};
    const QFileInfo song(QFile::decodeName(QByteArray::fromStdString(path)));
    // Only the last suffix is replaced: "song.v2.mid" gives "song.v2.lrc".
    return song.dir().filePath(song.completeBaseName() + QStringLiteral(".lrc"));
}

void LrcCommands::showFailure(const QString& text)
{
    m_messages->show(std::string(texts::kProgramTitle), text.toStdString(), MessageIcon::Exclamation);
}

bool LrcCommands::exportLrc(bool enhanced)
{
    if (!m_song.Lyrics().created())
        return false;
    const std::optional<QString> chosen = m_dialog->ask({true, FileKind::Lrc, suggestedName()});
    if (!chosen)
        return false;
    const std::string path = fileSystemName(*chosen);
    try {
        // The whole text is made before the replacement is opened, so a failure in writing the LRC
        // text comes before the chosen file is involved.
        const std::string text = lyrics::writeLrc(m_song, {enhanced}, textcodec::songDecoder(m_song.Encoding));
        FileReplacement file(path);
        file.write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        // Reached only when the write threw nothing; after a failed write the replacement goes out
        // of scope uncommitted.
        file.commit();
    } catch (const RuntimeFailure& failure) {
        showFailure(lrcExportFailed(*chosen, reasonOnly(failure.what(), path)));
        return false;
    } catch (const std::bad_alloc&) {
        showFailure(lrcExportFailed(*chosen, qs(kNotEnoughMemory)));
        return false;
    }
    m_notice(lrcExported(QFileInfo(*chosen).fileName()));
    return true;
}

bool LrcCommands::importLrc()
{
    if (!m_song.Lyrics().created())
        return false;
    const std::optional<QString> chosen = m_dialog->ask({false, FileKind::Lrc, suggestedName()});
    if (!chosen)
        return false;
    const std::string path = fileSystemName(*chosen);
    // Declared outside the try block because the checks and the edit below still need it.
    lyrics::PlacementPlan plan;
    try {
        // The bytes become UTF-8 before they are parsed, and the encoder then turns the text into
        // the song's own encoding for the plan.
        const lyrics::LrcFile lrc = lyrics::readLrc(lrcFileText(readLrcBytes(path)));
        plan = lyrics::planLrc(m_song, lrc, textcodec::songEncoder(m_song.Encoding));
    } catch (const RuntimeFailure& failure) {
        showFailure(lrcReadFailed(*chosen, reasonOnly(failure.what(), path)));
        return false;
    } catch (const std::bad_alloc&) {
        showFailure(lrcReadFailed(*chosen, qs(kNotEnoughMemory)));
        return false;
    }
    // One problem stops the whole import: the first is reported and nothing is placed.
    if (!plan.problems.empty()) {
        m_notice(QString::fromStdString(lyrics::problemText(plan.problems.front())));
        return false;
    }
    // A file without lyrics to place adds no step to the history.
    if (plan.lyrics.empty()) {
        m_notice(qs(kLrcNothingToPlace));
        return false;
    }
    m_history.apply(qs(kStepImportLrc), lyrics::placementEdit(plan));
    m_notice(QString::fromStdString(lyrics::reportText(plan.report)));
    return true;
}

} // namespace tw::ui
