/*
 * Gives the three addresses their text, taken from build settings when those are defined and
 * otherwise from defaults on the local machine.
 */
#include "game/constants/Constants.h"

#ifndef CINESTORY_CLOUD_FRONT_PATH
#define CINESTORY_CLOUD_FRONT_PATH "http://127.0.0.1:47100/cdn"
#endif
#ifndef CINESTORY_LINK_COMMUNITY
#define CINESTORY_LINK_COMMUNITY "http://127.0.0.1:47100/community"
#endif
#ifndef CINESTORY_LINK_CROSS_PROMOTION
#define CINESTORY_LINK_CROSS_PROMOTION "http://127.0.0.1:47100/promotion"
#endif

// Literals initialize these at compile time, so other static initializers can read them.
std::string_view const Constants::kCLOUD_FRONT_PATH = CINESTORY_CLOUD_FRONT_PATH;
std::string_view const Constants::kLINK_DISCORD = CINESTORY_LINK_COMMUNITY;
std::string_view const Constants::kURL_QRLVN5 = CINESTORY_LINK_CROSS_PROMOTION;

kTAG Constants::GetTagToLayer(int layer)
{
    return FrameworkConstants::GetTagToLayer(layer);
}
