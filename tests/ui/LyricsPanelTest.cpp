// The lyrics panel through the window: words split into sung syllables, placed on the melody
// from the current slot as one undo step, counted against the melody notes left, and a
// loaded song's lyrics shown as text.
#include "ScriptedWindowTest.h"

#include "lyrics/Language.h"
#include "lyrics/Placement.h"
#include "model/LyricTicks.h"
#include "ui/EditCommands.h"
#include "ui/ProblemsPanel.h"
#include "support/MidiBuilder.h"
#include "support/RecordingCanvas.h"
#include "support/SongFixtures.h"
#include "support/TestPaths.h"
#include "support/qt/RecordingMessageBoxes.h"
#include "support/qt/ScriptedFileDialog.h"
#include "ui/EditHistory.h"
#include "ui/FileCommands.h"
#include "ui/LyricsPanel.h"
#include "ui/LyricsTextEdit.h"
#include "ui/ScoreView.h"
#include "ui/UiTexts.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>

#include <fstream>
#include <iterator>
#include <string>

namespace tw::test {
namespace {

namespace fs = std::filesystem;

class LyricsPanelTest : public ScriptedWindowTest {
protected:
    LyricsPanelTest() { window->show(); }

    void open(const fs::path& path) { window->fileCommands().openAtStart(QString::fromStdString(path.string())); }
    ui::LyricsPanel& panel() { return window->lyricsPanel(); }
    void setText(const QString& text)
    {
        panel().textBox()->setPlainText(text);
        panel().textBox()->moveCursor(QTextCursor::End);
    }

