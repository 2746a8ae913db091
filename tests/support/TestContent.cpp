/*
 * Gives tests direct access to the built content and writes small zip archives as fixtures. The
 * build settings supply the version folder and the resource prefix; OpenPack uses the first, and
 * ReadTable combines both to find a table in the scripts pack. Settings, prefix and scripts pack
 * are loaded on first use and kept for the whole process.
 */
#include "TestContent.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <sstream>

namespace testing_support {

std::filesystem::path TestContent::ServerFolder()
{
    return CINESTORY_CONTENT_SERVER_DIR;
}

namespace {

engine::Json const& BuildSettings()
{
    static engine::Json const settings = [] {
        std::ifstream in(std::filesystem::path(CINESTORY_CONTENT_DIR) / "build.json");
        std::ostringstream text;
        text << in.rdbuf();
        return engine::Json::parse(text.str(), nullptr, false);
    }();
    return settings;
}

}

std::filesystem::path TestContent::BundleFolder()
{
    return ServerFolder() / "AOS" / std::to_string(BuildSettings().value("BUNDLE_VERSION", 1));
}

std::string const& TestContent::ResourcePrefix()
{
    static std::string const prefix = BuildSettings().value("RESOURCE_PREFIX", "");
    return prefix;
}

std::unique_ptr<engine::ContentPack> TestContent::OpenPack(std::string_view name)
{
    auto opened = engine::ContentPack::Open(BundleFolder() / std::string(name));
    // A non-fatal check, so a failed open is reported and the null pack still reaches the caller.
    EXPECT_TRUE(opened) << opened.error;
    return std::move(opened.pack);
}

std::shared_ptr<engine::Json const> TestContent::ReadTable(std::string_view path)
{
    // A failed open is kept too: gtest hears of it once, and later calls just return null.
    static std::unique_ptr<engine::ContentPack> const scripts = OpenPack("scripts");
    if (!scripts)
        return nullptr;
    return scripts->ReadJson(ResourcePrefix() + std::string(path) + ".json");
}

bool TestContent::WriteFixturePack(std::filesystem::path const& file, std::vector<FixtureEntry> const& entries)
{
    int code = 0;
    zip* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (auto const& entry : entries) {
        // The final 0 leaves ownership of the bytes with the entry. They are read when the archive
        // is closed, so entries must stay alive until then.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        zip_int64_t const index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // The archive takes over the source only on success, so it is freed here on failure. A
        // repeated name also fails, because overwriting is not requested.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    return zip_close(archive) == 0;
}

}
