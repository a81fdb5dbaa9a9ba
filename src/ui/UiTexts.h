// The window's and the dialogs' captions and menu texts, written exactly as the user sees
// them ("&" marks a menu's access key), and the object names the controls carry.
//
// Object names are the controls' own names: "Form1", "Picture1", "HScroll1", "Text1"...
// A control array element gets the array's name, an underscore and its index, so the
// Tracks dialog's boxes Check1(1) to Check1(16) are "Check1_1" to "Check1_16".
#pragma once

#include "model/Texts.h"

#include <QString>
#include <QStringList>
#include <array>
#include <set>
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
    std::string_view shortcut; // portable text, "Ctrl+M"; several separated by "; "; empty for none
    bool submenu = false;      // a menu of its own, filled by the window
};
inline constexpr std::string_view kSeparatorCaption = "-";

inline constexpr std::array kMenus{
    MenuText{"FileMenu", "&File"},
    MenuText{"EditMenu", "&Edit"},
    MenuText{"ViewMenu", "&View"},
    MenuText{"OptionsMenu", "&Options"},
    MenuText{"SongMenu", "&Song"},
    MenuText{"KARInfoMenu", "&KAR Info"},
};

inline constexpr std::array kMenuItems{
    MenuItemText{"FileMenu", "Open", "&Open...", "Ctrl+O"},
    MenuItemText{"FileMenu", "OpenRecent", "Open &Recent", "", true},
    MenuItemText{"FileMenu", "Separator5", kSeparatorCaption, ""},
    MenuItemText{"FileMenu", "LoadMID", "Load &MID File", "Ctrl+M"},
    MenuItemText{"FileMenu", "LoadKAR", "Load &KAR File", "Ctrl+K"},
    MenuItemText{"FileMenu", "Separator", kSeparatorCaption, ""},
    MenuItemText{"FileMenu", "SaveKAR", "Save &As...", "Ctrl+Shift+S; Ctrl+A"},
    MenuItemText{"FileMenu", "Save", "&Save", "Ctrl+S"},
    MenuItemText{"FileMenu", "Separator10", kSeparatorCaption, ""},
    MenuItemText{"FileMenu", "ImportLrc", "&Import LRC...", ""},
    MenuItemText{"FileMenu", "ExportLrc", "&Export Lyrics as LRC...", ""},
    MenuItemText{"FileMenu", "EnhancedLrc", "E&nhanced LRC", ""},
    MenuItemText{"FileMenu", "Separator11", kSeparatorCaption, ""},
    MenuItemText{"FileMenu", "ExportMp3g", "Export MP3+&G...", ""},
    MenuItemText{"FileMenu", "ExportVideo", "Export &Video...", ""},
    MenuItemText{"FileMenu", "Separator1", kSeparatorCaption, ""},
    MenuItemText{"FileMenu", "Exit", "E&xit", "Ctrl+X"},
    MenuItemText{"EditMenu", "Undo", "&Undo", "Ctrl+Z"},
    MenuItemText{"EditMenu", "Redo", "&Redo", "Ctrl+Shift+Z; Ctrl+Y"},
    MenuItemText{"EditMenu", "Separator4", kSeparatorCaption, ""},
    MenuItemText{"EditMenu", "ShiftLater", "Shift Lyrics &Later", "Ctrl+Shift+Right"},
    MenuItemText{"EditMenu", "ShiftEarlier", "Shift Lyrics &Earlier", "Ctrl+Shift+Left"},
    MenuItemText{"EditMenu", "NextSyllable", "Ne&xt Syllable", "Alt+Right"},
    MenuItemText{"EditMenu", "PreviousSyllable", "Pre&vious Syllable", "Alt+Left"},
    MenuItemText{"EditMenu", "GoToBar", "Go to &Bar...", "Ctrl+G"},
    MenuItemText{"EditMenu", "Separator6", kSeparatorCaption, ""},
    MenuItemText{"EditMenu", "LyricsText", "Lyrics &Text", "Ctrl+L"},
    MenuItemText{"EditMenu", "PlaceLyrics", "&Place Lyrics", ""},
    MenuItemText{"EditMenu", "PlaceRestFromHere", "Place Re&st From Here", "Ctrl+Shift+P"},
    MenuItemText{"EditMenu", "ClearLyricsFromHere", "Clear Lyrics &From Here", ""},
    MenuItemText{"EditMenu", "TapLyrics", "&Tap Lyrics", "F7"},
    MenuItemText{"EditMenu", "PlayFromCurrent", "Play from &Current Slot", "F6"},
    MenuItemText{"ViewMenu", "ZoomIn", "Zoom &In", "Ctrl+=; Ctrl++"},
    MenuItemText{"ViewMenu", "ZoomOut", "Zoom &Out", "Ctrl+-"},
    MenuItemText{"ViewMenu", "ActualSize", "&Actual Size", "Ctrl+0"},
    MenuItemText{"ViewMenu", "Separator9", kSeparatorCaption, ""},
    MenuItemText{"ViewMenu", "KaraokePreview", "&Karaoke Preview", "F8"},
    MenuItemText{"ViewMenu", "Problems", "&Problems", "F9"},
    MenuItemText{"OptionsMenu", "TransposeUp", "Transpose &Up One Octave", "Ctrl+U"},
    MenuItemText{"OptionsMenu", "TransposeDown", "Transpose &Down One Octave", "Ctrl+D"},
    MenuItemText{"OptionsMenu", "Separator2", kSeparatorCaption, ""},
    MenuItemText{"OptionsMenu", "TrackView", "&Tracks", "Ctrl+T"},
    MenuItemText{"OptionsMenu", "Separator3", kSeparatorCaption, ""},
    MenuItemText{"OptionsMenu", "RefreshWindow", "&Refresh Window", "Ctrl+R"},
    MenuItemText{"OptionsMenu", "JumpOption", "&Jump to Next Note", "Ctrl+J"},
    MenuItemText{"OptionsMenu", "LyricEvents", "Also Write &Lyric Events", ""},
    MenuItemText{"OptionsMenu", "Separator8", kSeparatorCaption, ""},
    MenuItemText{"OptionsMenu", "Speed", "S&peed", "", true},
    MenuItemText{"OptionsMenu", "TapOffset", "Tap &Offset...", ""},
    MenuItemText{"SongMenu", "TransposeNotes", "&Transpose Notes...", ""},
    MenuItemText{"SongMenu", "ConvertTexts", "Con&vert Texts to Encoding...", ""},
    MenuItemText{"KARInfoMenu", "FileInfo", "&File Info", "Ctrl+F"},
    MenuItemText{"KARInfoMenu", "SongInfo", "&Song Info", "Ctrl+I"},
};