    TempDir dir;
};

TEST_F(LyricsPanelTest, LyricsTextOpensThePanelAndTheLoadNamesTheMelody)
{
    EXPECT_FALSE(panel().isVisible());
    trigger("LyricsText");
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(window->menuItem("LyricsText")->isChecked());
    EXPECT_EQ(window->menuItem("LyricsText")->shortcut(), QKeySequence("Ctrl+L"));
    open(exampleSong());
    EXPECT_EQ(song.MelodyTrack, 1);
    EXPECT_TRUE(status().startsWith("Melody: track 1")) << status().toStdString();
    trigger("LyricsText");
    EXPECT_FALSE(panel().isVisible());
}

// Placed from the current slot, one syllable per melody note, with the marks karaoke players
// read: "\" for the song's first, "/" for each line's, a space before every other word.
TEST_F(LyricsPanelTest, PlaceLyricsPutsTheSyllablesOnTheMelodyAsOneStep)
{
    open(exampleSong());
    trigger("LyricsText");
    window->pictureMousePressed(Qt::RightButton, 600 + 500 * 8 + 250);
    ASSERT_EQ(song.Current(), 8);
    setText("A-las, my love,\nyou do me wrong,");
    const std::vector<Slot> melody = lyrics::melodySlots(song, 1, 8, song.SongLength, 9);
    ASSERT_EQ(melody.size(), 9u);
    EXPECT_EQ(panel().countLabel()->text().toStdString(),
        "8 syllables, " + std::to_string(lyrics::melodySlots(song, 1, 8, song.SongLength, 100000).size()) +
            " melody notes from the current slot");

    panel().placeButton()->click();
    const std::vector<std::string> texts{"\\A", "las,", " my", " love,", "/you", " do", " me", " wrong,"};
    std::map<Slot, std::string> expected;
    for (std::size_t i = 0; i < texts.size(); ++i)
        expected[melody[i]] = texts[i];
    EXPECT_EQ(song.Lyrics().nonEmpty(), expected);
    EXPECT_TRUE(status().startsWith("Placed 8 syllables on slots 8-" + QString::number(melody[7])))
        << status().toStdString();
    EXPECT_EQ(window->menuItem("Undo")->text(), "&Undo Place Lyrics");

    trigger("Undo");
    EXPECT_TRUE(song.Lyrics().nonEmpty().empty()) << "the whole placement is one step";
    trigger("Redo");
    EXPECT_EQ(song.Lyrics().nonEmpty(), expected);

    // From the syllable at the cursor on, from the current slot on: the second line again,
    // a note later, replacing what is there.
    song.Current() = melody[5];
    QTextCursor cursor = panel().textBox()->textCursor();
    cursor.setPosition(static_cast<int>(QString("A-las, my love,\n").size()));
    panel().textBox()->setTextCursor(cursor);
    trigger("PlaceLyrics");
    EXPECT_EQ(song.Lyrics()(melody[4]), "/you") << "before the current slot: kept";
    EXPECT_EQ(song.Lyrics()(melody[5]), "/you");
    EXPECT_EQ(song.Lyrics()(melody[8]), " wrong,");
    EXPECT_EQ(status().toStdString(), "Placed 4 syllables on slots " + std::to_string(melody[5]) + "-" +
            std::to_string(melody[8]) + "; " + std::to_string(lyrics::melodySlots(song, 1, melody[5], song.SongLength, 100000).size() - 4) +
            " melody notes without a syllable");
}

// Placed syllables are stored in the song's encoding, through the text converters.
TEST_F(LyricsPanelTest, PlacedSyllablesAreInTheSongsEncoding)
{
    open(exampleSong());
    song.Encoding = "windows-1251";
    window->pictureMousePressed(Qt::RightButton, 600 + 500 * 8 + 250);
    setText(QString::fromUtf8("\u0416\u0438-\u043B\u0430"));
    panel().placeButton()->click();
    const std::vector<Slot> melody = lyrics::melodySlots(song, 1, 8, song.SongLength, 2);
    EXPECT_EQ(song.Lyrics()(melody[0]), "\\\xC6\xE8");
    EXPECT_EQ(song.Lyrics()(melody[1]), "\xEB\xE0");
}

TEST_F(LyricsPanelTest, SplitMarksTheSungSyllablesAndPlacingNeedsAMelody)
{
    open(exampleSong());
    trigger("LyricsText");
    const int english = panel().languageChoice()->findData("en_US");
    if (english < 0)
        GTEST_SKIP() << "no English hyphenation dictionary installed";
    panel().languageChoice()->setCurrentIndex(english);
    setText("Twinkle, twinkle, little star,\n\nHow I wonder what you are");
    panel().splitButton()->click();
    EXPECT_EQ(panel().textBox()->toPlainText(), "Twin-kle, twin-kle, lit-tle star,\n\nHow I won-der what you are");
    panel().textBox()->undo();
    EXPECT_EQ(panel().textBox()->toPlainText(), "Twinkle, twinkle, little star,\n\nHow I wonder what you are")
        << "the editor's own undo takes the split back";

    // Words of another script are split by their own rules, and the status bar says so.
    setText("love \u043C\u043E\u044F \u6211\u7231\u4F60");
    panel().splitButton()->click();
    EXPECT_EQ(panel().textBox()->toPlainText(), "love \u043C\u043E-\u044F \u6211-\u7231-\u4F60");
    EXPECT_EQ(status(), "Words in another script were split by the rules of \u0420\u0443\u0441\u0441\u043A\u0438\u0439, "
                        "\u4E2D\u6587 (\u7B80\u4F53).");

    song.MelodyTrack = 0;
    panel().placeButton()->click();
    EXPECT_EQ(status(), "There is no melody to place the lyrics on: choose one in Options > Tracks.");
    EXPECT_TRUE(song.Lyrics().nonEmpty().empty());
}

// A karaoke file's lyrics come back as text to be corrected: a line per "/", a blank line
// per "\", the syllables of a word joined with "-".
TEST_F(LyricsPanelTest, ALoadedSongsLyricsFillThePanel)
{
    MidiBuilder file(1, 96);
    file.addTrack().tempo(0, 500000).endOfTrack();
    file.addTrack().text(0, "@KMIDI KARAOKE FILE").endOfTrack();
    file.addTrack()
        .trackName(0, "Words")
        .text(0, "@LENGL")
        .text(24, "\\Twin")
        .text(24, "kle")
        .text(24, "/lit")
        .text(24, "tle")
        .text(24, " star")
        .text(24, "\\How")
        .text(24, " caf\xE9")
        .endOfTrack();
    MidiTrack& music = file.addTrack();
    for (int i = 0; i < 8; ++i)
        music.noteOn(0, 0, 60 + i).noteOff(24, 0, 60 + i);
    music.endOfTrack();
    open(file.writeTo(dir / "twinkle.kar"));
    trigger("LyricsText");
    EXPECT_EQ(panel().textBox()->toPlainText(), QString::fromUtf8("Twin-kle\nlit-tle star\n\nHow caf\u00E9\n"));
}

TEST_F(LyricsPanelTest, EachOpenedSongShowsItsOwnWords)
{
    const auto karaoke = [](const char* first, const char* second) {
        MidiBuilder file(1, 96);
        file.addTrack().tempo(0, 500000).endOfTrack();
        file.addTrack().text(0, "@KMIDI KARAOKE FILE").endOfTrack();
        file.addTrack().trackName(0, "Words").text(0, first).text(96, second).endOfTrack();
        file.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).noteOn(0, 0, 62).noteOff(96, 0, 62).endOfTrack();
        return file;
    };
    MidiBuilder plain(1, 96);
    plain.addTrack().tempo(0, 500000).endOfTrack();
    plain.addTrack().noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack();

