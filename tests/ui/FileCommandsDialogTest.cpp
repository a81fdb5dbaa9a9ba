// The Qt file dialog the File menu shows: its filters, modes and checks, and that the
// filters find song files whatever the letter case of their extension.
#include "support/TestPaths.h"
#include "ui/FileDialog.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace tw::test {
namespace {

namespace fs = std::filesystem;
using ui::FileDialogRequest;
using ui::FileKind;
using ui::SongFileDialog;

// Checks the file dialog on its own, without the main window, against real files in a temporary
// folder. Each test builds the dialog from a request made of a save flag, a file kind and a
// starting name. The first reads back its settings, the second reads the rows its file list
// offers, and the last two accept a name and look at the result. Widgets inside the dialog are
// found by their Qt object names, which works only while Qt draws the dialog itself.
QString qpath(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// The stream is a temporary, so the file is written and closed before the function returns.
void touch(const fs::path& path)
{
    std::ofstream(path) << "x";
}

TEST(SongFileDialog, OpensAndSavesAsTheCommandsAsk)
{
    TempDir dir;
    // The loading cases accept existing files only, so the name they open with has to be on disk.
    touch(dir / "old.mid");
    const struct {
        const char* name;
        FileDialogRequest request;
        QFileDialog::AcceptMode accept;
        QFileDialog::FileMode mode;
        QStringList filters;
    } cases[] = {
        {"Load MID File", {false, FileKind::Midi, qpath(dir / "old.mid")}, QFileDialog::AcceptOpen,
            QFileDialog::ExistingFile, {"MIDI Files (*.MID *.MIDI *.SMF)", "All Files (*)"}},
        {"Load KAR File", {false, FileKind::Karaoke, qpath(dir / "old.mid")}, QFileDialog::AcceptOpen,
            QFileDialog::ExistingFile, {"Karaoke Files (*.KAR)", "All Files (*)"}},
        {"Save As", {true, FileKind::Karaoke, qpath(dir / "old.mid")}, QFileDialog::AcceptSave,
            QFileDialog::AnyFile, {"Karaoke Files (*.KAR)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SongFileDialog dialog(c.request, nullptr);
        EXPECT_EQ(dialog.acceptMode(), c.accept);
        EXPECT_EQ(dialog.fileMode(), c.mode);
        EXPECT_EQ(dialog.nameFilters(), c.filters);
        // The other tests look up child widgets such as "listView", which a native dialog would
        // not have.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite)) << "an existing file is replaced only when the user agrees";
        // Qt adds the default suffix only to a name that has none, so old.mid keeps its extension
        // in the check below.
        EXPECT_EQ(dialog.defaultSuffix(), c.request.save ? "kar" : "") << "Save As names a karaoke file";
        EXPECT_EQ(dialog.selectedFiles(), QStringList{qpath(dir / "old.mid")}) << "opens with the name chosen last";
    }
}

// On a case-sensitive file system a pattern of capitals must still find song.mid.
TEST(SongFileDialog, TheFiltersMatchAnyLetterCase)
{
    TempDir dir;
    // f.txt belongs to neither kind and must stay out of both lists.
    for (const char* name : {"a.mid", "B.MID", "c.Mid", "d.kar", "E.KAR", "f.txt", "g.MIDI", "h.smf"})
        touch(dir / name);
    const struct {
        FileKind kind;
        QStringList shown;
    } cases[] = {
        {FileKind::Midi, {"a.mid", "B.MID", "c.Mid", "g.MIDI", "h.smf"}},
        {FileKind::Karaoke, {"d.kar", "E.KAR"}},
    };
    for (const auto& c : cases) {
        SongFileDialog dialog({false, c.kind, {}}, nullptr);
        dialog.setDirectory(qpath(dir.path()));
        dialog.show();
        auto* list = dialog.findChild<QListView*>("listView");
        ASSERT_NE(list, nullptr);
        auto* model = qobject_cast<QFileSystemModel*>(list->model());
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(qpath(dir.path()));
        QStringList shown;
        // The model reads the folder in the background.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(folder) >= c.shown.size(); }, 10000));
        for (int row = 0; row < model->rowCount(folder); ++row) {
            const QModelIndex file = model->index(row, 0, folder);
            // A file system model can hide files that fail the filter or keep them as disabled
            // rows; counting enabled rows alone covers both.
            if (model->flags(file) & Qt::ItemIsEnabled)
                shown << model->fileName(file);
        }
        // A plain sort would put B.MID before a.mid; ignoring case gives the order of the expected
        // lists.
        shown.sort(Qt::CaseInsensitive);
        EXPECT_EQ(shown, c.shown);
        dialog.close();
    }
}

// Save As does not take a name in a folder that does not exist: it warns and stays open.
TEST(SongFileDialog, SaveAsRefusesAFolderThatDoesNotExist)
{
    TempDir dir;
    SongFileDialog dialog({true, FileKind::Karaoke, {}}, nullptr);
    dialog.setDirectory(qpath(dir.path()));
    dialog.show();
    auto* typed = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(typed, nullptr);
    // A whole path: how the dialog resolves a relative one depends on when it has read its folder.
    typed->setText(qpath(dir / "missing" / "song.kar"));
    QString warning;
    // The warning is modal and holds up accept() below, so the timer has to be set beforehand; it
    // fires inside the warning's event loop, notes the text and closes the box. If no box is up,
    // the text stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warning = box->text();
            box->accept();
        }
    });
    dialog.accept();
    // The warning names the folder, without the file name typed after it.
    EXPECT_EQ(warning, "The folder " + qpath(dir / "missing") + " does not exist.\nCheck the path and try again.");
    EXPECT_TRUE(dialog.isVisible());
    // Staying visible is not enough: a caller must not find the refused name accepted either.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.close();
}

TEST(SongFileDialog, SaveAsTakesANewNameInAFolderThatExists)
{
    TempDir dir;
    // new.kar is not created beforehand, so there is nothing to overwrite and no question to
    // answer, and accept() can return without a timer's help.
    SongFileDialog dialog({true, FileKind::Karaoke, qpath(dir / "new.kar")}, nullptr);
    dialog.show();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{qpath(dir / "new.kar")});
}

} // namespace
} // namespace tw::test
