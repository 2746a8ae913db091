#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Varnock {

// Where loaded content bundles answer from: the bundle of a lower-case name and a file inside it. The
// content-bundle manager provides one once bundles can be loaded; until then nothing is loaded and every
// lookup answers empty.
class IBundleSource {
public:
    virtual ~IBundleSource() = default;
    virtual std::optional<std::string> LoadBundleText(std::string_view bundleName, std::string_view file) = 0;
};

}
