#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace Varnock {

// In-place Fisher-Yates shuffles from one shared generator, seeded from the clock on first use.
class ShuffleExtension {
public:
    template<typename T>
    static void Shuffle(std::vector<T>& list)
    {
        if (list.size() < 2)
            return;
        auto& generator = Generator();
        for (std::size_t i = list.size() - 1; i >= 1; --i) {
            std::uniform_int_distribution<std::size_t> pick(0, i);
            std::size_t const j = pick(generator);
            using std::swap;
            swap(list[i], list[j]);
        }
    }

    // Makes the following shuffles repeatable (tests).
    static void Seed(std::uint64_t seed) { Generator().seed(seed); }
    static std::mt19937_64& Generator();
};

}
