#include "engine/assets/ContentName.h"

#include "engine/assets/Resources.h"

namespace engine {

bool ContentName::IsSafePath(std::string_view path)
{
    return Resources::IsSafePath(path);
}

bool ContentName::IsSafeName(std::string_view name)
{
    return IsSafePath(name) && name.find('/') == std::string_view::npos && name != ".";
}

}
