// The Edit and Song menus' commands on the song's document.
#include "ui/EditCommands.h"

#include "midifile/CopiedTexts.h"
#include "model/Encodings.h"
#include "model/LyricShift.h"
#include "model/NoteTranspose.h"
#include "model/Texts.h"
#include "textcodec/ConvertTexts.h"
#include "ui/EditHistory.h"
#include "ui/InfoTextsDialog.h"
#include "ui/PageView.h"
#include "ui/SongDocument.h"
#include "ui/TracksDialog.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <QUndoStack>

namespace tw::ui {

// Ties the Edit and Song menus to changes of the song. A triggered item goes through the run
// callback to a method here, which works out an edit or a refusal; edits go to the document's
// history, refusals to the notice callback. Shifts, transpositions and conversions are handed over
// unapplied and the history carries them out, while the information dialogs have changed the song
// by the time their edit is recorded. The menu items are looked up during construction, so the
// menus must exist by then.
EditCommands::EditCommands(SongDocument& document, PageView& page, Dialogs dialogs, MenuItems items, QMenu& options,
    Run run, Notice notice, QWidget& parent)
    : QObject(&parent), m_document(document), m_song(document.song()), m_page(page), m_dialogs(dialogs),
      m_menuItem(std::move(items)), m_run(std::move(run)), m_notice(std::move(notice)), m_parent(parent)
{
    bindItems();
    buildEncodingMenu(options);
    connect(&m_document, &SongDocument::encodingChanged, this, &EditCommands::showEncoding);
    connect(&m_document, &SongDocument::songReplaced, this, &EditCommands::showEncoding);
}

void EditCommands::bindItems()
{
    QUndoStack& stack = m_document.history().stack();
    QAction* undoItem = m_menuItem("Undo");
    QAction* redoItem = m_menuItem("Redo");
    // The stack sends an empty step name when there is nothing to undo or redo; the bare caption
    // then stands without a trailing space.
    const auto named = [](std::string_view caption, const QString& step) {
        return step.isEmpty() ? qs(caption) : qs(caption) + QLatin1Char(' ') + step;
    };
    connect(&stack, &QUndoStack::undoTextChanged, undoItem,
        [undoItem, named](const QString& step) { undoItem->setText(named(kUndoCaption, step)); });
    connect(&stack, &QUndoStack::redoTextChanged, redoItem,
        [redoItem, named](const QString& step) { redoItem->setText(named(kRedoCaption, step)); });
    connect(&stack, &QUndoStack::canUndoChanged, undoItem, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redoItem, &QAction::setEnabled);
    // The stack signals only changes, so the starting state is set by hand, on the footing that
    // the history is still empty.
    undoItem->setEnabled(false);
    redoItem->setEnabled(false);

    const struct {
        const char* item;
        std::function<void()> command;
    } commands[] = {
        {"Undo", [this] { undo(); }},
        {"Redo", [this] { redo(); }},
        {"ShiftLater", [this] { shiftLyrics(true); }},
        {"ShiftEarlier", [this] { shiftLyrics(false); }},
        {"TransposeNotes", [this] { askTransposeNotes(); }},
        {"ConvertTexts", [this] { askConvertTexts(); }},
        {"TrackView", [this] { showTracks(); }},
        {"FileInfo", [this] { showFileInfo(); }},
        {"SongInfo", [this] { showSongInfo(); }},
    };
    // The lambda keeps its own copy of the command, because the table is a local that is gone when
    // the first item is triggered.
    for (const auto& c : commands)
        connect(m_menuItem(c.item), &QAction::triggered, this, [this, command = c.command] { m_run(command); });
}

void EditCommands::buildEncodingMenu(QMenu& options)
{
    QAction* separator = options.addSeparator();
    separator->setObjectName(QStringLiteral("Separator7"));
    QMenu* menu = options.addMenu(qs(kTextEncodingMenu));
    menu->setObjectName(QStringLiteral("TextEncodingMenu"));
    menu->menuAction()->setObjectName(QStringLiteral("TextEncoding"));
    m_items.insert(separator->objectName(), separator);
    m_items.insert(menu->menuAction()->objectName(), menu->menuAction());
    // An action group is exclusive by default, so checking one encoding unchecks the one before.
    m_encodings = new QActionGroup(this);
    for (const OfferedEncoding& encoding : kOfferedEncodings) {
        QAction* item = menu->addAction(qs(encoding.label));
        item->setObjectName(QStringLiteral("Encoding_") + qs(encoding.name));
        item->setData(qs(encoding.name));
        item->setCheckable(true);
        m_encodings->addAction(item);
        m_items.insert(item->objectName(), item);
        // triggered comes from the user's choice and not from setChecked, so showEncoding can move
        // the check mark without reading the texts again.
        connect(item, &QAction::triggered, this, [this, name = std::string(encoding.name)] {
            m_document.readAs(name);
            if (const OfferedEncoding* offered = findOfferedEncoding(name))
                m_notice(QString::fromStdString(texts::encodingStatus(offered->label)));
        });
    }
    showEncoding();
}

// An encoding outside the offered table gives a null entry, and then no item stays checked.
void EditCommands::showEncoding()
{
    const OfferedEncoding* offered = findOfferedEncoding(m_song.Encoding);
    for (QAction* item : m_encodings->actions())
        item->setChecked(offered && item->data().toString() == qs(offered->name));
}

bool EditCommands::jumpToNextNote() const
{
    return m_menuItem("JumpOption")->isChecked();
}

void EditCommands::undo()
{
    // This has to come before the stack moves: a step pushed by the callback becomes the top one,
    // and so the one that is undone.
    if (m_beforeUndo)
        m_beforeUndo();
    m_document.history().stack().undo();
}

void EditCommands::redo()
{
    // A step pushed here makes the stack drop its undone steps, so the redo below then finds
    // nothing to bring back.
    if (m_beforeUndo)
        m_beforeUndo();
    m_document.history().stack().redo();
}

void EditCommands::shiftLyrics(bool later)
{
    if (!m_song.Lyrics().created())
        return;
    // The plan brings either an edit or the reason for refusing it. The song changes only when the
    // history applies the edit, so a refused shift needs no cleaning up.
    const ShiftPlan plan = PlanLyricShift(m_song, m_song.Current(),
        later ? ShiftDirection::Later : ShiftDirection::Earlier, jumpToNextNote(), m_song.Sheet.CurrentPart);
    switch (plan.refusal) {
    case ShiftRefusal::None:
        m_document.history().apply(qs(later ? kStepShiftLater : kStepShiftEarlier), plan.edit);
        return;
    case ShiftRefusal::NoLyrics:
        m_notice(qs(kShiftNoLyrics));
        return;
    case ShiftRefusal::PastTheEnd:
        m_notice(qs(kShiftPastTheEnd));
        return;
    case ShiftRefusal::BeforeTheStart:
        m_notice(qs(kShiftBeforeTheStart));
        return;
    case ShiftRefusal::ReachesPrevious:
        m_notice(qs(kShiftReachesPrevious));
        return;
    case ShiftRefusal::TwoOnOneSlot:
        m_notice(qs(kShiftTwoOnOneSlot));
        return;
    }
}

void EditCommands::askTransposeNotes()
{
    bool ok = false;
    // The question starts at 0, so the number alone cannot tell Cancel from an accepted 0; ok
    // does.
    const int semitones = QInputDialog::getInt(&m_parent, qs(kTransposeNotesTitle), qs(kTransposeNotesLabel), 0,
        -kTransposeLimit, kTransposeLimit, 1, &ok);
    if (ok)
        transposeNotes(semitones);
}

void EditCommands::transposeNotes(int semitones)
{
    if (semitones == 0 || m_song.TrackList.empty())
        return;
    // The whole transposition is checked before anything is applied, so it happens completely or
    // not at all.
    if (const std::optional<std::string> refusal = transposeRefusal(m_song, semitones)) {
        m_notice(QString::fromStdString(*refusal));
        return;
    }
    m_document.history().apply(qs(kStepTransposeNotes), SongEdit::ofTranspose(semitones)); // redraws the page
    m_notice(notesTransposed(semitones));
}

void EditCommands::askConvertTexts()
{
    QStringList labels;
    int current = 0;
    for (const OfferedEncoding& e : kOfferedEncodings) {
        // The list's size before the label is added is the row it will get: with two labels in the
        // list, a match on the third encoding gives row 2. Without a match the first row is
        // offered.
        if (e.name == m_song.Encoding)
            current = static_cast<int>(labels.size());
        labels << qs(e.label);
    }
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(&m_parent, qs(kConvertTextsTitle), qs(kConvertTextsLabel), labels, current, false, &ok);
    if (!ok)
        return;
    // The dialog gives back a label, not a name, so the table is searched again. This relies on
    // the labels being distinct.
    for (const OfferedEncoding& e : kOfferedEncodings)
        if (qs(e.label) == chosen)
            convertTexts(std::string(e.name));
}

void EditCommands::convertTexts(const std::string& encoding)
{
    if (encoding == m_song.Encoding) {
        m_notice(qs(kTextsAlreadyInEncoding));
        return;
    }
    std::vector<CopiedText> copied;
    try {
        // Gathering the copied texts can fail; at this point the song is still unchanged, so a
        // notice is enough.
        copied = copiedTexts(m_song);
    } catch (const RuntimeFailure& failure) {
        m_notice(QString::fromStdString(texts::textsNotConverted(failure.what())));
        return;
    }
    textcodec::TextsConversion conversion = textcodec::convertTexts(m_song, encoding, copied);
    if (conversion.refusal) {
        m_notice(QString::fromStdString(*conversion.refusal));
        return;
    }
    // The edit is moved into the history, so the refusal has to be dealt with before this.
    m_document.history().apply(qs(kStepConvertTexts), std::move(conversion.edit)); // announces the encoding
    if (const OfferedEncoding* offered = findOfferedEncoding(encoding))
        m_notice(QString::fromStdString(texts::textsConverted(offered->label)));
}

void EditCommands::showTracks()
{
    // What follows runs however the dialog was closed, and this method records no step in the
    // history.
    m_dialogs.tracks.showModal();
    m_page.redrawAfterDialog();
    m_document.tracksEdited();
}

void EditCommands::showFileInfo()
{
    showInfoDialog(m_dialogs.fileInfo, kStepFileInfo);
}

void EditCommands::showSongInfo()
{
    showInfoDialog(m_dialogs.songInfo, kStepSongInfo);
}

void EditCommands::showInfoDialog(InfoTextsDialog& dialog, std::string_view step)
{
    // The texts are copied before the dialog opens, since afterwards the song holds only the new
    // ones and Undo needs both.
    const InfoTexts before = infoTextsOf(m_song);
    dialog.showModal();
    // record, not apply: the dialog has already written to the song. It also skips the history's
    // shown callback, which is why the page is redrawn explicitly below.
    m_document.history().record(qs(step), SongEdit::ofTexts(before, infoTextsOf(m_song)));
    m_page.redrawAfterDialog();
}

} // namespace tw::ui