    trigger("LyricsText");
    const struct {
        fs::path file;
        QString words;
    } opens[] = {
        {karaoke("\\One", " two").writeTo(dir / "first.kar"), QStringLiteral("One two\n")},
        {karaoke("\\Three", " four").writeTo(dir / "second.kar"), QStringLiteral("Three four\n")},
        {plain.writeTo(dir / "plain.mid"), QString()},
        {dir / "first.kar", QStringLiteral("One two\n")},
    };
    for (const auto& o : opens) {
        SCOPED_TRACE(o.file.filename().string());
        open(o.file);
        ASSERT_EQ(song.SourcePath, o.file.string());
        EXPECT_EQ(panel().textBox()->toPlainText(), o.words);
    }
}

// Placing the whole text replaces every lyric; Place Rest From Here re-places the text from
// the current syllable on and keeps what is before it; Clear Lyrics From Here removes the
// rest. Each is one step.
TEST_F(LyricsPanelTest, PlacingReplacesAndTheRestIsPlacedOrClearedFromHere)
{
    open(exampleSong());
    trigger("LyricsText");
    song.Lyrics().set(4, "\\You"); // an earlier placement's, before the new start
    song.Lyrics().set(150, "old");
    window->pictureMousePressed(Qt::RightButton, 600 + 500 * 8 + 250);
    ASSERT_EQ(song.Current(), 8);
    setText("A-las, my love,\nyou do me wrong,");
    panel().textBox()->moveCursor(QTextCursor::Start);
    panel().placeButton()->click();
    const std::vector<Slot> melody = lyrics::melodySlots(song, 1, 8, song.SongLength, 9);
    const std::vector<std::string> texts{"\\A", "las,", " my", " love,", "/you", " do", " me", " wrong,"};
    std::map<Slot, std::string> placed;
    for (std::size_t i = 0; i < texts.size(); ++i)
        placed[melody[i]] = texts[i];
    EXPECT_EQ(song.Lyrics().nonEmpty(), placed) << "nothing of the earlier lyrics is left";
    trigger("Undo");
    EXPECT_EQ(song.Lyrics()(4), "\\You");
    EXPECT_EQ(song.Lyrics()(150), "old");
    trigger("Redo");

    // A syllable more in the second line, placed again from "you" on.
    song.Current() = melody[4];
    song.Sheet.CurrentPart = 0;
    setText("A-las, my love,\nyou do me wrong-ly,");
    trigger("PlaceRestFromHere");
    std::map<Slot, std::string> again = placed;
    again[melody[7]] = " wrong";
    again[melody[8]] = "ly,";
    EXPECT_EQ(song.Lyrics().nonEmpty(), again);
    EXPECT_EQ(window->menuItem("Undo")->text(), "&Undo Place Rest From Here");
    EXPECT_EQ(window->menuItem("PlaceRestFromHere")->shortcut(), QKeySequence("Ctrl+Shift+P"));

    song.Current() = melody[6];
    trigger("ClearLyricsFromHere");
    std::map<Slot, std::string> kept(again.begin(), again.find(melody[6]));
    EXPECT_EQ(song.Lyrics().nonEmpty(), kept);
    EXPECT_EQ(window->menuItem("Undo")->text(), "&Undo Clear Lyrics From Here");
    trigger("Undo");
    EXPECT_EQ(song.Lyrics().nonEmpty(), again);
}

// Beside each line, its syllables against the notes of its phrase; the text's marks for a
// held note and a merged or split syllable come from shortcuts on the text, not retyping.
TEST_F(LyricsPanelTest, EachLineShowsHowItFitsItsPhraseAndShortcutsMendIt)
{
    const fs::path path = dir.path() / "two-phrases.mid";
    writeFile(path, songBytes({{"Melody", 0, std::nullopt, line({0, 2, 4, 6, 16, 18, 20, 22})}}));
    open(path);
    trigger("LyricsText");
    ui::LyricsTextEdit* edit = panel().lyricsEditor();
    setText("Glo-ri-a\nin ex-cel-sis\n");
    // The fit waits for the typing to pause.
    for (int waited = 0; edit->fitText(0).isEmpty() && waited < 5000; waited += 20)
        QTest::qWait(20);
    EXPECT_EQ(edit->fitText(0), "3 / 4");
    EXPECT_TRUE(edit->fitMarked(0));
    EXPECT_EQ(edit->fitText(1), "4 / 4");
    EXPECT_FALSE(edit->fitMarked(1));
    EXPECT_EQ(edit->fitColumn()->objectName(), "LyricsFit");

    edit->setFocus();
    const auto putCursor = [edit](int position) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    };
    putCursor(1); // in "Glo"
    QTest::keyClick(edit, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->toPlainText(), "Glo_-ri-a\nin ex-cel-sis\n");
    panel().refreshFit();
    EXPECT_EQ(edit->fitText(0), "4 / 4");
    EXPECT_FALSE(edit->fitMarked(0));