// The Edit menu's Undo and Redo name the step they take back or bring back: "&Undo Add Lyric".
inline constexpr std::string_view kUndoCaption = "&Undo";
inline constexpr std::string_view kRedoCaption = "&Redo";
// The steps of the edit history.
inline constexpr std::string_view kStepAddLyric = "Add Lyric";
inline constexpr std::string_view kStepClearLyric = "Clear Lyric";
inline constexpr std::string_view kStepFileInfo = "File Info";
inline constexpr std::string_view kStepSongInfo = "Song Info";
inline constexpr std::string_view kStepShiftLater = "Shift Lyrics Later";
inline constexpr std::string_view kStepShiftEarlier = "Shift Lyrics Earlier";
inline constexpr std::string_view kStepPlaceLyrics = "Place Lyrics";
inline constexpr std::string_view kStepTapLyrics = "Tap Lyrics";
inline constexpr std::string_view kStepPlaceRest = "Place Rest From Here";
inline constexpr std::string_view kStepClearFromHere = "Clear Lyrics From Here";
inline constexpr std::string_view kStepTransposeNotes = "Transpose Notes";

// The lyrics panel.
inline constexpr std::string_view kLyricsPanelCaption = "Lyrics";
inline constexpr std::string_view kLanguageLabel = "&Language:";
inline constexpr std::string_view kLyricsPlaceholder =
    "Paste or type the song's words: a line for each sung line, a blank line between verses.";
