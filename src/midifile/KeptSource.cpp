// Keeping the loaded file aside before a save over it.
#include "KeptSource.h"

#include <filesystem>
#include <random>
#include <system_error>

#include <unistd.h>

namespace tw {

namespace fs = std::filesystem;

std::string keepSourceBeforeSaving(const Song& song, const std::string& target)
{
    std::error_code error;
    if (song.SourcePath.empty() || !fs::equivalent(song.SourcePath, target, error))
        return {};
    const fs::path folder = fs::temp_directory_path(error);
    if (error)
        return {};
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ static_cast<std::uint64_t>(::getpid()));
    const fs::path source(song.SourcePath);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path kept = folder / ("tunewright-loaded-" + std::to_string(random() % 1'000'000'000'000) +
            source.extension().string());
        // A link costs nothing and keeps the old bytes once the save renames the new file over
        // the name; across file systems it fails, and a copy does instead.
        error.clear();
        fs::create_hard_link(source, kept, error);
        if (!error)
            return kept.string();
        if (error == std::errc::file_exists)
            continue;
        error.clear();
        fs::copy_file(source, kept, fs::copy_options::none, error);
        if (!error)
            return kept.string();
        if (error != std::errc::file_exists) {
            fs::remove(kept, error); // a copy cut short by a full disk
            return {};
        }
    }
    return {};
}

void forgetKeptSource(const std::string& kept)
{
    if (kept.empty())
        return;
    std::error_code ignored;
    fs::remove(kept, ignored);
}

} // namespace tw
