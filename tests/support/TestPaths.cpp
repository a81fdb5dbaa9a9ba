// Paths the tests use.
#include "TestPaths.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace tw::test {

// Builds paths under the source tree set at compile time, and gives each TempDir a folder of its
// own that its destructor deletes with everything inside.
std::filesystem::path sourceDir() { return TW_SOURCE_DIR; }

std::filesystem::path exampleSong() { return sourceDir() / "examples" / "greensleeves.mid"; }

TempDir::TempDir()
{
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tunewright-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error_code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace tw::test
