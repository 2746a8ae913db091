// A downloaded content pack: the archive, its entry names and kinds, and every entry read as the game
// reads it (bytes, text, JSON).
#include "FuzzSupport.h"

#include "engine/assets/ContentPack.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // The pack's name is its file name; libzip reads from a file.
    static std::filesystem::path const file = fuzzing::ScratchFolder() / "scripts";
    fuzzing::WriteFile(file, fuzzing::AsText(data, size));
    auto opened = engine::ContentPack::Open(file);
    if (!opened)
        return 0;
    engine::ContentPack const& pack = *opened.pack;
    for (auto const& entry : pack.Entries()) {
        if (pack.Find(entry.name) != &entry)
            std::abort();
        auto const bytes = pack.ReadBytes(entry.name);
        if (bytes && bytes->size() != entry.size)
            std::abort();
        if (entry.name.ends_with(".json"))
            pack.ReadJson(entry.name);
        else
            pack.ReadText(entry.name);
    }
    return 0;
}
