#pragma once

#include "engine/core/Object.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

// Identity of a handler, so that "remove" and "add unless present" work like delegate equality:
// the bound object plus the member function, or an explicit key chosen by the caller.
struct HandlerKey {
    void const* object { nullptr };
    std::type_info const* methodType { nullptr };
    std::array<std::byte, 16> method {};

    template<typename C, typename M>
    static HandlerKey Of(C const* object, M method)
    {
        static_assert(sizeof(M) <= 16, "member pointer too large for a handler key");
        HandlerKey key;
        key.object = object;
        key.methodType = &typeid(M);
        std::memcpy(key.method.data(), &method, sizeof(M));
        return key;
    }

    // An explicit key: a caller-owned address plus a small number telling its handlers apart.
    static HandlerKey Explicit(void const* owner, std::size_t slot = 0)
    {
        HandlerKey key;
        key.object = owner;
        std::memcpy(key.method.data(), &slot, sizeof(slot));
        return key;
    }

    bool operator==(HandlerKey const& other) const
    {
        return object == other.object && methodType == other.methodType && method == other.method;
    }
};

template<typename Signature>
class Event;

// Multicast event. Handlers run in the order they were added; a raise walks a snapshot, so a handler may
// add or remove handlers (itself included) while the event is being raised. Handlers bound to an engine
// object are skipped, never called, once that object has been destroyed.
template<typename R, typename... Args>
class Event<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    // Binds a member function; when the object is an engine object its death silences the handler.
    template<typename C>
    void Add(C* object, R (C::*method)(Args...)) { AddHandler(MakeMember(object, method)); }

    void Add(HandlerKey key, Function function, Object const* lifetimeOwner = nullptr)
    {
        AddHandler(Handler { key, std::move(function), LifeOf(lifetimeOwner), lifetimeOwner != nullptr });
    }

    // A handler that can only be removed with Clear.
    void Add(Function function) { Add(HandlerKey::Explicit(nullptr, m_NextAnonymous++), std::move(function)); }

    template<typename C>
    void AddUnique(C* object, R (C::*method)(Args...))
    {
        Remove(object, method);
        Add(object, method);
    }

    void AddUnique(HandlerKey key, Function function, Object const* lifetimeOwner = nullptr)
    {
        Remove(key);
        Add(key, std::move(function), lifetimeOwner);
    }

    // Removes the most recently added handler with that identity, as delegate removal does.
    template<typename C>
    bool Remove(C* object, R (C::*method)(Args...)) { return Remove(HandlerKey::Of(object, method)); }

    bool Remove(HandlerKey const& key)
    {
        if (!m_Handlers)
            return false;
        auto const& list = *m_Handlers;
        for (std::size_t i = list.size(); i-- > 0;) {
            if (list[i].key == key) {
                auto copy = std::make_shared<std::vector<Handler>>(list);
                copy->erase(copy->begin() + static_cast<std::ptrdiff_t>(i));
                m_Handlers = std::move(copy);
                return true;
            }
        }
        return false;
    }

    bool Contains(HandlerKey const& key) const
    {
        if (!m_Handlers)
            return false;
        for (auto const& handler : *m_Handlers)
            if (handler.key == key)
                return true;
        return false;
    }

    void Clear() { m_Handlers.reset(); }

    // Handlers whose object is still alive.
    std::size_t Count() const
    {
        std::size_t count = 0;
        if (m_Handlers)
            for (auto const& handler : *m_Handlers)
                count += handler.IsLive() ? 1 : 0;
        return count;
    }
    bool Empty() const { return Count() == 0; }

    // Calls every live handler in order. For a non-void result the last handler's result is returned.
    R Raise(Args... args) const
    {
        auto snapshot = m_Handlers;
        if constexpr (std::is_void_v<R>) {
            if (!snapshot)
                return;
            for (auto const& handler : *snapshot)
                if (handler.IsLive())
                    handler.function(args...);
        } else {
            R result {};
            if (!snapshot)
                return result;
            for (auto const& handler : *snapshot)
                if (handler.IsLive())
                    result = handler.function(args...);
            return result;
        }
    }

    // Calls every live handler (also after one answered true) and combines the answers with OR.
    bool RaiseAny(Args... args) const
        requires std::is_same_v<R, bool>
    {
        auto snapshot = m_Handlers;
        bool any = false;
        if (snapshot)
            for (auto const& handler : *snapshot)
                if (handler.IsLive())
                    any = handler.function(args...) || any;
        return any;
    }

private:
    struct Handler {
        HandlerKey key;
        Function function;
        std::shared_ptr<LifeBlock> life;
        bool guarded { false };

        bool IsLive() const { return !guarded || (life && life->object); }
    };

    static std::shared_ptr<LifeBlock> LifeOf(Object const* object) { return object ? object->Life() : nullptr; }

    template<typename C>
    static Handler MakeMember(C* object, R (C::*method)(Args...))
    {
        Handler handler;
        handler.key = HandlerKey::Of(object, method);
        handler.function = [object, method](Args... args) -> R { return (object->*method)(args...); };
        if constexpr (std::is_base_of_v<Object, C>) {
            handler.life = object->Life();
            handler.guarded = true;
        }
        return handler;
    }

    void AddHandler(Handler handler)
    {
        auto copy = m_Handlers ? std::make_shared<std::vector<Handler>>(*m_Handlers) : std::make_shared<std::vector<Handler>>();
        copy->push_back(std::move(handler));
        m_Handlers = std::move(copy);
    }

    std::shared_ptr<std::vector<Handler> const> m_Handlers;
    std::size_t m_NextAnonymous { 1 };
};

}
