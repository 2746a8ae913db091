#pragma once

#include "game/data/table/ObjectData.h"
#include "game/data/table/ObjectPositionData.h"
#include "game/ui/story/UIStoryBaseObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class UIStoryObjectSlot;

// The search screen: a still picture of one scene of the running search episode with a spot for each of
// its actions. A spot's touch records its object and asks the director for the reaction clip; the continue
// button appears once the scene's required objects (and those of the scenes it opens) are found, and leads
// back to the scene that opened this one, or out of the episode from the first scene.
class UIStoryObject : public UIStoryBaseObject {
public:
    using UpdateDelegate = std::function<void()>;
    using SUI::UpdateUI;

    // Hides only after this many frames, so the reaction clip's first picture has replaced the still.
    static constexpr int kHIDE_DELAY_FRAMES = 5;

    // The director, once the opening clip has ended: every scene of the episode and the one to show first.
    void PlayObject(std::vector<ObjectData> data, ObjectData firstData);
    // After a reaction or a way back: 0 keeps the scene shown, any other index shows that scene.
    void NextObject(int nextIndex);

    void Initialization() override;
    void Show() override;
    void Hide() override;
    void Reset() override;
    void OnEscapeEvent() override;
    void OnTouchContinue();

    // The redraw chain's steps.
    void UpdateUI();
    void UpdateRequiredNoti();
    void UpdateButton();

    // The scene that leads to the one with this index and that continue goes back to; none from the first
    // scene, which ends the episode.
    std::optional<ObjectData> FindParentObjectData(int index) const;

    // One touch at a time: from a touch that asks the director for something until the next redraw, the
    // other spots, continue and the way back do nothing.
    bool IsWaitAction() const { return m_IsWaitAction; }
    void SetWaitAction() { m_IsWaitAction = true; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryBaseObject::Describe(type);
        type.Field("m_ImageOfBG", &UIStoryObject::m_ImageOfBG);
        type.Field("m_TransOfObjectRoot", &UIStoryObject::m_TransOfObjectRoot);
        type.Field("m_ObjectOfContinueButton", &UIStoryObject::m_ObjectOfContinueButton);
        type.Field("m_ObjectOfRequiredNoti", &UIStoryObject::m_ObjectOfRequiredNoti);
        type.Field("m_TextOfRequiredCount", &UIStoryObject::m_TextOfRequiredCount);
        type.Field("m_TextOfMaximumCount", &UIStoryObject::m_TextOfMaximumCount);
        type.Field("m_RootOfPlaceLabels", &UIStoryObject::m_RootOfPlaceLabels);
        type.Action("OnTouchContinue", &UIStoryObject::OnTouchContinue);
        type.Action("OnEscapeEvent", &UIStoryObject::OnEscapeEvent);
    }

private:
    void RunUpdateDelegate();
    void DisposeSlots();
    void StopHide();
    engine::Routine HideLater();
    void FindLoopLinks();
    void FindLoopLinks(int index, std::vector<int>& path, std::set<int>& visited);
    ObjectData const* FindObjectData(int index) const;

    engine::Ref<engine::Image> m_ImageOfBG;
    engine::Ref<engine::Transform> m_TransOfObjectRoot;
    engine::Ref<engine::SceneObject> m_ObjectOfContinueButton;
    engine::Ref<engine::SceneObject> m_ObjectOfRequiredNoti;
    engine::Ref<engine::Label> m_TextOfRequiredCount;
    engine::Ref<engine::Label> m_TextOfMaximumCount;
    engine::Ref<engine::SceneObject> m_RootOfPlaceLabels;

    std::vector<ObjectData> m_ListOfObjectData;
    std::optional<ObjectData> m_CurrentObjectData;
    std::vector<ObjectPositionData> m_ListOfCurrentObjectPositionData;
    std::vector<engine::Ref<UIStoryObjectSlot>> m_ListOfStoryObjectSlot;
    std::vector<UpdateDelegate> m_UpdateDelegate;

    // Links (scene, scene it opens) that lead back to a scene on the way from the first scene; they never
    // make a parent, so continue always ends up at the first scene and out.
    std::set<std::pair<int, int>> m_SetOfLoopLink;
    bool m_IsWaitAction { false };
    engine::RoutineHandle m_HideRoutine;
};
