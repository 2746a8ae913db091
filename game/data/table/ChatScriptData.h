/*
 * Describes a chat line as a plain row: its place in an episode, its kind and its text in all
 * languages, listed key by key for a visitor.
 */
#pragma once

#include "game/data/table/ScriptData.h"

// One line of a character's chat.
struct ChatScriptData {
    enum class kTYPE : int { Reception = 1, Sent = 2, System = 3 };

    int INDEX { 0 };
    int EPISODE_INDEX { 0 };
    // Starts as 0, which is none of the enumerators, so an unset row matches no kind.
    kTYPE TYPE {};
    bool DEFAULT { false };
    int GROUP_CODE { 0 };
    int SELECT_NUMBER { 0 };
    ScriptData SCRIPT;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &ChatScriptData::INDEX);
        field("EPISODE_INDEX", &ChatScriptData::EPISODE_INDEX);
        field("TYPE", &ChatScriptData::TYPE);
        field("DEFAULT", &ChatScriptData::DEFAULT);
        field("GROUP_CODE", &ChatScriptData::GROUP_CODE);
        field("SELECT_NUMBER", &ChatScriptData::SELECT_NUMBER);
        field("SCRIPT", &ChatScriptData::SCRIPT);
    }
};
