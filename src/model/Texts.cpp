// The program's own texts.
#include "Texts.h"

#include <cctype>

namespace tw::texts {

std::string upperPath(std::string_view path)
{
    std::string upper(path);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace tw::texts
