#pragma once

#include "game/ui/map/UIChapterBaseSlot.h"
#include "game/ui/map/UIChapterLockObject.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

// A node with a picture: a clip, a chat, an object search or the main story's last clip. Any touch plays
// it, whatever its state, so a scene once passed by can always be watched.
class UIChapterVideoSlot : public UIChapterBaseSlot {
public:
    enum class kSTATE_EDITION : int { Open = 0, Lock = 1 };

    void DisposeObject() override;
    void Show() override;
    void UpdateState() override;
    void UpdateUI() override;
    void OnTouch() { PlayFromMap(); }

    engine::Label* Title() const { return m_TextOfTitle.Get(); }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIChapterBaseSlot::Describe(type);
        type.Field("m_ImageOfThumnail", &UIChapterVideoSlot::m_ImageOfThumnail);
        type.Field("m_TextOfTitle", &UIChapterVideoSlot::m_TextOfTitle);
        type.Field("m_ObjectOfMain", &UIChapterVideoSlot::m_ObjectOfMain);
        type.Field("m_ObjectOfBlur", &UIChapterVideoSlot::m_ObjectOfBlur);
        type.Field("m_TransOfLock", &UIChapterVideoSlot::m_TransOfLock);
        type.Action("OnTouch", &UIChapterVideoSlot::OnTouch);
    }

private:
    void UpdateStateUI();
    void ReleaseLockObject();

    engine::Ref<engine::Image> m_ImageOfThumnail;
    engine::Ref<engine::Label> m_TextOfTitle;
    engine::Ref<engine::SceneObject> m_ObjectOfMain;
    engine::Ref<engine::SceneObject> m_ObjectOfBlur;
    engine::Ref<engine::Transform> m_TransOfLock;
    engine::Ref<UIChapterLockObject> m_LockObject;
    kSTATE_EDITION m_StateEdition { kSTATE_EDITION::Open };
};

constexpr auto EnumNameTable(UIChapterVideoSlot::kSTATE_EDITION)
{
    using E = UIChapterVideoSlot::kSTATE_EDITION;
    return std::to_array<engine::EnumEntry<E>>({ { E::Open, "Open" }, { E::Lock, "Lock" } });
}
