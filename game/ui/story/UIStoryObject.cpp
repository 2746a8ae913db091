/*
 * Runs the search screen from the scene list given to PlayObject. One current scene is kept, and
 * PlayObject and NextObject both finish by running a fixed chain that rebuilds the spots, the
 * required counter and the continue button, then shows the screen. A touch raises the wait flag
 * and the rebuild lowers it, so input stays blocked until the next redraw. Ways back are looked up
 * in the scene links, leaving out those that FindLoopLinks marked when the list arrived.
 * Initialization has to run before PlayObject, since an empty chain draws nothing.
 */
#include "game/ui/story/UIStoryObject.h"

#include "game/constants/Constants.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/manager/StoryManager.h"
#include "game/manager/TableManager.h"
#include "game/ui/story/UIStoryMenuPopup.h"
#include "game/ui/story/UIStoryObjectSlot.h"

#include "framework/manager/GameManager.h"
#include "framework/objectpool/PoolManager.h"
#include "framework/sound/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

void UIStoryObject::Initialization()
{
    UIStoryBaseObject::Initialization();
    auto& pool = Varnock::PoolManager::Instance();
    if (!pool.HasKey<UIStoryObjectSlot>())
        pool.Create<UIStoryObjectSlot>(std::string(Constants::kPREFAB_STORY_UI_STORY_OBJECT_SLOT), 1);
    // The order matters: UpdateUI drops the old spots and the wait flag first, and Show comes last
    // so that the screen appears already drawn.
    m_UpdateDelegate = {
        [this] { UpdateUI(); },
        [this] { UpdateRequiredNoti(); },
        [this] { UpdateButton(); },
        [this] { Show(); },
    };
}

void UIStoryObject::PlayObject(std::vector<ObjectData> data, ObjectData firstData)
{
    m_ListOfObjectData = std::move(data);
    m_CurrentObjectData = std::move(firstData);
    // Comes before the redraw, because each spot asks StoryDataManager whether its object was
    // found when it picks its dot.
    StoryDataManager::Instance().ClearSearchObject();
    // Needs both members above: the walk starts at the current scene and looks its targets up in
    // the list.
    FindLoopLinks();
    RunUpdateDelegate();
}

void UIStoryObject::NextObject(int nextIndex)
{
    // With 0 the chain below still runs, which refreshes the dots and the counter and releases the
    // wait flag.
    if (nextIndex != 0) {
        if (ObjectData const* next = FindObjectData(nextIndex))
            m_CurrentObjectData = *next;
        else if (m_CurrentObjectData)
            // A close-up or move into a scene the episode does not have: the player stays where the spot
            // was, with it marked found, instead of facing an empty picture with no way on.
            engine::Log::Warning("Search scene ", nextIndex, " is not part of the episode; staying on scene ", m_CurrentObjectData->INDEX);
    }
    if (!m_CurrentObjectData)
        return;
    RunUpdateDelegate();
}

void UIStoryObject::RunUpdateDelegate()
{
    // A copy: a step may show or hide screens that call back into this one.
    auto const chain = m_UpdateDelegate;
    for (auto const& step : chain)
        if (step)
            step();
}

// The pointer leads into m_ListOfObjectData, so it holds only until that list is replaced or
// cleared. If two scenes share an index, the first one is returned.
ObjectData const* UIStoryObject::FindObjectData(int index) const
{
    auto const it = std::ranges::find(m_ListOfObjectData, index, &ObjectData::INDEX);
    return it == m_ListOfObjectData.end() ? nullptr : &*it;
}

// ---- the redraw chain ----

