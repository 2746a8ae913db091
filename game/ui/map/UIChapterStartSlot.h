#pragma once

#include "game/ui/map/UIChapterBaseSlot.h"

#include "engine/ui/Label.h"

// The start marker in front of a chapter's first drawn node, joined to it by an always solid line.
class UIChapterStartSlot : public UIChapterBaseSlot {
public:
    static constexpr float kSTART_POS_OFFSET = 175;

    void DisposeObject() override;
    void UpdateState() override { m_State = kSTATE::Active; }
    void UpdateUI() override { Show(); }
    using UIChapterBaseSlot::UpdateLine;
    void UpdateLine() override;
    void SetFirstEpisode(UIChapterBaseSlot* firstEpisodeSlot);
    // Lines back to their pool; the marker stays with its map.
    void ClearLines();

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIChapterBaseSlot::Describe(type);
        type.Field("m_TextOfTitle", &UIChapterStartSlot::m_TextOfTitle);
    }

private:
    engine::Ref<engine::Label> m_TextOfTitle;
    engine::Ref<UIChapterBaseSlot> m_FirstEpisodeSlot;
};
