/*
 * Dims or lightens the picture by setting the alpha of two cover images. Initialization looks up
 * the covers still missing, then applies the stored setting through UpdateBrightness.
 */
#include "game/generic/BrightnessManager.h"

#include "framework/util/UtilManager.h"
#include "game/manager/DataManager.h"

#include <algorithm>

namespace {

void SetAlpha(engine::RawImage* image, float alpha)
{
    if (!image)
        return;
    engine::Color color = image->Color();
    // Below zero the cover shows nothing; the renderer gets no negative alpha.
    color.a = std::max(alpha, 0.0f);
    image->SetColor(color);
}

}

void BrightnessManager::Initialization()
{
    if (!m_ImageOfWhite)
        m_ImageOfWhite = engine::Ref<engine::RawImage>(Varnock::UtilManager::FindObject<engine::RawImage>(m_TagOfWhiteCover));
    if (!m_ImageOfBlack)
        m_ImageOfBlack = engine::Ref<engine::RawImage>(Varnock::UtilManager::FindObject<engine::RawImage>(m_TagOfBlackCover));
    UpdateBrightness(DataManager::Instance().GetSettingData().BRIGHTNESS);
}

void BrightnessManager::UpdateBrightness(float s)
{
    s = std::clamp(s, 0.0f, 2.0f);
    // At 0 black is 0.78; at 1 it is 0.26; at 1.5 both are about 0; at 2 white is 0.26.
    SetAlpha(m_ImageOfBlack.Get(), 0.78f - 0.52f * s);
    SetAlpha(m_ImageOfWhite.Get(), 0.26f - 0.52f * (2 - s));
}
