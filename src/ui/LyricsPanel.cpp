// The lyrics panel.
#include "ui/LyricsPanel.h"

#include "lyrics/LineFit.h"
#include "lyrics/LyricsText.h"
#include "lyrics/Placement.h"
#include "lyrics/SongText.h"
#include "textcodec/SongConverters.h"
#include "ui/EditHistory.h"
#include "ui/LyricsTextEdit.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextCursor>
#include <QVBoxLayout>

#include <set>

namespace tw::ui {

// The order matters here: the language list is filled before its signal is connected, so adding
// the first entry neither touches the song nor emits languageChosen. The initial choice and count
// come last, since they use the combo box, the text and the count label.
LyricsPanel::LyricsPanel(Song& song, EditHistory& history, std::function<void(const QString&)> notice, QWidget* parent)
    : QDockWidget(qs(kLyricsPanelCaption), parent), m_song(song), m_history(history), m_notice(std::move(notice))
{
    setObjectName(QStringLiteral("LyricsPanel"));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);

    auto* top = new QHBoxLayout;
    auto* languageLabel = new QLabel(qs(kLanguageLabel), body);
    m_language = new QComboBox(body);
    m_language->setObjectName(QStringLiteral("LanguageChoice"));
    languageLabel->setBuddy(m_language);
    // The name is what the user sees; the code is stored as the item's data, where languageCode
    // and chooseLanguage look for it.
    for (const lyrics::Language* language : lyrics::availableLanguages())
        m_language->addItem(qs(language->name), qs(language->code));
    if (m_language->count() == 0) // no dictionary installed: the rules of English alone
        m_language->addItem(qs(lyrics::findLanguage(lyrics::kFallbackLanguage)->name), qs(lyrics::kFallbackLanguage));
    top->addWidget(languageLabel);
    top->addWidget(m_language, 1);
    // A song whose file names no language is saved with the one its words are split in.
    connect(m_language, &QComboBox::currentIndexChanged, this, [this] {
        if (const lyrics::Language* language = lyrics::findLanguage(languageCode().toStdString()))
            m_song.ChosenLanguageLine = lyrics::tagLineOf(*language);
        emit languageChosen();
    });
    column->addLayout(top);

    m_text = new LyricsTextEdit(body);
    m_text->setObjectName(QStringLiteral("LyricsText"));
    m_text->setPlaceholderText(qs(kLyricsPlaceholder));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(m_text, 1);

    m_count = new QLabel(body);
    m_count->setObjectName(QStringLiteral("SyllableCount"));
    column->addWidget(m_count);

    auto* buttons = new QHBoxLayout;
    m_split = new QPushButton(qs(kSplitButton), body);
    m_split->setObjectName(QStringLiteral("SplitButton"));
    m_place = new QPushButton(qs(kPlaceButton), body);
    m_place->setObjectName(QStringLiteral("PlaceButton"));
    m_tap = new QPushButton(qs(kTapButton), body);
    m_tap->setObjectName(QStringLiteral("TapButton"));
    m_tap->setCheckable(true);
    buttons->addWidget(m_split);
    buttons->addWidget(m_place);
    buttons->addWidget(m_tap);
    buttons->addStretch(1);
    column->addLayout(buttons);
    setWidget(body);

    connect(m_split, &QPushButton::clicked, this, &LyricsPanel::split);
    connect(m_place, &QPushButton::clicked, this, &LyricsPanel::placeLyrics);
    // Any change of the text, typed or set by the panel itself, comes through here and so also
    // restarts the fit timer.
    connect(m_text, &QPlainTextEdit::textChanged, this, &LyricsPanel::updateCount);
    // Aligning a whole text takes some milliseconds: the fit waits for typing to pause.
    m_fitTimer.setSingleShot(true);
    // In milliseconds. updateCount restarts the timer on each change, so the fit runs once, 300 ms
    // after the last one.
    m_fitTimer.setInterval(300);
    connect(&m_fitTimer, &QTimer::timeout, this, &LyricsPanel::refreshFit);
    addTextAction(QStringLiteral("MergeSyllable"), kMergeSyllable, kMergeSyllableShortcut, &LyricsPanel::mergeSyllable);
    addTextAction(QStringLiteral("SplitSyllable"), kSplitSyllable, kSplitSyllableShortcut, &LyricsPanel::splitSyllable);
    addTextAction(QStringLiteral("HoldSyllable"), kHoldSyllable, kHoldSyllableShortcut, &LyricsPanel::holdSyllable);
    // No song line is given yet, so the choice rests on the desktop's locale.
    chooseLanguage(lyrics::defaultLanguage({}, QLocale::system().name().toStdString()));
    updateCount();
}

