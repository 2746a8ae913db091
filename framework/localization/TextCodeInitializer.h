#pragma once

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"

#include <cstdint>

namespace Varnock {

// Fills its label with a text of the tables by index when the label is made, and again on a language change.
class TextCodeInitializer : public SBehaviour {
public:
    enum class kTYPE : int { Local = 0, Bundle = 1 };

    engine::Ref<engine::Label> m_Text;
    std::int32_t m_TextCode { 0 };
    kTYPE m_Type { kTYPE::Bundle };

    void UpdateText();
    // Only switches the component off: the text stays, and UpdateText still works afterwards.
    void DisposeObject() override { SetEnabled(false); }
    void Awake() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Text", &TextCodeInitializer::m_Text);
        type.Field("m_TextCode", &TextCodeInitializer::m_TextCode);
        type.Field("m_Type", &TextCodeInitializer::m_Type);
    }
};

constexpr auto EnumNameTable(TextCodeInitializer::kTYPE)
{
    using E = TextCodeInitializer::kTYPE;
    return std::to_array<engine::EnumEntry<E>>({ { E::Local, "Local" }, { E::Bundle, "Bundle" } });
}

}