inline constexpr std::string_view kSplitButton = "&Split";
inline constexpr std::string_view kPlaceButton = "&Place Lyrics";
inline constexpr std::string_view kTapButton = "&Tap Lyrics";
inline constexpr std::string_view kNoMelodyToPlaceOn =
    "There is no melody to place the lyrics on: choose one in Options > Tracks.";
inline constexpr std::string_view kNoSyllablesToPlace = "There are no syllables to place: type or paste the words first.";
inline constexpr std::string_view kNoSyllablesLeftToPlace = "The text has no syllables after the ones before this one.";
inline constexpr std::string_view kNoLyricsFromHere = "There are no lyrics from here on.";
inline constexpr std::string_view kMergeSyllable = "&Merge With Next Syllable";
inline constexpr std::string_view kMergeSyllableShortcut = "Ctrl+Shift+M";
inline constexpr std::string_view kSplitSyllable = "S&plit Syllable Here";
inline constexpr std::string_view kSplitSyllableShortcut = "Ctrl+Shift+K";
inline constexpr std::string_view kHoldSyllable = "&Hold Over Next Note";
inline constexpr std::string_view kHoldSyllableShortcut = "Ctrl+Shift+H";
inline constexpr std::string_view kConvertFirst = "Convert the song's texts first: Song > Convert Texts to Encoding.";
inline constexpr std::string_view kNothingToMerge = "Only syllables of one word merge: the next one starts another word.";
inline constexpr std::string_view kNothingToSplit = "Put the cursor between two letters of a syllable to split it.";
inline constexpr std::string_view kNoSyllableToHold = "Put the cursor on the syllable to hold.";
// After Split, when words of another script than the chosen language's were split by their own.
inline QString splitByOtherRules(const QString& languages)
{
    return QStringLiteral("Words in another script were split by the rules of %1.").arg(languages);
}
// The fit column's tooltip for a line.
inline QString fitToolTip(std::size_t needs, std::size_t notes, bool placed)
{
    if (!placed)
        return QStringLiteral("No melody notes are left for this line.");
    if (needs == notes)
        return QStringLiteral("%1 syllables and holds on %2 notes: they fit.").arg(needs).arg(notes);
    return QStringLiteral("%1 syllables and holds on %2 notes. Mark a held note with \"_\" after its syllable, "
                          "or a syllable sung with the one before with \"~\".")
        .arg(needs)
        .arg(notes);
}
inline QString syllablesAgainstNotes(std::size_t syllables, std::size_t notes)
{
    return QStringLiteral("%1 %2, %3 %4 from the current slot")
        .arg(syllables)
        .arg(syllables == 1 ? QStringLiteral("syllable") : QStringLiteral("syllables"))
        .arg(notes)
        .arg(notes == 1 ? QStringLiteral("melody note") : QStringLiteral("melody notes"));
}
inline QString syllablesWithoutMelody(std::size_t syllables)
{
    return QStringLiteral("%1 %2; no melody chosen")
        .arg(syllables)
        .arg(syllables == 1 ? QStringLiteral("syllable") : QStringLiteral("syllables"));
}

// Tapping the lyrics in, and the speed the song plays at.
inline constexpr std::string_view kTapModeOn =
    "Tap Lyrics: while the song plays, press Enter as each syllable is sung; Backspace takes the last one back.";
