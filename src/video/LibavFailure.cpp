// FFmpeg's error codes as sentences.
#include "video/LibavFailure.h"

#include "model/Failure.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tw::video {

// Turns FFmpeg codes into text and failures into exceptions; a code FFmpeg cannot describe still
// yields its number, as in "error -5000".
std::string libavReason(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0) {
        std::string unknown = "error ";
        unknown += std::to_string(code);
        return unknown;
    }
    return text;
}

int checkLibav(int code, const std::string& doing)
{
    // Zero and positive results pass through, so callers can use returned counts, such as
    // swr_convert's samples.
    if (code >= 0)
        return code;
    std::string sentence = doing;
    sentence += ": ";
    sentence += libavReason(code);
    throw RuntimeFailure(sentence);
}

} // namespace tw::video
