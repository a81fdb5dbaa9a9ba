// Paths the tests use: the source tree, and a fresh temporary folder per test.
#pragma once

#include <filesystem>
#include <string>

namespace tw::test {

std::filesystem::path sourceDir();
std::filesystem::path exampleSong(); // examples/ song the project bundles

// A temporary folder removed when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace tw::test
