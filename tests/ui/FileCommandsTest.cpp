// The File menu through the window: Load MID File and Load KAR File (their steps in order,
// the first page, the scroll bar, the messages of a failed load), Save As and Save (the
// dialog's one remembered name, writing over the loaded file, failures that leave the file
// on disk alone), cancelling, and a file named at start.
#include "ScriptedWindowTest.h"

#include "model/Texts.h"
#include "support/MidiBuilder.h"
#include "support/MidoCheck.h"
#include "support/RecordingCanvas.h"
#include "support/TestPaths.h"
#include "support/qt/RecordingMessageBoxes.h"
#include "support/qt/ScriptedFileDialog.h"
#include "ui/EditCommands.h"
#include "ui/EditHistory.h"
#include "ui/FileCommands.h"
#include "ui/InfoTextsDialog.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"
#include "ui/ScoreView.h"

#include <utility>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using ui::FileKind;
using ui::MainWindow;

QString qpath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Types text into a box one character at a time, as a keyboard or an input method sends it
// (QTest's typing knows only ASCII).
void typeInto(QWidget* box, const QString& text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
}

std::vector<std::string> folderListing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Two music tracks at 96 ticks a quarter: C4 at slot 0 and D4 at slot 4 in track 1, a
// half-note C3 at slot 0 in track 2. The song is 8 slots long.
MidiBuilder midiSong()
{
    MidiBuilder file(1, 96);
    file.addTrack().tempo(0, 500000).endOfTrack();
    file.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).noteOn(0, 0, 62).noteOff(96, 0, 62).endOfTrack();
    file.addTrack().noteOn(0, 1, 48).noteOff(192, 1, 48).endOfTrack();
    return file;
}

// A karaoke file as other programs write one: an information line, a title, the lyrics
// "Hel" at slot 2 and "lo" at slot 4, and one music track with notes at slots 0 and 4.
MidiBuilder karaokeSong()
{
    MidiBuilder file(1, 96);
    file.addTrack().trackName(0, "Song").tempo(0, 500000).endOfTrack();
    file.addTrack().text(0, "@KMIDI KARAOKE FILE").text(0, "@IFrom a test").endOfTrack();
    file.addTrack().trackName(0, "Words").text(0, "@TTitle").text(48, "Hel").text(48, "lo").endOfTrack();
    file.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).noteOn(0, 0, 64).noteOff(96, 0, 64).endOfTrack();
    return file;
}

// Its notes read, but its text does not: where the words track should start, after the
// information track's end, its chunk holds four stray bytes.
MidiBuilder karaokeWithBrokenText()
{
    MidiBuilder file = karaokeSong();
    file.track(1) = MidiTrack().text(0, "@IFrom a test").endOfTrack().raw({'A', 'B', 'C', 'D'});
    return file;
}

// What a command could change, to compare before and after.
struct Snapshot {
    std::string sourcePath, targetPath;
    bool sourceIsKar;
    std::array<std::string, 5> infos;
    std::map<Slot, std::string> lyrics;
    Slot lyricsSize, current;
    int trackCount;
    std::vector<int> visibility;
    int scrollValue, scrollMaximum;
    std::size_t playerCommands, canvasLines;
    QString dialogName;
    bool operator==(const Snapshot&) const = default;
};

class FileCommandsTest : public ScriptedWindowTest {
protected:
    void loadMid(const fs::path& path)
    {
        dialog.choose(qpath(path));
        trigger("LoadMID");
    }
    void loadKar(const fs::path& path)
    {
        dialog.choose(qpath(path));
        trigger("LoadKAR");
    }
    void saveAs(const fs::path& path)
    {
        dialog.choose(qpath(path));
        trigger("SaveKAR");
    }
    // Types a lyric into the lyric box and presses Enter.
    void enterLyric(const QString& text)
    {
        window->lyricBox()->setText(text);
        QTest::keyClick(window->lyricBox(), Qt::Key_Return);
    }

