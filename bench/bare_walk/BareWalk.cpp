// bare-walk FILE: the yardstick that loading a song is measured against (bench/report). It
// reads a Standard MIDI File into memory and walks every track chunk once, doing the least a
// load must do: delta times, running status, channel messages by their length, meta and
// system-exclusive events skipped by theirs, and every note-on paired with the note-off that
// closes it. It prints what it counted, so that none of the work can be left out.
//
// It shares no code with the program's readers on purpose: it stays the same while they
// change, and a faster reader cannot make the yardstick faster too.
//
// Pairing: per channel and pitch, a note-off (or a note-on of velocity 0) closes the most
// recently opened note still open on that key; a note-off with nothing open is ignored, and
// notes still open at the end of their chunk are counted as unclosed. Each chunk pairs on its
// own. A malformed chunk (a data byte before any status, an event cut off by the chunk's end,
// a system common or real-time byte as a status) ends that chunk's walk and is counted.
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Counts {
    std::uint64_t chunks = 0;     // track chunks walked
    std::uint64_t events = 0;     // events read, of every kind
    std::uint64_t notes = 0;      // notes closed by a note-off
    std::uint64_t unclosed = 0;   // notes still open at the end of their chunk
    std::uint64_t duration = 0;   // sum of the closed notes' lengths, in ticks
    std::uint64_t length = 0;     // the latest tick of any event
    std::uint64_t malformed = 0;  // chunks whose walk stopped early
};

class Walk {
public:
    explicit Walk(Counts& counts) : m_counts(counts) {}

    // Walks one track chunk's data, [p, end).
    void chunk(const std::uint8_t* p, const std::uint8_t* end)
    {
        ++m_counts.chunks;
        if (!events(p, end))
            ++m_counts.malformed;
        for (std::vector<std::uint64_t>& open : m_open) {
            m_counts.unclosed += open.size();
            open.clear();
        }
    }

private:
    // False when the chunk is malformed. The chunk's events up to that point are counted.
    bool events(const std::uint8_t* p, const std::uint8_t* end)
    {
        std::uint64_t tick = 0;
        std::uint8_t status = 0;
        while (p < end) {
            std::uint64_t delta = 0;
            if (!vlq(p, end, delta))
                return false;
            tick += delta;
            if (p == end)
                return false;
            ++m_counts.events;
            if (tick > m_counts.length)
                m_counts.length = tick;

            if (*p >= 0x80)
                status = *p++;
            else if (status == 0)
                return false; // running status with no status to run on
            if (status < 0xF0) {
                const int size = (status & 0xE0) == 0xC0 ? 1 : 2; // program change and channel pressure: one byte
                if (end - p < size)
                    return false;
                if ((status & 0xE0) == 0x80)
                    note(status, p[0], p[1], tick);
                p += size;
                continue;
            }
            std::uint64_t length = 0;
            if (status == 0xFF) {
                if (p == end)
                    return false;
                const std::uint8_t type = *p++;
                if (!vlq(p, end, length) || length > static_cast<std::uint64_t>(end - p))
                    return false;
                p += length;
                if (type == 0x2F)
                    return true; // end of track: anything after it in the chunk is not events
            } else if (status == 0xF0 || status == 0xF7) {
                if (!vlq(p, end, length) || length > static_cast<std::uint64_t>(end - p))
                    return false;
                p += length;
            } else {
                return false; // system common and real-time messages have no place in a file
            }
            status = 0; // meta and system-exclusive events end running status
        }
        return true;
    }

    void note(std::uint8_t status, std::uint8_t pitch, std::uint8_t velocity, std::uint64_t tick)
    {
        std::vector<std::uint64_t>& open = m_open[(status & 0x0F) * 128 + (pitch & 0x7F)];
        if ((status & 0xF0) == 0x90 && velocity != 0) {
            open.push_back(tick);
            return;
        }
        if (open.empty())
            return;
        ++m_counts.notes;
        m_counts.duration += tick - open.back();
        open.pop_back();
    }

    // A variable-length quantity of at most four bytes, as the file format has them.
    static bool vlq(const std::uint8_t*& p, const std::uint8_t* end, std::uint64_t& value)
    {
        value = 0;
        for (int i = 0; i < 4 && p < end; ++i) {
            const std::uint8_t b = *p++;
            value = (value << 7) | (b & 0x7F);
            if (b < 0x80)
                return true;
        }
        return false;
    }

    Counts& m_counts;
    std::array<std::vector<std::uint64_t>, 16 * 128> m_open; // open notes' start ticks, by channel and pitch
};

std::uint32_t be32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
        static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool readFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare-walk FILE\n");
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    if (!readFile(argv[1], bytes)) {
        std::fprintf(stderr, "bare-walk: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    if (bytes.size() < 14 || be32(p) != 0x4D546864 /* MThd */) {
        std::fprintf(stderr, "bare-walk: %s is not a MIDI file\n", argv[1]);
        return 1;
    }

    Counts counts;
    Walk walk(counts);
    while (end - p >= 8) {
        const std::uint32_t tag = be32(p);
        const std::uint64_t size = be32(p + 4);
        p += 8;
        const std::uint8_t* const next = size < static_cast<std::uint64_t>(end - p) ? p + size : end;
        if (tag == 0x4D54726B /* MTrk */)
            walk.chunk(p, next);
        p = next;
    }
    std::printf("%s\tchunks %llu\tevents %llu\tnotes %llu\tunclosed %llu\tduration %llu\tlength %llu\tmalformed %llu\n",
        argv[1], static_cast<unsigned long long>(counts.chunks), static_cast<unsigned long long>(counts.events),
        static_cast<unsigned long long>(counts.notes), static_cast<unsigned long long>(counts.unclosed),
        static_cast<unsigned long long>(counts.duration), static_cast<unsigned long long>(counts.length),
        static_cast<unsigned long long>(counts.malformed));
    return 0;
}