    putCursor(static_cast<int>(edit->toPlainText().indexOf("ex")));
    QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->toPlainText(), "Glo_-ri-a\nin excel-sis\n");
    putCursor(static_cast<int>(edit->toPlainText().indexOf("cel")));
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->toPlainText(), "Glo_-ri-a\nin ex-cel-sis\n");
    edit->undo();
    EXPECT_EQ(edit->toPlainText(), "Glo_-ri-a\nin excel-sis\n") << "the editor's own undo takes each back";

    // Nothing to merge at a word's last syllable: the status bar says why.
    putCursor(static_cast<int>(edit->toPlainText().indexOf("sis")));
    QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->toPlainText(), "Glo_-ri-a\nin excel-sis\n");
    EXPECT_EQ(status(), QString::fromUtf8(ui::kNothingToMerge.data(), static_cast<qsizetype>(ui::kNothingToMerge.size())));

    // Placed, the lines lie where they were put, held note and all.
    putCursor(0);
    panel().placeButton()->click();
    panel().refreshFit();
    EXPECT_EQ(edit->fitText(0), "4 / 4");
    EXPECT_EQ(song.Lyrics().nonEmpty().size(), 6u);

    // The count follows the current slot when a key moves it.
    song.Current() = 0;
    panel().updateCount();
    const QString atStart = panel().countLabel()->text();
    QTest::keyClick(window->picture(), Qt::Key_Right);
    ASSERT_EQ(song.Current(), 1);
    EXPECT_NE(panel().countLabel()->text(), atStart);
}

