// The save load: the file's cipher text (Base64 of AES) and the JSON of the progress inside it.
#include "FuzzSupport.h"

#include "game/data/user/UserSaveFile.h"

#include "framework/encrypt/EncryptManager.h"

#include "engine/storage/JsonRecord.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::QuietLog();
    fuzzing::FuzzRuntime();
    Varnock::EncryptManager::Instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const text = fuzzing::AsText(data, size);
    // The plain JSON reaches the progress directly; anything else is a save file's cipher text.
    if (!text.starts_with('{')) {
        UserSaveFile::Decode(std::string(text), Varnock::EncryptManager::Instance(), fuzzing::kSAVE_PASSWORD);
        return 0;
    }
    auto const save = engine::ParseRecord<UserData>(text);
    if (!save)
        return 0;
    // What was read is saved again on the next change, and that file must read back as the same progress.
    auto const again = engine::ParseRecord<UserData>(UserSaveFile::ToJsonText(*save));
    if (!again || !(*again == *save)) {
        std::fprintf(stderr, "a save read back differently after being written again\n");
        std::abort();
    }
    return 0;
}
