/*
 * Fills a pooled row from two sources: the table gives the texts, the reward and the icon's name,
 * while the save decides the cleared look and the date. Since a slot is reused for other
 * achievements, whatever depends on the cleared state is set both ways on each update and never
 * left as it was.
 */
#include "game/ui/achievement/UIRewardSlot.h"

#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"

#include "framework/extension/TimeExtension.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/text/TextManager.h"

#include <cstdio>

std::string UIRewardSlot::ClearDateText(std::int64_t milliseconds)
{
    Varnock::DateTime const local = Varnock::TimeExtension::ParseToLocalTime(milliseconds);
    char text[32];
    // Padded with zeros, so month 3 and day 5 read "03/05".
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", local.year, local.month, local.day);
    return text;
}

void UIRewardSlot::UpdateUI(AchieveData const* data)
{
    // A null row leaves the old content in place and does not show the slot.
    if (!data)
        return;
    auto& save = DataManager::Instance();
    bool const cleared = save.IsAchievement(data->INDEX);
    if (engine::Image* icon = m_ImageOfIcon.Get())
        SpriteManager::Instance().UpdateAchievementIcon(*icon, data->IMAGE_NAME, cleared);
    auto const& texts = Varnock::TextManager::Instance();
    if (engine::Label* name = m_TextOfName.Get())
        name->SetText(texts.GetBundleText(data->TITLE_INDEX));
    if (engine::Label* desc = m_TextOfDesc.Get())
        desc->SetText(texts.GetBundleText(data->DESC_INDEX));
    if (engine::Label* qty = m_TextOfRewardQty.Get())
        qty->SetText(std::to_string(data->REWARD));
    if (engine::SceneObject* root = m_RootOfUnClear.Get())
        root->SetActive(!cleared);
    for (auto const& ref : m_ArrayOfClearObject)
        if (engine::SceneObject* object = ref.Get())
            object->SetActive(cleared);
    // A pooled row may still carry the date of the row it showed before.
    if (engine::Label* date = m_TextOfClearDate.Get())
        date->SetText(cleared ? ClearDateText(save.GetAchievementClearDT(data->INDEX)) : std::string());
    // Comes last, so the slot appears with its new content already in place.
    Show();
}

void UIRewardSlot::DisposeObject()
{
    Varnock::PoolManager::Instance().Push<UIRewardSlot>(this);
}