void UIStoryObject::UpdateUI()
{
    // The old spots go back first, so the pool can hand the same ones out again for the new scene.
    DisposeSlots();
    m_ListOfCurrentObjectPositionData.clear();
    // Lowered before the early return below, so a redraw without a scene does not leave the screen
    // locked.
    m_IsWaitAction = false;
    if (!m_CurrentObjectData) {
        if (engine::SceneObject* labels = m_RootOfPlaceLabels.Get())
            labels->SetActive(false);
        return;
    }
    ObjectData const& scene = *m_CurrentObjectData;
    if (engine::Image* picture = m_ImageOfBG.Get())
        SpriteManager::Instance().UpdateObjectImage(*picture, scene.IMAGE_NAME, false);
    m_ListOfCurrentObjectPositionData = TableManager::Instance().GetObjectPositionData(scene.INDEX);
    auto& pool = Varnock::PoolManager::Instance();
    for (ObjectPositionData const& position : m_ListOfCurrentObjectPositionData) {
        UIStoryObjectSlot* slot = pool.Pop<UIStoryObjectSlot>(m_TransOfObjectRoot.Get());
        if (!slot) {
            engine::Log::Warning("The search spot template made nothing; scene ", scene.INDEX, " is shown without spot ", position.INDEX);
            continue;
        }
        slot->SetOwner(this);
        slot->UpdatePositionData(position, scene.GetNextActionData(position.INDEX));
        m_ListOfStoryObjectSlot.emplace_back(slot);
    }
    if (engine::SceneObject* labels = m_RootOfPlaceLabels.Get())
        labels->SetActive(scene.IS_PLACE_LABELS);
}

void UIStoryObject::UpdateRequiredNoti()
{
    engine::SceneObject* noti = m_ObjectOfRequiredNoti.Get();
    if (!noti)
        return;
    int const total = m_CurrentObjectData ? m_CurrentObjectData->GetRequiredSearchCount() : 0;
    // Zero covers both a missing scene and a scene with nothing required, so the dereference
    // further down is reached only with a scene present.
    if (total == 0) {
        noti->SetActive(false);
        return;
    }
    noti->SetActive(true);
    if (engine::Label* found = m_TextOfRequiredCount.Get())
        found->SetText(std::to_string(m_CurrentObjectData->GetClearRequiredSearchCount()));
    if (engine::Label* maximum = m_TextOfMaximumCount.Get())
        maximum->SetText(std::to_string(total));
}

void UIStoryObject::UpdateButton()
{
    engine::SceneObject* button = m_ObjectOfContinueButton.Get();
    if (!button)
        return;
    if (!m_CurrentObjectData) {
        button->SetActive(false);
        return;
    }
    int const episode = StoryDataManager::Instance().CurrentData()->INDEX;
    // An episode already cleared offers continue from the start; otherwise the scene's required
    // search must be complete.
    button->SetActive(DataManager::Instance().IsClearEpisodeData(episode) || m_CurrentObjectData->IsClearRequiredSearch());
}

// ---- touches ----

void UIStoryObject::OnTouchContinue()
{
    if (m_IsWaitAction || !m_CurrentObjectData)
        return;
    Varnock::SoundManager::Instance().PlayEffect(kSFX::GENERAL_BT, 1);
    // Raised before the director is called, because a request without a clip can redraw at once
    // and lower the flag again. Raised afterwards, it would stay up and block the screen.
    m_IsWaitAction = true;
    if (std::optional<ObjectData> const parent = FindParentObjectData(m_CurrentObjectData->INDEX)) {
        StoryManager::Instance().NextObjectPrepare({}, parent->INDEX);
        return;
    }
    // No parent means this is where the way back ends, so continue finishes the episode.
    StoryDataManager::Instance().GetStoryFinishStrategy().FinishVideo();
}

void UIStoryObject::OnEscapeEvent()
{
    if (m_IsWaitAction || !m_CurrentObjectData)
        return;
    if (std::optional<ObjectData> const parent = FindParentObjectData(m_CurrentObjectData->INDEX)) {
        // Raised only on the branch that asks for another scene. The menu branch requests no
        // redraw, so a flag raised there would keep the spots and continue blocked.
        m_IsWaitAction = true;
        StoryManager::Instance().NextObjectPrepare({}, parent->INDEX);
    } else if (auto* menu = StoryManager::Instance().GetStoryObject<UIStoryMenuPopup>()) {
        menu->EscapeHotKeyAction();
    }
}

