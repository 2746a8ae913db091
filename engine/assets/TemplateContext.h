#pragma once

#include "engine/assets/Json.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class Transform;

// State of one template instantiation: the root being built, the references waiting for the whole tree,
// and the problems found. References name objects by path from the template's root ("" is the root,
// "Panel/Button" a descendant).
class TemplateContext {
public:
    explicit TemplateContext(std::string templatePath)
        : m_TemplatePath(std::move(templatePath))
    {
    }

    std::string const& TemplatePath() const { return m_TemplatePath; }

    void SetRoot(SceneObject* root) { m_Root = root; }
    SceneObject* Root() const { return m_Root; }
    SceneObject* FindObject(std::string_view path) const;

    // Runs after the whole tree is built; problems it reports keep the location where it was deferred.
    void Defer(std::function<void(TemplateContext&)> resolve);
    void ResolveDeferred();

    // Where in the template the current value sits, for error messages ("Root/Panel: Image.m_Color").
    void PushLocation(std::string location) { m_Location.push_back(std::move(location)); }
    void PopLocation() { m_Location.pop_back(); }

    void Error(std::string message);
    std::vector<std::string> const& Errors() const { return m_Errors; }

private:
    std::string m_TemplatePath;
    SceneObject* m_Root { nullptr };
    struct Deferred {
        std::function<void(TemplateContext&)> resolve;
        std::vector<std::string> location;
    };
    std::vector<Deferred> m_Deferred;
    std::vector<std::string> m_Location;
    std::vector<std::string> m_Errors;
};

}
