// The subcommands' shared pieces.
#include "Tool.h"

#include "midifile/KarWriter.h"
#include "model/Encodings.h"
#include "model/Failure.h"
#include "model/Texts.h"
#include "model/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tw::kar {

namespace {

// Holds the steps the subcommands go through: taking options out of the argument list, loading a
// song, reporting failures, and saving or printing the result. The option takers remove what they
// recognise and leave the rest for the next one, returning false with a text in error that the
// caller hands to usageError. During a load this sink gathers the messages into the ToolLoad
// instead of printing them, so that reportFailedLoad can print them later under the command's
// name. It keeps a reference to that list, which must outlive it.
class CollectingSink final : public MessageSink {
public:
    explicit CollectingSink(std::vector<std::string>& texts) : m_texts(texts) {}
    void show(const std::string&, const std::string& text, MessageIcon) override { m_texts.push_back(text); }

private:
    std::vector<std::string>& m_texts;
};

} // namespace

// Compares only the tail of the path, so the extension must be passed with its dot: "SONG.MP3"
// matches ".mp3". The length test comes first because the substr offset would otherwise wrap below
// zero.
bool hasExtension(std::string_view path, std::string_view extension)
{
    if (path.size() < extension.size())
        return false;
    const std::string_view end = path.substr(path.size() - extension.size());
    return std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
        // std::tolower is undefined for negative values other than EOF, and char may be signed,
        // hence the casts for bytes above 0x7F.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

int usageError(std::string_view command, std::string_view usage, const std::string& what)
{
    // A string_view need not end in a null byte, so its length is passed with %.*s.
    std::fprintf(stderr, "tunewright-kar %.*s: %s\nusage: tunewright-kar %.*s\n", static_cast<int>(command.size()),
        command.data(), what.c_str(), static_cast<int>(usage.size()), usage.data());
    return kExitUsage;
}

// Gathers both flags before deciding, so their order does not matter and repeating the same one is
// harmless. With neither, as becomes ByName and the file's extension decides.
bool takeLoadOption(std::vector<std::string>& args, LoadAs& as, std::string& error)
{
    std::vector<std::string> rest;
    bool kar = false;
    bool mid = false;
    for (std::string& a : args) {
        if (a == "--kar")
            kar = true;
        else if (a == "--mid")
            mid = true;
        else
            rest.push_back(std::move(a));
    }
    args = std::move(rest);
    if (kar && mid) {
        error = "give --kar or --mid, not both";
        return false;
    }
    as = kar ? LoadAs::Karaoke : mid ? LoadAs::Midi : LoadAs::ByName;
    return true;
}

// Moves the words out of args as it goes and puts back the remainder only on success. After false,
// args may hold emptied strings, so the caller must stop there.
bool takeEncodingOption(std::vector<std::string>& args, std::string& encoding, std::string& error)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--encoding") {
            rest.push_back(std::move(args[i]));
            continue;
        }
        if (i + 1 == args.size()) {
            error = "--encoding needs a name";
            return false;
        }
        // An empty encoding stands for "not given yet", so the caller must pass in an empty
        // string.
        if (!encoding.empty()) {
            error = "give --encoding once";
            return false;
        }
        // The index moves onto the name, so the loop's own step then passes both words.
        const OfferedEncoding* offered = findOfferedEncoding(args[++i]);
        if (offered == nullptr) {
            // Appended piece by piece: GCC's -O3 sees false overlaps in chains of operator+.
            error = "unknown encoding ";
            error += args[i];
            error += "; one of:";
            for (const OfferedEncoding& e : kOfferedEncodings) {
                error += ' ';
                error += e.name;
            }
            return false;
        }
        // Stores the name as the table spells it, not as it was typed.
        encoding = offered->name;
    }
    args = std::move(rest);
    return true;
}

// Walks the words once: a listed name takes the next word as its value, another word starting with
// "--" is an error, and the rest are kept. The words are copied, so args is unchanged after false,
// though values may already hold earlier pairs.
bool takeValueOptions(std::vector<std::string>& args, std::initializer_list<std::string_view> names,
    OptionValues& values, std::string& error)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (std::find(names.begin(), names.end(), word) == names.end()) {
            if (word.starts_with("--")) {
                error = "unknown option " + word;
                return false;
            }
            rest.push_back(word);
            continue;
        }
        if (i + 1 == args.size()) {
            error = word + " needs a value";
            return false;
        }
        if (values.contains(word)) {
            error = "give " + word + " once";
            return false;
        }
        // The next word is taken whatever it looks like, so a value may itself start with "--".
        values.emplace(word, args[i + 1]);
        ++i;
    }
    args = std::move(rest);
    return true;
}

