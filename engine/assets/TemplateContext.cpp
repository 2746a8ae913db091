/*
 * Keeps the state of one template build: lookups start at the root, postponed work runs later
 * under the location it was queued with.
 */
#include "engine/assets/TemplateContext.h"

#include "engine/core/SceneObject.h"

namespace engine {

SceneObject* TemplateContext::FindObject(std::string_view path) const
{
    if (!m_Root)
        return nullptr;
    if (path.empty() || path == ".")
        return m_Root;
    Transform* found = m_Root->GetTransform().Find(path);
    return found ? &found->GetSceneObject() : nullptr;
}

void TemplateContext::Defer(std::function<void(TemplateContext&)> resolve)
{
    m_Deferred.push_back({ std::move(resolve), m_Location });
}

void TemplateContext::ResolveDeferred()
{
    // The queue is moved out first, so a callback that defers again doesn't disturb this loop; its
    // entry waits for the next call.
    auto deferred = std::move(m_Deferred);
    m_Deferred.clear();
    auto const saved = m_Location;
    for (auto& entry : deferred) {
        m_Location = entry.location;
        entry.resolve(*this);
    }
    m_Location = saved;
}

void TemplateContext::Error(std::string message)
{
    std::string where = m_TemplatePath;
    // Parts "Root", "Panel", ".Image" join as " > Root > Panel.Image".
    for (auto const& part : m_Location)
        where += (part.starts_with("[") || part.starts_with(".")) ? part : " > " + part;
    m_Errors.push_back(where + ": " + std::move(message));
}

}
