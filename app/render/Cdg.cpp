// `tunewright-kar cdg [--kar|--mid] IN OUT.cdg`: the song's audio as OUT.mp3 and its karaoke
// screens as CD+G graphics in OUT.cdg, in step with what a player sounds.
#include "Cdg.h"
#include "Tool.h"

#include "lyrics/KaraokeScreens.h"
#include "model/Failure.h"
#include "playback/Mp3Writer.h"
#include "playback/PlayerSong.h"
#include "playback/SongRender.h"
#include "screens/CdgKaraoke.h"
#include "textcodec/SongConverters.h"

#include <QFont>
#include <QGuiApplication>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage = "cdg [--kar|--mid] IN OUT.cdg";

int usageError(const std::string& what) { return tw::kar::usageError("cdg", kUsage, what); }

// The work's share done, on one line of standard error that each report overwrites; only
// when standard error is a terminal.
class Progress {
public:
    Progress() : m_shown(isatty(STDERR_FILENO) == 1) {}
    ~Progress()
    {
        if (m_shown && m_last >= 0)
            std::fputc('\n', stderr);
    }
    void report(const char* what, double fraction)
    {
        const int percent = static_cast<int>(fraction * 100);
        if (!m_shown || percent == m_last)
            return;
        m_last = percent;
        std::fprintf(stderr, "\r%s %3d %%", what, percent);
        std::fflush(stderr);
    }

private:
    bool m_shown;
    int m_last = -1;
};

// The MP3 writer, reporting how far the audio has come.
class ReportingSink final : public tw::AudioSink {
public:
    ReportingSink(tw::AudioSink& to, const tw::SongAudioSource& source, Progress& progress)
        : m_to(to), m_source(source), m_progress(progress) {}
    bool write(std::span<const std::int16_t> interleaved) override
    {
        m_progress.report("audio", static_cast<double>(m_source.framesDone()) / static_cast<double>(m_source.maxFrames()));
        return m_to.write(interleaved);
    }
    void finish() override { m_to.finish(); }

private:
    tw::AudioSink& m_to;
    const tw::SongAudioSource& m_source;
    Progress& m_progress;
};

// Both files under temporary names beside the targets, taken away unless both are complete.
class PartFiles {
public:
    explicit PartFiles(std::vector<fs::path> targets) : m_targets(std::move(targets))
    {
        for (const fs::path& target : m_targets)
            m_parts.push_back(fs::path(target).concat(".part"));
    }
    ~PartFiles()
    {
        std::error_code ignored;
        for (const fs::path& part : m_parts)
            fs::remove(part, ignored);
    }
    const fs::path& part(std::size_t i) const { return m_parts[i]; }
    void keep()
    {
        for (std::size_t i = 0; i < m_parts.size(); ++i) {
            std::error_code error;
            fs::rename(m_parts[i], m_targets[i], error);
            if (error)
                throw tw::RuntimeFailure("cannot write " + m_targets[i].string() + ": " + error.message());
        }
    }

private:
    std::vector<fs::path> m_targets;
    std::vector<fs::path> m_parts;
};

} // namespace

int runCdg(const std::vector<std::string>& given)
{
    std::vector<std::string> args = given;
    tw::kar::LoadAs as = tw::kar::LoadAs::ByName;
    std::string error;
    if (!tw::kar::takeLoadOption(args, as, error))
        return usageError(error);
    for (const std::string& word : args)
        if (word.starts_with("--"))
            return usageError("unknown option " + word);
    if (args.size() != 2)
        return usageError("give the song and the .cdg file to write");
    const std::string& input = args[0];
    const fs::path cdgPath = args[1];
    if (!tw::kar::hasExtension(cdgPath.string(), ".cdg"))
        return usageError("the graphics file's name ends in .cdg, not \"" + cdgPath.string() + "\"");
    const fs::path mp3Path = fs::path(cdgPath).replace_extension(".mp3");

    const tw::kar::ToolLoad load = tw::kar::loadForTool(input, as);
    if (!load.result.ok)
        throw tw::RuntimeFailure(tw::kar::failureText(input, load.result));
    const tw::Song& song = load.song;
    const tw::lyrics::SongTextDecoder decode = tw::textcodec::songDecoder(song.Encoding);
    const std::vector<tw::lyrics::KaraokeScreen> screens = tw::lyrics::karaokeScreens(song, decode);
    if (screens.empty())
        throw tw::RuntimeFailure(input + " has no lyrics to show");

    // The fonts need a GUI application; without a display it draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tunewright-kar";
    static char* argv[] = {name, nullptr};
    // Qt's own notes (a missing runtime folder, say) are not the tool's to print.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            std::fprintf(stderr, "tunewright-kar cdg: %s\n", message.toLocal8Bit().constData());
    });
    const QGuiApplication app(argc, argv);

    PartFiles files({mp3Path, cdgPath});
    Progress progress;
    const tw::PlayerSong prepared = tw::ReadPlayerSong(input);
    std::ofstream mp3(files.part(0), std::ios::binary | std::ios::trunc);
    if (!mp3)
        throw tw::RuntimeFailure("cannot create " + mp3Path.string());
    tw::SongAudioSource source(prepared, tw::RenderOptions{});
    tw::Mp3Writer writer(mp3, source.sampleRate());
    ReportingSink reporting(writer, source, progress);
    const tw::RenderSummary audio = source.renderTo(reporting);
    mp3.close();
    if (!mp3)
        throw tw::RuntimeFailure("cannot write " + mp3Path.string());

    std::ofstream cdg(files.part(1), std::ios::binary | std::ios::trunc);
    if (!cdg)
        throw tw::RuntimeFailure("cannot create " + cdgPath.string());
    tw::screens::CdgKaraokeOptions options;
    options.font = QFont(QStringLiteral("Liberation Sans"));
    for (const std::string* line : {&song.SongInfo1, &song.SongInfo2, &song.SongInfo3})
        options.titleLines.push_back(decode(*line));
    const double rate = source.sampleRate();
    options.delaySeconds = writer.delay().total() / rate;
    options.endSeconds = static_cast<double>(audio.frames) / rate;
    const tw::screens::CdgKaraokeSummary graphics = tw::screens::writeKaraokeCdg(song, screens, options,
        [&](std::span<const std::uint8_t> bytes) {
            cdg.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        },
        [&](std::uint64_t done, std::uint64_t total) {
            progress.report("graphics", total ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
            return true;
        });
    cdg.close();
    if (!cdg)
        throw tw::RuntimeFailure("cannot write " + cdgPath.string());
    files.keep();

    std::printf("%s: %.1f s of graphics, %zu screens; %s beside it\n", cdgPath.string().c_str(),
        static_cast<double>(graphics.packets) / static_cast<double>(tw::cdg::kPacketsPerSecond), screens.size(),
        mp3Path.filename().string().c_str());
    if (graphics.latePackets > 0)
        std::printf("some pictures came late: %.2f s at most\n",
            static_cast<double>(graphics.maxLateness) / static_cast<double>(tw::cdg::kPacketsPerSecond));
    return 0;
}
