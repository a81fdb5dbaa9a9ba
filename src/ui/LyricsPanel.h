// The lyrics panel, a dock beside the score: the whole song's words as plain text (a line per
// sung line, a blank line between verses, "-" between the syllables of a word), the language
// their syllables are split in, Split, Place Lyrics, and a live count of the syllables against
// the melody notes still to sing.
#pragma once

#include "lyrics/Language.h"
#include "lyrics/LyricsText.h"
#include "lyrics/Placement.h"
#include "lyrics/SyllableSplitter.h"
#include "model/Song.h"
#include "ui/LyricsTextEdit.h"

#include <QDockWidget>
#include <QTimer>

#include <functional>
#include <map>
#include <string_view>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tw::ui {

class EditHistory;

class LyricsPanel final : public QDockWidget {
    Q_OBJECT
public:
    // `notice` puts a line in the status bar.
    LyricsPanel(Song& song, EditHistory& history, std::function<void(const QString&)> notice, QWidget* parent);

    // Placing words that the song's encoding cannot hold, on a song with texts of its own,
    // asks this with the question to put (convert the texts to UTF-8?); it answers true
    // once the song's texts are UTF-8. Without it the panel says how to convert them.
    void setOfferUtf8(std::function<bool(const QString& question)> offer) { m_offerUtf8 = std::move(offer); }

    QPlainTextEdit* textBox() const { return m_text; }       // LyricsText
    QComboBox* languageChoice() const { return m_language; }  // LanguageChoice
    QPushButton* splitButton() const { return m_split; }      // SplitButton
    QPushButton* placeButton() const { return m_place; }      // PlaceButton
    QPushButton* tapButton() const { return m_tap; }          // TapButton, checkable
    QLabel* countLabel() const { return m_count; }            // SyllableCount

    // A new song: its language chosen, its lyrics as text when it has any.
    void songLoaded();
    // The song's texts are read in another encoding: its lyrics again as text.
    void textsReread();
    // The current slot or the melody changed: the count follows at once, the fit of each line
    // once the text or the slot rests for a moment.
    void updateCount();
    // The window shows another current slot (a click, a key, a jump): the count and the fit
    // follow when it moved.
    void currentMoved();
    // Works out at once how each line of the text fits the melody (LyricsFit beside the text).
    void refreshFit();
    LyricsTextEdit* lyricsEditor() const { return m_text; }
    // The chosen language's code, "en_US".
    QString languageCode() const;

    // Rewrites the text with the syllables of every word not yet split marked by "-".
    void split();
    // Puts the syllables, from the one at the text's cursor on, one per melody note from the
    // current slot on, as one step of the edit history.
    // Places the text from the cursor's syllable on the melody from the current slot; the
    // whole text replaces every lyric of the song, a part of it every lyric from the slot on.
    void placeLyrics();
    // Places the text's syllables from the one the current syllable is (counting the song's
    // lyrics before it) on, from the current slot, keeping every lyric before it.
    void placeRestFromHere();
    // Removes every lyric from the current slot on, as one step.
    void clearLyricsFromHere();

    // Edits of the text at its cursor, through the editor's own undo: the syllable there
    // merged with the next one of its word, split in two at the cursor, or held over one more
    // note ("_").
    void mergeSyllable();
    void splitSyllable();
    void holdSyllable();

    // The text's syllables, and the one placing starts from: the one at the cursor, or the
    // first when the cursor is at either end of the text.
    struct SyllablesFromCursor {
        std::vector<lyrics::Syllable> syllables;
        std::size_t first = 0;
    };
    SyllablesFromCursor syllablesFromCursor() const;
    // Selects syllables[index] in the text (the cursor at its start), or clears the
    // selection at the text's end when index is past the last.
    void selectSyllable(const std::vector<lyrics::Syllable>& syllables, std::size_t index);

signals:
    // A placement was made; its report names the lines placed with little certainty.
    void placed(const lyrics::PlacementReport& report);
    // Placing switched a song without texts to UTF-8.
    void encodingChanged();
    // Another language was chosen for the song's words.
    void languageChosen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The splitter of the chosen language, loaded the first time it is asked for (a
    // dictionary takes a moment to load) and kept for the rest of the run.
    const lyrics::SyllableSplitter& splitter();
    void fillFromSong();
    // The song's lyrics as text, read in the song's encoding.
    std::string songText() const;
    void place(const std::vector<lyrics::Syllable>& syllables, std::size_t first, Slot replaceFrom,
        std::string_view step);
    void chooseLanguage(const lyrics::Language& language);
    void addTextAction(QString objectName, std::string_view text, std::string_view shortcut, void (LyricsPanel::*slot)());
    // The cursor's place in the text's UTF-8 bytes, and back.
    std::size_t cursorOffset() const;
    int positionOf(std::size_t offset) const;
    // The index of the syllable the cursor is in, or nothing before the first.
    std::optional<std::size_t> syllableAtCursor(const std::vector<lyrics::Syllable>& syllables) const;

    Song& m_song;
    EditHistory& m_history;
    std::function<void(const QString&)> m_notice;
    std::function<bool(const QString&)> m_offerUtf8;
    QComboBox* m_language = nullptr;
    LyricsTextEdit* m_text = nullptr;
    QPushButton* m_split = nullptr;
    QPushButton* m_place = nullptr;
    QPushButton* m_tap = nullptr;
    QLabel* m_count = nullptr;
    QTimer m_fitTimer;
    Slot m_countedSlot = -1; // the current slot the count was last made for
    std::map<std::string, std::unique_ptr<lyrics::SyllableSplitter>, std::less<>> m_splitters;
};

} // namespace tw::ui
