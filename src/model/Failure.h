// The two kinds of failure the program knows: a format fault carries the message the
// user sees; a run-time failure ends the current step and lets the caller report it.
#pragma once

#include <stdexcept>
#include <string>

namespace tw {

// A fault met while a step runs (a bound crossed, a file that cannot be read or written,
// a division by zero). The guarded command steps catch it; `what()` says what went wrong
// for the places that do show a reason (saving, the command-line tool).
class RuntimeFailure : public std::runtime_error {
public:
    explicit RuntimeFailure(const std::string& reason) : std::runtime_error(reason) {}
};

enum class MessageIcon { None, Exclamation };

// Where the readers and the writer show their messages; the window shows a message box,
// the command-line tool collects them, the tests record them.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const std::string& title, const std::string& text, MessageIcon icon) = 0;
};

} // namespace tw
