#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

// The full, namespace-qualified name of a type with '.' between the parts ("Varnock.SoundManager").
template<typename T>
std::string const& TypeName()
{
    static std::string const name = [] {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        std::string text = (status == 0 && demangled) ? demangled.get() : typeid(T).name();
        for (std::size_t at = text.find("::"); at != std::string::npos; at = text.find("::", at + 1))
            text.replace(at, 2, ".");
        return text;
    }();
    return name;
}

}
