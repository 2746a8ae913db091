#pragma once

#include "game/ui/map/UIChapterAdditionalObject.h"
#include "game/ui/map/UIChapterBaseSlot.h"

#include "framework/tween/TweenAnimSeq.h"

#include "engine/ui/CanvasGroup.h"

// A plain node: open, locked (bypassed at a choice), the chapter's finish or an ending. It starts its
// episode only while that episode is the save's current one.
class UIChapterNomalSlot : public UIChapterBaseSlot {
public:
    enum class kSTATE_EDITION : int { Nomal = 0, Lock = 1, Finish = 2, Ending = 3 };

    void DisposeObject() override;
    void Show() override;
    void Hide() override { SBehaviour::Hide(); }
    void UpdateState() override;
    void UpdateUI() override;
    void OnTouch();

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIChapterBaseSlot::Describe(type);
        type.Field("m_ObjectOfOpen", &UIChapterNomalSlot::m_ObjectOfOpen);
        type.Field("m_TransOfLock", &UIChapterNomalSlot::m_TransOfLock);
        type.Field("m_TransOfFinishOrEnding", &UIChapterNomalSlot::m_TransOfFinishOrEnding);
        type.Field("m_IconCanvasGroup", &UIChapterNomalSlot::m_IconCanvasGroup);
        type.Field("m_TweenOfShow", &UIChapterNomalSlot::m_TweenOfShow);
        type.Action("OnTouch", &UIChapterNomalSlot::OnTouch);
    }

private:
    void UpdateStateUI();
    void UpdateObjectActive();
    void ReleaseAdditionalObject();

    engine::Ref<engine::SceneObject> m_ObjectOfOpen;
    engine::Ref<engine::Transform> m_TransOfLock;
    engine::Ref<engine::Transform> m_TransOfFinishOrEnding;
    engine::Ref<engine::CanvasGroup> m_IconCanvasGroup;
    engine::Ref<Varnock::TweenAnimSeq> m_TweenOfShow;
    kSTATE_EDITION m_StateEdition { kSTATE_EDITION::Nomal };
    // Whichever mark this node popped, so that it always goes back to its pool with the node.
    engine::Ref<UIChapterAdditionalObject> m_AdditionalObject;
};

constexpr auto EnumNameTable(UIChapterNomalSlot::kSTATE_EDITION)
{
    using E = UIChapterNomalSlot::kSTATE_EDITION;
    return std::to_array<engine::EnumEntry<E>>({ { E::Nomal, "Nomal" }, { E::Lock, "Lock" }, { E::Finish, "Finish" }, { E::Ending, "Ending" } });
}
