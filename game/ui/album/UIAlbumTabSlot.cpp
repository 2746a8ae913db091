/*
 * Shows one character tab and reports when it is turned on. UpdateUI stores the character index,
 * which the mark, the icon choice and the touch action read afterwards.
 */
#include "game/ui/album/UIAlbumTabSlot.h"

#include "game/constants/SharedEnums.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/TableManager.h"

#include "framework/sound/SoundManager.h"

void UIAlbumTabSlot::UpdateUI(int characterIndex)
{
    m_Index = characterIndex;
    if (engine::Image* image = m_Image.Get())
        SpriteManager::Instance().UpateAlbumTabIcon(*image, m_Index, false);
    UpdateRedDot();
}

void UIAlbumTabSlot::UpdateRedDot()
{
    if (engine::SceneObject* dot = m_ObjectOfRedDot.Get())
        dot->SetActive(TableManager::Instance().IsNewAlbumCutSceneByCharacter(m_Index));
}

void UIAlbumTabSlot::OnValueChanged(bool isChanged)
{
    if (m_Index == kPLAYER_INDEX)
        if (engine::Image* image = m_Image.Get())
            SpriteManager::Instance().UpateAlbumTabIcon(*image, m_Index, isChanged);
    // Turning the tab off ends here, after the player's icon has changed back, so sound and action
    // belong to turning on alone.
    if (!isChanged)
        return;
    Varnock::SoundManager::Instance().PlayEffect(kSFX::TAB_CHANGE, 1);
    engine::ActionArgument index;
    index.kind = engine::ActionArgument::kKIND::Int;
    index.intValue = m_Index;
    m_TouchAction.Invoke(index);
}
