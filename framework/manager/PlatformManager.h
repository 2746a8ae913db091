#pragma once

#include "framework/object/SingletonGameObject.h"

#include <functional>
#include <string>

namespace Varnock {

// The place of a platform sign-in. There is none on this platform: nothing is ever signed in.
class PlatformManager : public SingletonGameObject<PlatformManager> {
public:
    bool IsInitialized() const { return false; }
    std::string const& UUID() const { return m_Empty; }
    std::string const& StrName() const { return m_Empty; }
    void Initialization() { }
    // Never calls back: there is no sign-in to finish.
    void SignInPlatform(std::function<void()> callback) { (void)callback; }

private:
    std::string m_Empty;
};

}
