// The Edit and Song menus' commands on the song's document: Undo and Redo, shifting the
// lyrics, transposing the notes, the information dialogs and the Tracks dialog, and the
// texts' encoding (Options > Text Encoding and Song > Convert Texts to Encoding). Each binds
// its own menu item and announces what it changed through the document.
#pragma once

#include "model/Song.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <string>
#include <string_view>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace tw::ui {

class FileInfoDialog;
class InfoTextsDialog;
class PageView;
class SongDocument;
class SongInfoDialog;
class TracksDialog;

class EditCommands final : public QObject {
    Q_OBJECT
public:
    struct Dialogs {
        TracksDialog& tracks;
        FileInfoDialog& fileInfo;
        SongInfoDialog& songInfo;
    };
    // A menu item by its name, from the window's menus.
    using MenuItems = std::function<QAction*(std::string_view name)>;
    // Runs a menu command unless another one is still running.
    using Run = std::function<void(const std::function<void()>&)>;
    using Notice = std::function<void(const QString&)>;

    // Binds the items; adds Text Encoding to `options`. The dialogs' questions open on `parent`.
    EditCommands(SongDocument& document, PageView& page, Dialogs dialogs, MenuItems items, QMenu& options,
        Run run, Notice notice, QWidget& parent);

    // Runs before Undo and Redo (a tap pass under way becomes a step of its own first).
    void setBeforeUndo(std::function<void()> before) { m_beforeUndo = std::move(before); }
    // The items made here ("TextEncoding", "Encoding_UTF-8"...), for the window's list.
    const QHash<QString, QAction*>& items() const { return m_items; }

    void undo();
    void redo();
    void shiftLyrics(bool later);
    // Moves every note but the drums' by `semitones` as one step, or says which note would
    // leave the keyboard (Song > Transpose Notes, after the question).
    void transposeNotes(int semitones);
    // Re-encodes every text of the song into `encoding` as one step, or says which character
    // it cannot hold (Song > Convert Texts to Encoding, after the choice).
    void convertTexts(const std::string& encoding);
    void showTracks();
    void showFileInfo();
    void showSongInfo();

private:
    void bindItems();
    void buildEncodingMenu(QMenu& options);
    // The Text Encoding item of the song's encoding is checked.
    void showEncoding();
    void askTransposeNotes();
    void askConvertTexts();
    void showInfoDialog(InfoTextsDialog& dialog, std::string_view step);
    bool jumpToNextNote() const;

    SongDocument& m_document;
    Song& m_song;
    PageView& m_page;
    Dialogs m_dialogs;
    MenuItems m_menuItem;
    Run m_run;
    Notice m_notice;
    QWidget& m_parent;
    std::function<void()> m_beforeUndo;
    QActionGroup* m_encodings = nullptr;
    QHash<QString, QAction*> m_items;
};

} // namespace tw::ui
