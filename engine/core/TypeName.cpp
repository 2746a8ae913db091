#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace engine {

std::string QualifiedTypeName(std::type_info const& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string_view const full = (status == 0 && demangled) ? std::string_view(demangled.get()) : std::string_view(type.name());
    // Built by appending rather than replacing in place: an in-place replace of "::" trips GCC 12's
    // -Wrestrict in optimised builds.
    std::string text;
    text.reserve(full.size());
    for (std::size_t at = 0; at < full.size(); ++at) {
        if (full[at] == ':' && at + 1 < full.size() && full[at + 1] == ':') {
            text += '.';
            ++at;
        } else {
            text += full[at];
        }
    }
    return text;
}

}
