#pragma once

#include "game/ui/story/UIStoryBaseObject.h"

#include "framework/tween/TweenPreset.h"
#include "framework/ui/UIInstanceManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"

#include <functional>
#include <string_view>
#include <vector>

// The pause menu of a story. Opening it pauses the clip and freezes the options bar; it offers to go on,
// to leave for the chapter map or the lobby, and the settings on top of it. Closing it plays the clip
// again only when it was playing when the menu opened.
class UIStoryMenuPopup : public UIStoryBaseObject {
public:
    using Callback = std::function<void()>;

    void Initialization() override;
    void DisposeObject() override;
    void Reset() override;
    void Show() override;
    void Hide() override;

    // The one entry of the back key and of every home button during a story: opens or closes the menu,
    // or closes the settings opened over it first.
    void EscapeHotKeyAction();

    void OnTouchContinue();
    void OnTouchStage();
    void OnTouchLobby();
    void OnTouchSetting();
    void OnBack();
    void OnButtonMouseHover(bool isHover);

    // Opens the settings screen T as a child of the menu, drawn on the menu's layer.
    template<typename T>
    void OpenSetting(std::string_view path);

    // The settings opened over the menu go with it when it closes.
    void CloseSetting();

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryBaseObject::Describe(type);
        type.Field("m_TweenAnimations", &UIStoryMenuPopup::m_TweenAnimations);
        type.Field("m_TweenAlphas", &UIStoryMenuPopup::m_TweenAlphas);
        type.Action("OnTouchContinue", &UIStoryMenuPopup::OnTouchContinue);
        type.Action("OnTouchStage", &UIStoryMenuPopup::OnTouchStage);
        type.Action("OnTouchLobby", &UIStoryMenuPopup::OnTouchLobby);
        type.Action("OnTouchSetting", &UIStoryMenuPopup::OnTouchSetting);
        type.Action("OnBack", &UIStoryMenuPopup::OnBack);
    }

private:
    using Slide = Varnock::TweenPreset<engine::RectTransform, engine::Vec2>;
    using Fade = Varnock::TweenPreset<engine::CanvasGroup, float>;

    bool IsSettingOpen() const;
    // Between a close request and the end of the closing slide; requests meanwhile are ignored.
    bool IsClosing() const { return m_HideSequence != nullptr; }

    void ShowDirection();
    void HideDirection(Callback callback);
    void CloseAndResume();
    void PlaceAtBegin();
    void KillDirections();
    void UpdateTexts();
    static void SetLayerRecursively(engine::SceneObject& object, int layer);

    // End is the shown look.
    std::vector<Slide> m_TweenAnimations;
    std::vector<Fade> m_TweenAlphas;

    engine::SequencePtr m_ShowSequence;
    engine::SequencePtr m_HideSequence;
    engine::Ref<Varnock::SUI> m_SettingScreen;
};

template<typename T>
void UIStoryMenuPopup::OpenSetting(std::string_view path)
{
    if (IsSettingOpen())
        return;
    UIInstanceManager::Instance().Create<T>(path, &GetTransform(),
        [this](T* screen) {
            m_SettingScreen = engine::Ref<Varnock::SUI>(screen);
            SetLayerRecursively(screen->GetSceneObject(), GetSceneObject().Layer());
            // The screen order places screens among the canvas's own children; under the menu the settings
            // belong over its dim and panel, where they are drawn last and take the touches first.
            screen->GetTransform().SetAsLastSibling();
        },
        {});
}