    Snapshot snapshot() const
    {
        return {song.SourcePath, song.TargetPath, song.SourceIsKar,
            {song.FileInfo1, song.FileInfo2, song.SongInfo1, song.SongInfo2, song.SongInfo3},
            song.Lyrics().nonEmpty(), song.Lyrics().size(), song.Current(), song.TrackCount,
            song.TrackVisibilityList, window->scrollBar()->value(), window->scrollBar()->maximum(),
            player.commands().size(), canvas.lines().size(), window->fileCommands().dialogFileName()};
    }

    // The canvas calls since the last clear.
    std::vector<std::string> sinceLastClear() const
    {
        const auto& lines = canvas.lines();
        auto last = std::find(lines.rbegin(), lines.rend(), "clear");
        return {last.base(), lines.end()};
    }

    std::string loadFailed(const fs::path& path) const
    {
        return "[Tunewright Creator] " + texts::loadFailed(path.string()) + " (!)";
    }

    TempDir dir;
};

TEST_F(FileCommandsTest, LoadMidFileShowsTheFirstPageWithSlotZeroCurrent)
{
    song.FileInfo1 = "old line";
    song.SongInfo3 = "old title";
    song.TargetPath = "/somewhere/old.kar";
    player.setTo(3); // as an audition of an earlier, shorter song leaves it
    loadMid(exampleSong());

    ASSERT_EQ(dialog.requests().size(), 1u);
    EXPECT_FALSE(dialog.requests()[0].save);
    EXPECT_EQ(dialog.requests()[0].kind, FileKind::Midi);
    EXPECT_EQ(messages.lines(), std::vector<std::string>{});

    EXPECT_EQ(player.commandNames(), (QStringList{"Close", "Open"}));
    EXPECT_EQ(player.commands()[1].fileName, qpath(exampleSong()));
    EXPECT_EQ(player.DeviceType(), "Sequencer");
    EXPECT_EQ(player.TimeFormat(), 16385);
    EXPECT_EQ(player.StatusInterval(), 0);
    ASSERT_TRUE(player.Playable());
    const Slot songLength = player.SongLength();
    EXPECT_EQ(player.To(), songLength) << "the transport plays to this song's end";

    EXPECT_EQ(song.SourcePath, exampleSong().string());
    EXPECT_EQ(song.TargetPath, "") << "Save asks for a name";
    EXPECT_FALSE(song.SourceIsKar);
    EXPECT_EQ(song.FileInfo1, "");
    EXPECT_EQ(song.SongInfo3, "");
    EXPECT_EQ(song.Lyrics().size(), songLength + 1);
    EXPECT_TRUE(song.Lyrics().nonEmpty().empty());
    EXPECT_EQ(song.Current(), 0);
    EXPECT_EQ(song.TrackCount, 2);
    EXPECT_EQ(std::as_const(song).TrackVisibility(2), kTrackShown);
    EXPECT_EQ(std::as_const(song).TrackVisibility(3), kTrackAbsent);

    const QScrollBar& scroll = *window->scrollBar();
    EXPECT_EQ(scroll.minimum(), 0);
    EXPECT_EQ(scroll.maximum(), songLength);
    EXPECT_EQ(scroll.singleStep(), 1);
    EXPECT_EQ(scroll.pageStep(), 12);
    EXPECT_EQ(scroll.value(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is gone";

    // Staves and notes, then slot 0 in red; no lyric text anywhere.
    const std::vector<std::string> page = sinceLastClear();
    ASSERT_GE(page.size(), 2u);
    EXPECT_EQ(page.end()[-1], "color 0");
    const auto red = std::find(page.begin(), page.end(), "color 12");
    ASSERT_NE(red, page.end());
    EXPECT_EQ(std::count_if(page.begin(), red, [](const std::string& l) { return l.find("\"=\"") != std::string::npos; }),
        44) << "22 segments a staff reach across the starting view";
    EXPECT_GT(std::count_if(page.begin(), red, [](const std::string& l) { return l.find(" c0 music") != std::string::npos; }),
        34) << "notes after the staves";
    for (auto line = red + 1; line != page.end() - 1; ++line) {
        if (line->starts_with("print ")) {
            EXPECT_TRUE(line->starts_with("print 600 ") && line->find(" c12 ") != std::string::npos) << *line;
        }
    }
    for (const std::string& lyric : canvas.printsWith(" lyric"))
        EXPECT_NE(lyric.find(" 3500 \"\" "), std::string::npos) << lyric;
}

// A load reads the file into a song of its own: when the player closes the old song, the
// open song is still as it was; when the player opens the new file, the new song (its texts
// emptied, every track shown, its lyric array as long as the file's song) has replaced it.
TEST_F(FileCommandsTest, TheNewSongReplacesTheOpenOneOnlyOnceItHasLoaded)
{
    for (const bool asKar : {false, true}) {
        SCOPED_TRACE(asKar ? "Load KAR File" : "Load MID File");
        openSong(song, player, {{{0, 60}}, {{3, 62}}}, 40);
        song.TrackVisibility(1) = kTrackHidden;
        song.TargetPath = "/old.kar";
        song.FileInfo2 = "old";
        song.SourceIsKar = !asKar;
        song.OctaveShift = -1;
        const fs::path file = karaokeSong().writeTo(dir / "song.kar");

        struct Seen {
            int mode;
            std::string target, info;
            bool kar;
            int visibility1;
            Slot lyricsSize;
        };
        std::vector<Seen> seen;
        auto connection = QObject::connect(&player, &SequencerPlayer::deviceModeChanged, [&](int mode) {
            seen.push_back({mode, song.TargetPath, song.FileInfo2, song.SourceIsKar, song.TrackVisibility(1),
                song.Lyrics().size()});
        });
        (asKar ? loadKar(file) : loadMid(file));
        QObject::disconnect(connection);

        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].mode, kModeNotOpen);
        EXPECT_EQ(seen[0].target, "/old.kar");
        EXPECT_EQ(seen[0].info, "old");
        EXPECT_EQ(seen[0].kar, !asKar);
        EXPECT_EQ(seen[0].visibility1, kTrackHidden);
        EXPECT_EQ(seen[0].lyricsSize, 41);
        EXPECT_EQ(seen[1].mode, kModeStopped);
        EXPECT_EQ(seen[1].target, asKar ? file.string() : "");
        EXPECT_EQ(seen[1].info, "");
        EXPECT_EQ(seen[1].kar, asKar);
        EXPECT_EQ(seen[1].visibility1, kTrackShown);
        EXPECT_EQ(seen[1].lyricsSize, 9);
        EXPECT_EQ(song.Lyrics().size(), player.SongLength() + 1);
        EXPECT_EQ(song.SongLength, player.SongLength());
        EXPECT_EQ(song.OctaveShift, -1) << "the octave of the drawing is the user's";
        EXPECT_EQ(messages.lines(), std::vector<std::string>{});
    }
}

