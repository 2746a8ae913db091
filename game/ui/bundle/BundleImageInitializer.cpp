/*
 * Sets the configured sprite in Awake, then disables the component, its work being done.
 */
#include "game/ui/bundle/BundleImageInitializer.h"

#include "game/manager/SpriteManager.h"

void BundleImageInitializer::Awake()
{
    if (auto* image = m_Image.Get())
        SpriteManager::Instance().UpdateImage(*image, m_SpriteAtlas, m_SpriteName, false);
    SetEnabled(false);
}
