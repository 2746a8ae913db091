#pragma once

#include "game/data/table/AlbumData.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <string>
#include <vector>

// One cut scene of the album, pooled: picture, title, a few tilted frames behind it, a lock cover with the
// unlock hint while the player does not hold the scene's album item, and a mark while the scene is new.
// Touching an open scene replays it through the story director.
class UIAlbumCutSceneSlot : public Varnock::SBehaviour {
public:
    // Each tilted frame leans by an angle drawn from this range, in degrees either way.
    static constexpr float kMAX_ROTATION = 5.0f;

    void UpdateUI(AlbumData const& albumData);
    // Bound to the slot's button.
    void OnTouch();
    void UpdateRotation();
    // Back to its pool.
    void DisposeObject() override;

    AlbumData const& GetAlbumData() const { return m_AlbumData; }
    bool IsOpen() const { return m_IsOpen; }

    // The unlock hint: the row's hint text with the name of its first tagged character (none: empty).
    static std::string UnlockText(AlbumData const& albumData);

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_Image", &UIAlbumCutSceneSlot::m_Image);
        type.Field("m_TextOfTitle", &UIAlbumCutSceneSlot::m_TextOfTitle);
        type.Field("m_ObjectOfLock", &UIAlbumCutSceneSlot::m_ObjectOfLock);
        type.Field("m_TextOfLock", &UIAlbumCutSceneSlot::m_TextOfLock);
        type.Field("m_ArrayOfRoationBG", &UIAlbumCutSceneSlot::m_ArrayOfRoationBG);
        type.Field("m_ObjectOfRedDot", &UIAlbumCutSceneSlot::m_ObjectOfRedDot);
        type.Action("OnTouch", &UIAlbumCutSceneSlot::OnTouch);
    }

private:
    void UpdateRedDot();
    // After the scene's clips are at hand: replay it and take its new mark off, here and on the tabs.
    static void PlayStory(engine::Ref<UIAlbumCutSceneSlot> slot, AlbumData const& albumData);

    engine::Ref<engine::Image> m_Image;
    engine::Ref<engine::Label> m_TextOfTitle;
    engine::Ref<engine::SceneObject> m_ObjectOfLock;
    engine::Ref<engine::Label> m_TextOfLock;
    std::vector<engine::Ref<engine::Transform>> m_ArrayOfRoationBG;
    engine::Ref<engine::SceneObject> m_ObjectOfRedDot;
    AlbumData m_AlbumData;
    bool m_IsOpen { false };
};