TEST_F(FileCommandsTest, SettingUpTheScrollBarRunsItsChangeHandler)
{
    openSong(song, player, {{{0, 60}}}, 40);
    window->page().setUpScrollBar(40);
    window->scrollBar()->setValue(30);
    ASSERT_EQ(player.From(), 30);
    canvas.forget();

    loadMid(midiSong().writeTo(dir / "song.mid"));

    // The maximum of 8 moves the value to 8, then the value 0: two redraws by the handler,
    // then the first page.
    EXPECT_EQ(std::count(canvas.lines().begin(), canvas.lines().end(), "clear"), 3);
    EXPECT_EQ(window->scrollBar()->maximum(), 8);
    EXPECT_EQ(player.From(), 0) << "the next play starts at the first visible slot";
}

TEST_F(FileCommandsTest, LoadKarFileShowsTheLyricsAndTheInformationLines)
{
    const fs::path file = karaokeSong().writeTo(dir / "song.kar");
    loadKar(file);

    EXPECT_EQ(dialog.requests().at(0).kind, FileKind::Karaoke);
    EXPECT_EQ(messages.lines(), std::vector<std::string>{});
    EXPECT_TRUE(song.SourceIsKar);
    EXPECT_EQ(song.TargetPath, file.string()) << "Save writes back over it";
    EXPECT_EQ(song.FileInfo1, "From a test");
    EXPECT_EQ(song.SongInfo1, "Title");
    EXPECT_EQ(song.Lyrics().nonEmpty(), (std::map<Slot, std::string>{{2, "Hel"}, {4, "lo"}}));
    EXPECT_EQ(song.TrackCount, 1);
    EXPECT_EQ(std::as_const(song).TrackVisibility(2), kTrackAbsent);
    EXPECT_EQ(window->scrollBar()->maximum(), 8);

    const std::vector<std::string> page = sinceLastClear();
    for (const char* lyric : {"print 1600 3500 \"Hel\" c0 lyric", "print 2600 3500 \"lo\" c0 lyric"})
        EXPECT_NE(std::find(page.begin(), page.end(), lyric), page.end()) << lyric;
    EXPECT_EQ(page.end()[-1], "color 0");
}

