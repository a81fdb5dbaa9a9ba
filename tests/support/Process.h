// Runs another program from a test (the command-line tool, python3) and collects what it
// printed and how it ended.
#pragma once

#include <string>
#include <vector>

namespace tw::test {

struct ProcessResult {
    int exitCode = -1; // the exit status, or 128 + the signal that ended it
    std::string out;   // standard output
    std::string err;   // standard error
};

// Runs argv[0] (looked up in PATH when it has no slash) with the arguments, no shell in
// between. Failing to start it gives exit code 127 and the reason in `err`.
ProcessResult runProcess(const std::vector<std::string>& argv);

} // namespace tw::test
