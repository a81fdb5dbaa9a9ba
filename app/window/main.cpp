// tunewright, the window program. `tunewright FILE` opens FILE at start, as Load KAR File
// when its name ends in .kar (any letter case) and as Load MID File otherwise;
// `tunewright --screenshot OUT.png FILE` shows FILE's first page, saves the window as a
// picture and exits (the README's picture is made so, on the offscreen platform).
#include "model/Song.h"
#include "playback/FluidSynthPlayer.h"
#include "ui/FileCommands.h"
#include "ui/MainWindow.h"
#include "ui/ScoreView.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// A screenshot's messages go to stderr: nobody is there to close a message box.
class TerminalMessages final : public tw::MessageSink {
public:
    void show(const std::string&, const std::string& text, tw::MessageIcon) override
    {
        std::fprintf(stderr, "tunewright: %s\n", text.c_str());
    }
};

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

    if (!screenshot) {
        // Once the window is up, so that any message box stands over it.
        if (options->file)
            QTimer::singleShot(0, &window, [&window, file = *options->file] { window.fileCommands().openAtStart(file); });
        return QApplication::exec();
    }

    TerminalMessages messages;
    window.fileCommands().setMessages(messages);
    if (options->file)
        window.fileCommands().openAtStart(*options->file);
    QApplication::processEvents();
    if (!player->Playable())
        return 1;
    if (!window.grab().save(*options->screenshot)) {
        std::fprintf(stderr, "tunewright: cannot write %s\n", qPrintable(*options->screenshot));
        return 1;
    }
    return 0;
}
