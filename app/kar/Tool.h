// What the subcommands of `tunewright-kar` share: exit statuses, argument errors, the load
// as the window's load commands do it, and JSON text.
#pragma once

#include "midifile/SongLoader.h"
#include "model/Song.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::kar {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1; // a file could not be loaded, read or saved; `check` found a problem
constexpr int kExitUsage = 2;  // the command line is wrong

// Prints "tunewright-kar COMMAND: what" and the command's usage on standard error; returns
// kExitUsage.
int usageError(std::string_view command, std::string_view usage, const std::string& what);

// True when the path ends in `extension` (".mp3"), in any case.
bool hasExtension(std::string_view path, std::string_view extension);

enum class LoadAs { ByName, Karaoke, Midi };

// Takes --kar / --mid out of args (the last one given counts); false after a usage error
// when both kinds are asked for.
bool takeLoadOption(std::vector<std::string>& args, LoadAs& as, std::string& error);

// Takes --encoding NAME out of args: the text encoding the song's texts are read and written
// in, instead of the one the load detects. False after a usage error (no name, a name not
// offered, given twice).
bool takeEncodingOption(std::vector<std::string>& args, std::string& encoding, std::string& error);

// The values of "--name VALUE" options, by name.
using OptionValues = std::map<std::string, std::string, std::less<>>;

// Takes the "--name VALUE" options of `names` out of args, each given at most once. Then any
// other word starting with "--" is an unknown option. False after a usage error.
bool takeValueOptions(std::vector<std::string>& args, std::initializer_list<std::string_view> names,
    OptionValues& values, std::string& error);

// The whole number written in text, when it lies from lowest to highest.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t lowest, std::int64_t highest);

inline std::optional<std::string> optionValue(const OptionValues& values, std::string_view name)
{
    const auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// A command that reads one song: [--kar|--mid] [--encoding NAME] FILE, with no other option
// left in args. `missing` says what to give when there is no file. False after a usage error.
struct SongArgument {
    std::string path;
    LoadAs as = LoadAs::ByName;
    std::string encoding;
};
bool takeSongArgument(std::vector<std::string>& args, SongArgument& song, std::string_view missing, std::string& error);

// Messages of the writer, on standard error, headed by the command's name.
class CommandMessages final : public MessageSink {
public:
    explicit CommandMessages(std::string_view command) : m_command(command) {}
    void show(const std::string& title, const std::string& text, MessageIcon icon) override;

private:
    std::string m_command;
};

// Saves the song as the karaoke file `path`, then prints `report` and a line end. Failures
// are printed on standard error; the exit status is returned.
int saveAndReport(std::string_view command, const Song& song, const std::string& path, Slot songLength,
    const std::string& report);

struct ToolLoad {
    Song song;
    LoadResult result;
    std::vector<std::string> messages; // the texts the program would show, in order
};

// Loads path as the load commands do: karaoke for --kar or, by name, a ".kar" file. A
// non-empty `encoding` then replaces the detected one, as the window's menu does.
ToolLoad loadForTool(const std::string& path, LoadAs as, const std::string& encoding = {}, LoadOptions options = {});

// The run-time failure of a load, naming the file.
std::string failureText(const std::string& path, const LoadResult& result);

// Prints a failed load on standard error: the messages, then the reason when one is known.
void reportFailedLoad(std::string_view command, const std::string& path, const ToolLoad& load);

// `text` (UTF-8) as a JSON string literal, quotes included. Invalid UTF-8 (a path in
// another encoding) shows as U+FFFD.
std::string jsonString(std::string_view text);

// Prints all of `text` to standard output; false when it cannot be written.
bool writeOut(std::string_view text);

} // namespace tw::kar

int runDump(const std::vector<std::string>& args);
int runMake(const std::vector<std::string>& args);
int runStats(const std::vector<std::string>& args);
int runSyllables(const std::vector<std::string>& args);
int runPlace(const std::vector<std::string>& args);
int runTap(const std::vector<std::string>& args);
int runCheck(const std::vector<std::string>& args);
int runLrc(const std::vector<std::string>& args);
