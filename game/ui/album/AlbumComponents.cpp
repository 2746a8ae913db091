/*
 * Registers the album screen, its slots and its profile classes with the registry. Each string
 * equals its class name; templates find a type by that string, so renaming a class must not
 * silently change it.
 */
#include "game/ui/album/AlbumComponents.h"

#include "game/ui/album/UIAlbum.h"
#include "game/ui/album/UIAlbumCutSceneSlot.h"
#include "game/ui/album/UIAlbumProfile.h"
#include "game/ui/album/UIAlbumProfileInfo.h"
#include "game/ui/album/UIAlbumTabSlot.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterAlbumComponents(engine::ComponentRegistry& registry)
{
    registry.Register<UIAlbum>("UIAlbum");
    registry.Register<UIAlbumTabSlot>("UIAlbumTabSlot");
    registry.Register<UIAlbumCutSceneSlot>("UIAlbumCutSceneSlot");
    registry.Register<UIAlbumProfile>("UIAlbumProfile");
    registry.Register<UIAlbumProfileInfo>("UIAlbumProfileInfo");
}
