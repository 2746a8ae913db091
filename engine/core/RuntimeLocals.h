#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// Objects that live exactly as long as one runtime: plain singletons and static event lists. Keeping them
// here (instead of in function statics) lets each test boot a fresh game in the same process.
class RuntimeLocals {
public:
    RuntimeLocals() = default;
    ~RuntimeLocals()
    {
        // Newest first, so a local made on first use by another is gone before the one it used.
        while (!m_Order.empty()) {
            m_Order.back().reset();
            m_Order.pop_back();
        }
    }

    RuntimeLocals(RuntimeLocals const&) = delete;
    RuntimeLocals& operator=(RuntimeLocals const&) = delete;

    template<typename T>
    T& Get()
    {
        auto const key = std::type_index(typeid(T));
        if (auto it = m_Map.find(key); it != m_Map.end())
            return *static_cast<T*>(it->second);
        auto holder = std::make_shared<T>();
        T& ref = *holder;
        m_Map.emplace(key, &ref);
        m_Order.push_back(std::move(holder));
        return ref;
    }

    template<typename T>
    bool Has() const { return m_Map.contains(std::type_index(typeid(T))); }

private:
    std::unordered_map<std::type_index, void*> m_Map;
    std::vector<std::shared_ptr<void>> m_Order;
};

}
