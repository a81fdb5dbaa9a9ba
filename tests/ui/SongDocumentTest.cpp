// The song's document tells its views what changed, in an order they can rely on: the
// encoding before the step that brought it, each step once, and nothing for no change.
#include "ui/EditHistory.h"
#include "ui/SongDocument.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <string>
#include <vector>

namespace tw::test {
namespace {

class SongDocumentTest : public ::testing::Test {
protected:
    SongDocumentTest()
    {
        song.Encoding = "windows-1252";
        const auto hear = [this](std::string what) { return [this, what] { heard.push_back(what); }; };
        QObject::connect(&document, &ui::SongDocument::songReplaced, hear("replaced"));
        QObject::connect(&document, &ui::SongDocument::edited, hear("edited"));
        QObject::connect(&document, &ui::SongDocument::changedAt,
            [this](Slot focus) { heard.push_back("changed at " + std::to_string(focus)); });
        QObject::connect(&document, &ui::SongDocument::encodingChanged,
            [this] { heard.push_back("encoding " + song.Encoding); });
        QObject::connect(&document, &ui::SongDocument::tracksChanged, hear("tracks"));
        QObject::connect(&document, &ui::SongDocument::currentChanged, hear("current"));
        QObject::connect(&document, &ui::SongDocument::modifiedChanged,
            [this](bool modified) { heard.push_back(modified ? "modified" : "saved"); });
    }

    // An edit that reads the song's texts in UTF-8, focused on slot 4.
    SongEdit toUtf8() const
    {
        SongEdit edit;
        edit.encodedBefore = encodedTextsOf(song);
        edit.encodedAfter = encodedTextsOf(song);
        edit.encodedAfter->encoding = "UTF-8";
        edit.focus = 4;
        return edit;
    }

    std::vector<std::string> take() { return std::exchange(heard, {}); }

    Song song;
    ui::SongDocument document{song};
    std::vector<std::string> heard;
};

TEST_F(SongDocumentTest, EachStepIsAnnouncedOnceWithTheEncodingFirst)
{
    document.history().apply("Convert", toUtf8());
    EXPECT_EQ(take(), (std::vector<std::string>{"encoding UTF-8", "changed at 4", "edited", "modified"}));

    document.history().stack().undo();
    EXPECT_EQ(take(), (std::vector<std::string>{"encoding windows-1252", "changed at 4", "edited", "saved"}));

    // A step the command has already made is not shown again: only the step is announced.
    SongEdit info;
    info.textsBefore = infoTextsOf(song);
    info.textsAfter = infoTextsOf(song);
    (*info.textsAfter)[0] = "Title";
    document.history().record("Song Info", info);
    EXPECT_EQ(take(), (std::vector<std::string>{"edited", "modified"}));
}

TEST_F(SongDocumentTest, OnlyRealChangesAreAnnounced)
{
    document.readAs("windows-1252");
    document.encodingMayHaveChanged();
    document.history().apply("Nothing", SongEdit{});
    EXPECT_TRUE(take().empty());

    document.readAs("Shift_JIS");
    song.Encoding = "UTF-8"; // a song without texts taking UTF-8 for its words
    document.encodingMayHaveChanged();
    document.tracksEdited();
    document.currentMoved();
    EXPECT_EQ(take(), (std::vector<std::string>{"encoding Shift_JIS", "encoding UTF-8", "tracks", "current"}));

    // Another song brings its own encoding: the views hear of it as a new song, not as a change.
    song.Encoding = "GB18030";
    document.replaced();
    document.encodingMayHaveChanged();
    EXPECT_EQ(take(), (std::vector<std::string>{"replaced"}));
}

} // namespace
} // namespace tw::test