// From the example song to a karaoke file and back, through the window: columns picked
// with the mouse, syllables typed, Enter, a title in Song Info, Save As, Load KAR File.
TEST_F(FileCommandsTest, LyricsTypedInTheWindowComeBackFromTheSavedFile)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    loadMid(exampleSong());

    // The next note of the melody the load found (the jump follows it), or the song's end.
    ASSERT_EQ(song.MelodyTrack, 1);
    auto nextNote = [&](Slot s) {
        for (++s; s < player.SongLength(); ++s)
            if (song.Tracks(song.MelodyTrack).Slots(s).Count() > 0)
                return s;
        return player.SongLength();
    };

    // Slot 8's column is at x = 4600 twips, 15 twips a pixel.
    QTest::mouseClick(window->picture(), Qt::RightButton, {}, QPoint(4605 / 15, 100));
    ASSERT_EQ(song.Current(), 8);
    QTest::keyClicks(window->lyricBox(), "\\A");
    QTest::keyClick(window->lyricBox(), Qt::Key_Return);
    const Slot second = nextNote(8);
    ASSERT_EQ(song.Current(), second);
    typeInto(window->lyricBox(), QString::fromUtf8("las, ma\u00EEtre"));
    QTest::keyClick(window->lyricBox(), Qt::Key_Return);
    EXPECT_EQ(song.Current(), nextNote(second));

    whileModal(window->songInfoDialog(), [&] { window->editCommands().showSongInfo(); }, [&] {
        QTest::keyClicks(window->songInfoDialog().textBox(1), "Greensleeves");
        window->songInfoDialog().findChild<QPushButton*>("Command1")->click();
    });

    const fs::path kar = dir / "greensleeves.kar";
    saveAs(kar);
    ASSERT_EQ(dialog.requests().size(), 2u);
    EXPECT_TRUE(dialog.requests()[1].save);
    EXPECT_EQ(dialog.requests()[1].kind, FileKind::Karaoke);
    EXPECT_EQ(dialog.requests()[1].fileName, qpath(fs::path(exampleSong()).replace_extension(".kar")))
        << "Save As offers the loaded file as a karaoke file beside it";
    EXPECT_EQ(messages.lines(), std::vector<std::string>{});
    EXPECT_EQ(song.TargetPath, kar.string());

    MidoFile mido = readWithMido(kar);
    ASSERT_EQ(mido.error, "");
    ASSERT_EQ(mido.tracks.size(), 5u);
    EXPECT_EQ(mido.tracks[2].texts.back().second, "las, ma\xEEtre") << "Windows-1252 in the file";

    song.Lyrics().recreate(0, song.Division);
    song.SongInfo1.clear();
    loadKar(kar);
    EXPECT_EQ(dialog.requests()[2].fileName, qpath(kar));
    EXPECT_EQ(messages.lines(), std::vector<std::string>{});
    EXPECT_EQ(song.Lyrics().nonEmpty(),
        (std::map<Slot, std::string>{{8, "\\A"}, {second, "las, ma\xEEtre"}}));
    const std::vector<std::string> page = sinceLastClear();
    // "\\" is drawn as a page before the syllable's text.
    for (const char* drawn : {"line 4610 3640 4670 3640 c0", "print 4700 3500 \"A\" c0 lyric"})
        EXPECT_NE(std::find(page.begin(), page.end(), drawn), page.end()) << drawn;
    whileModal(window->songInfoDialog(), [&] { window->editCommands().showSongInfo(); }, [&] {
        EXPECT_EQ(window->songInfoDialog().textBox(1)->text(), "Greensleeves");
        window->songInfoDialog().accept();
    });
}

