// Converting a song's texts.
#include "ConvertTexts.h"

#include "TextCodec.h"
#include "model/Utf8.h"

namespace tw::textcodec {

namespace {

// Both encodings are held by reference, so the strings must outlive the converter. Whenever a call
// returns nothing it has set `refusal`, which the caller copies into its result.
struct Converter {
    const std::string& from;
    const std::string& to;
    std::optional<std::string> refusal;

    // The text's bytes in `to`, or nothing (with the refusal naming the first character
    // `to` cannot hold and where it stands).
    std::optional<std::string> operator()(const std::string& bytes, const std::string& where)
    {
        const std::string utf8 = toUtf8(bytes, from);
        // The whole text is tried first; the walk below runs only after a failure, to find the
        // character to blame.
        if (std::optional<std::string> out = fromUtf8(utf8, to))
            return out;
        std::size_t i = 0;
        while (i < utf8.size()) {
            const Utf8Sequence c = utf8SequenceAt(utf8, i);
            // A length of 0 is taken as one byte, so that the loop always moves on and ends.
            const std::size_t length = c.length == 0 ? 1 : c.length;
            const std::string one = utf8.substr(i, length);
            if (!fromUtf8(one, to)) {
                refusal = "Nothing converted: \"" + one + "\" in " + where + " cannot be held in " + to + ".";
                return std::nullopt;
            }
            i += length;
        }
        // Reached when each character can be held alone but the text as a whole did not convert.
        refusal = "Nothing converted: " + where + " cannot be held in " + to + ".";
        return std::nullopt;
    }
};

} // namespace

// The song itself is not changed: everything is converted in copies, and the edit is filled only
// after the last text that can refuse. The first refusal ends the work, in the order lyrics,
// information lines, kept extras, copied track texts.
TextsConversion convertTexts(const Song& song, const std::string& to, const std::vector<CopiedText>& copied)
{
    TextsConversion out;
    Converter convert{song.Encoding, to, std::nullopt};
    std::map<Slot, LyricEvents> columns;
    const LyricArray& lyrics = song.Lyrics();
    for (const LyricEvent& e : lyrics.events()) {
        const Slot slot = lyrics.slotOf(e);
        std::optional<std::string> bytes = convert(e.text, "the lyric at slot " + std::to_string(slot));
        if (!bytes) {
            out.refusal = convert.refusal;
            return out;
        }
        // Events that share a slot are collected in the order they come, each with its own tick.
        columns[slot].push_back({e.tick, std::move(*bytes)});
    }
    InfoTexts texts = infoTextsOf(song);
    for (std::string& t : texts) {
        std::optional<std::string> bytes = convert(t, "the information line \"" + toUtf8(t, song.Encoding) + "\"");
        if (!bytes) {
            out.refusal = convert.refusal;
            return out;
        }
        t = std::move(*bytes);
    }
    EncodedTexts encoded = encodedTextsOf(song);
    for (std::vector<KeptText>* kept : {&encoded.infoExtras, &encoded.wordsExtras})
        for (KeptText& k : *kept) {
            std::optional<std::string> bytes = convert(k.text, "the text \"" + toUtf8(k.text, song.Encoding) + "\"");
            if (!bytes) {
                out.refusal = convert.refusal;
                return out;
            }
            k.text = std::move(*bytes);
        }
    // The list is built anew from `copied`, so entries from an earlier conversion do not linger.
    encoded.rewritten.clear();
    for (const CopiedText& c : copied) {
        std::optional<std::string> bytes = convert(c.text,
            "the text \"" + toUtf8(c.text, song.Encoding) + "\" of track chunk " + std::to_string(c.chunk));
        if (!bytes) {
            out.refusal = convert.refusal;
            return out;
        }
        // Only texts that differ from the file's own bytes need an entry; converting back to what
        // the file holds leaves none.
        if (*bytes != c.fileText)
            encoded.rewritten.push_back({c.chunk, c.offset, std::move(*bytes)});
    }
    // The names the Tracks dialog shows are the first bytes of the track-name events converted
    // above; one cut inside a character keeps its bytes.
    for (std::string& name : encoded.trackNames)
        if (std::optional<std::string> bytes = fromUtf8(toUtf8(name, song.Encoding), to))
            name = std::move(*bytes);
    encoded.encoding = to;
    // The lyrics' part of the edit; the information lines and the encoded texts are added to it
    // below, so that all change in one step.
    out.edit = SongEdit::ofColumns(song, columns, -1);
    const InfoTexts before = infoTextsOf(song);
    // Lines whose bytes come out the same, as plain ASCII letters do between UTF-8 and Shift_JIS,
    // add nothing to the edit.
    if (texts != before) {
        out.edit.textsBefore = before;
        out.edit.textsAfter = texts;
    }
    // Set even if no byte changed, because the encoding's name is part of it.
    out.edit.encodedBefore = encodedTextsOf(song);
    out.edit.encodedAfter = std::move(encoded);
    return out;
}

} // namespace tw::textcodec
