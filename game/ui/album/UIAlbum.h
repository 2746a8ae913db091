#pragma once

#include "game/ui/album/AlbumContent.h"
#include "game/ui/album/UIAlbumCutSceneSlot.h"
#include "game/ui/album/UIAlbumProfile.h"
#include "game/ui/album/UIAlbumTabSlot.h"

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <array>
#include <cstdint>
#include <vector>

// The album: one tab per character (the tab at position i stands for character i + 1). The player's tab
// shows the player layout; every other character's shows the character layout with the profile panel.
// Each layout lists the character's cut scenes as pooled slots; an open one replays its scene over the album.
class UIAlbum : public Varnock::SUI {
public:
    enum class kNOTIFY : std::int32_t { UpdateRedDot = 0, ENTER_SLOT = 1 };

    // Seconds of the scroll to a slot.
    static constexpr float kSLOT_MOVE_DURATION = 0.3f;
    static constexpr int kSLOT_POOL_COUNT = 6;
    static constexpr int kPLAYER_INDEX = 1;
    // The album opens on this character.
    static constexpr int kFIRST_CHAR_INDEX = 2;

    using SUI::UpdateUI;

    void Initialization() override;
    void OnEscapeEvent() override;
    void Notify(engine::EnumValue notice) override;
    void ReceiveObject(engine::EnumValue message, Varnock::SBehaviour* obj) override;

    // Bound to every tab's touch action.
    void OnValueChangedInTab(int charIndex);
    void UpdateUI();

    // The vertical normalised position that brings a slot at |slotY| below the content's top to the middle
    // of the view; 1 (the top) when the content does not scroll.
    static float ScrollTarget(float slotY, float viewHeight, float contentHeight);

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_ListOfTab", &UIAlbum::m_ListOfTab);
        type.Field("m_AlbumProfile", &UIAlbum::m_AlbumProfile);
        type.Field("m_ContentOfCharacter", &UIAlbum::m_ContentOfCharacter);
        type.Field("m_ContentOfPlayer", &UIAlbum::m_ContentOfPlayer);
        type.Action("OnValueChangedInTab", &UIAlbum::OnValueChangedInTab);
        type.Action("OnEscapeEvent", &UIAlbum::OnEscapeEvent);
    }

private:
    void InitTab();
    void UpdateContent(bool isPlayer);
    void UpdateProfileUI(bool isPlayer);
    void UpdateCutSceneSlot(bool isPlayer);
    void UpdateScrollRectPosition(UIAlbumCutSceneSlot& slot);
    void DisposeSlots();
    void KillScroll();
    AlbumContent& SelectedContent() { return m_CharIndex == kPLAYER_INDEX ? m_ContentOfPlayer : m_ContentOfCharacter; }

    std::vector<engine::Ref<UIAlbumTabSlot>> m_ListOfTab;
    engine::Ref<UIAlbumProfile> m_AlbumProfile;
    AlbumContent m_ContentOfCharacter;
    AlbumContent m_ContentOfPlayer;
    std::vector<engine::Ref<UIAlbumCutSceneSlot>> m_ListOfCutSceneSlot;
    int m_CharIndex { kFIRST_CHAR_INDEX };
    engine::SequencePtr m_RectPositionSeq;
};

constexpr auto EnumNameTable(UIAlbum::kNOTIFY)
{
    using E = UIAlbum::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>({ { E::UpdateRedDot, "UpdateRedDot" }, { E::ENTER_SLOT, "ENTER_SLOT" } });
}
