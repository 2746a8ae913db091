#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Varnock {

// Where loaded content bundles answer from: the bundle of a lower-case name and a file inside it. The
// content-bundle manager provides one once bundles can be loaded; until then nothing is loaded and every
// lookup answers empty.
class IBundleSource {
public:
    virtual ~IBundleSource() = default;
    virtual std::optional<std::string> LoadBundleText(std::string_view bundleName, std::string_view file) = 0;
    // The raw bytes of a file (an atlas sheet); sources that carry only text answer nothing.
    virtual std::optional<std::vector<std::byte>> LoadBundleBytes(std::string_view, std::string_view) { return std::nullopt; }
};

}
