/*
 * Reads toast texts straight from the children of the toast canvas, so the answer reflects the
 * scene at the moment of the call. With no canvas the list is empty, and IsToastShown is then
 * false.
 */
#pragma once

#include "framework/toast/UIToast.h"
#include "framework/toast/UIToastCanvas.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

// The texts of the toasts showing now, in the order they stand on the toast canvas.
inline std::vector<std::string> ShownToasts()
{
    std::vector<std::string> shown;
    UIToastCanvas* canvas = UIToastCanvas::Instance();
    if (!canvas)
        return shown;
    auto& toasts = canvas->CacheTransform();
    // Children without a toast component, and toasts inactive in the hierarchy, are skipped.
    for (int i = 0; i < toasts.ChildCount(); ++i)
        if (auto* toast = toasts.GetChild(i)->GetSceneObject().GetComponent<Varnock::UIToast>())
            if (toast->GetSceneObject().ActiveInHierarchy())
                shown.push_back(toast->m_Text->Text());
    return shown;
}

inline bool IsToastShown(std::string const& text)
{
    auto const shown = ShownToasts();
    // The whole text must match; part of a toast's text is not enough.
    return std::ranges::find(shown, text) != shown.end();
}

}
