/*
 * Writes a fact row's two texts, passing over a label whose reference is empty.
 */
#include "game/ui/album/UIAlbumProfileInfo.h"

void UIAlbumProfileInfo::UpdateUI(std::string const& key, std::string const& value)
{
    if (engine::Label* label = m_TextOfKey.Get())
        label->SetText(key);
    if (engine::Label* label = m_TextOfValue.Get())
        label->SetText(value);
}