inline constexpr std::string_view kNoSyllableLeftToTap = "Every syllable has been tapped: there is none left to place.";
inline constexpr std::string_view kTapOffsetCaption = "Tap Offset";
inline constexpr std::string_view kTapOffsetLabel = "Milliseconds to take off every tap (more when taps land late):";
inline constexpr int kTapOffsetLimitMs = 1000;
inline constexpr std::string_view kSlower = "&Slower";
inline constexpr std::string_view kFaster = "&Faster";
inline constexpr std::string_view kSlowerShortcut = "Ctrl+[";
inline constexpr std::string_view kFasterShortcut = "Ctrl+]";
inline constexpr std::string_view kPlayFromCurrentTip = "Play from Current Slot";
inline QString speedCaption(int percent)
{
    return QStringLiteral("%1 %").arg(percent);
}
inline QString speedNotice(int percent)
{
    return QStringLiteral("Speed %1 %").arg(percent);
}

// Placing words the song's encoding cannot hold, on a song with texts of its own.
inline constexpr std::string_view kOfferUtf8Title = "Convert Texts to UTF-8";
inline constexpr std::string_view kOfferUtf8 = "Convert the song's texts to UTF-8, which holds every character, and place the words?";

// Options > Key and Guide Melody, and the Tracks dialog's Sound and Solo: how the song
// sounds for a singer, and the status-bar note while it is not as written.
inline constexpr std::string_view kKeyMenu = "&Key";
inline constexpr std::string_view kKeyUp = "Key &Up";
inline constexpr std::string_view kKeyDown = "Key &Down";
inline constexpr std::string_view kOriginalKey = "&Original Key";
inline constexpr std::string_view kKeyUpShortcut = "Ctrl+Shift+Up";
inline constexpr std::string_view kKeyDownShortcut = "Ctrl+Shift+Down";
inline constexpr std::string_view kGuideMelody = "&Guide Melody";
inline constexpr std::string_view kMelodySilentNote = "Melody silent";
inline constexpr std::string_view kSoundColumn = "Sound";
inline constexpr std::string_view kSoloColumn = "Solo";
// Semitones as a singer reads them: "+2", "0", "−2" (a minus sign).
inline QString semitonesText(int semitones)
{
    if (semitones > 0)
        return QStringLiteral("+%1").arg(semitones);
    if (semitones < 0)
        return QString(QChar(0x2212)) + QString::number(-semitones);
    return QStringLiteral("0");
}
inline QString keyCaption(int semitones)
{
    return semitones == 0 ? QStringLiteral("0 (as Written)") : semitonesText(semitones);
}
inline QString keyNotice(int semitones)
{
    return QStringLiteral("Key ") + semitonesText(semitones);
}
inline QString tracksText(const std::set<int>& tracks)
{
    QStringList numbers;
    for (int t : tracks)
        numbers << QString::number(t);
    return (tracks.size() == 1 ? QStringLiteral("track ") : QStringLiteral("tracks ")) + numbers.join(QStringLiteral(", "));
}
inline QString soloNotice(const std::set<int>& tracks)
{
    return QStringLiteral("Solo: ") + tracksText(tracks);
}
inline QString mutedNotice(const std::set<int>& tracks)
{
    return QStringLiteral("Muted: ") + tracksText(tracks);
}
// The karaoke preview and the Problems pane.
inline constexpr std::string_view kPreviewCaption = "Karaoke Preview";
inline constexpr std::string_view kPreviewNoLyrics = "No lyrics to show.";
inline constexpr std::string_view kProblemsCaption = "Problems";
inline constexpr std::string_view kSlotColumn = "Slot";
inline constexpr std::string_view kProblemKindColumn = "Problem";
inline constexpr std::string_view kExplanationColumn = "Explanation";
inline constexpr std::string_view kNoProblems = "No problems found.";

