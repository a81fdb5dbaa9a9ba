// The file dialog on Qt's own QFileDialog.
#include "ui/FileDialog.h"

#include "ui/UiTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace tw::ui {

namespace {

QString suffixOfKind(FileKind kind)
{
    switch (kind) {
    case FileKind::Lrc:
        return QStringLiteral("lrc");
    case FileKind::Cdg:
        return QStringLiteral("cdg");
    case FileKind::Video:
        return QStringLiteral("mp4");
    default:
        return QStringLiteral("kar");
    }
}

} // namespace

SongFileDialog::SongFileDialog(const FileDialogRequest& request, QWidget* parent) : QFileDialog(parent)
{
    // The desktop's dialogs may compare patterns case-sensitively; Qt's own does not.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog takes only a file that exists; Save As asks before replacing one.
    setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    switch (request.kind) {
    case FileKind::Midi:
        filters << qs(kMidiFilter);
        break;
    case FileKind::Karaoke:
        filters << qs(kKaraokeFilter);
        break;
    case FileKind::Either:
        filters << qs(kSongFilter) << qs(kMidiFilter) << qs(kKaraokeFilter);
        break;
    case FileKind::Lrc:
        filters << qs(kLrcFilter);
        break;
    case FileKind::Cdg:
        filters << qs(kCdgFilter);
        break;
    case FileKind::Video:
        filters << qs(kVideoFilter);
        break;
    }
    // After the kind's own filters, the open dialogs offer every file.
    if (!request.save)
        filters << qs(kAllFilesFilter);
    setNameFilters(filters);
    // A name typed without an extension gets the kind's; the question about replacing a file
    // asks about that name.
    if (request.save)
        setDefaultSuffix(suffixOfKind(request.kind));
    if (!request.fileName.isEmpty())
        selectFile(request.fileName);
}

void SongFileDialog::accept()
{
    // Qt checks that an opened file exists but lets Save As take a name in a folder that
    // does not: such a name stays in the dialog with a warning, as on open.
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        const QFileInfo chosen(files.first());
        if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
            QMessageBox::warning(this, windowTitle(), folderMissing(QDir::toNativeSeparators(chosen.absolutePath())));
            return;
        }
    }
    QFileDialog::accept();
}

std::optional<QString> QtFileDialog::ask(const FileDialogRequest& request)
{
    SongFileDialog dialog(request, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles().value(0);
}

} // namespace tw::ui