TEST_F(FileCommandsTest, SaveAfterLoadKarFileWritesOverTheLoadedFile)
{
    const fs::path file = karaokeSong().writeTo(dir / "song.kar");
    loadKar(file);
    enterLyric("Oh");
    trigger("Save");

    EXPECT_EQ(dialog.requests().size(), 1u) << "no dialog for Save";
    EXPECT_EQ(messages.lines(), std::vector<std::string>{});
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"song.kar"}) << "no file left beside it";
    ASSERT_EQ(readWithMido(file).error, "");

    loadKar(file);
    EXPECT_EQ(song.Lyrics().nonEmpty(), (std::map<Slot, std::string>{{0, "Oh"}, {2, "Hel"}, {4, "lo"}}));
    EXPECT_EQ(song.FileInfo1, "From a test");
}

TEST_F(FileCommandsTest, SaveActsAsSaveAsUntilThereIsATarget)
{
    loadMid(midiSong().writeTo(dir / "song.mid"));
    const fs::path kar = dir / "song.kar";
    dialog.choose(qpath(kar));
    trigger("Save");
    ASSERT_EQ(dialog.requests().size(), 2u);
    EXPECT_TRUE(dialog.requests()[1].save);
    EXPECT_EQ(song.TargetPath, kar.string());
    ASSERT_TRUE(fs::exists(kar));

    enterLyric("Two");
    trigger("Save");
    EXPECT_EQ(dialog.requests().size(), 2u) << "Save now writes to the name chosen";
    loadKar(kar);
    EXPECT_EQ(song.Lyrics().nonEmpty(), (std::map<Slot, std::string>{{0, "Two"}}));
}

TEST_F(FileCommandsTest, SaveAsBeforeAnyLoadWritesNothing)
{
    saveAs(dir / "nothing.kar");
    dialog.choose(qpath(dir / "nothing.kar"));
    trigger("Save"); // no target yet: Save As again
    EXPECT_EQ(dialog.requests().size(), 2u);
    EXPECT_TRUE(dialog.allAnswered());
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(song.TargetPath, "");
    EXPECT_EQ(messages.lines(), std::vector<std::string>{});
}

TEST_F(FileCommandsTest, CancelOrNoNameLeavesEverythingAsItWas)
{
    loadMid(exampleSong());
    window->pictureMousePressed(Qt::RightButton, 4600);
    enterLyric("Alas");
    window->scrollBar()->setValue(5);

    for (const char* command : {"LoadMID", "LoadKAR", "SaveKAR", "Save"}) {
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(std::string(command) + (cancel ? " cancelled" : " with an empty name"));
            const Snapshot before = snapshot();
            if (std::string(command).starts_with("Load"))
                messages.answer(ui::SaveAnswer::Discard); // the typed lyric is not saved first
            cancel ? dialog.cancel() : dialog.choose(QString());
            trigger(command);
            EXPECT_TRUE(dialog.allAnswered());
            EXPECT_TRUE(snapshot() == before);
        }
    }
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(messages.lines(), std::vector<std::string>{});
}

