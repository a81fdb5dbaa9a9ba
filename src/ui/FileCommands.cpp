// Load MID File, Load KAR File, Save As and Save.
#include "ui/FileCommands.h"

#include "lyrics/SongText.h"
#include "midifile/KarWriter.h"
#include "midifile/KeptSource.h"
#include "midifile/SongLoader.h"
#include "model/Encodings.h"
#include "model/MelodyGuess.h"
#include "model/Texts.h"
#include "textcodec/SongConverters.h"
#include "ui/EditHistory.h"
#include "ui/PageView.h"
#include "ui/UiTexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>
#include <utility>

namespace tw::ui {

namespace {

const QString kSequencer = QStringLiteral("Sequencer");
const QString kKaraokeSuffix = QStringLiteral(".kar");

// The failures a step of the file commands expects: a run-time failure of the core, and
// memory running out on a huge file. Anything else is a fault of the program and is not
// swallowed here. Empty when the step ran through, otherwise the reason.
template <typename Step> std::string guarded(Step&& step)
{
    try {
        step();
        return {};
    } catch (const RuntimeFailure& failure) {
        return failure.what();
    } catch (const std::bad_alloc&) {
        return std::string(kNotEnoughMemory);
    }
}

// The arrow-and-hourglass pointer while a file is read or written.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

std::string fileSystemName(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

FileKind kindOfName(const QString& name)
{
    return hasKaraokeExtension(fileSystemName(name)) ? FileKind::Karaoke : FileKind::Midi;
}

QString displayName(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

// The writer names the target at the start of its reason; the message names it already.
std::string reasonOnly(const std::string& what, const std::string& target)
{
    const std::string prefix = "cannot save " + target + ": ";
    return what.starts_with(prefix) ? what.substr(prefix.size()) : what;
}

} // namespace

namespace {

// The melody track's name, as the song's encoding reads it; empty without one.
std::string melodyName(const Song& song)
{
    const int melody = song.MelodyTrack;
    if (melody >= 1 && melody <= static_cast<int>(song.TrackInfos.size()))
        return textcodec::songDecoder(song.Encoding)(song.TrackInfos[static_cast<std::size_t>(melody - 1)].Name);
    return {};
}

} // namespace

QString melodyNotice(const Song& song)
{
    return QString::fromStdString(
        texts::melodyStatus(song.MelodyTrack, melodyName(song), reasonText(song.MelodyGuessReason)));
}

QString melodyGuessLine(const Song& song)
{
    return QString::fromStdString(
        texts::melodyGuessed(song.MelodyTrack, melodyName(song), reasonText(song.MelodyGuessReason)));
}

FileCommands::FileCommands(Song& song, SequencerPlayer& player, PageView& page, EditHistory& history,
    FileDialog& dialog, MessageSink& messages, SaveQuestion& question)
    : m_song(song), m_player(player), m_page(page), m_history(history), m_dialog(&dialog), m_messages(&messages),
      m_question(&question)
{
}

FileCommands::~FileCommands()
{
    forgetKeptSource(m_keptSource);
    forgetKeptSource(m_justKept);
}

void FileCommands::LoadMID()
{
    load(FileKind::Midi);
}

void FileCommands::LoadKAR()
{
    load(FileKind::Karaoke);
}

void FileCommands::openAtStart(const QString& path)
{
    if (path.isEmpty())
        return;
    m_dialogFileName = path;
    loadChosen(path, kindOfName(path));
}

void FileCommands::Open()
{
    if (!settleUnsavedWork())
        return;
    const QString name = askName(false, FileKind::Either, m_dialogFileName);
    if (!name.isEmpty())
        loadChosen(name, kindOfName(name));
}

bool FileCommands::openFile(const QString& path)
{
    if (path.isEmpty() || !settleUnsavedWork())
        return false;
    m_dialogFileName = path;
    return loadChosen(path, kindOfName(path));
}

QString FileCommands::askName(bool save, FileKind kind, const QString& offered)
{
    const std::optional<QString> chosen = m_dialog->ask({save, kind, offered});
    if (!chosen || chosen->isEmpty())
        return {};
    // One dialog for the three commands: each opens with the name chosen last.
    m_dialogFileName = *chosen;
    return *chosen;
}

QString FileCommands::proposedSaveName() const
{
    const std::string& path = m_song.TargetPath.empty() ? m_song.SourcePath : m_song.TargetPath;
    if (path.empty())
        return {};
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    if (hasKaraokeExtension(path))
        return name;
    const QFileInfo source(name);
    return source.dir().filePath(source.completeBaseName() + kKaraokeSuffix);
}

QString FileCommands::songName() const
{
    if (!m_song.TargetPath.empty())
        return displayName(m_song.TargetPath);
    return m_song.SourcePath.empty() ? QString() : displayName(m_song.SourcePath);
}

bool FileCommands::settleUnsavedWork()
{
    if (!m_history.modified())
        return true;
    switch (m_question->askSaveChanges(songName())) {
    case SaveAnswer::Save:
        return Save();
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void FileCommands::load(FileKind kind)
{
    if (!settleUnsavedWork())
        return;
    const QString name = askName(false, kind, m_dialogFileName);
    if (!name.isEmpty())
        loadChosen(name, kind);
}

bool FileCommands::loadChosen(const QString& name, FileKind kind)
{
    if (m_beforeFileWork)
        m_beforeFileWork();
    const bool asKar = kind == FileKind::Karaoke;
    const std::string path = fileSystemName(name);

    // The file is read into a song of its own: the open song stays as it is until the new
    // one has loaded.
    Song loaded;
    loaded.OctaveShift = m_song.OctaveShift; // the drawing's octave is the user's, not the file's
    LoadResult result;
    {
        BusyPointer busy;
        const std::string outOfMemory = guarded([&] { result = loadSong(loaded, path, asKar, *m_messages, {.playerEvents = true}); });
        if (!outOfMemory.empty()) {
            result = LoadResult{};
            result.failure = outOfMemory;
            m_messages->show(std::string(texts::kProgramTitle), texts::loadFailed(path), MessageIcon::Exclamation);
        }
    }
    if (!result.ok) {
        notice(result.failure.empty() ? loadFailedNotice(name) : loadFailedNotice(name, qs(result.failure)));
        if (m_loadTried)
            m_loadTried(name, false);
        return false;
    }
    takeLoadedSong(std::move(loaded), name, asKar, result);
    if (m_loadTried)
        m_loadTried(name, true);
    return true;
}

void FileCommands::takeLoadedSong(Song&& loaded, const QString& name, bool asKar, const LoadResult& result)
{
    guarded([&] { m_player.Close(); });
    m_song = std::move(loaded);
    forgetKeptSource(std::exchange(m_keptSource, {})); // the song read before is gone
    m_history.clear();
    m_page.setUpScrollBar(m_song.SongLength);
    showFirstPage(asKar);
    if (m_paintNow)
        m_paintNow();
    openInPlayer(name);
    m_player.setFrom(m_page.FirstVisibleSlot());

    QStringList notices;
    notices << melodyNotice(m_song);
    if (result.layout == FileLayout::Converted)
        notices << qs(texts::kLayoutConverted);
    if (result.layout == FileLayout::Split)
        notices << qs(texts::kFormat0Split);
    if (result.lyricsFound)
        notices << qs(texts::kLyricsFound);
    if (result.cutShortAt > 0)
        notices << QString::fromStdString(texts::cutShortNotice(result.cutShortAt, result.cutChunkEnd));
    if (const OfferedEncoding* encoding = findOfferedEncoding(m_song.Encoding))
        notices << QString::fromStdString(texts::encodingStatus(encoding->label));
    if (!m_player.Playable())
        notices << songNotPlayable(m_player.unplayableReason());
    notice(notices.join(QStringLiteral("  ")));
    if (m_loaded)
        m_loaded();
}

void FileCommands::openInPlayer(const QString& name)
{
    guarded([&] {
        m_player.setFileName(name);
        m_player.setSong(m_song.PlayerEvents);
        m_player.setDeviceType(kSequencer);
        m_player.Open();
        m_player.setTimeFormat(kTimeFormatSlots);
        m_player.setStatusInterval(0);
        // An audition of the previous song left To at that song's length; the transport's
        // Play must reach the end of this one.
        m_player.setTo(m_song.SongLength);
    });
}

void FileCommands::notice(const QString& text)
{
    if (m_notice)
        m_notice(text);
}

void FileCommands::showFirstPage(bool withLyrics)
{
    ScoreDrawer& drawer = m_page.drawer();
    drawer.canvas().clear();
    drawer.DrawStaff();
    drawer.DrawNotes(0);
    if (withLyrics)
        drawer.DrawLyrics(0);
    drawer.canvas().setForeColor(kLightRed);
    drawer.DrawSlot(0);
    drawer.canvas().setForeColor(kBlack);
}

bool FileCommands::SaveKAR()
{
    QString name = askName(true, FileKind::Karaoke, proposedSaveName());
    if (name.isEmpty())
        return false;
    // A name typed without an extension is a karaoke file's.
    if (QFileInfo(name).suffix().isEmpty()) {
        name += kKaraokeSuffix;
        m_dialogFileName = name;
    }
    // Nothing has been loaded since the program started: there is nothing to save from.
    if (m_song.SourcePath.empty())
        return false;
    const std::string target = fileSystemName(name);
    if (!write(target))
        return false;
    m_song.TargetPath = target;
    saved(target);
    return true;
}

bool FileCommands::Save()
{
    if (m_song.TargetPath.empty())
        return SaveKAR();
    if (m_song.SourcePath.empty() || !write(m_song.TargetPath))
        return false;
    saved(m_song.TargetPath);
    return true;
}

void FileCommands::saved(const std::string& target)
{
    songSavedTo(m_song, target, m_justKept);
    if (!m_justKept.empty()) {
        forgetKeptSource(m_keptSource);
        m_keptSource = std::exchange(m_justKept, {});
    }
    m_history.markSaved();
    notice(savedNotice(songName()));
    if (m_written)
        m_written(QFile::decodeName(QByteArray::fromStdString(target)));
}

bool FileCommands::write(const std::string& target)
{
    if (m_beforeFileWork)
        m_beforeFileWork();
    std::string reason;
    {
        BusyPointer busy;
        // Saving over the loaded file: its bytes stay aside for the saves after this one.
        m_justKept = keepSourceBeforeSaving(m_song, target);
        reason = guarded([&] { WriteKar(m_song, target, m_song.SongLength, *m_messages); });
    }
    if (reason.empty())
        return true;
    forgetKeptSource(std::exchange(m_justKept, {}));
    m_messages->show(std::string(texts::kProgramTitle),
        saveFailed(QFile::decodeName(QByteArray::fromStdString(target)).toStdString(), reasonOnly(reason, target)),
        MessageIcon::Exclamation);
    return false;
}

} // namespace tw::ui
