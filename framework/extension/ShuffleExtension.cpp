#include "framework/extension/ShuffleExtension.h"

#include <chrono>

namespace Varnock {

std::mt19937_64& ShuffleExtension::Generator()
{
    // Shuffles happen on the main thread only.
    static std::mt19937_64 generator(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}

}
