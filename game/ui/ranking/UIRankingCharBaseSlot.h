#pragma once

#include "game/data/table/RankingData.h"
#include "game/network/CharacterRankingData.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

// One character of the ranking: portrait, name, votes and the vote button. A character none of whose
// unlocking episodes is cleared shows "???", its "off" portrait and no vote button. The big slots (the
// first places) add a rank badge and frame, the small ones the place as text.
class UIRankingCharBaseSlot : public Varnock::SBehaviour {
public:
    static constexpr char const* kLOCKED_NAME = "???";

    void DisposeObject() override { }
    virtual void UpdateUI(CharacterRankingData const& data);
    virtual void UpdateMainImageUI();
    virtual void UpdateRankingUI() { }
    virtual void UpdateNameUI();
    virtual void UpdateVoteCountUI();
    // Bound to the vote button: opens the vote popup for this character.
    virtual void OnTouchVote();
    // Bound to the pointer entering (true) and leaving (false) the slot.
    virtual void OnPointer(bool isPointer);

    CharacterRankingData const& GetServerRankingData() const { return m_ServerRankingData; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_ImageOfMain", &UIRankingCharBaseSlot::m_ImageOfMain);
        type.Field("m_TextOfName", &UIRankingCharBaseSlot::m_TextOfName);
        type.Field("m_TextOfVoteCount", &UIRankingCharBaseSlot::m_TextOfVoteCount);
        type.Field("m_ObjectOfVoteButton", &UIRankingCharBaseSlot::m_ObjectOfVoteButton);
        type.Action("OnTouchVote", &UIRankingCharBaseSlot::OnTouchVote);
        type.Action("OnPointer", &UIRankingCharBaseSlot::OnPointer);
    }

protected:
    engine::Ref<engine::Image> m_ImageOfMain;
    engine::Ref<engine::Label> m_TextOfName;
    engine::Ref<engine::Label> m_TextOfVoteCount;
    engine::Ref<engine::SceneObject> m_ObjectOfVoteButton;
    CharacterRankingData m_ServerRankingData;
    RankingData m_RankingData;
    bool m_IsUnlock { false };
};

// The first places, pooled: with the rank badge and the rank frame.
class UIRankingCharBigSlot : public UIRankingCharBaseSlot {
public:
    void DisposeObject() override;
    void UpdateUI(CharacterRankingData const& data) override;
    void UpdateRankingUI() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIRankingCharBaseSlot::Describe(type);
        type.Field("m_ImageOfRanking", &UIRankingCharBigSlot::m_ImageOfRanking);
        type.Field("m_ImageOfFrame", &UIRankingCharBigSlot::m_ImageOfFrame);
    }

private:
    engine::Ref<engine::Image> m_ImageOfRanking;
    engine::Ref<engine::Image> m_ImageOfFrame;
};

// The other places, pooled: with the place as text.
class UIRankingCharSmallSlot : public UIRankingCharBaseSlot {
public:
    void DisposeObject() override;
    void UpdateRankingUI() override;

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIRankingCharBaseSlot::Describe(type);
        type.Field("m_TextOfRanking", &UIRankingCharSmallSlot::m_TextOfRanking);
    }

private:
    engine::Ref<engine::Label> m_TextOfRanking;
};
