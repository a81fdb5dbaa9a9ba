// Load MID File, Load KAR File, Save As and Save.
#include "ui/FileCommands.h"

#include "midifile/ByteSource.h"
#include "midifile/KarLayout.h"
#include "midifile/KarWriter.h"
#include "midifile/MidiNoteReader.h"
#include "midifile/SongLoader.h"
#include "model/Texts.h"
#include "ui/PageView.h"
#include "ui/UiTexts.h"

#include <QApplication>
#include <QFile>

#include <exception>
#include <new>
#include <optional>

namespace tw::ui {

namespace {

const QString kSequencer = QStringLiteral("Sequencer");

// Every step of the loads and of Save As is guarded: a step that fails at run time is
// skipped and the command goes on with the next one. True when the step ran through.
template <typename Step> bool guarded(Step&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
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

// The writer names the target at the start of its reason; the message names it already.
std::string reasonOnly(const std::string& what, const std::string& target)
{
    const std::string prefix = "cannot save " + target + ": ";
    return what.starts_with(prefix) ? what.substr(prefix.size()) : what;
}

} // namespace

FileCommands::FileCommands(Song& song, SequencerPlayer& player, PageView& page, FileDialog& dialog,
    MessageSink& messages)
    : m_song(song), m_player(player), m_page(page), m_dialog(&dialog), m_messages(&messages)
{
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
    loadChosen(path, hasKaraokeExtension(fileSystemName(path)) ? FileKind::Karaoke : FileKind::Midi);
}

QString FileCommands::askName(bool save, FileKind kind)
{
    const std::optional<QString> chosen = m_dialog->ask({save, kind, m_dialogFileName});
    if (!chosen || chosen->isEmpty())
        return {};
    // One dialog for the three commands: each opens with the name chosen last.
    m_dialogFileName = *chosen;
    return *chosen;
}

void FileCommands::load(FileKind kind)
{
    const QString name = askName(false, kind);
    if (!name.isEmpty())
        loadChosen(name, kind);
}

void FileCommands::loadChosen(const QString& name, FileKind kind)
{
    const bool asKar = kind == FileKind::Karaoke;
    const std::string path = fileSystemName(name);
    BusyPointer busy;

    guarded([&] {
        m_song.FileInfo1.clear();
        m_song.FileInfo2.clear();
        m_song.SongInfo1.clear();
        m_song.SongInfo2.clear();
        m_song.SongInfo3.clear();
        m_song.TargetPath.clear();
        m_song.SourceIsKar = asKar;
    });
    guarded([&] { m_player.Close(); });
    guarded([&] { m_song.showEveryTrack(); });
    guarded([&] {
        m_player.setFileName(name);
        m_player.setDeviceType(kSequencer);
        m_player.Open();
        m_player.setTimeFormat(kTimeFormatSlots);
        m_player.setStatusInterval(0);
        // An audition of the previous song left To at that song's length; the transport's
        // Play must reach the end of this one.
        m_player.setTo(m_player.SongLength());
    });
    guarded([&] { m_song.Lyrics().recreate(m_player.SongLength()); });
    m_song.Current() = 0;

    std::optional<FileSource> file;
    FileLayout layout = FileLayout::Standard;
    bool notesRead = false;
    guarded([&] {
        // The reader names the file as the one it started to read, even one it cannot open.
        m_song.SourcePath = path;
        file.emplace(path);
        // A karaoke file whose second and third chunks are not its text tracks is read as
        // music throughout, so that none of its tracks is hidden or lost on saving.
        if (asKar)
            layout = chooseKarLayout(m_song, *file);
        notesRead = ReadMidiNotes(m_song, path, *file, m_player.SongLength(), *m_messages);
    });
    showLayoutNotice(false);
    if (!notesRead) {
        loadFailed(name);
        guarded([&] { m_player.Close(); });
        return;
    }

    if (asKar) {
        bool textRead = false;
        guarded([&] { textRead = readKarTextOfLayout(m_song, path, *file, layout, *m_messages); });
        if (!textRead) {
            // The text reader made the file the save target as it started. Saving over a
            // file whose lyrics were not all read would lose them: Save asks for a name.
            m_song.TargetPath.clear();
            loadFailed(name);
            return;
        }
    }

    guarded([&] { m_page.setUpScrollBar(m_player.SongLength()); });
    showFirstPage(asKar);
    showLayoutNotice(layout == FileLayout::Converted);
}

void FileCommands::showLayoutNotice(bool converted)
{
    if (!m_notice || converted == m_layoutNoticeShown)
        return;
    m_notice(converted ? QString::fromUtf8(texts::kLayoutConverted.data(), qsizetype(texts::kLayoutConverted.size()))
                       : QString());
    m_layoutNoticeShown = converted;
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

void FileCommands::loadFailed(const QString& name)
{
    m_messages->show(std::string(texts::kProgramTitle), texts::loadFailed(name.toStdString()),
        MessageIcon::Exclamation);
}

void FileCommands::SaveKAR()
{
    const QString name = askName(true, FileKind::Karaoke);
    if (name.isEmpty())
        return;
    // Nothing has been loaded since the program started: there is nothing to save from.
    if (m_song.SourcePath.empty())
        return;
    const std::string target = fileSystemName(name);
    write(target);
    m_song.TargetPath = target;
}

void FileCommands::Save()
{
    if (m_song.TargetPath.empty()) {
        SaveKAR();
        return;
    }
    if (!m_song.SourcePath.empty())
        write(m_song.TargetPath);
}

void FileCommands::write(const std::string& target)
{
    std::string reason;
    {
        BusyPointer busy;
        try {
            WriteKar(m_song, target, m_player.SongLength(), *m_messages);
            return;
        } catch (const RuntimeFailure& failure) {
            reason = reasonOnly(failure.what(), target);
        } catch (const std::bad_alloc&) {
            reason = "there is not enough memory";
        } catch (const std::exception& failure) {
            reason = failure.what();
        }
    }
    m_messages->show(std::string(texts::kProgramTitle),
        saveFailed(QFile::decodeName(QByteArray::fromStdString(target)).toStdString(), reason),
        MessageIcon::Exclamation);
}

} // namespace tw::ui
