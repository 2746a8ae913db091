#include "engine/ui/RichText.h"
#include "framework/text/TextManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Table markup of this many distinct colour tags (about 20 bytes each) turned into rich-text tags.
void DistinctColourTags(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < state.range(0); ++i) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "%06X", i);
        text += std::string("[") + colour + "]word[-] ";
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Varnock::TextManager::BBCode2RichTag(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Rich text of this many '<' that never close.
void UnclosedBrackets(benchmark::State& state)
{
    std::string const text(static_cast<std::size_t>(state.range(0)), '<');
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::RichText::Parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}

BENCHMARK(DistinctColourTags)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(UnclosedBrackets)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