// The panel reads and writes the song's own encoding; words it cannot hold turn a song
// without texts to UTF-8, and ask a song with texts to be converted first.
TEST_F(LyricsPanelTest, ThePanelWorksInTheSongsEncoding)
{
    const fs::path path = dir.path() / "plain.mid";
    writeFile(path, songBytes({{"Melody", 0, std::nullopt, line({0, 2, 4, 6, 16, 18, 20, 22})}}));
    open(path);
    trigger("LyricsText");
    ASSERT_NE(song.Encoding, "UTF-8");
    setText("\u041C\u043E\u0441\u043A\u0432\u0430");
    panel().textBox()->moveCursor(QTextCursor::Start);
    panel().placeButton()->click();
    EXPECT_EQ(song.Encoding, "UTF-8");
    EXPECT_TRUE(status().endsWith("; the song's texts are now UTF-8, which holds every character")) << status().toStdString();
    EXPECT_EQ(window->menuItem("Encoding_UTF-8")->isChecked(), true);
    ASSERT_FALSE(song.Lyrics().empty());
    EXPECT_EQ(song.Lyrics().events().front().text, "\\\u041C\u043E\u0441\u043A\u0432\u0430");

    // A song read as Shift_JIS shows its words as such.
    song.Encoding = "Shift_JIS";
    song.Lyrics().setColumn(0, {{0, "\\\x93\x8C\x8B\x9E"}});
    song.Lyrics().setColumn(2, {});
    panel().textsReread();
    EXPECT_EQ(panel().textBox()->toPlainText(), "\u6771\u4EAC\n");

    // Words it cannot hold, on a song with texts: the window offers to convert them first.
    QStringList asked;
    bool answer = false;
    window->setYesNoQuestion([&](const QString& question) {
        asked << question;
        return answer;
    });
    setText("\u03B1\u03B3\u03AC\u03C0\u03B7");
    panel().textBox()->moveCursor(QTextCursor::Start);
    panel().placeButton()->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith("Convert the song's texts to UTF-8, which holds every character, and place the words?"))
        << asked[0].toStdString();
    EXPECT_EQ(song.Encoding, "Shift_JIS");
    EXPECT_TRUE(status().endsWith("Convert the song's texts first: Song > Convert Texts to Encoding.")) << status().toStdString();

    answer = true;
    panel().placeButton()->click();
    EXPECT_EQ(song.Encoding, "UTF-8");
    ASSERT_FALSE(song.Lyrics().empty());
    EXPECT_EQ(song.Lyrics().events().front().text, "\\\u03B1\u03B3\u03AC\u03C0\u03B7");
    EXPECT_TRUE(status().endsWith("; the song's texts are now UTF-8, which holds every character")) << status().toStdString();
    trigger("Undo"); // the words go; the texts stay converted, a step of their own
    EXPECT_EQ(song.Encoding, "UTF-8");
    EXPECT_EQ(song.Lyrics().events().front().text, "\\\u6771\u4EAC");
    trigger("Undo");
    EXPECT_EQ(song.Encoding, "Shift_JIS");
    EXPECT_EQ(song.Lyrics().events().front().text, "\\\x93\x8C\x8B\x9E");
}

