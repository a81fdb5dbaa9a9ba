// What the subcommands of `tunewright-kar` share: exit statuses, argument errors, the load
// as the window's load commands do it, and JSON text.
#pragma once

#include "midifile/SongLoader.h"
#include "model/Song.h"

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

enum class LoadAs { ByName, Karaoke, Midi };

// Takes --kar / --mid out of args (the last one given counts); false after a usage error
// when both kinds are asked for.
bool takeLoadOption(std::vector<std::string>& args, LoadAs& as, std::string& error);

// Takes --encoding NAME out of args: the text encoding the song's texts are read and written
// in, instead of the one the load detects. False after a usage error (no name, a name not
// offered, given twice).
bool takeEncodingOption(std::vector<std::string>& args, std::string& encoding, std::string& error);

struct ToolLoad {
    Song song;
    LoadResult result;
    std::vector<std::string> messages; // the texts the program would show, in order
};

// Loads path as the load commands do: karaoke for --kar or, by name, a ".kar" file. A
// non-empty `encoding` then replaces the detected one, as the window's menu does.
ToolLoad loadForTool(const std::string& path, LoadAs as, const std::string& encoding = {});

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
