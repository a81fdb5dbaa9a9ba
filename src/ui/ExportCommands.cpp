// The exports behind a progress dialog, their work on a thread of its own.
#include "ui/ExportCommands.h"

#include "model/Texts.h"
#include "ui/UiTexts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <memory>
#include <new>

namespace tw::ui {

namespace {

// Runs an export on a worker thread while a nested event loop keeps the window alive. Both exports
// ask for a target and hand run a job that differs only in the function it calls. The worker and
// the progress dialog share two atomics: the job's progress callback stores the share done and
// reads the cancel flag, and a timer carries the share to the bar. The result and the failure text
// are plain locals, read only once the worker has ended.
constexpr int kSteps = 1000;
constexpr int kRefreshMs = 100;

std::filesystem::path fileSystemPath(const QString& name)
{
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

// The video's size, HD first: the one most sites and players take.
std::optional<screens::VideoFormat> askVideoFormat(QWidget& parent)
{
    const QStringList sizes{qs(kVideoSizeHd), qs(kVideoSizeFullHd)};
    bool ok = false;
    const QString chosen = QInputDialog::getItem(&parent, qs(kExportVideoTitle), qs(kVideoSizeLabel), sizes, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    // Any answer but the second size gives the HD format.
    return chosen == sizes[1] ? screens::VideoFormat{1920, 1080, 30} : screens::VideoFormat{1280, 720, 30};
}

} // namespace

ExportCommands::ExportCommands(const Song& song, FileDialog& dialog, MessageSink& messages, QWidget& window,
    std::function<screens::ExportPlayback()> playback, std::function<QFont()> lyricFont,
    std::function<void(const QString&)> notice)
    : QObject(&window), m_song(song), m_dialog(&dialog), m_messages(&messages), m_window(window),
      m_playback(std::move(playback)), m_lyricFont(std::move(lyricFont)), m_notice(std::move(notice))
{
    m_askFormat = [this] { return askVideoFormat(m_window); };
}

bool ExportCommands::exportMp3g()
{
    const std::optional<QString> chosen = m_dialog->ask({true, FileKind::Cdg, suggestedName(".cdg")});
    if (!chosen)
        return false;
    const QFileInfo cdg(*chosen);
    const bool written = run(*chosen, [path = fileSystemPath(*chosen)](const Song& song,
                                          const screens::ExportPlayback& playback, const QFont& font,
                                          const screens::ExportProgress& progress) {
        return screens::exportMp3g(song, playback, font, path, progress);
    });
    // completeBaseName cuts only the last suffix: song.v2.cdg is announced with song.v2.mp3. Both
    // names go into one arg call, so a percent sign in the first is not taken for a placeholder.
    if (written)
        m_notice(exportedTo(QStringLiteral("%1 and %2.mp3").arg(cdg.fileName(), cdg.completeBaseName())));
    return written;
}

bool ExportCommands::exportVideo()
{
    const std::optional<screens::VideoFormat> format = m_askFormat();
    if (!format)
        return false;
    const std::optional<QString> chosen = m_dialog->ask({true, FileKind::Video, suggestedName(".mp4")});
    if (!chosen)
        return false;
    const bool written = run(*chosen, [path = fileSystemPath(*chosen), format = *format](const Song& song,
                                          const screens::ExportPlayback& playback, const QFont& font,
                                          const screens::ExportProgress& progress) {
        return screens::exportVideo(song, playback, font, path, format, progress);
    });
    if (written)
        m_notice(exportedTo(QFileInfo(*chosen).fileName()));
    return written;
}

bool ExportCommands::run(const QString& target, const Job& job)
{
    // The thread works on its own copy: the song in the window is not touched while it runs.
    auto song = std::make_shared<const Song>(m_song);
    // The playback and the font are fetched here, on the window's thread, before the worker
    // starts.
    const screens::ExportPlayback playback = m_playback();
    const QFont font = m_lyricFont();
    std::atomic<double> done{0};
    std::atomic<bool> cancelled{false};
    screens::ExportResult result;
    QString failure;
    // The lambda refers to locals of this method, which is sound only because the method waits for
    // the worker before it returns.
    QThread* worker = QThread::create([&, song] {
        // An exception leaving the thread's function would end the program, so the expected ones
        // become a text to show afterwards.
        try {
            result = job(*song, playback, font, [&](double share) {
                done.store(share);
                // False tells the job to stop; Cancel therefore takes effect at the job's next
                // progress report.
                return !cancelled.load();
            });
        } catch (const RuntimeFailure& error) {
            failure = QString::fromStdString(error.what());
        } catch (const std::bad_alloc&) {
            failure = qs(kNotEnoughMemory);
        }
    });

    QProgressDialog dialog(exportWriting(QFileInfo(target).fileName()), QStringLiteral("Cancel"), 0, kSteps, &m_window);
    dialog.setObjectName(QStringLiteral("ExportProgress"));
    dialog.setWindowTitle(qs(texts::kProgramTitle));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    // Without these two the dialog would reset and hide itself on reaching the last step, even
    // with the job still finishing.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    m_progress = &dialog;
    connect(&dialog, &QProgressDialog::canceled, &dialog, [&] { cancelled.store(true); });

    QElapsedTimer clock;
    clock.start();
    QTimer refresh;
    connect(&refresh, &QTimer::timeout, &dialog, [&] {
        if (dialog.wasCanceled())
            cancelled.store(true);
        const double share = done.load();
        dialog.setValue(static_cast<int>(share * kSteps));
        QString text = exportWriting(QFileInfo(target).fileName());
        // An estimate only once the work has shown its pace.
        if (share > 0.02 && clock.elapsed() > 1000) {
            // Assumes an even pace: 10 seconds for a share of 0.25 gives 10 * 0.75 / 0.25 = 30
            // seconds left. The lower bound on the share also keeps the division away from zero.
            const double left = static_cast<double>(clock.elapsed()) / 1000.0 * (1 - share) / share;
            text += QLatin1Char('\n') + exportTimeLeft(static_cast<int>(std::ceil(left)));
        }
        // setValue processes events in a modal dialog, so Cancel may have arrived since the top of
        // this tick.
        if (!cancelled.load())
            dialog.setLabelText(text);
    });
    refresh.start(kRefreshMs);
    dialog.show();

    QEventLoop loop;
    // Connected before the start, so that even a job that ends at once still stops the loop.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // finished is sent shortly before the thread really ends; deleting the worker or reading its
    // results has to wait for that.
    worker->wait();
    delete worker;
    refresh.stop();
    m_progress = nullptr;
    dialog.close();

    if (!failure.isEmpty()) {
        showMessage(exportFailed(QDir::toNativeSeparators(target), failure), MessageIcon::Exclamation);
        return false;
    }
    // The job's own result decides, not the flag: a Cancel that came too late to stop it still
    // counts as written.
    if (result.cancelled) {
        showMessage(qs(kExportCancelled), MessageIcon::None);
        return false;
    }
    return true;
}

QString ExportCommands::suggestedName(const char* suffix) const
{
    const std::string& path = m_song.TargetPath.empty() ? m_song.SourcePath : m_song.TargetPath;
    if (path.empty())
        return {};
    // Keeps the song's folder and swaps the last suffix: songs/a.b.mid with .cdg gives
    // songs/a.b.cdg.
    const QFileInfo song(QFile::decodeName(QByteArray::fromStdString(path)));
    return song.dir().filePath(song.completeBaseName() + QLatin1String(suffix));
}

void ExportCommands::showMessage(const QString& text, MessageIcon icon)
{
    m_messages->show(std::string(texts::kProgramTitle), text.toStdString(), icon);
}

} // namespace tw::ui