// Song > Convert Texts to Encoding rewrites every text's bytes as one step, or names the
// first character the other encoding cannot hold and converts nothing.
TEST_F(LyricsPanelTest, ConvertingTheTextsRewritesEveryTextAsOneStep)
{
    const fs::path path = dir.path() / "plain.mid";
    writeFile(path, songBytes({{"Melody", 0, std::nullopt, line({0, 2, 4, 6})}}));
    open(path);
    song.Encoding = "UTF-8";
    song.Lyrics().setColumn(0, {{0, "\\\u6771"}});
    song.Lyrics().setColumn(2, {{48, "\u4EAC"}});
    song.SongInfo1 = "@T\u6771\u4EAC";
    window->editCommands().convertTexts("Shift_JIS");
    EXPECT_EQ(song.Encoding, "Shift_JIS");
    EXPECT_EQ(song.Lyrics().events()[0].text, "\\\x93\x8C");
    EXPECT_EQ(song.Lyrics().events()[1].text, "\x8B\x9E");
    EXPECT_EQ(song.Lyrics().events()[1].tick, 48) << "each lyric keeps its tick";
    EXPECT_EQ(song.SongInfo1, "@T\x93\x8C\x8B\x9E");
    EXPECT_TRUE(window->menuItem("Encoding_Shift_JIS")->isChecked());
    EXPECT_EQ(status(), "Texts converted to Japanese (Shift_JIS).");
    trigger("Undo");
    EXPECT_EQ(song.Encoding, "UTF-8");
    EXPECT_EQ(song.Lyrics().events()[0].text, "\\\u6771");
    EXPECT_EQ(song.SongInfo1, "@T\u6771\u4EAC");
    EXPECT_TRUE(window->menuItem("Encoding_UTF-8")->isChecked());

    // A character the other encoding lacks: nothing changes.
    song.Lyrics().setColumn(0, {{0, "\\la"}});
    song.Lyrics().setColumn(2, {{48, "\u0436"}});
    window->editCommands().convertTexts("windows-1252");
    EXPECT_EQ(song.Encoding, "UTF-8");
    EXPECT_EQ(song.Lyrics().events()[1].text, "\u0436");
    EXPECT_EQ(status(), "Nothing converted: \"\u0436\" in the lyric at slot 2 cannot be held in windows-1252.");
}

// The music tracks' texts convert too: the melody's name shows in the new encoding, saving
// writes it so, and a name the other encoding cannot hold refuses the whole conversion.
TEST_F(LyricsPanelTest, ConvertingReachesTheMusicTracksTexts)
{
    const std::string cp1251 = "\xCC\xE5\xEB\xEE\xE4\xE8\xFF", utf8 = "\u041C\u0435\u043B\u043E\u0434\u0438\u044F";
    const fs::path path = dir.path() / "named.mid";
    writeFile(path, songBytes({{cp1251, 0, std::nullopt, line({0, 2, 4, 6})}}));
    open(path);
    song.Encoding = "windows-1251";
    ASSERT_EQ(song.TrackInfos.at(0).Name, cp1251);

    window->editCommands().convertTexts("windows-1252");
    EXPECT_EQ(status(), QString::fromStdString("Nothing converted: \"\u041C\" in the text \"" + utf8 +
                                               "\" of track chunk 2 cannot be held in windows-1252."));
    EXPECT_EQ(song.Encoding, "windows-1251");

    window->editCommands().convertTexts("UTF-8");
    EXPECT_EQ(song.TrackInfos.at(0).Name, utf8);
    ASSERT_EQ(song.RewrittenTexts.size(), 1u);
    trigger("Undo");
    EXPECT_EQ(song.TrackInfos.at(0).Name, cp1251);
    EXPECT_TRUE(song.RewrittenTexts.empty());
    trigger("Redo");

    dialog.choose(QString::fromStdString((dir.path() / "named.kar").string()));
    trigger("SaveKAR");
    open(dir.path() / "named.kar");
    EXPECT_EQ(song.TrackInfos.at(0).Name, utf8);
    EXPECT_TRUE(song.RewrittenTexts.empty());
}

