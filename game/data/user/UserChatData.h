#pragma once

#include <vector>

// The chat lines seen with one character in one episode.
struct UserChatData {
    int CHAR_CODE { 0 };
    int EPISODE_INDEX { 0 };
    std::vector<int> CHAT_LIST;

    bool operator==(UserChatData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("CHAR_CODE", &UserChatData::CHAR_CODE);
        field("EPISODE_INDEX", &UserChatData::EPISODE_INDEX);
        field("CHAT_LIST", &UserChatData::CHAT_LIST);
    }
};
