/*
 * Places one spot from its position data, draws its dot by whether its object was found, and turns
 * a touch into a search record and a request to the director. UpdatePositionData stores both
 * pieces of data before anything is drawn, because the drawing steps read them from the members. A
 * touch locks the spot until DisposeObject returns it to the pool, while the owner's wait flag
 * holds off the other spots.
 */
#include "game/ui/story/UIStoryObjectSlot.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/ui/story/UIStoryObject.h"

#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <cmath>

void UIStoryObjectSlot::UpdatePositionData(ObjectPositionData const& data, std::optional<NextActionData> const& nextActionData)
{
    m_PositionData = data;
    m_NextActionData = nextActionData;
    UpdateRectPosition();
    UpdateDotImage();
    Show();
}

void UIStoryObjectSlot::UpdateRectPosition()
{
    // Called before any data was given, the spot and its dot fall back to the origin.
    if (!m_PositionData)
        m_PositionData = ObjectPositionData(0, 0, 0, 0, 0, 0);
    if (engine::RectTransform* rect = CacheRectTransform())
        rect->SetAnchoredPosition({ m_PositionData->X, m_PositionData->Y });
    if (engine::RectTransform* dot = m_RedDotRoot.Get())
        dot->SetAnchoredPosition({ m_PositionData->DX, m_PositionData->DY });
}

// A spot without an action counts as not found.
bool UIStoryObjectSlot::IsFound() const
{
    return m_NextActionData && StoryDataManager::Instance().IsSearchObject(m_NextActionData->NEXT_INDEX);
}

void UIStoryObjectSlot::UpdateDotImage()
{
    if (!m_NextActionData)
        return;
    bool const found = IsFound();
    if (engine::Image* dot = m_ImageOfDot.Get())
        SpriteManager::Instance().UpdateImage(*dot, kSPRITE::Common32, found ? kSPRITE_DOT_DONE : kSPRITE_DOT, false);
    for (auto const& ref : m_TweenAnimations) {
        engine::TweenAnimation* animation = ref.Get();
        if (!animation)
            continue;
        // Back to the resting look first: a pooled spot may come back mid-pulse from its last scene.
        animation->DORewind();
        animation->DOKill();
        // A found dot is left stopped: its loop setting changes, but it is not played again.
        if (found) {
            animation->SetLoops(kLOOP_BREAK, engine::LoopType::Restart);
            continue;
        }
        animation->SetLoops(kLOOP_START, engine::LoopType::Yoyo);
        animation->DOPlay();
    }
    if (engine::SceneObject* glow = m_RedDotEffectRoot.Get())
        glow->SetActive(!found);
}

void UIStoryObjectSlot::OnTouch()
{
    // Blocks a second touch even when no owner is set to keep a wait flag.
    if (m_IsTouch)
        return;
    UIStoryObject* owner = m_Owner.Get();
    if (owner && owner->IsWaitAction())
        return;
    m_IsTouch = true;
    Varnock::SoundManager::Instance().PlayEffect(kSFX::GENERAL_BT, 1);

    // A local copy, because the redraw that the last call may cause can refill this spot's
    // members. Without an action, the default one is used.
    NextActionData const action = m_NextActionData.value_or(NextActionData {});
    StoryDataManager::Instance().AddSearchObject(action.NEXT_INDEX);
    StoryManager& director = StoryManager::Instance();
    // Achievements are checked only when SetObjectFind returns true.
    if (DataManager::Instance().SetObjectFind(action.NEXT_INDEX))
        director.Services().CheckAchievements({ IStoryServices::kCONDITION::ObjectAllFind });

    int nextIndex = 0;
    // Plain searches keep the 0 that means stay, while zoom and move pass their target on: index
    // 12 is sent as 0 for SEARCH and as 12 for MOVE. Other types return before the wait flag is
    // raised, so the rest of the screen stays usable.
    switch (action.TYPE) {
    case NextActionData::kTYPE::SEARCH:
    case NextActionData::kTYPE::REQUIRED_SEARCH:
        break;
    case NextActionData::kTYPE::ZOOM:
    case NextActionData::kTYPE::MOVE:
        nextIndex = action.NEXT_INDEX;
        break;
    default:
        return;
    }
    // Must precede the director call, since an immediate redraw lowers the flag.
    if (owner)
        owner->SetWaitAction();
    // Last: without a clip the scene is redrawn at once, which hands this spot back to the pool.
    director.NextObjectPrepare(action.VIDEO_FILE, nextIndex);
}

void UIStoryObjectSlot::PlaySFX(bool isPointer)
{
    if (isPointer)
        Varnock::SoundManager::Instance().PlayEffect(kSFX::MOUSEOVER, 1);
}

void UIStoryObjectSlot::OnPointerEnter(engine::PointerEventData&)
{
    PlaySFX(true);
}

void UIStoryObjectSlot::SetOwner(UIStoryObject* owner)
{
    m_Owner = engine::Ref<UIStoryObject>(owner);
}

void UIStoryObjectSlot::DisposeObject()
{
    // The touch lock and the owner are dropped before the push, or the next user of this pooled
    // spot would inherit them and find it dead to touches.
    m_IsTouch = false;
    m_Owner.Reset();
    auto& pool = Varnock::PoolManager::Instance();
    if (!pool.HasKey<UIStoryObjectSlot>())
        pool.Create<UIStoryObjectSlot>(std::string(Constants::kPREFAB_STORY_UI_STORY_OBJECT_SLOT), 1);
    pool.Push<UIStoryObjectSlot>(this);
}

engine::Vec2 UIStoryObjectSlot::RectPos() const
{
    engine::RectTransform const* rect = CacheRectTransform();
    return rect ? rect->AnchoredPosition() : engine::Vec2 {};
}

engine::Vec2 UIStoryObjectSlot::RectDotPos() const
{
    engine::RectTransform const* dot = m_RedDotRoot.Get();
    return dot ? dot->AnchoredPosition() : engine::Vec2 {};
}

int UIStoryObjectSlot::DotDirection() const
{
    engine::RectTransform const* dot = m_RedDotRoot.Get();
    return GetDotDirection(dot ? dot->LocalRotation() : 0.0f);
}

// Brings the angle into [0, 360) and divides by 90, dropping the fraction. For -90, fmod keeps
// -90, adding 360 gives 270, and the result is 3; for 450 the remainder is 90 and the result is 1.
int UIStoryObjectSlot::GetDotDirection(float degrees)
{
    float angle = std::fmod(degrees, 360.0f);
    if (angle < 0)
        angle += 360.0f;
    // fmod of a tiny negative angle plus 360 rounds to exactly 360 in float.
    if (angle >= 360.0f)
        angle = 0;
    return static_cast<int>(angle / 90.0f);
}
