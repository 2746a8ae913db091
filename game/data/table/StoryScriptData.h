#pragma once

#include "game/data/table/ScriptData.h"

// When a subtitle line is on screen, in video seconds.
struct ScriptTimeData {
    enum class kSTATE : int { Before = 0, Between = 1, After = 2 };

    float SHOW { 0 };
    float HIDE { 0 };

    // Between from SHOW up to and including HIDE.
    kSTATE GetState(float time) const;

    template<typename F>
    static void Fields(F& field)
    {
        field("SHOW", &ScriptTimeData::SHOW);
        field("HIDE", &ScriptTimeData::HIDE);
    }
};

// A subtitle line of an episode's clip (INDEX 0 lines are skipped).
struct StoryScriptData {
    int INDEX { 0 };
    ScriptData SCRIPT;
    ScriptTimeData TIME;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &StoryScriptData::INDEX);
        field("SCRIPT", &StoryScriptData::SCRIPT);
        field("TIME", &StoryScriptData::TIME);
    }
};
