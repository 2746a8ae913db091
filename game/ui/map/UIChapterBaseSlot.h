#pragma once

#include "game/data/table/ChapterIndividualSeqData.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <array>
#include <optional>
#include <vector>

class UIChapterLine;

// A node of the chapter map: one story node, its state taken from the save when it is built, placed from
// the content's top-left corner, with the connector lines to the nodes after it.
class UIChapterBaseSlot : public Varnock::SBehaviour {
public:
    enum class kSTATE : int {
        // Never entered.
        Hide = 0,
        // Entered and on the current route.
        Active = 1,
        // Entered, off the current route.
        UnActive = 2,
    };

    static constexpr engine::Vec2 kANCHORS { 0, 1 };

    // Lines back to their pool.
    void DisposeObject() override;
    void Show() override;
    virtual void InitData(ChapterIndividualSeqData const* data, int chapterIndex);
    virtual void UpdateState();
    virtual void UpdateUI();
    virtual void UpdateLine();
    virtual void UpdateLine(int index, bool isSelect);
    virtual void UpdateRectPosition(std::optional<float> x = std::nullopt, std::optional<float> y = std::nullopt);
    // The open map has a shown node for index.
    virtual bool IsActiveSlot(int index) const;

    // The save's current episode is this node.
    bool IsCurrentEpisode() const;
    // Plays the node's episode from the map, which hides until the story hands control back.
    void PlayFromMap() const;

    // Null for the start node.
    ChapterIndividualSeqData const* data() const { return m_Data ? &*m_Data : nullptr; }
    int ChapterIndex() const { return m_ChapterIndex; }
    kSTATE State() const { return m_State; }
    engine::SceneObject* selectable() const { return m_Selectable.Get(); }
    std::vector<engine::Ref<UIChapterLine>> const& Lines() const { return m_ListOfChapterLine; }
    engine::Vec2 AnchoredPosition() const;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_TransOfLines", &UIChapterBaseSlot::m_TransOfLines);
        type.Field("m_Selectable", &UIChapterBaseSlot::m_Selectable);
    }

protected:
    UIChapterLine* PopLine();
    // A never-entered node that must meet its conditions all alone, whose choice the player took another
    // way. With isTimeOutExempt, a node that the countdown's own choice leads to is never bypassed.
    bool IsBypassedAtChoice(bool isTimeOutExempt) const;

    engine::Ref<engine::Transform> m_TransOfLines;
    engine::Ref<engine::SceneObject> m_Selectable;
    int m_ChapterIndex { 0 };
    std::optional<ChapterIndividualSeqData> m_Data;
    kSTATE m_State { kSTATE::Hide };
    std::vector<engine::Ref<UIChapterLine>> m_ListOfChapterLine;
};

constexpr auto EnumNameTable(UIChapterBaseSlot::kSTATE)
{
    using E = UIChapterBaseSlot::kSTATE;
    return std::to_array<engine::EnumEntry<E>>({ { E::Hide, "Hide" }, { E::Active, "Active" }, { E::UnActive, "UnActive" } });
}
