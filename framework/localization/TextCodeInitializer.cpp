/*
 * Puts a table text into a label once, when the component wakes, and then switches itself off. A
 * label assigned beforehand is kept; otherwise one on the same object is used, and without either
 * nothing is written.
 */
#include "framework/localization/TextCodeInitializer.h"

#include "framework/text/TextManager.h"

#include "engine/core/SceneObject.h"

namespace Varnock {

void TextCodeInitializer::Awake()
{
    if (!m_Text)
        if (auto* label = GetSceneObject().GetComponent<engine::Label>())
            m_Text = engine::Ref<engine::Label>(label);
    UpdateText();
    DisposeObject();
}

void TextCodeInitializer::UpdateText()
{
    engine::Label* label = m_Text.Get();
    if (!label)
        return;
    switch (m_Type) {
    case kTYPE::Bundle:
        label->SetText(TextManager::Instance().GetBundleText(m_TextCode));
        break;
    case kTYPE::Local:
        label->SetText(TextManager::Instance().GetLocalText(m_TextCode));
        break;
    }
}

}
