/*
 * Turns a request for a message into a toast: each call pops a pooled copy under this canvas's
 * transform and passes the text on, after a lookup when the caller gives a code. Callers reach the
 * canvas through a cached reference that initialization fills, or that the first lookup fills from
 * the scene if it comes earlier.
 */
#include "framework/toast/UIToastCanvas.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/text/TextManager.h"
#include "framework/toast/UIToast.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace {

engine::Ref<UIToastCanvas> s_Instance;

}

UIToastCanvas* UIToastCanvas::Instance()
{
    if (UIToastCanvas* cached = s_Instance.Get())
        return cached;
    UIToastCanvas* found = engine::Runtime::Current().GetScene().FindObjectOfType<UIToastCanvas>(true);
    // A failed search stores null, so the next call searches the scene again.
    s_Instance = engine::Ref<UIToastCanvas>(found);
    return found;
}

void UIToastCanvas::ShowToast(int toastTextCode, bool isLocalText)
{
    auto const& texts = Varnock::TextManager::Instance();
    ShowToast(isLocalText ? texts.GetLocalText(toastTextCode) : texts.GetBundleText(toastTextCode));
}

void UIToastCanvas::ShowToast(std::string const& toastMessage)
{
    // When the pool gives no toast, the message is dropped without an error.
    if (auto* toast = Varnock::PoolManager::Instance().Pop<Varnock::UIToast>(&CacheTransform()))
        toast->Show(toastMessage);
}

void UIToastCanvas::ShowToast(float duration, std::string const& toastMessage)
{
    if (auto* toast = Varnock::PoolManager::Instance().Pop<Varnock::UIToast>(&CacheTransform()))
        toast->Show(duration, toastMessage);
}

void UIToastCanvas::Initialization()
{
    SUI::Initialization();
    UpdateUI(false, false);
    // The latest canvas to initialize replaces whatever an earlier search had cached.
    s_Instance = engine::Ref<UIToastCanvas>(this);
}

void UIToastCanvas::Start()
{
    Initialization();
}
