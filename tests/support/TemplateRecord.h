#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Json.h"
#include "engine/assets/TemplateContext.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <vector>

namespace testing_support {

// Sets a component's fields from a template record, as the template loader does when it builds the
// component: the same field names and codecs, references resolved by path from root. Returns the errors.
template<typename T>
std::vector<std::string> ApplyTemplateRecord(T& component, engine::Json const& record, engine::SceneObject* root = nullptr)
{
    engine::TypeDescription description;
    engine::TypeBuilder<T> builder(description);
    T::Describe(builder);
    engine::TemplateContext context("test record");
    context.SetRoot(root);
    description.ApplyObject(&component, record, context);
    context.ResolveDeferred();
    return context.Errors();
}

}