TEST_F(FileCommandsTest, SaveAsOffersTheSongAsAKaraokeFileNeverTheMidiFile)
{
    const fs::path folder = dir / "songs";
    fs::create_directory(folder);
    const struct {
        const char* loaded;
        const char* offered;
    } cases[] = {
        {"x.mid", "x.kar"},
        {"Y.MID", "Y.kar"},
        {"z.midi", "z.kar"},
        {"no extension", "no extension.kar"},
        {"two.dots.mid", "two.dots.kar"},
        {"k.kar", "k.kar"},
        {"K.KAR", "K.KAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        const fs::path source = folder / c.loaded;
        if (fs::path(c.loaded).extension() == ".kar" || fs::path(c.loaded).extension() == ".KAR")
            karaokeSong().writeTo(source);
        else
            midiSong().writeTo(source);
        window->fileCommands().openAtStart(qpath(source));
        ASSERT_EQ(song.SourcePath, source.string());
        dialog.cancel();
        trigger("SaveKAR");
        ASSERT_TRUE(dialog.allAnswered());
        EXPECT_TRUE(dialog.requests().back().save);
        EXPECT_EQ(dialog.requests().back().fileName, qpath(folder / c.offered));
    }

    // Once saved, Save As offers the file the song was saved to.
    saveAs(dir / "saved.kar");
    dialog.cancel();
    trigger("SaveKAR");
    EXPECT_EQ(dialog.requests().back().fileName, qpath(dir / "saved.kar"));
}

TEST_F(FileCommandsTest, OneRememberedNameForTheThreeDialogs)
{
    const fs::path mid = midiSong().writeTo(dir / "a.mid");
    const fs::path kar = karaokeSong().writeTo(dir / "b.kar");
    loadMid(mid);
    dialog.cancel();
    trigger("LoadKAR");
    saveAs(dir / "c.kar");
    dialog.cancel();
    trigger("LoadMID");
    loadKar(kar);
    dialog.cancel();
    trigger("SaveKAR");

    const std::vector<std::pair<bool, QString>> expected{
        {false, ""}, {false, qpath(mid)}, {true, qpath(dir / "a.kar")}, {false, qpath(dir / "c.kar")},
        {false, qpath(dir / "c.kar")}, {true, qpath(kar)}};
    std::vector<std::pair<bool, QString>> offered;
    for (const ui::FileDialogRequest& r : dialog.requests())
        offered.emplace_back(r.save, r.fileName);
    EXPECT_EQ(offered, expected);
}

// A format fault: the reader's own message, then the load's. Each file is one the player
// could open, so that the reader is what finds the fault.
TEST_F(FileCommandsTest, FormatFaultsGiveTheReadersMessageThenTheLoads)
{
    const struct {
        const char* name;
        MidiBuilder file;
        bool asKar;
        std::string readerMessage; // with PATH for the path in capitals
    } cases[] = {
        {"no header", midiSong().headerTag("MThx"), false,
            "Missing MIDI Header Track in PATH.  It is not a valid MIDI file."},
        {"format 0", midiSong().format(0), false,
            "This is not a Type 1 MIDI file.  Please convert the file into a Type 1 MIDI file."},
        {"no first track", [] { auto f = midiSong(); f.track(0).tag("XTrk"); return f; }(), false,
            "Missing MIDI Track 0 in PATH.  It is not a valid MIDI file."},
        {"no second music track",
            [] {
                MidiBuilder f(1, 96);
                f.addTrack().tempo(0, 500000).endOfTrack();
                f.addTrack().endOfTrack();
                f.addTrack().noteOn(0, 1, 48).noteOff(192, 1, 48).endOfTrack().tag("MTrx");
                return f;
            }(),
            false,
            "Missing MIDI Track 2 in PATH.  It is not a valid MIDI file."},
        {"karaoke without its words track", karaokeWithBrokenText(), true,
            "Missing MIDI Track 2 in PATH.  It is not a valid Karaoke file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.file.writeTo(dir / (std::string(c.name) + (c.asKar ? ".kar" : ".mid")));
        player.setSongFacts(qpath(path), 8);
        messages.forget();
        c.asKar ? loadKar(path) : loadMid(path);

        std::string reader = c.readerMessage;
        if (auto at = reader.find("PATH"); at != std::string::npos)
            reader.replace(at, 4, texts::upperPath(path.string()));
        EXPECT_EQ(messages.lines(), (std::vector<std::string>{"[Tunewright Creator] " + reader + " (!)", loadFailed(path)}));
        ASSERT_EQ(messages.messages().size(), 2u);
        EXPECT_TRUE(messages.messages()[0].busyPointer) << "shown while the file is read";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A load that fails at run time shows the load's message alone, and the status bar says why.
TEST_F(FileCommandsTest, ARunTimeFailureGivesTheLoadsMessageAndItsReason)
{
    const fs::path cut = dir / "cut.mid";
    const Bytes whole = midiSong().bytes();
    writeFile(cut, Bytes(whole.begin(), whole.begin() + 14 + 8 + 2)); // inside the first track
    const fs::path zeroDivision = midiSong().division(0).writeTo(dir / "zero.mid");
    const struct {
        const char* name;
        fs::path path;
        const char* reason; // in the status bar
    } cases[] = {
        {"a file that ends inside a track", cut, "the file ends in the middle of its data"},
        {"division 0", zeroDivision, "division is 0"},
        {"a file that is not there", dir / "missing.mid", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.forget();
        loadMid(c.path);
        EXPECT_EQ(messages.lines(), std::vector<std::string>{loadFailed(c.path)});
        const QString notice = window->statusBar()->currentMessage();
        EXPECT_TRUE(notice.startsWith("Could not load " + qpath(c.path) + ": ")) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QString::fromUtf8(c.reason))) << notice.toStdString();
        EXPECT_EQ(song.SourcePath, "") << "nothing was loaded before, and nothing is now";
    }
}

// A load that fails, however it fails, leaves the open song as it was: its notes, lyrics,
// texts, paths, page, player and edit history.
TEST_F(FileCommandsTest, AFailedLoadKeepsTheOpenSong)
{
    const fs::path cut = dir / "cut.mid";
    const Bytes whole = midiSong().bytes();
    writeFile(cut, Bytes(whole.begin(), whole.begin() + 14 + 8 + 2)); // inside the first track
    const struct {
        const char* name;
        fs::path path;
        bool asKar;
    } cases[] = {
        {"a format fault", midiSong().headerTag("MThx").writeTo(dir / "bad.mid"), false},
        {"a file cut short", cut, false},
        {"a karaoke file whose text fails", karaokeWithBrokenText().writeTo(dir / "broken.kar"), true},
        {"no such file", dir / "missing.kar", true},
    };
    const fs::path good = karaokeSong().writeTo(dir / "good.kar");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadKar(good);
        window->pictureMousePressed(Qt::RightButton, 2600); // slot 4
        enterLyric("changed");
        window->scrollBar()->setValue(3);
        song.FileInfo2 = "typed";
        messages.forget();
        player.clearCommands();
        canvas.forget();
        const Snapshot before = snapshot();
        const Song kept = song;

        messages.answer(ui::SaveAnswer::Discard);
        c.asKar ? loadKar(c.path) : loadMid(c.path);

        EXPECT_EQ(messages.lines().back(), loadFailed(c.path));
        Snapshot after = snapshot();
        after.dialogName = before.dialogName;
        EXPECT_TRUE(after == before);
        EXPECT_EQ(song.SongLength, kept.SongLength);
        EXPECT_EQ(song.TrackList.size(), kept.TrackList.size());
        EXPECT_TRUE(player.commands().empty()) << "the player keeps the open song";
        EXPECT_TRUE(player.Playable());
        EXPECT_TRUE(canvas.lines().empty()) << "the page is as it was";
        EXPECT_TRUE(window->history().modified());
        EXPECT_EQ(window->menuItem("Undo")->text(), "&Undo Add Lyric");
        trigger("Undo");
        EXPECT_EQ(song.Lyrics()(4), "lo");
    }
}

// A save that fails names the path and the reason; what was on disk stays as it was.
class FailedSaveTest : public FileCommandsTest {
protected:
    // The example loaded from a copy and saved once as inner/song.kar, then a lyric added.
    void loadAndSaveOnce()
    {
        fs::create_directory(inner);
        fs::copy_file(exampleSong(), source);
        loadMid(source);
        saveAs(target);
        ASSERT_EQ(messages.lines(), std::vector<std::string>{});
        saved = readBytes(target);
        ASSERT_FALSE(saved.empty());
        enterLyric("changed");
    }

    void expectFailureShown(const std::string& reason)
    {
        ASSERT_EQ(messages.messages().size(), 1u);
        const RecordedMessage& shown = messages.messages()[0];
        EXPECT_EQ(shown.title, "Tunewright Creator");
        EXPECT_EQ(shown.icon, MessageIcon::Exclamation);
        EXPECT_TRUE(shown.text.starts_with("The song could not be saved to " + target.string() + ".\n\nReason: "))
            << shown.text;
        EXPECT_NE(shown.text.find(reason), std::string::npos) << shown.text;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    void expectTargetAsSaved()
    {
        EXPECT_EQ(readBytes(target), saved);
        EXPECT_EQ(folderListing(inner), std::vector<std::string>{"song.kar"}) << "no half-written file left";
    }

    const fs::path source = dir / "example.mid";
    const fs::path inner = dir / "inner";
    const fs::path target = inner / "song.kar";
    Bytes saved;
};

TEST_F(FailedSaveTest, TheLoadedFileRemoved)
{
    loadAndSaveOnce();
    fs::remove(source);
    trigger("Save");
    expectFailureShown("cannot read " + source.string() + ": No such file or directory");
    expectTargetAsSaved();
}

TEST_F(FailedSaveTest, TheTargetsFolderRemoved)
{
    loadAndSaveOnce();
    fs::remove_all(inner);
    trigger("Save");
    expectFailureShown("No such file or directory");
    EXPECT_FALSE(fs::exists(inner));
}

TEST_F(FailedSaveTest, AReadOnlyFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold the superuser back";
    loadAndSaveOnce();
    fs::permissions(inner, fs::perms::owner_read | fs::perms::owner_exec);
    trigger("Save");
    fs::permissions(inner, fs::perms::owner_all);
    expectFailureShown("Permission denied");
    expectTargetAsSaved();
}

// The disk fills half-way through the new file: the file size limit stands in for it.
TEST_F(FailedSaveTest, TheDiskFullHalfWay)
{
    loadAndSaveOnce();
    // Writes past the limit fail with EFBIG instead of ending the process.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = static_cast<rlim_t>(saved.size() / 2);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    trigger("Save");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    expectFailureShown("File too large");
    expectTargetAsSaved();
}

// The writer refuses a loaded file whose chunks are no longer where it expects them (the
// file changed on disk since it was loaded): its own plain message first, then the save's.
TEST_F(FileCommandsTest, TheWritersOwnMessageIsAPlainBox)
{
    const fs::path path = karaokeSong().writeTo(dir / "odd.kar");
    loadKar(path);
    ASSERT_TRUE(player.Playable());
    MidiBuilder changed = karaokeSong();
    changed.track(1).tag("XTrk");
    changed.writeTo(path);
    messages.forget();

    const fs::path target = dir / "out.kar";
    saveAs(target);
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.lines()[0], "[Tunewright Creator] Uh oh.");
    EXPECT_EQ(messages.messages()[1].icon, MessageIcon::Exclamation);
    EXPECT_NE(messages.messages()[1].text.find(target.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(song.TargetPath, path.string()) << "Save still writes where it did";
}

// `tunewright FILE`: a name ending in .kar in any letter case loads as a karaoke file.
TEST_F(FileCommandsTest, AFileNamedAtStartLoadsByItsExtension)
{
    const struct {
        const char* name;
        bool asKar;
    } cases[] = {
        {"song.kar", true}, {"SONG.KAR", true}, {"Song.Kar", true},
        {"song.mid", false}, {"song.kar.mid", false}, {"karaoke", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = karaokeSong().writeTo(dir / c.name);
        window->fileCommands().openAtStart(qpath(path));
        EXPECT_EQ(song.SourceIsKar, c.asKar);
        EXPECT_EQ(song.SourcePath, path.string());
        EXPECT_EQ(song.TargetPath, c.asKar ? path.string() : "");
        // Read as a MIDI file the information and words tracks count as music tracks.
        EXPECT_EQ(song.TrackCount, c.asKar ? 1 : 3);
        EXPECT_TRUE(player.Playable());
        EXPECT_EQ(window->fileCommands().dialogFileName(), qpath(path));
    }
    EXPECT_TRUE(dialog.requests().empty());
    EXPECT_EQ(messages.lines(), std::vector<std::string>{});
}

} // namespace
} // namespace tw::test
