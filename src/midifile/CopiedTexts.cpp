// Finding the copied tracks' texts by the one decoding of the chunks the load uses.
#include "CopiedTexts.h"

#include "ByteSource.h"
#include "Format0Split.h"
#include "SongPass.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tw {

namespace {

// Rereads the song's source file and gathers its text meta events, each with the text the file
// holds and the text the song now has for it. copiedTexts opens the file and passes a TextFinder
// to decodeChunks, which hands it the decoded chunks. The finder looks up each event in the song's
// dropped and rewritten lists by chunk number and the file offset of its delta time.
constexpr std::uint8_t kFirstTextType = 0x01; // text
constexpr std::uint8_t kLastTextType = 0x09;  // device name

class TextFinder final : public ChunkReader {
public:
    TextFinder(const Song& song, std::vector<CopiedText>& found) : m_song(song), m_found(found) {}

    void chunk(const DecodedChunk& chunk, ByteCursor& c) override
    {
        // The decoder counts chunks from 0, the song's lists from 1: the file's first chunk is
        // looked up as 1.
        const int number = chunk.number + 1;
        if ((m_song.SourceIsKar && (number == 2 || number == 3)) || number == m_song.CutShort.chunk ||
            chunk.cutShortAt)
            return;
        chunk.forEachOther([&](Tick, const DecodedEvent& e, std::uint64_t start) {
            if (!e.isMeta() || e.a < kFirstTextType || e.a > kLastTextType)
                return;
            if (dropped(number, start))
                return;
            // Copied into a string at once, as a source's window is valid only until the next
            // call.
            const std::span<const std::uint8_t> bytes = c.span(chunk.fileOffset(e.data), e.length);
            CopiedText text{number, start, std::string(bytes.begin(), bytes.end()), {}};
            const RewrittenText* now = rewritten(number, start);
            text.text = now ? now->text : text.fileText;
            m_found.push_back(std::move(text));
        });
    }

private:
    // Both lists are in file order.
    template <typename Event> static const Event* find(const std::vector<Event>& events, int number, std::uint64_t offset)
    {
        // The search gives the first entry not below the key, so equality is checked after it:
        // with entries (2, 40) and (2, 90), offset 50 lands on 90 and yields null.
        const auto it = std::lower_bound(events.begin(), events.end(), std::pair(number, offset),
            [](const Event& e, const std::pair<int, std::uint64_t>& at) { return std::pair(e.chunk, e.offset) < at; });
        return it != events.end() && it->chunk == number && it->offset == offset ? &*it : nullptr;
    }
    bool dropped(int number, std::uint64_t offset) const { return find(m_song.DroppedEvents, number, offset); }
    const RewrittenText* rewritten(int number, std::uint64_t offset) const
    {
        return find(m_song.RewrittenTexts, number, offset);
    }

    const Song& m_song;
    std::vector<CopiedText>& m_found;
};

} // namespace

std::vector<CopiedText> copiedTexts(const Song& song)
{
    std::vector<CopiedText> out;
    if (song.SourcePath.empty())
        return out;
    // Throws RuntimeFailure when the file can no longer be read, whereas a missing header below
    // gives an empty list.
    FileSource file(song.SourcePath);
    SongImage image(file);
    ByteCursor c(image.bytes());
    const std::optional<FileHeader> header = readFileHeader(c);
    if (!header)
        return out;
    TextFinder finder(song, out);
    const std::array<ChunkReader*, 1> readers{&finder};
    decodeChunks(c, *header, readers);
    return out;
}

} // namespace tw