// LRC files.
inline constexpr std::string_view kLrcFilter = "LRC files (*.lrc)";
inline constexpr std::string_view kCdgFilter = "CD+G graphics (*.cdg)";
inline constexpr std::string_view kVideoFilter = "MP4 videos (*.mp4)";
inline constexpr std::string_view kStepImportLrc = "Import LRC";
inline QString lrcExportFailed(const QString& path, const QString& reason)
{
    return QStringLiteral("The lyrics could not be written to %1.\n\nReason: %2.\n\nNothing has been changed on disk.")
        .arg(path, reason);
}
inline QString lrcReadFailed(const QString& path, const QString& reason)
{
    return QStringLiteral("Could not read %1: %2.").arg(path, reason);
}
inline QString lrcExported(const QString& name)
{
    return QStringLiteral("Exported the lyrics to %1").arg(name);
}
inline constexpr std::string_view kLrcNothingToPlace = "The LRC file holds no timed lyrics.";
inline QString exportFailed(const QString& path, const QString& reason)
{
    return QStringLiteral("The song could not be exported to %1.\n\nReason: %2\n\nNo file was written.").arg(path, reason);
}
inline constexpr std::string_view kExportVideoTitle = "Export Video";
inline constexpr std::string_view kVideoSizeLabel = "Picture size:";
inline constexpr std::string_view kVideoSizeHd = "1280 x 720 (HD)";
inline constexpr std::string_view kVideoSizeFullHd = "1920 x 1080 (Full HD)";
inline constexpr std::string_view kExportCancelled = "The export was cancelled. No file was written.";
inline QString exportWriting(const QString& name) { return QStringLiteral("Writing %1...").arg(name); }
inline QString exportTimeLeft(int seconds)
{
    return seconds < 60 ? QStringLiteral("About %1 s left.").arg(seconds)
                        : QStringLiteral("About %1 min left.").arg((seconds + 30) / 60);
}
inline QString exportedTo(const QString& names) { return QStringLiteral("Exported the song to %1").arg(names); }

// The title: the song's file name, the modified mark where the desktop puts it, the program.
inline QString titleOfSong(const QString& songName)
{
    const QString program = QString::fromUtf8(kForm1Caption.data(), static_cast<qsizetype>(kForm1Caption.size()));
    return songName.isEmpty() ? program + QStringLiteral("[*]") : songName + QStringLiteral("[*] - ") + program;
}

inline QString saveChangesQuestion(const QString& songName)
{
    return QStringLiteral("Save changes to %1?").arg(songName);
}

// Status-bar lines of the file commands.
inline constexpr std::string_view kNotEnoughMemory = "there is not enough memory";
inline QString savedNotice(const QString& songName)
{
    return QStringLiteral("Saved %1").arg(songName);
}
inline QString loadFailedNotice(const QString& name)
{
    return QStringLiteral("Could not load %1. The open song is unchanged.").arg(name);
}
inline QString loadFailedNotice(const QString& name, const QString& reason)
{
    return QStringLiteral("Could not load %1: %2. The open song is unchanged.").arg(name, reason);
}
inline QString songNotPlayable(const QString& reason)
{
    return QStringLiteral("This song cannot be played: %1. It can still be edited and saved.").arg(reason);
}

