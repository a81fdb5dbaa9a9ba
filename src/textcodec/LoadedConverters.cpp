// The conversions of TextConversion.h for the command-line tool, from the converter module,
// which is loaded the first time a text is converted: Qt and ICU, which the converters are
// built on, cost the tool a third of its start-up on a small song, and most commands
// convert nothing.
#include "ConverterModule.h"
#include "TextConversion.h"

#include "model/Failure.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace tw::textcodec {

namespace {

constexpr const char* kModuleName = "tunewright-textcodec.so";

// In the build folder the module is built beside the tool, and there it must win over an
// installed copy of another version. Installed, the bin folder holds no module, and the
// module is at the path fixed when the tool was built. Nothing from outside (no variable,
// no search path) chooses what is loaded.
std::string modulePath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / kModuleName;
        if (std::filesystem::exists(beside, error))
            return beside.string();
    }
    return TW_INSTALLED_TEXTCODEC;
}

struct Loaded {
    const ConverterModule* module = nullptr;
    std::string failure; // why it could not be loaded
};

Loaded load()
{
    Loaded loaded;
    const std::string path = modulePath();
    // Never closed: the converters serve until the program ends.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        // The loader's reason names the path.
        loaded.failure = "the text converters could not be loaded: " + (why ? std::string(why) : path);
        return loaded;
    }
    auto* entry = reinterpret_cast<ConverterModuleEntry*>(::dlsym(handle, kConverterModuleEntry));
    loaded.module = entry ? entry() : nullptr;
    if (!loaded.module)
        loaded.failure = "the text converters at " + path + " are not of this version of the program";
    return loaded;
}

const ConverterModule& module()
{
    static const Loaded loaded = load();
    if (!loaded.module)
        throw RuntimeFailure(loaded.failure);
    return *loaded.module;
}

} // namespace

std::string toUtf8(std::string_view bytes, std::string_view encoding)
{
    std::string out;
    std::string failure;
    if (!module().toUtf8(bytes, encoding, out, failure))
        throw RuntimeFailure(failure);
    return out;
}

std::optional<std::string> fromUtf8(std::string_view utf8, std::string_view encoding)
{
    std::optional<std::string> out;
    std::string failure;
    if (!module().fromUtf8(utf8, encoding, out, failure))
        throw RuntimeFailure(failure);
    return out;
}

bool isWholeText(std::string_view bytes, std::string_view encoding)
{
    bool out = false;
    std::string failure;
    if (!module().isWholeText(bytes, encoding, out, failure))
        throw RuntimeFailure(failure);
    return out;
}

} // namespace tw::textcodec