// ---- the way back ----

std::optional<ObjectData> UIStoryObject::FindParentObjectData(int index) const
{
    for (ObjectData const& scene : m_ListOfObjectData)
        if (scene.IsContainNextActionData(index) && !m_SetOfLoopLink.contains({ scene.INDEX, index }))
            return scene;
    return std::nullopt;
}

// Starts from the current scene so that loops are judged by the player's way in; the visited set
// is shared by all the walks, so the later ones only cover scenes not reached yet.
void UIStoryObject::FindLoopLinks()
{
    m_SetOfLoopLink.clear();
    std::vector<int> path;
    std::set<int> visited;
    if (m_CurrentObjectData)
        FindLoopLinks(m_CurrentObjectData->INDEX, path, visited);
    // Scenes the first one does not lead to still must not lead each other round in circles.
    for (ObjectData const& scene : m_ListOfObjectData)
        FindLoopLinks(scene.INDEX, path, visited);
}

// A depth-first walk in which path holds the scenes from the start down to this one, and visited
// holds every index ever entered. A link to a scene on path closes a circle and is marked, a link
// to itself included.
void UIStoryObject::FindLoopLinks(int index, std::vector<int>& path, std::set<int>& visited)
{
    if (!visited.insert(index).second)
        return;
    ObjectData const* scene = FindObjectData(index);
    if (!scene)
        return;
    path.push_back(index);
    for (NextActionData const& action : scene->NEXT) {
        int const next = action.NEXT_INDEX;
        // An action's index need not name a scene of the list; such a target cannot form a loop.
        if (!FindObjectData(next))
            continue;
        if (std::ranges::find(path, next) != path.end())
            m_SetOfLoopLink.emplace(index, next);
        else
            FindLoopLinks(next, path, visited);
    }
    // Leaves only the ancestors on path. With links 1 to 2, 1 to 3 and 3 to 2, scene 2 is gone
    // from it when 3 is walked, so 3 to 2 is not taken for a loop.
    path.pop_back();
}

// ---- showing and hiding ----

void UIStoryObject::Show()
{
    // A delayed hide still counting down would otherwise blank the screen just after it was shown.
    StopHide();
    Varnock::SoundManager::Instance().CheckPlayBGM(kBGM::OBJECT);
    UIStoryBaseObject::Show();
}

void UIStoryObject::Hide()
{
    // Outside a search (creation, reset) there is no clip to wait for.
    if (!m_CurrentObjectData || !GetSceneObject().ActiveInHierarchy()) {
        StopHide();
        UIStoryBaseObject::Hide();
        return;
    }
    // A second call during the wait keeps the running countdown instead of starting it over.
    if (!m_HideRoutine.IsRunning())
        m_HideRoutine = StartRoutine(HideLater());
}

engine::Routine UIStoryObject::HideLater()
{
    co_await engine::WaitFrames { kHIDE_DELAY_FRAMES };
    // Calls the base directly, since this class's own Hide would look at the routine again instead
    // of hiding.
    UIStoryBaseObject::Hide();
}

void UIStoryObject::StopHide()
{
    if (m_HideRoutine.IsRunning())
        StopRoutine(m_HideRoutine);
    m_HideRoutine = {};
}

void UIStoryObject::DisposeSlots()
{
    Varnock::GameManager::DisposeObjectList(&m_ListOfStoryObjectSlot);
}

// Clears the episode's state but keeps the redraw chain, so PlayObject can follow without another
// Initialization.
void UIStoryObject::Reset()
{
    DisposeSlots();
    m_ListOfObjectData.clear();
    m_ListOfCurrentObjectPositionData.clear();
    m_CurrentObjectData.reset();
    m_SetOfLoopLink.clear();
    m_IsWaitAction = false;
    StopHide();
    UIStoryBaseObject::Reset();
}