QString LyricsPanel::languageCode() const
{
    return m_language->currentData().toString();
}

void LyricsPanel::chooseLanguage(const lyrics::Language& language)
{
    // A language that is not in the list gives -1, and the present choice then stays.
    const int index = m_language->findData(qs(language.code));
    if (index >= 0)
        m_language->setCurrentIndex(index);
}

// Splitters are made on first use, one for each language code, and kept in m_splitters. The map
// owns them through pointers, so the reference returned stays good when others are added.
const lyrics::SyllableSplitter& LyricsPanel::splitter()
{
    const std::string code = languageCode().toStdString();
    auto found = m_splitters.find(code);
    if (found == m_splitters.end()) {
        // A code without a language gets the fallback's splitter, but it is stored under the code
        // asked for, so that the next call finds it.
        const lyrics::Language* language = lyrics::findLanguage(code);
        if (!language)
            language = lyrics::findLanguage(lyrics::kFallbackLanguage);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        auto made = std::make_unique<lyrics::SyllableSplitter>(*language);
        QApplication::restoreOverrideCursor();
        found = m_splitters.emplace(code, std::move(made)).first;
    }
    return *found->second;
}

void LyricsPanel::songLoaded()
{
    // The song's "@L" line, else its words' script, else the desktop's language.
    chooseLanguage(lyrics::defaultLanguage(m_song.LanguageLine, QLocale::system().name().toStdString(),
        lyrics::kDictionaryFolder, songText()));
    // Choosing the language that is already selected changes no index and sends no signal, so the
    // line for this song is set here as well.
    if (const lyrics::Language* language = lyrics::findLanguage(languageCode().toStdString()))
        m_song.ChosenLanguageLine = lyrics::tagLineOf(*language);
    // The words shown are this song's: none for a song without lyrics.
    fillFromSong();
    updateCount();
}

std::string LyricsPanel::songText() const
{
    return lyrics::lyricsToText(m_song.Lyrics(), m_song.Encoding, nullptr, textcodec::songDecoder(m_song.Encoding));
}

// For a song without lyrics the panel keeps its text, so words typed but not yet placed survive.
// songLoaded differs: it empties the panel for such a song.
void LyricsPanel::textsReread()
{
    if (!m_song.Lyrics().empty())
        fillFromSong();
}

void LyricsPanel::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // Opened on a song with lyrics, the panel shows them to be corrected and placed again.
    if (m_text->toPlainText().trimmed().isEmpty() && !m_song.Lyrics().empty())
        fillFromSong();
}

void LyricsPanel::fillFromSong()
{
    // setPlainText also resets the editor's undo history, so undo cannot bring back the text shown
    // before. It sends textChanged, which updates the count.
    m_text->setPlainText(QString::fromStdString(songText())); // UTF-8 already
}