// Han characters take the forms of the song's language in the score, the lyric box, the
// preview and the panel: the language its "@L" line names, else its words' script.
TEST_F(LyricsPanelTest, LyricsTakeTheCjkFormsOfTheSongsLanguage)
{
    const auto songWith = [this](const std::string& name, const std::string& tagLine, const std::string& words) {
        MidiBuilder b(1, 96);
        b.addTrack().tempo(0, 500000).endOfTrack();
        MidiTrack& t = b.addTrack();
        if (!tagLine.empty())
            t.text(0, tagLine);
        t.lyric(0, words).noteOn(0, 0, 60).noteOff(96, 0, 60).endOfTrack();
        const fs::path path = dir.path() / name;
        writeFile(path, b.bytes());
        open(path);
    };
    trigger("KaraokePreview");
    struct Case {
        const char* tagLine;
        const char* words;
        const char* family;
    };
    const Case cases[] = {
        {"", "\u6211\u7231\u4F60", "Noto Sans CJK SC"},
        {"", "\u6771\u4EAC\u3078", "Noto Sans CJK JP"},
        {"@LJAPANESE", "\u6211\u7231\u4F60", "Noto Sans CJK JP"},
        {"", "\uC0AC\uB791", "Noto Sans CJK KR"},
    };
    int n = 0;
    for (const Case& c : cases) {
        songWith("cjk" + std::to_string(n++) + ".mid", c.tagLine, c.words);
        EXPECT_EQ(window->lyricBox()->font().families().value(1), c.family) << c.words;
        EXPECT_EQ(panel().textBox()->font().families().value(1), c.family) << c.words;
        EXPECT_EQ(window->picture()->fonts().lyricFont().families().value(1), c.family) << c.words;
    }
}

// The lines a placement was unsure of head the Problems pane while the song holds them.
TEST_F(LyricsPanelTest, UncertainLinesOfAPlacementHeadTheProblems)
{
    open(exampleSong());
    song.Lyrics().add({lyricTickIn(song, 8), "\\A"});
    lyrics::PlacementReport report;
    report.uncertain.push_back({0, 8, lyricTickIn(song, 8), "A", 7, 9});
    emit panel().placed(report);
    trigger("Problems");
    const auto& problems = window->problemsPanel().problems();
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().kind, "uncertain-placement");
    EXPECT_EQ(problems.front().slot, 8);
    EXPECT_EQ(lyrics::problemMessage(problems.front()), "\"A\": Uncertain placement: 7 syllables on 9 notes; check this line first.");
    song.Lyrics().set(8, "");
    window->problemsPanel().refresh();
    EXPECT_TRUE(window->problemsPanel().problems().empty() ||
        window->problemsPanel().problems().front().kind != "uncertain-placement") << "gone with its lyric";
}

// A song whose file names no language is saved with the one its words are split in; a song
// that names one keeps its own line, whatever the panel shows.
TEST_F(LyricsPanelTest, TheChosenLanguageIsSavedForASongWithoutOne)
{
    const auto saved = [this](const fs::path& target) {
        dialog.choose(QString::fromStdString(target.string()));
        trigger("SaveKAR");
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    open(exampleSong());
    QComboBox& choice = *panel().languageChoice();
    ASSERT_GT(choice.count(), 0);
    const int last = choice.count() - 1;
    choice.setCurrentIndex(last);
    const lyrics::Language* language = lyrics::findLanguage(choice.itemData(last).toString().toStdString());
    ASSERT_NE(language, nullptr);
    const std::string line = lyrics::tagLineOf(*language);
    EXPECT_NE(saved(dir / "new.kar").find(line), std::string::npos) << line;

    MidiBuilder file(1, 96);
    file.addTrack().tempo(0, 500000).endOfTrack();
    file.addTrack().text(0, "@KMIDI KARAOKE FILE").endOfTrack();
    file.addTrack().trackName(0, "Words").text(0, "@LITALIANO").text(24, "\\Vo").text(24, "la").endOfTrack();
    file.addTrack().noteOn(0, 0, 60).noteOff(48, 0, 60).endOfTrack();
    open(file.writeTo(dir / "volare.kar"));
    choice.setCurrentIndex(0);
    const std::string kept = saved(dir / "volare-2.kar");
    EXPECT_NE(kept.find("@LITALIANO"), std::string::npos);
    EXPECT_EQ(kept.find("@LENGL"), std::string::npos);
}

} // namespace
} // namespace tw::test
