#pragma once

extern "C" {
#include <libavutil/error.h>
}

#include <string>

namespace engine {

// FFmpeg's words for one of its error codes.
inline std::string FfmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] {};
    av_strerror(code, text, sizeof text);
    return text;
}

}
