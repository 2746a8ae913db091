// A text table (the local one of the app, the server one of the scripts pack): rows, language columns,
// the table markup turned into rich-text tags, and every text then formatted the way labels format them.
#include "FuzzSupport.h"

#include "framework/text/TextManager.h"

#include "engine/assets/Json.h"
#include "engine/text/TextFormat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::QuietLog();
    fuzzing::FuzzRuntime();
    Varnock::TextManager::Instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const text = fuzzing::AsText(data, size);
    auto& texts = Varnock::TextManager::Instance();
    // Each run starts from an empty table (isClear), so no input leaves rows behind for the next.
    bool const local = size % 2 == 0;
    if (!texts.ParseJsonToDictionary(text, "ENGLISH", local, true, true))
        return 0;
    engine::Json const rows = engine::Json::parse(text, nullptr, false);
    for (auto const& row : rows) {
        if (!row.is_object() || !row.contains("INDEX") || !row["INDEX"].is_number_integer())
            continue;
        int const index = row["INDEX"].get<int>();
        std::string const shown = local ? texts.GetLocalText(index) : texts.GetBundleText(index);
        engine::TextFormat::Format(shown, 7, "Seoyun", 2.5, -12, 3000000000u);
    }
    return 0;
}
