// tunewright, the window program. `tunewright FILE` opens FILE at start;
// `tunewright --screenshot OUT.png FILE` shows FILE's first page, saves the window as a
// picture and exits (the README's picture is made so, on the offscreen platform).
#include "midifile/SongLoader.h"
#include "model/Song.h"
#include "playback/FluidSynthPlayer.h"
#include "ui/MainWindow.h"
#include "ui/PageView.h"
#include "ui/ScoreView.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The reader's messages: message boxes in the window, lines on stderr for a screenshot.
class StartMessages final : public tw::MessageSink {
public:
    StartMessages(QWidget* window, bool toTerminal) : m_window(window), m_toTerminal(toTerminal) {}

    void show(const std::string& title, const std::string& text, tw::MessageIcon icon) override
    {
        if (m_toTerminal) {
            std::fprintf(stderr, "tunewright: %s\n", text.c_str());
            return;
        }
        QMessageBox box(icon == tw::MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
            QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok, m_window);
        box.exec();
    }

private:
    QWidget* m_window;
    bool m_toTerminal;
};

// Loads the song as the Load commands do, opens it in the player and shows its first page
// with slot 0 current. False when the file could not be loaded (the messages said why).
bool openAtStart(tw::ui::MainWindow& window, const QString& path, tw::MessageSink& messages)
{
    tw::SequencerPlayer& player = window.player();
    player.Close();
    const std::string name = QFile::encodeName(path).toStdString();
    const tw::LoadResult result = tw::loadSong(window.song(), name, tw::hasKaraokeExtension(name), messages);
    if (!result.ok)
        return false;
    player.setFileName(path);
    player.setDeviceType(QStringLiteral("Sequencer"));
    player.Open();
    player.setTimeFormat(tw::kTimeFormatSlots);
    player.setStatusInterval(0);
    window.page().setUpScrollBar(player.SongLength());
    window.page().redrawPage();
    return player.Playable();
}

struct Options {
    std::optional<QString> screenshot;
    std::optional<QString> file;
};

std::optional<Options> parse(const QStringList& args)
{
    Options options;
    if (args.size() == 4 && args[1] == QLatin1String("--screenshot")) {
        options.screenshot = args[2];
        options.file = args[3];
    } else if (args.size() == 2 && !args[1].startsWith(QLatin1String("--"))) {
        options.file = args[1];
    } else if (args.size() != 1) {
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::optional<Options> options = parse(QApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "usage: tunewright [FILE]\n       tunewright --screenshot OUT.png FILE\n");
        return 2;
    }
    const bool screenshot = options->screenshot.has_value();

    tw::Song song;
    // A screenshot plays nothing: no audio device is opened for it.
    tw::EngineSetup offline;
    offline.output = tw::AudioOutput::Offline;
    auto player = screenshot ? std::make_unique<tw::FluidSynthPlayer>(offline) : std::make_unique<tw::FluidSynthPlayer>();
    tw::ui::MainWindow window(song, *player);
    QObject::connect(player.get(), &tw::FluidSynthPlayer::noticeChanged, &window, [&window](const QString& text) {
        const QString fonts = window.picture()->fontProblem();
        window.showNotice(fonts.isEmpty() || text.isEmpty() ? fonts + text : fonts + QStringLiteral("; ") + text);
    });
    window.show();

    StartMessages messages(&window, screenshot);
    const bool opened = options->file && openAtStart(window, *options->file, messages);
    if (!screenshot)
        return QApplication::exec();

    QApplication::processEvents();
    if (!opened)
        return 1;
    if (!window.grab().save(*options->screenshot)) {
        std::fprintf(stderr, "tunewright: cannot write %s\n", qPrintable(*options->screenshot));
        return 1;
    }
    return 0;
}
