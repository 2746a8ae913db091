#pragma once

#include "game/data/table/ChatScriptData.h"

// Makes the message slot of one chat line, by the kind of line.
class IChatBuilder {
public:
    virtual ~IChatBuilder() = default;

    virtual void BuildMessage(ChatScriptData const& data) = 0;
    virtual void BuildSystemMessage(ChatScriptData const& data) = 0;
    virtual void BuildSentMessage(ChatScriptData const& data) = 0;
    virtual void BuildReceptionMessage(ChatScriptData const& data) = 0;
};
