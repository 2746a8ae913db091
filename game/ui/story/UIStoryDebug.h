#pragma once

#include "game/data/table/ChapterIndividualSeqData.h"
#include "game/ui/story/UIStoryBaseObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Label.h"

#include <string>
#include <vector>

// The developers' overlay over a playing episode: the route's favor per character against the chapter's
// maximum, what the episode is and which clip it plays, the choices of a choice episode with where each
// leads, and the clip's running time. It listens to the video only while the story-debug switch is on.
// Its labels are fixed developer texts, not entries of the text tables.
class UIStoryDebug : public UIStoryBaseObject {
public:
    void Initialization() override;
    void SubscribeToVideoEvent() override;
    void UnsubscribeToVideoEvent() override;

    void OnPrepareHandler(engine::VideoPlayer& player);
    void OnTimeHandler(engine::VideoPlayer& player, float time);

    static std::string GetTypeName(int type);
    static std::string GetTypeName(ChapterIndividualSeqData::kTYPE type) { return GetTypeName(static_cast<int>(type)); }
    // Minutes, seconds and tenths ("01:23:4"); the hours of a longer time are dropped.
    static std::string FormatTime(float seconds);

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryBaseObject::Describe(type);
        type.Field("m_TextOfFavor", &UIStoryDebug::m_TextOfFavor);
        type.Field("m_TextOfStoryInfo", &UIStoryDebug::m_TextOfStoryInfo);
        type.Field("m_TextOfTime", &UIStoryDebug::m_TextOfTime);
        type.Field("m_ListOfSelectText", &UIStoryDebug::m_ListOfSelectText);
    }

private:
    static bool IsStoryDebugOn();
    void ShowDebug();
    void DebugFavor();
    void DebugInfo();
    void DebugSelect();
    void HideSelectLines(std::size_t from);

    engine::Ref<engine::Label> m_TextOfFavor;
    engine::Ref<engine::Label> m_TextOfStoryInfo;
    engine::Ref<engine::Label> m_TextOfTime;
    std::vector<engine::Ref<engine::Label>> m_ListOfSelectText;
};
