#pragma once

#include "framework/object/SUI.h"
#include "framework/object/SingletonGameObject.h"

#include "engine/core/EnumValue.h"
#include "engine/core/Log.h"
#include "game/constants/FrameworkConstants.h"

#include <functional>
#include <map>
#include <string_view>
#include <typeindex>
#include <vector>

// Creates every screen from its template, keeps at most one instance per screen type, destroys screens,
// forwards notices to them by type and routes the back key to the top escapable screen.
class UIInstanceManager : public Varnock::SingletonGameObject<UIInstanceManager> {
public:
    using SUI = Varnock::SUI;
    using SObject::Hide;
    using SObject::Show;

    void Initialization(kTAG defaultCanvas, std::vector<kTAG> escapeCanvasTags);
    engine::Transform* GetCanvasTransform(kTAG canvasTag) const;

    // The continuation of a caller is usually passed as the dispose callback, so that it runs when the
    // screen closes. When a screen of that type already exists nothing happens and no callback runs.
    template<typename T>
    void Create(std::string_view path) { Create<T>(path, nullptr, {}, {}); }
    template<typename T>
    void Create(std::function<void(T*)> initialzationCallback, std::string_view path) { Create<T>(path, nullptr, std::move(initialzationCallback), {}); }
    template<typename T>
    void Create(std::string_view path, std::function<void()> disposeCallback) { Create<T>(path, nullptr, {}, std::move(disposeCallback)); }
    template<typename T>
    void Create(std::string_view path, std::function<void(T*)> initialzationCallback, std::function<void()> disposeCallback)
    {
        Create<T>(path, nullptr, std::move(initialzationCallback), std::move(disposeCallback));
    }
    template<typename T>
    void Create(std::string_view path, engine::Transform* parent, std::function<void(T*)> initialzationCallback, std::function<void()> disposeCallback);

    // Loads and places the screen without registering it; null when T already exists or nothing loads.
    template<typename T>
    T* Instantiate(std::string_view path, engine::Transform* parent);

    void Destroy(std::type_index type);
    template<typename T>
    void Destroy() { Destroy(std::type_index(typeid(T))); }
    // Disposes and destroys every screen, empties the registry, then runs the callback.
    void DestroyAll(std::function<void()> callback);

    bool IsCreated(std::type_index type) const;
    template<typename T>
    bool IsCreated() const { return IsCreated(std::type_index(typeid(T))); }

    template<typename T>
    T* GetObject() const { return dynamic_cast<T*>(Find(std::type_index(typeid(T)))); }
    template<typename T>
    bool IsActive() const
    {
        SUI* screen = Find(std::type_index(typeid(T)));
        return screen && screen->GetSceneObject().ActiveSelf();
    }
    template<typename T>
    void Show() const
    {
        if (SUI* screen = Find(std::type_index(typeid(T))))
            screen->Show();
    }
    template<typename T>
    void Hide() const
    {
        if (SUI* screen = Find(std::type_index(typeid(T))))
            screen->Hide();
    }
    template<typename T>
    void Notify(engine::EnumValue notice) const
    {
        if (SUI* screen = Find(std::type_index(typeid(T))))
            screen->Notify(notice);
    }
    template<typename T>
    void SendObject(engine::EnumValue message, Varnock::SBehaviour* behaviour) const
    {
        if (SUI* screen = Find(std::type_index(typeid(T))))
            screen->ReceiveObject(message, behaviour);
    }
    template<typename T>
    bool IsValidCheck(engine::EnumValue request) const
    {
        SUI* screen = Find(std::type_index(typeid(T)));
        return screen && screen->IsValidCheck(request);
    }

    // The back key: the first canvas of the escape order whose top screen takes it.
    void EscapeTopSUI();

    // Forgets every screen without disposing it.
    void DisposeObject() override;

private:
    SUI* Find(std::type_index type) const;
    engine::SceneObject* LoadAndPlace(std::string_view path, engine::Transform* parent);

    std::map<std::type_index, engine::Ref<SUI>> m_DictOfSUI;
    kTAG m_DefaultCanvasTag { kTAG::UICanvas };
    std::vector<kTAG> m_EscapeEventCanvasTags;
};

template<typename T>
T* UIInstanceManager::Instantiate(std::string_view path, engine::Transform* parent)
{
    static_assert(std::is_base_of_v<SUI, T>, "screens derive from SUI");
    if (IsCreated<T>())
        return nullptr;
    engine::SceneObject* object = LoadAndPlace(path, parent);
    if (!object)
        return nullptr;
    T* screen = object->GetComponent<T>();
    if (!screen) {
        engine::Log::Error("The template '", path, "' holds no screen of the expected type");
        object->GetScene().DestroyImmediate(*object);
        return nullptr;
    }
    if (!parent) {
        // A screen lives under the canvas its layer names, in front of what is already there.
        if (engine::Transform* own = GetCanvasTransform(screen->ParentCanvasTag))
            object->GetTransform().SetParent(own, true);
        object->GetTransform().SetAsLastSibling();
    }
    return screen;
}

template<typename T>
void UIInstanceManager::Create(std::string_view path, engine::Transform* parent, std::function<void(T*)> initialzationCallback, std::function<void()> disposeCallback)
{
    T* screen = Instantiate<T>(path, parent);
    if (!screen)
        return;
    m_DictOfSUI[std::type_index(typeid(T))] = engine::Ref<SUI>(screen);
    engine::Ref<SUI> alive(screen);
    screen->Initialization();
    if (!alive)
        return;
    if (disposeCallback)
        screen->SetDisposeCallback(std::move(disposeCallback));
    if (initialzationCallback)
        initialzationCallback(screen);
}