// The status bar's reading of the current slot: "Slot 37 of 240   Bar 3.2   0:05.4 / 0:31.0".
// Times are minutes and seconds to the tenth.
inline QString clockText(double seconds)
{
    const qint64 tenths = qRound64(seconds * 10);
    return QStringLiteral("%1:%2.%3")
        .arg(tenths / 600)
        .arg(tenths % 600 / 10, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}
inline QString positionText(qint64 slot, qint64 lastSlot, qint64 bar, qint64 beat, double seconds, double length)
{
    return QStringLiteral("Slot %1 of %2   Bar %3.%4   %5 / %6")
        .arg(slot)
        .arg(lastSlot)
        .arg(bar)
        .arg(beat)
        .arg(clockText(seconds), clockText(length));
}

// Why Shift Lyrics Later or Earlier changed nothing.
inline constexpr std::string_view kShiftNoLyrics = "No lyrics to shift at or after the current slot.";
inline constexpr std::string_view kShiftPastTheEnd = "The lyrics cannot move later: the last one has no later note.";
inline constexpr std::string_view kShiftBeforeTheStart =
    "The lyrics cannot move earlier: the first one has no earlier note.";
inline constexpr std::string_view kShiftReachesPrevious =
    "The lyrics cannot move earlier: the first one would reach the lyric before it.";
inline constexpr std::string_view kShiftTwoOnOneSlot = "The lyrics cannot move: two of them would share a slot.";

// The dialogs.
// Edit > Go to Bar's question.
inline constexpr std::string_view kGoToBarCaption = "Go to Bar";
inline constexpr std::string_view kGoToBarLabel = "Bar:";
inline constexpr std::string_view kTracksCaption = "Tracks";
inline constexpr std::string_view kSelectAll = "Select All";
inline constexpr std::string_view kDeselectAll = "Deselect All";
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kTrackColumn = "Track";
inline constexpr std::string_view kNameColumn = "Name";
inline constexpr std::string_view kChannelsColumn = "Channels";
inline constexpr std::string_view kInstrumentColumn = "Instrument";
inline constexpr std::string_view kNotesColumn = "Notes";
inline constexpr std::string_view kRangeColumn = "Range";
inline constexpr std::string_view kMelodyColumn = "Melody";
inline constexpr std::string_view kNoMelody = "None";
inline QString trackBoxCaption(int track)
{
    return QStringLiteral("Track %1").arg(track);
}
inline constexpr std::string_view kFileInfoCaption = "File Info";
inline constexpr std::string_view kFileInfoLabel = "Lyrics entered with Tunewright Creator 1.1";
inline constexpr std::string_view kSongInfoCaption = "Song Info";

// The file dialog's filters. Their patterns match names in any letter case (see FileDialog).
inline constexpr std::string_view kMidiFilter = "MIDI Files (*.MID *.MIDI *.SMF)";
inline constexpr std::string_view kKaraokeFilter = "Karaoke Files (*.KAR)";
// After the kind's own filter, the open dialogs offer every file.
inline constexpr std::string_view kAllFilesFilter = "All Files (*)";
inline constexpr std::string_view kSongFilter = "MIDI and Karaoke Files (*.MID *.MIDI *.SMF *.KAR)";
// An item of Open Recent: its number as the access key, then the file's path.
inline QString recentFileCaption(int number, const QString& path)
{
    QString shown = path;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}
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

// A typed character that the song's text encoding (named by its label) cannot hold, for the
// status bar.
inline QString characterRefused(const QString& character, const QString& encodingLabel)
{
    return QStringLiteral("\u201C%1\u201D cannot be typed here: the song's texts are %2, which has no such "
                          "character.")
        .arg(character, encodingLabel);
}

// Song > Transpose Notes: the question, and the semitones it takes either way.
inline constexpr std::string_view kTransposeNotesTitle = "Transpose Notes";
inline constexpr std::string_view kTransposeNotesLabel = "Semitones to move every note, drums aside (up is positive):";
inline constexpr int kTransposeLimit = 24;
inline QString notesTransposed(int semitones)
{
    const int steps = semitones < 0 ? -semitones : semitones;
    return QStringLiteral("Notes moved %1 %2 %3.")
        .arg(semitones > 0 ? QStringLiteral("up") : QStringLiteral("down"))
        .arg(steps)
        .arg(steps == 1 ? QStringLiteral("semitone") : QStringLiteral("semitones"));
}

// Options > Text Encoding, and Song > Convert Texts to Encoding.
inline constexpr std::string_view kTextEncodingMenu = "Text &Encoding";
inline constexpr std::string_view kConvertTextsTitle = "Convert Texts to Encoding";
inline constexpr std::string_view kConvertTextsLabel = "Write every text of the song in:";
inline constexpr std::string_view kTextsAlreadyInEncoding = "The song's texts are already in that encoding.";
inline constexpr std::string_view kStepConvertTexts = "Convert Texts";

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
