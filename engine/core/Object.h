#pragma once

#include <memory>

namespace engine {

class Object;

// Shared between an object and every weak handle to it; the object pointer is cleared when the object dies.
struct LifeBlock {
    Object* object { nullptr };
};

// Base of everything that lives in the scene (scene objects and components). It is never copied or moved,
// so that weak handles and registered callbacks always refer to the same address.
class Object {
public:
    Object();
    virtual ~Object();

    Object(Object const&) = delete;
    Object& operator=(Object const&) = delete;

    std::shared_ptr<LifeBlock> const& Life() const { return m_Life; }

    // True from the moment a deferred destroy was asked for until the object is gone.
    bool IsDestroyPending() const { return m_DestroyPending; }

protected:
    friend class Scene;
    void MarkDestroyPending() { m_DestroyPending = true; }

private:
    std::shared_ptr<LifeBlock> m_Life;
    bool m_DestroyPending { false };
};

// Weak handle to a scene object or component: empty as soon as the object is destroyed.
template<typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    Ref(T* object)
        : m_Life(object ? object->Life() : nullptr)
        , m_Ptr(object)
    {
    }
    Ref(T& object)
        : Ref(&object)
    {
    }

    template<typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U> const& other)
        : m_Life(other.LifeBlockPtr())
        , m_Ptr(other.RawUnchecked())
    {
    }

    T* Get() const { return (m_Life && m_Life->object) ? m_Ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() { m_Life.reset(); m_Ptr = nullptr; }

    template<typename U>
    Ref<U> Cast() const
    {
        T* p = Get();
        return Ref<U>(dynamic_cast<U*>(p));
    }

    // Identity comparison: two handles are equal when they were taken from the same object.
    template<typename U>
    bool operator==(Ref<U> const& other) const { return m_Life == other.LifeBlockPtr(); }
    bool operator==(T const* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    std::shared_ptr<LifeBlock> const& LifeBlockPtr() const { return m_Life; }
    T* RawUnchecked() const { return m_Ptr; }

private:
    std::shared_ptr<LifeBlock> m_Life;
    T* m_Ptr { nullptr };
};

}
