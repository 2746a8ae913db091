#pragma once

#include "framework/object/SingletonGameObject.h"
#include "framework/popup/UITitlePopup.h"

#include "engine/core/Object.h"
#include "game/constants/FrameworkConstants.h"

#include <functional>
#include <optional>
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
    // One text of the popup: by local or bundle text code, or as given; None leaves it as it is.
    struct PopupText {
        enum class kSOURCE { None, Local, Bundle, Given };
        kSOURCE source { kSOURCE::None };
        int code { 0 };
        std::string text;
    };
    // What one show fills in; every variant is one of these.
    struct ShowRequest {
        PopupText main;
        PopupText title;
        std::optional<bool> isDontEscapeEvent; // absent: left as the popup has it
        Callback confirm;                      // the confirm button's action, its sound included
        std::optional<Callback> cancel;        // the cancel button's action; absent: the confirm button alone
        Callback escape;                       // what the back key does
    };

    static PopupText Local(int code) { return { PopupText::kSOURCE::Local, code, {} }; }
    static PopupText Bundle(int code) { return { PopupText::kSOURCE::Bundle, code, {} }; }
    static PopupText Given(std::string const& text) { return { PopupText::kSOURCE::Given, 0, text }; }

    // The body every variant shares: the show sound, the texts, the buttons, the back key, then the popup.
    void Show(ShowRequest request);
    static void SetText(UITitlePopup& popup, PopupText const& text, bool isTitle);
    UITitlePopup* Begin();
    Callback Confirm(Callback callback) const;
    Callback Cancel(Callback callback) const;

    int m_BtnConfirmTextCode { 5300 };
    int m_BtnCencelTextCode { 5301 };
    std::string m_BtnConfirmSFX;
    std::string m_BtnCancelSFX;
    std::string m_ShowSFX;
    engine::Ref<engine::Transform> m_PopupParent;
    engine::Ref<UITitlePopup> m_UIPopup;
};
