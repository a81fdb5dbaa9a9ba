// The file dialog the File menu's commands ask for a name: a small interface, so that the
// commands run in tests with scripted answers, and its implementation on Qt's dialog.
#pragma once

#include <QFileDialog>
#include <QString>

#include <optional>

namespace tw::ui {

// Open takes either kind; its name decides how it loads. Lrc: the timed lyrics of the File
// menu's LRC items. Cdg and Video: the exports' graphics (with the MP3 beside) and video.
enum class FileKind { Midi, Karaoke, Either, Lrc, Cdg, Video };

struct FileDialogRequest {
    bool save = false;          // Save As; otherwise an open dialog
    FileKind kind = FileKind::Midi;
    QString fileName;           // the name the dialog opens with
};

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // The chosen name, or nothing when the user cancelled.
    virtual std::optional<QString> ask(const FileDialogRequest& request) = 0;
};

// Qt's own file dialog rather than the desktop's: its list compares names with the
// filter's pattern in any letter case, so "MIDI Files (*.MID)" shows song.mid and SONG.MID
// alike on a case-sensitive file system, while the filter reads as written.
//
// Open: the file must exist (so must its folder). Save As: the folder must exist, an
// existing file is only replaced after the user agrees, and a name typed without an
// extension gets the kind's (".kar" for songs).
class SongFileDialog final : public QFileDialog {
    Q_OBJECT
public:
    SongFileDialog(const FileDialogRequest& request, QWidget* parent);

public slots:
    void accept() override;
};

class QtFileDialog final : public FileDialog {
public:
    explicit QtFileDialog(QWidget* parent) : m_parent(parent) {}
    std::optional<QString> ask(const FileDialogRequest& request) override;

private:
    QWidget* m_parent;
};

} // namespace tw::ui