void LyricsPanel::split()
{
    const std::string text = m_text->toPlainText().toStdString();
    // Filled by splitText with the languages whose rules it used besides the chosen one; they are
    // only reported to the user.
    std::set<const lyrics::Language*> others;
    const QString splitText = QString::fromStdString(lyrics::splitText(text, splitter(), &others));
    if (!others.empty()) {
        QStringList names;
        for (const lyrics::Language* l : others)
            names << qs(l->name);
        // The set is ordered by pointer, which may differ from run to run; sorting the names keeps
        // the notice the same.
        names.sort();
        m_notice(splitByOtherRules(names.join(QStringLiteral(", "))));
    }
    // Text that is already split as it would be now adds no step to the editor's undo.
    if (splitText == m_text->toPlainText())
        return;
    // Through the cursor, so that the editor's own undo takes the split back.
    QTextCursor cursor(m_text->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(splitText);
}

void LyricsPanel::addTextAction(QString objectName, std::string_view text, std::string_view shortcut,
    void (LyricsPanel::*slot)())
{
    auto* action = new QAction(qs(text), m_text);
    action->setObjectName(objectName);
    action->setShortcut(QKeySequence(qs(shortcut), QKeySequence::PortableText));
    // The shortcut works only while the lyrics text itself has the focus, so the same keys stay
    // free elsewhere in the window. For that the action must be added to m_text, as below.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, slot);
    m_text->addAction(action);
}

void LyricsPanel::refreshFit()
{
    // A direct call makes a waiting timeout needless, so it is dropped.
    m_fitTimer.stop();
    if (!m_song.Lyrics().created() || m_song.MelodyTrack <= 0) {
        // Without a song or a melody there is nothing to fit to, and the marks of an earlier fit
        // are taken away.
        m_text->setFits({});
        return;
    }
    // The text is aligned from the current slot on, which is why a move of that slot also has to
    // restart the timer through currentMoved.
    m_text->setFits(lyrics::fitText(m_song, m_song.MelodyTrack, m_song.Current(), m_text->toPlainText().toStdString(),
        m_song.SongLength, textcodec::songDecoder(m_song.Encoding)).lines);
}

// Cheap to call often: the count is made again only when the current slot differs from the one
// last counted from.
void LyricsPanel::currentMoved()
{
    if (m_song.Current() != m_countedSlot)
        updateCount();
}

void LyricsPanel::updateCount()
{
    // Started before the check for a song, so that refreshFit also runs without one and clears old
    // marks.
    m_fitTimer.start();
    // The count depends on the current slot, and currentMoved compares against this value.
    m_countedSlot = m_song.Current();
    if (!m_song.Lyrics().created()) {
        m_count->setText(QString());
        return;
    }
    const lyrics::SyllableCount count = lyrics::countForPanel(m_song, m_song.MelodyTrack, m_song.Current(),
        m_text->toPlainText().toStdString(), m_song.SongLength);
    m_count->setText(m_song.MelodyTrack > 0 ? syllablesAgainstNotes(count.syllables, count.melodyNotes)
                                            : syllablesWithoutMelody(count.syllables));
}

LyricsPanel::SyllablesFromCursor LyricsPanel::syllablesFromCursor() const
{
    const QString text = m_text->toPlainText();
    SyllablesFromCursor out{lyrics::parseSyllables(text.toStdString()), 0};
    // A cursor at either end of the text starts from the first syllable.
    const int position = m_text->textCursor().position();
    // The editor counts UTF-16 units, the syllables' offsets count UTF-8 bytes. In "für" the
    // cursor before the "r" is at position 2 but at byte 3, so the text left of it is converted
    // and measured.
    if (position > 0 && position < text.size())
        out.first = lyrics::syllableAtOffset(out.syllables, static_cast<std::size_t>(text.left(position).toUtf8().size()));
    // With no syllable from the cursor on, as when it stands inside the last one, placing starts
    // from the first.
    if (out.first >= out.syllables.size())
        out.first = 0;
    return out;
}

// The cursor's place in UTF-8 bytes, the unit of the syllables' offsets; positionOf goes the other
// way.
std::size_t LyricsPanel::cursorOffset() const
{
    return static_cast<std::size_t>(m_text->toPlainText().left(m_text->textCursor().position()).toUtf8().size());
}

// Decodes the bytes before the offset and counts the UTF-16 units they give. The offset must lie
// between two characters; one past the end gives the end of the text.
int LyricsPanel::positionOf(std::size_t offset) const
{
    const QByteArray utf8 = m_text->toPlainText().toUtf8();
    return static_cast<int>(QString::fromUtf8(utf8.left(static_cast<qsizetype>(offset))).size());
}

// The syllable the cursor is in or just after. With syllables starting at bytes 0 and 4, as in
// "hel-lo", a cursor at 3 gives index 0 and one at 4 gives index 1.
std::optional<std::size_t> LyricsPanel::syllableAtCursor(const std::vector<lyrics::Syllable>& syllables) const
{
    const std::size_t at = cursorOffset();
    std::size_t k = lyrics::syllableAtOffset(syllables, at + 1); // the first starting after the cursor
    // Index 0 means that no syllable starts at or before the cursor.
    if (k == 0)
        return std::nullopt;
    return k - 1;
}

void LyricsPanel::mergeSyllable()
{
    const std::string text = m_text->toPlainText().toStdString();
    const std::vector<lyrics::Syllable> syllables = lyrics::parseSyllables(text);
    const std::optional<std::size_t> k = syllableAtCursor(syllables);
    // Only syllables of one word are joined: the last syllable of a word has no break after it to
    // remove.
    if (!k || *k + 1 >= syllables.size() || syllables[*k + 1].mark != lyrics::SyllableMark::Continues) {
        m_notice(qs(kNothingToMerge));
        return;
    }
    // The break is the last character before the next syllable: the "-" or "~" of an odd run.
    const std::size_t mark = syllables[*k + 1].offset - 1;
    QTextCursor cursor(m_text->document());
    cursor.setPosition(positionOf(mark));
    cursor.setPosition(positionOf(mark + 1), QTextCursor::KeepAnchor);
    // Removed through a cursor on the document, so that the editor's undo restores the break.
    cursor.removeSelectedText();
    m_text->setTextCursor(cursor);
}

void LyricsPanel::splitSyllable()
{
    const QString text = m_text->toPlainText();
    const int at = m_text->textCursor().position();
    // A letter is needed on both sides, so a break cannot be put at the edge of a word or beside
    // another mark. In "hello" with the cursor at 3 the result is "hel-lo".
    if (at <= 0 || at >= text.size() || !text[at - 1].isLetter() || !text[at].isLetter()) {
        m_notice(qs(kNothingToSplit));
        return;
    }
    m_text->textCursor().insertText(QStringLiteral("-"));
}

void LyricsPanel::holdSyllable()
{
    const std::string text = m_text->toPlainText().toStdString();
    const std::vector<lyrics::Syllable> syllables = lyrics::parseSyllables(text);
    const std::optional<std::size_t> k = syllableAtCursor(syllables);
    if (!k) {
        m_notice(qs(kNoSyllableToHold));
        return;
    }
    // After the syllable and its holds: before the break to the next syllable of its word,
    // else at the end of the word.
    std::size_t end = 0;
    if (*k + 1 < syllables.size() && syllables[*k + 1].mark == lyrics::SyllableMark::Continues) {
        // In "hel-lo" this is byte 3, giving "hel_-lo"; a further hold gives "hel__-lo".
        end = syllables[*k + 1].offset - 1;
    } else {
        // The syllable ends its word here, so the hold goes before the next white space: "hello
        // world" becomes "hello_ world". At the end of the text there is none, and the hold is
        // appended.
        end = text.find_first_of(" \t\r\n", syllables[*k].offset);
        if (end == std::string::npos)
            end = text.size();
    }
    QTextCursor cursor(m_text->document());
    cursor.setPosition(positionOf(end));
    cursor.insertText(QStringLiteral("_"));
    // The cursor now stands after the "_", still before the next syllable, so repeating the
    // command holds the same syllable once more.
    m_text->setTextCursor(cursor);
}

void LyricsPanel::selectSyllable(const std::vector<lyrics::Syllable>& syllables, std::size_t index)
{
    // Converted once for the lambda and the trimming below, which both work on the same bytes.
    const QByteArray utf8 = m_text->toPlainText().toUtf8();
    const auto position = [&utf8](std::size_t offset) {
        return static_cast<int>(QString::fromUtf8(utf8.left(static_cast<qsizetype>(offset))).size());
    };
    QTextCursor cursor(m_text->document());
    // Past the last syllable the cursor goes to the end of the text, from where
    // syllablesFromCursor starts again at the first.
    if (index >= syllables.size()) {
        cursor.movePosition(QTextCursor::End);
        m_text->setTextCursor(cursor);
        return;
    }
    // The syllable as written runs to the next one, less the spacing and break hyphens.
    std::size_t end = index + 1 < syllables.size() ? syllables[index + 1].offset : static_cast<std::size_t>(utf8.size());
    end = std::min(end, static_cast<std::size_t>(utf8.size()));
    // In "hel__-lo" the first syllable's end moves from byte 6 back to 3, leaving "hel" selected.
    // The bound keeps the end from passing the syllable's start.
    while (end > syllables[index].offset && std::string_view(" \t\r\n-~_").find(utf8[static_cast<qsizetype>(end - 1)]) != std::string_view::npos)
        --end;
    // The cursor at the start, so that the next pass starts from this syllable.
    cursor.setPosition(position(end));
    cursor.setPosition(position(syllables[index].offset), QTextCursor::KeepAnchor);
    m_text->setTextCursor(cursor);
}

// Places the text's syllables from the one at the cursor on, beginning at the song's current slot.
// The cursor decides which syllable comes first, the current slot where it goes.
void LyricsPanel::placeLyrics()
{
    if (!m_song.Lyrics().created())
        return;
    if (m_song.MelodyTrack <= 0) {
        m_notice(qs(kNoMelodyToPlaceOn));
        return;
    }
    const auto [syllables, first] = syllablesFromCursor();
    if (syllables.empty()) {
        m_notice(qs(kNoSyllablesToPlace));
        return;
    }

    // From the first syllable on, the text stands for the whole song, so old lyrics are replaced
    // from slot 0, even those before the current slot. From a later one, the lyrics before the
    // current slot stay.
    place(syllables, first, first == 0 ? 0 : m_song.Current(), kStepPlaceLyrics);
}

// Unlike placeLyrics this ignores the text cursor: the number of lyrics the song has before the
// current place tells which syllable of the text is next.
void LyricsPanel::placeRestFromHere()
{
    if (!m_song.Lyrics().created())
        return;
    if (m_song.MelodyTrack <= 0) {
        m_notice(qs(kNoMelodyToPlaceOn));
        return;
    }
    const std::vector<lyrics::Syllable> syllables = lyrics::parseSyllables(m_text->toPlainText().toStdString());
    if (syllables.empty()) {
        m_notice(qs(kNoSyllablesToPlace));
        return;
    }
    // The song's lyrics before the current syllable are the text's syllables before it.
    const std::optional<std::size_t> selected = m_song.Sheet.selected();
    // With the song's lyric of index 5 selected, five come before it, and placing goes on with the
    // text's syllable of index 5. With none selected, the first lyric index from the current slot
    // counts. This relies on the song's lyrics and the text's syllables matching one to one up to
    // here.
    const std::size_t before = selected ? *selected : m_song.Lyrics().firstIndexOf(m_song.Current());
    if (before >= syllables.size()) {
        m_notice(qs(kNoSyllablesLeftToPlace));
        return;
    }
    place(syllables, before, m_song.Current(), kStepPlaceRest);
}

// Plans first and edits last: the plan may be made again when the song's encoding changes, and
// every return before the history's step leaves the lyrics as they were.
void LyricsPanel::place(const std::vector<lyrics::Syllable>& syllables, std::size_t first, Slot replaceFrom,
    std::string_view step)
{
    // Reads the song's encoding at each call, so that calling it again after a change of encoding
    // gives texts in the new one.
    const auto planned = [&] {
        return lyrics::planPlacement(m_song, m_song.MelodyTrack, m_song.Current(), syllables, first, m_song.SongLength,
            textcodec::songEncoder(m_song.Encoding));
    };
    lyrics::PlacementPlan plan = planned();
    // A song without texts of its own takes UTF-8, which holds every character.
    const bool nowUtf8 = lyrics::takeUtf8For(m_song, plan);
    if (nowUtf8) {
        emit encodingChanged();
        // The first plan was made for the old encoding and cannot be used any more.
        plan = planned();
    }
    // UTF-8 is offered only when it can help: a problem of length would remain, and a song already
    // in UTF-8 has nothing to convert to.
    bool converted = false;
    if (!plan.problems.empty() && !plan.problems.front().tooLong && lyrics::holdsTexts(m_song) &&
        m_song.Encoding != kUtf8) {
        // Its texts would read otherwise in UTF-8: converting them is the user's choice.
        const QString problem = QString::fromStdString(lyrics::problemText(plan.problems.front()));
        // The callback both asks and converts. Its yes is not enough: the song must really be in
        // UTF-8 afterwards, or placing stops with the problem shown. Without a callback the answer
        // is no.
        converted = m_offerUtf8 && m_offerUtf8(problem + QLatin1Char(' ') + qs(kOfferUtf8)) && m_song.Encoding == kUtf8;
        if (!converted) {
            m_notice(problem + QLatin1Char(' ') + qs(kConvertFirst));
            return;
        }
        plan = planned();
    }
    // Whatever problem is left after the changes of encoding stops the placement, and only the
    // first is reported.
    if (!plan.problems.empty()) {
        m_notice(QString::fromStdString(lyrics::problemText(plan.problems.front())));
        return;
    }
    // No syllable of an earlier placement is left behind.
    lyrics::replaceLyricsFrom(m_song, plan, replaceFrom);
    // The cleared lyrics and the new ones are in the same plan, so one undo takes both back.
    m_history.apply(qs(step), lyrics::placementEdit(plan));
    m_notice(QString::fromStdString(lyrics::reportText(plan.report)) +
        (nowUtf8 || converted ? qs(lyrics::kNowUtf8Note) : QString()));
    updateCount();
    // Sent last, when the song, the history and the count already show the placement.
    emit placed(plan.report);
}

void LyricsPanel::clearLyricsFromHere()
{
    if (!m_song.Lyrics().created())
        return;
    // A plan with nothing to place: replaceLyricsFrom adds the lyrics to clear, and the edit is
    // made from it just as for a placement.
    lyrics::PlacementPlan plan;
    lyrics::replaceLyricsFrom(m_song, plan, m_song.Current());
    // With no lyrics from the current slot on, no empty step enters the history.
    if (plan.cleared.empty()) {
        m_notice(qs(kNoLyricsFromHere));
        return;
    }
    SongEdit edit = lyrics::placementEdit(plan);
    // The edit places no syllable, so its focus is set to the current slot.
    edit.focus = m_song.Current();
    m_history.apply(qs(kStepClearFromHere), std::move(edit));
    updateCount();
}

} // namespace tw::ui