// Accepts the text only if all of it is one decimal number. "12" gives 12, while "12x" stops short
// of the end, "+5" and " 5" do not parse, and a number too big for 64 bits sets ec; each of these
// gives nullopt. Both limits are included.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t lowest, std::int64_t highest)
{
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

bool takeSongArgument(std::vector<std::string>& args, SongArgument& song, std::string_view missing, std::string& error)
{
    OptionValues none;
    // The order matters: the last call is given no names, so it refuses any "--" word the first
    // two have left.
    if (!takeLoadOption(args, song.as, error) || !takeEncodingOption(args, song.encoding, error) ||
        !takeValueOptions(args, {}, none, error))
        return false;
    if (args.size() != 1) {
        error = args.empty() ? std::string(missing) : "give one file";
        return false;
    }
    song.path = args[0];
    return true;
}

void CommandMessages::show(const std::string&, const std::string& text, MessageIcon)
{
    std::fprintf(stderr, "tunewright-kar %s: %s\n", m_command.c_str(), text.c_str());
}

// Saves first and prints the report only after that, so a report on standard output means WriteKar
// came back without throwing. Only RuntimeFailure is turned into an exit status here; other
// exceptions pass to the caller.
int saveAndReport(std::string_view command, const Song& song, const std::string& path, Slot songLength,
    const std::string& report)
{
    const std::string name(command);
    CommandMessages messages(command);
    try {
        WriteKar(song, path, songLength, messages);
    } catch (const RuntimeFailure& failure) {
        std::fprintf(stderr, "tunewright-kar %s: %s\n", name.c_str(), failure.what());
        return kExitFailed;
    }
    if (!writeOut(report + "\n") || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tunewright-kar %s: cannot write to standard output\n", name.c_str());
        return kExitFailed;
    }
    return kExitOk;
}

// A failed load does not throw or print its reason: the caller must test result.ok before using
// the song, and may then call reportFailedLoad.
ToolLoad loadForTool(const std::string& path, LoadAs as, const std::string& encoding, LoadOptions options)
{
    ToolLoad load;
    // --kar forces karaoke and --mid rules it out whatever the name; the extension is looked at
    // only for ByName.
    bool kar = as == LoadAs::Karaoke || (as == LoadAs::ByName && hasKaraokeExtension(path));
    CollectingSink sink(load.messages);
    load.result = loadSong(load.song, path, kar, sink, options);
    // A file that was cut short still counts as loaded, so this is only a notice and the exit
    // status is not affected.
    if (load.result.ok && load.result.cutShortAt > 0)
        std::fprintf(stderr, "tunewright-kar: %s\n",
            texts::cutShortNotice(load.result.cutShortAt, load.result.cutChunkEnd).c_str());
    // Set after the load, which would otherwise be free to replace it with the encoding it
    // detects.
    if (!encoding.empty())
        load.song.Encoding = encoding;
    return load;
}

void reportFailedLoad(std::string_view command, const std::string& path, const ToolLoad& load)
{
    for (const std::string& m : load.messages)
        std::fprintf(stderr, "tunewright-kar %.*s: %s\n", static_cast<int>(command.size()), command.data(), m.c_str());
    if (!load.result.failure.empty())
        std::fprintf(stderr, "tunewright-kar %.*s: %s\n", static_cast<int>(command.size()), command.data(),
            failureText(path, load.result).c_str());
}

std::string failureText(const std::string& path, const LoadResult& result)
{
    // Some failure texts already contain the path; adding it again would print it twice.
    if (result.failure.find(path) != std::string::npos)
        return result.failure;
    return path + ": " + result.failure;
}

// Goes through the text one UTF-8 sequence at a time. Quotes, backslashes and control characters
// are escaped, and other valid sequences are copied whole.
std::string jsonString(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t n = utf8SequenceAt(text, i).length;
        // Length 0 marks a byte that starts no valid sequence. Stepping on by one byte gives one
        // U+FFFD for each such byte and keeps the loop moving.
        if (n == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD
            ++i;
            continue;
        }
        // C1 controls (the bytes Windows-1252 leaves undefined decode to these) are escaped
        // like the C0 ones, so that the output stays readable.
        bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || c1) {
            unsigned code = c1 ? static_cast<unsigned char>(text[i + 1]) : c;
            out += "\\u00";
            out.push_back(kHex[code >> 4]);
            out.push_back(kHex[code & 0xF]);
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    out.push_back('"');
    return out;
}

bool writeOut(std::string_view text)
{
    // A short count means an error, but success only means the bytes reached stdio's buffer, so
    // callers that must know also flush.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

} // namespace tw::kar
