// The window's and the dialogs' captions and menu texts, written exactly as the user sees
// them ("&" marks a menu's access key), and the object names the controls carry.
//
// Object names are the controls' own names: "Form1", "Picture1", "HScroll1", "Text1"...
// A control array element gets the array's name, an underscore and its index, so the
// Tracks dialog's boxes Check1(1) to Check1(16) are "Check1_1" to "Check1_16".
#pragma once

#include "model/Texts.h"

#include <QString>
#include <array>
#include <string>
#include <string_view>

namespace tw::ui {

inline constexpr std::string_view kForm1Caption = texts::kWindowCaption;
inline constexpr std::string_view kAddLyric = "Add Lyric";
inline constexpr std::string_view kClearLyric = "Clear Lyric";

// One menu of the main window's menu bar, or one item of it. A separator has the caption
// "-" and no shortcut.
struct MenuText {
    std::string_view name;
    std::string_view caption;
};
struct MenuItemText {
    std::string_view menu; // the name of the menu that holds the item
    std::string_view name;
    std::string_view caption;
    std::string_view shortcut; // portable text, "Ctrl+M"; empty for none
};
inline constexpr std::string_view kSeparatorCaption = "-";

inline constexpr std::array kMenus{
    MenuText{"FileMenu", "&File"},
    MenuText{"OptionsMenu", "&Options"},
    MenuText{"KARInfoMenu", "&KAR Info"},
};

inline constexpr std::array kMenuItems{
    MenuItemText{"FileMenu", "LoadMID", "Load &MID File", "Ctrl+M"},
    MenuItemText{"FileMenu", "LoadKAR", "Load &KAR File", "Ctrl+K"},
    MenuItemText{"FileMenu", "Separator", kSeparatorCaption, ""},
    MenuItemText{"FileMenu", "SaveKAR", "Save &As...", "Ctrl+A"},
    MenuItemText{"FileMenu", "Save", "&Save", "Ctrl+S"},
    MenuItemText{"FileMenu", "Separator1", kSeparatorCaption, ""},
    MenuItemText{"FileMenu", "Exit", "E&xit", "Ctrl+X"},
    MenuItemText{"OptionsMenu", "TransposeUp", "Transpose &Up One Octave", "Ctrl+U"},
    MenuItemText{"OptionsMenu", "TransposeDown", "Transpose &Down One Octave", "Ctrl+D"},
    MenuItemText{"OptionsMenu", "Separator2", kSeparatorCaption, ""},
    MenuItemText{"OptionsMenu", "TrackView", "&Tracks", "Ctrl+T"},
    MenuItemText{"OptionsMenu", "Separator3", kSeparatorCaption, ""},
    MenuItemText{"OptionsMenu", "RefreshWindow", "&Refresh Window", "Ctrl+R"},
    MenuItemText{"OptionsMenu", "JumpOption", "&Jump to Next Note", "Ctrl+J"},
    MenuItemText{"KARInfoMenu", "FileInfo", "&File Info", "Ctrl+F"},
    MenuItemText{"KARInfoMenu", "SongInfo", "&Song Info", "Ctrl+I"},
};

// The dialogs.
inline constexpr std::string_view kTracksCaption = "Tracks";
inline constexpr std::string_view kSelectAll = "Select All";
inline constexpr std::string_view kDeselectAll = "Deselect All";
inline constexpr std::string_view kOk = "OK";
inline QString trackBoxCaption(int track)
{
    return QStringLiteral("Track %1").arg(track);
}
inline constexpr std::string_view kFileInfoCaption = "File Info";
inline constexpr std::string_view kFileInfoLabel = "Lyrics entered with Tunewright Creator 1.1";
inline constexpr std::string_view kSongInfoCaption = "Song Info";

// The file dialog's filters. Their patterns match names in any letter case (see FileDialog).
inline constexpr std::string_view kMidiFilter = "MIDI Files (*.MID)";
inline constexpr std::string_view kKaraokeFilter = "Karaoke Files (*.KAR)";
// The open and save dialogs refuse a name whose folder does not exist.
inline QString folderMissing(const QString& folder)
{
    return QStringLiteral("The folder %1 does not exist.\nCheck the path and try again.").arg(folder);
}

// A save that failed: where, why (the writer's reason, without its "cannot save PATH: "),
// and that the file there was left alone.
inline std::string saveFailed(std::string_view path, std::string_view reason)
{
    return "The song could not be saved to " + std::string(path) + ".\n\nReason: " + std::string(reason) +
        ".\n\nNothing has been changed on disk.";
}

// A typed character that the karaoke file cannot hold, for the status bar.
inline QString characterRefused(const QString& character)
{
    return QStringLiteral("\u201C%1\u201D cannot be typed here: karaoke files hold only Western European "
                          "(Windows-1252) characters.")
        .arg(character);
}

// Object name of element `index` of the control array `name`.
inline QString arrayElementName(std::string_view name, int index)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) + QLatin1Char('_') +
        QString::number(index);
}

inline QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace tw::ui
