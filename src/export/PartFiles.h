// Files an export writes under temporary names beside their targets, so that a target appears
// only whole: the parts are renamed when every one is complete, and removed otherwise.
#pragma once

#include <filesystem>
#include <vector>

namespace tw {

class PartFiles {
public:
    explicit PartFiles(std::vector<std::filesystem::path> targets);
    ~PartFiles(); // removes the parts not kept
    PartFiles(const PartFiles&) = delete;
    PartFiles& operator=(const PartFiles&) = delete;

    // Where target i is written until keep().
    const std::filesystem::path& part(std::size_t i) const { return m_parts[i]; }
    // Renames every part to its target. Throws RuntimeFailure when one cannot be renamed; the
    // targets renamed before it are removed again.
    void keep();

private:
    std::vector<std::filesystem::path> m_targets;
    std::vector<std::filesystem::path> m_parts;
};

} // namespace tw
