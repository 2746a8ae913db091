/*
 * Maps each screen type to a reference to its instance and does the work that needs no template
 * type: placing, lookup, closing and the back key. Create loads a screen through LoadAndPlace,
 * registers it and only then initialises it, so the screen already counts as created while its
 * Initialization runs, as UIOrderManager::RegisterSUI requires. References can go empty, so an
 * entry alone does not prove a live screen.
 */
#include "framework/ui/UIInstanceManager.h"

#include "framework/ui/CanvasManager.h"
#include "framework/ui/UIOrderManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

void UIInstanceManager::Initialization(kTAG defaultCanvas, std::vector<kTAG> escapeCanvasTags)
{
    m_DefaultCanvasTag = defaultCanvas;
    m_EscapeEventCanvasTags = std::move(escapeCanvasTags);
}

engine::Transform* UIInstanceManager::GetCanvasTransform(kTAG canvasTag) const
{
    engine::Canvas* canvas = Varnock::CanvasManager::Instance().GetCanvas(canvasTag);
    return canvas ? &canvas->GetTransform() : nullptr;
}

engine::SceneObject* UIInstanceManager::LoadAndPlace(std::string_view path, engine::Transform* parent)
{
    // Without a parent the default canvas is only a first home; Instantiate then moves the screen
    // to the canvas its layer names, if there is one.
    engine::Transform* under = parent ? parent : GetCanvasTransform(m_DefaultCanvasTag);
    return engine::Runtime::Current().GetResources().Instantiate(path, under);
}

UIInstanceManager::SUI* UIInstanceManager::Find(std::type_index type) const
{
    auto it = m_DictOfSUI.find(type);
    return it == m_DictOfSUI.end() ? nullptr : it->second.Get();
}

bool UIInstanceManager::IsCreated(std::type_index type) const
{
    auto it = m_DictOfSUI.find(type);
    // An entry whose screen is gone must not count as created, or that type could not be created
    // again.
    return it != m_DictOfSUI.end() && it->second;
}

void UIInstanceManager::Destroy(std::type_index type)
{
    auto it = m_DictOfSUI.find(type);
    if (it == m_DictOfSUI.end())
        return;
    engine::Ref<SUI> screen = it->second;
    // Leaves the registry before disposal, so a dispose callback already sees the type as not
    // created and may create it anew.
    m_DictOfSUI.erase(it);
    if (!screen)
        return;
    screen->DisposeObject();
    // Disposal may itself have removed the screen, so the reference is asked again.
    if (SUI* alive = screen.Get()) {
        // Destruction is deferred; detaching takes the screen off its canvas at once.
        alive->CacheTransform().SetParent(nullptr, true);
        alive->GetSceneObject().GetScene().Destroy(alive->GetSceneObject());
    }
    engine::Runtime::Current().GetResources().UnloadUnusedAssets();
}

void UIInstanceManager::DestroyAll(std::function<void()> callback)
{
    // A dispose callback may show, hide or even close other screens: walk a copy, and skip what is gone.
    // Destruction is deferred, so a screen another callback touches is still there until the frame ends.
    std::vector<engine::Ref<SUI>> screens;
    screens.reserve(m_DictOfSUI.size());
    for (auto const& [type, screen] : m_DictOfSUI)
        screens.push_back(screen);
    for (auto const& screen : screens) {
        // A screen that an earlier callback closed is already pending and must not be disposed
        // twice.
        if (!screen || screen->GetSceneObject().IsDestroyPending())
            continue;
        screen->DisposeObject();
        if (SUI* alive = screen.Get())
            alive->GetSceneObject().GetScene().Destroy(alive->GetSceneObject());
    }
    m_DictOfSUI.clear();
    engine::Runtime::Current().GetResources().UnloadUnusedAssets();
    if (callback)
        callback();
}

void UIInstanceManager::EscapeTopSUI()
{
    auto& order = UIOrderManager::Instance();
    // Canvases are tried in the given order. A top screen that does not take the escape event lets
    // the next canvas have it, and at most one screen handles each call.
    for (kTAG tag : m_EscapeEventCanvasTags) {
        SUI* top = order.GetTopSUI(tag);
        if (top && top->IsEscapeEvent) {
            top->OnEscapeEvent();
            return;
        }
    }
}

void UIInstanceManager::DisposeObject()
{
    m_DictOfSUI.clear();
    Varnock::SingletonGameObject<UIInstanceManager>::DisposeObject();
}
