// Running python3-mido on a file and reading its summary back.
#include "MidoCheck.h"

#include "MiniJson.h"
#include "Process.h"

#include <stdexcept>

namespace tw::test {

namespace {

// Prints a JSON array with one object per file named on the command line: its type,
// division and per track its name, text and lyric events (with absolute ticks), sounding
// note-ons, end tick and every event but the end of track (tick, channel or -1, as mido
// spells it); or {"error": ...} for a file mido cannot read. Exits with 3 without
// mido.
constexpr const char* kScript = R"PY(
import json, sys
try:
    import mido
except ImportError as e:
    print("python3-mido is not installed (scripts/install-deps): %s" % e, file=sys.stderr)
    sys.exit(3)
def summary(path):
    try:
        f = mido.MidiFile(path)
    except Exception as e:
        return {"error": "%s: %s" % (type(e).__name__, e)}
    tracks = []
    for t in f.tracks:
        tick, name, texts, lyrics, notes, events = 0, "", [], [], 0, []
        for m in t:
            tick += m.time
            if m.type != "end_of_track":
                events.append([tick, getattr(m, "channel", -1), str(m.copy(time=0))])
            if m.type == "track_name" and not name:
                name = m.name
            elif m.type == "text":
                texts.append([tick, m.text])
            elif m.type == "lyrics":
                lyrics.append([tick, m.text])
            elif m.type == "note_on" and m.velocity > 0:
                notes += 1
        tracks.append({"name": name, "texts": texts, "lyrics": lyrics, "notes": notes, "endTick": tick,
                       "events": events})
    return {"type": f.type, "ticksPerBeat": f.ticks_per_beat, "tracks": tracks}
print(json.dumps([summary(p) for p in sys.argv[1:]]))
)PY";

// mido gives texts as Latin-1 characters: each code point below 256 is one byte of the file.
std::string latin1Bytes(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            out.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
        } else {
            throw std::runtime_error("mido gave a character beyond Latin-1");
        }
    }
    return out;
}

// The system's python3 first: that is where the Debian package puts mido.
const std::vector<std::string> kPythons = {"/usr/bin/python3", "python3"};

} // namespace

std::vector<std::string> MidoFile::trackNames() const
{
    std::vector<std::string> names;
    for (const MidoTrack& t : tracks)
        names.push_back(t.name);
    return names;
}

std::vector<MidoFile> readWithMido(const std::vector<std::filesystem::path>& files)
{
    std::string failure = "no python3 with mido found";
    for (const std::string& python : kPythons) {
        std::vector<std::string> argv = {python, "-c", kScript};
        for (const auto& f : files)
            argv.push_back(f.string());
        ProcessResult run = runProcess(argv);
        if (run.exitCode != 0) {
            failure = python + ": " + run.err;
            continue;
        }
        std::vector<MidoFile> results;
        const Json all = Json::parse(run.out);
        for (const Json& j : all.array()) {
            MidoFile result;
            if (j.has("error")) {
                result.error = j["error"].string();
                results.push_back(std::move(result));
                continue;
            }
            result.type = static_cast<int>(j["type"].integer());
            result.ticksPerBeat = static_cast<int>(j["ticksPerBeat"].integer());
            for (const Json& t : j["tracks"].array()) {
                MidoTrack track;
                track.name = latin1Bytes(t["name"].string());
                for (const Json& text : t["texts"].array())
                    track.texts.emplace_back(text[0].integer(), latin1Bytes(text[1].string()));
                for (const Json& lyric : t["lyrics"].array())
                    track.lyrics.emplace_back(lyric[0].integer(), latin1Bytes(lyric[1].string()));
                track.notes = t["notes"].integer();
                track.endTick = t["endTick"].integer();
                for (const Json& e : t["events"].array())
                    track.events.push_back({e[0].integer(), static_cast<int>(e[1].integer()), e[2].string()});
                result.tracks.push_back(std::move(track));
            }
            results.push_back(std::move(result));
        }
        return results;
    }
    std::vector<MidoFile> results(files.size());
    for (MidoFile& r : results)
        r.error = failure;
    return results;
}

MidoFile readWithMido(const std::filesystem::path& file) { return readWithMido(std::vector{file}).at(0); }

} // namespace tw::test
