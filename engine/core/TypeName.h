#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The demangled, namespace-qualified name of a type with '.' between the parts; the mangled name when the
// runtime cannot demangle it.
std::string QualifiedTypeName(std::type_info const& type);

// The full, namespace-qualified name of a type with '.' between the parts ("Varnock.SoundManager").
template<typename T>
std::string const& TypeName()
{
    static std::string const name = QualifiedTypeName(typeid(T));
    return name;
}

}
