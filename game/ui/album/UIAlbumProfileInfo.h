/*
 * Declares a passive fact row that keeps no text of its own: the profile panel hands both strings
 * to UpdateUI, which writes them to the two labels registered by name in Describe.
 */
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"

#include <string>

// One fact row of a character's profile: its label and its value.
class UIAlbumProfileInfo : public engine::Component {
public:
    void UpdateUI(std::string const& key, std::string const& value);

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_TextOfKey", &UIAlbumProfileInfo::m_TextOfKey);
        type.Field("m_TextOfValue", &UIAlbumProfileInfo::m_TextOfValue);
    }

private:
    engine::Ref<engine::Label> m_TextOfKey;
    engine::Ref<engine::Label> m_TextOfValue;
};
