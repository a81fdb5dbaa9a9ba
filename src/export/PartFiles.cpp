// Temporary files beside their targets, renamed together or removed.
#include "export/PartFiles.h"

#include "model/Failure.h"

namespace tw {

namespace fs = std::filesystem;

// Pairs each target with a part path at the same index, which keep() relies on when it renames
// them in order; the destructor clears up whatever is left.
PartFiles::PartFiles(std::vector<fs::path> targets) : m_targets(std::move(targets))
{
    for (const fs::path& target : m_targets)
        m_parts.push_back(fs::path(target).concat(".part"));
}

PartFiles::~PartFiles()
{
    // The error code keeps remove() from throwing out of a destructor; parts already renamed are
    // simply not found.
    std::error_code ignored;
    for (const fs::path& part : m_parts)
        fs::remove(part, ignored);
}

void PartFiles::keep()
{
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        std::error_code error;
        fs::rename(m_parts[i], m_targets[i], error);
        if (error) {
            std::error_code ignored;
            // A failure at i = 2 removes targets 0 and 1; part 2 and later ones are left to the
            // destructor.
            for (std::size_t j = 0; j < i; ++j)
                fs::remove(m_targets[j], ignored);
            std::string text = "cannot write ";
            text += m_targets[i].string();
            text += ": ";
            text += error.message();
            throw RuntimeFailure(text);
        }
    }
}

} // namespace tw
