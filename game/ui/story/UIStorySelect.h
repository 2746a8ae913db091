#pragma once

#include "game/data/table/SelectData.h"
#include "game/ui/story/UIStoryBaseObject.h"
#include "game/ui/story/UIStorySelectSlot.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/media/VideoPlayer.h"
#include "engine/task/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"

#include <vector>

// The timed choice over a choice episode's looping clip: one button per choice row of the episode and,
// when the rows give a time, a gauge that runs down and then picks the time-out row (or any shown one).
class UIStorySelect : public UIStoryBaseObject {
public:
    // Pooled up front so the first choice does not build its buttons on the frame it opens.
    static constexpr int kSLOT_POOL_COUNT = 6;

    void Initialization() override;
    void DisposeObject() override;

    // Opens the choice of the group (the choice episode's INDEX).
    void PlaySelect(int groupCode);
    void SetTimerTimeScale(float timeScale);
    void UpdateLanguage();
    // The longest time of the group's rows; 0 waits for a touch.
    float GetTime() const;
    // The row the countdown takes: the first time-out row, shown or not, else any shown button.
    UIStorySelectSlot* GetRandomSelect() const;

    void Hide() override;
    void Reset() override;
    virtual void ActionSelect();
    void OnEscapeEvent() override;
    void OnTouchHomeButton();

    void SubscribeToVideoEvent() override;
    void UnsubscribeToVideoEvent() override;
    void OnPreStartHandler(engine::VideoPlayer& player);


    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryBaseObject::Describe(type);
        type.Field("m_TransOfSelectGrid", &UIStorySelect::m_TransOfSelectGrid);
        type.Field("m_ObjectOfTimer", &UIStorySelect::m_ObjectOfTimer);
        type.Field("m_RectTransformOfGuageFill", &UIStorySelect::m_RectTransformOfGuageFill);
        type.Field("m_ImageOfGuageFill", &UIStorySelect::m_ImageOfGuageFill);
        type.Field("m_GaugeBeginColor", &UIStorySelect::m_GaugeBeginColor);
        type.Field("m_GaugeBeginSize", &UIStorySelect::m_GaugeBeginSize);
        type.Field("m_GaugeEndColor", &UIStorySelect::m_GaugeEndColor);
        type.Field("m_GaugeEndSize", &UIStorySelect::m_GaugeEndSize);
        type.Action("OnTouchHomeButton", &UIStorySelect::OnTouchHomeButton);
    }

private:
    void SetTimer(float time);
    void KillTimer();
    void ResetGauge();
    void ClearSelect();
    engine::Routine LayoutSlots();

    engine::Ref<engine::Transform> m_TransOfSelectGrid;
    engine::Ref<engine::SceneObject> m_ObjectOfTimer;
    engine::Ref<engine::RectTransform> m_RectTransformOfGuageFill;
    engine::Ref<engine::Image> m_ImageOfGuageFill;
    engine::Color m_GaugeBeginColor { 1, 1, 1, 1 };
    engine::Vec2 m_GaugeBeginSize { 1200, 16 };
    engine::Color m_GaugeEndColor { 1, 0, 0, 1 };
    engine::Vec2 m_GaugeEndSize { 0, 16 };
    engine::SequencePtr m_SequenceTimeOut;
    std::vector<SelectData> m_ListOfSelectData;
    // Pooled buttons, handed back by ClearSelect; only ever held while shown under the grid.
    std::vector<engine::Ref<UIStorySelectSlot>> m_ListOfChapterSelectSlot;
    engine::RoutineHandle m_Layout;
};
