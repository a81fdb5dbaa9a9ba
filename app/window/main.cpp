// tunewright, the window program. `tunewright FILE` opens FILE at start, as Load KAR File
// when its name ends in .kar (any letter case) and as Load MID File otherwise;
// `tunewright --screenshot OUT.png FILE` shows FILE's first page, saves the window as a
// picture and exits (the README's picture is made so, on the offscreen platform). With
// TW_FIRST_PAINT set, `tunewright FILE` reports when FILE's score was first painted and
// quits (FirstPaint.h).
#include "FirstPaint.h"
#include "model/Song.h"
#include "playback/FluidSynthPlayer.h"
#include "ui/FileCommands.h"
#include "ui/MainWindow.h"
#include "ui/ScoreView.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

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

// Without a display Qt's xcb and wayland platforms abort with a page of advice about
// plugins; one line that names the way out serves better. Platforms that need no display
// (offscreen, vnc, eglfs...) go through, chosen in QT_QPA_PLATFORM or with -platform.
bool displayMissing(int argc, char** argv)
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform)
        return true;
    // The variable may list fallbacks ("wayland;xcb"): the first names the platform asked for.
    const std::string_view first = std::string_view(platform).substr(0, std::strcspn(platform, ";"));
    return first.starts_with("xcb") || first.starts_with("wayland");
}

QIcon bundledIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/tunewright.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    if (displayMissing(argc, argv)) {
        std::fprintf(stderr, "tunewright: no display found: run it in a desktop session, or under xvfb-run "
                             "(xvfb-run tunewright FILE, or xvfb-run make run in the source tree)\n");
        return 1;
    }
    QApplication app(argc, argv);
    // Where the window keeps its size, zoom and recent files.
    QCoreApplication::setOrganizationName(QStringLiteral("Tunewright"));
    QCoreApplication::setApplicationName(QStringLiteral("Tunewright Creator"));
    // The desktop entry names the icon for the desktop's menus; on Wayland the window takes
    // its icon from that entry, elsewhere from the one set here.
    QGuiApplication::setDesktopFileName(QStringLiteral("tunewright"));
    QApplication::setWindowIcon(bundledIcon());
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
    if (!screenshot)
        window.remember();
    window.show();

    if (!screenshot) {
        // Once the window is up, so that any message box stands over it.
        if (options->file)
            QTimer::singleShot(0, &window, [&window, &song, file = *options->file] {
                if (tw::window::firstPaintTimed())
                    tw::window::reportFirstPaint(*window.picture(), [&song] { return song.Lyrics().created(); });
                window.fileCommands().openAtStart(file);
            });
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
