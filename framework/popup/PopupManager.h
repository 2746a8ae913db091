#pragma once

#include "framework/object/SingletonGameObject.h"
#include "framework/popup/UITitlePopup.h"

#include "engine/core/Object.h"
#include "game/constants/SharedEnums.h"

#include <functional>
#include <string>
#include <string_view>

// Fills the one shared message popup of the game: texts, one or two buttons with their looks, sounds and
// actions, and what the back key does.
class PopupManager : public Varnock::SingletonObject<PopupManager> {
public:
    using Callback = std::function<void()>;

    PopupManager() = default;

    virtual ~PopupManager() = default;
    virtual void Initialization(kTAG canvasTag, std::string_view popupPrefabPath, std::string confirmSFX, std::string cancelSFX, std::string showSFX);
    virtual void SetBtnText(int confirmTextCode, int cancelTextCode);
    int GetBtnConfirmTextCode() const { return m_BtnConfirmTextCode; }
    int GetBtnCancelTextCode() const { return m_BtnCencelTextCode; }

    // The shared popup, ready for a caller that fills it itself; null before Initialization.
    UITitlePopup* GetUIPopup();
    bool IsActivePopup() const;
    // Whether the shared popup exists yet (it is made by Initialization).
    bool HasUIPopup() const { return m_UIPopup.Get() != nullptr; }

    virtual void ShowLocalYesNoPopup(int localTextCode, int localTitleTextCode, bool isDontEscapeEvent, Callback confirmCallback, Callback cancelCallback);
    virtual void ShowLocalPopup(int localTextCode, int localTitleTextCode, bool isDontEscapeEvent, Callback confirmCallback);
    virtual void ShowLocalYesNoPopup(int localTextCode, bool isDontEscapeEvent, Callback confirmCallback, Callback cancelCallback);
    virtual void ShowLocalYesNoPopup(std::string const& text, bool isDontEscapeEvent, Callback confirmCallback, Callback cancelCallback);
    virtual void ShowPopup(int bundleTextCode, bool isDontEscapeEvent, Callback confirmCallback);
    virtual void ShowPopup(std::string const& text, bool isDontEscapeEvent, Callback confirmCallback);
    virtual void ShowYesNoPopup(int bundleTextCode, Callback confirmCallback, Callback cancelCallback);
    virtual void ShowYesNoPopup(std::string const& text, std::string const& titleText, Callback confirmCallback, Callback cancelCallback);
    virtual void ShowExitYesNoPopup(int bundleTextCode, Callback exitCallback, Callback cancelCallback);

private:
    // The steps every variant shares, around the texts each sets itself.
    UITitlePopup* Begin();
    void PlaceOne(UITitlePopup& popup, Callback confirmCallback);
    void PlaceTwo(UITitlePopup& popup, Callback confirmCallback, Callback cancelCallback);
    Callback Confirm(Callback callback) const;
    Callback Cancel(Callback callback) const;
    void Finish(UITitlePopup& popup, Callback escape);

    int m_BtnConfirmTextCode { 5300 };
    int m_BtnCencelTextCode { 5301 };
    std::string m_BtnConfirmSFX;
    std::string m_BtnCancelSFX;
    std::string m_ShowSFX;
    engine::Ref<engine::Transform> m_PopupParent;
    engine::Ref<UITitlePopup> m_UIPopup;
};
