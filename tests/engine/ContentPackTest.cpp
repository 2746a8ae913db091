/*
 * Checks content packs, which are zip files of data entries, along with the names and hashes used
 * for them. One group of tests reads the content built for the tests and compares its catalogues
 * with the files on disk. The other writes small packs into a temporary folder and opens them,
 * expecting bad names, impossible sizes and files that are no zip to be refused by Open, and
 * damage that shows only in the bytes to surface when an entry is read.
 */
#include "engine/assets/ContentHash.h"
#include "engine/assets/ContentName.h"
#include "engine/assets/ContentPack.h"

#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::ContentPack;
using engine::Json;
using testing_support::TestContent;

// Does not throw: a missing or malformed file gives a discarded value, for which is_object is
// false. Callers assert that before they index the result.
Json ReadJsonFile(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, false);
}

// A one-entry zip written byte by byte, so that its directory can state sizes its bytes do not have. A
// stated size from 0xFFFFFFFF on goes into a zip64 field, as a writer of large archives would put it.
std::string HandMadeZip(std::string const& name, std::string const& bytes, std::uint16_t method, std::uint64_t statedSize, std::uint32_t crc)
{
    // The largest 32-bit value is itself the mark for "see the zip64 field", so 0xFFFFFFFE is the
    // greatest size that an ordinary header can state.
    bool const zip64 = statedSize >= 0xFFFFFFFFu;
    // Zip numbers are little-endian: 0x04034b50 in four bytes comes out as 50 4b 03 04, which
    // begins with "PK".
    auto put = [](std::string& out, std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            out.push_back(char(value >> (8 * i) & 0xFF));
    };
    std::string extra;
    if (zip64) {
        // The zip64 field has the id 1 and 16 bytes of data: the full size first, then the packed
        // size, in the order the format demands.
        put(extra, 0x0001, 2);
        put(extra, 16, 2);
        put(extra, statedSize, 8);
        put(extra, bytes.size(), 8);
    }
    // The local header and the directory entry share this run of fields. Writing both from one
    // place keeps them in agreement, so a refusal cannot come from a mismatch between the two.
    auto common = [&](std::string& out) {
        put(out, zip64 ? 45 : 20, 2); // version needed
        put(out, 0, 2); // flags
        put(out, method, 2);
        put(out, 0, 4); // time and date
        put(out, crc, 4);
        // The packed size is the true one, here or in the zip64 field; only the unpacked size is
        // taken from the caller.
        put(out, zip64 ? 0xFFFFFFFFu : bytes.size(), 4);
        put(out, zip64 ? 0xFFFFFFFFu : statedSize, 4);
        put(out, name.size(), 2);
        put(out, extra.size(), 2);
    };
    std::string zip;
    put(zip, 0x04034b50, 4);
    common(zip);
    zip += name + extra + bytes;
    // Taken before the directory entry is written, because the end record must give the offset at
    // which the directory starts.
    std::size_t const directory = zip.size();
    put(zip, 0x02014b50, 4);
    put(zip, zip64 ? 45 : 20, 2); // made by
    common(zip);
    put(zip, 0, 2); // comment
    put(zip, 0, 2); // disk
    put(zip, 0, 2); // internal attributes
    put(zip, 0, 4); // external attributes
    // Zero because the only entry starts the file.
    put(zip, 0, 4); // local header offset
    zip += name + extra;
    std::size_t const directorySize = zip.size() - directory;
    // The end record, by which a reader finds the directory: one entry on this disk, one in total,
    // then the directory's size and offset. It needs no zip64 form, as these numbers are small
    // even when the stated size is not.
    put(zip, 0x06054b50, 4);
    put(zip, 0, 4); // disks
    put(zip, 1, 2);
    put(zip, 1, 2);
    put(zip, directorySize, 4);
    put(zip, directory, 4);
    put(zip, 0, 2);
    return zip;
}

// The process id in the folder name keeps test programs running at the same time apart. Within one
// process the tests use the same folder in turn, and each starts with it empty because TearDown
// removes it with its contents.
class ContentPackFixture : public testing::Test {
protected:
    fs::path const m_Folder { fs::temp_directory_path() / ("cinestory-packs-" + std::to_string(::getpid())) };
    void SetUp() override { fs::create_directories(m_Folder); }
    void TearDown() override { fs::remove_all(m_Folder); }
};

TEST(ContentName, RefusesNamesThatLeaveTheirFolder)
{
    struct Case {
        std::string_view text;
        bool path;
        bool name;
    };
    // A path may have several parts and a name just one, so "Scripts/Story/EPISODE_1_01" passes as
    // a path only. The text with a zero byte is given its length, since it would otherwise end at
    // "a" and be accepted.
    for (auto const& [text, path, name] : std::vector<Case> {
             { "atlas", true, true },
             { "EPISODE_1_01", true, true },
             { "Scripts/Story/EPISODE_1_01", true, false },
             { "../scripts", false, false },
             { "Scripts/../../etc", false, false },
             { "/etc/passwd", false, false },
             { "Scripts\\Story", false, false },
             { std::string_view("a\0b", 3), false, false },
             { "", false, false },
             { "..", false, false },
         }) {
        EXPECT_EQ(engine::ContentName::IsSafePath(text), path) << text;
        EXPECT_EQ(engine::ContentName::IsSafeName(text), name) << text;
    }
}

TEST(ContentHash, IsTheFirstHalfOfSha256)
{
    EXPECT_EQ(engine::ContentHash::OfBytes("abc"), "ba7816bf8f01cfea414140de5dae2223");
    EXPECT_TRUE(engine::ContentHash::IsWellFormed("ba7816bf8f01cfea414140de5dae2223"));
    // Only lower-case digits are well formed, so equal hashes are also equal as text.
    EXPECT_FALSE(engine::ContentHash::IsWellFormed("BA7816BF8F01CFEA414140DE5DAE2223"));
    EXPECT_FALSE(engine::ContentHash::IsWellFormed("ba7816"));
}

// Follows the chain from the catalogue to the manifest by name and hash, and from the manifest to
// each pack by its hash.
TEST(BuiltContent, CatalogueNamesEveryPackWithItsSizeAndTheManifestHash)
{
    fs::path const folder = TestContent::BundleFolder();
    Json const catalogue = ReadJsonFile(folder / "BundleData.json");
    ASSERT_TRUE(catalogue.is_object());
    std::string const manifestName = catalogue["MANIFEST_NAME"];
    EXPECT_EQ(catalogue["HASH"], engine::ContentHash::OfFile(folder / manifestName).value());

    std::vector<std::string> const packs { "atlas", "scripts", "bgm", "sfx", "texture" };
    std::uint64_t total = 0;
    for (auto const& pack : packs) {
        // Asserted before the lookup because a const Json must not be indexed with a key it lacks.
        ASSERT_TRUE(catalogue["BUNDLE_SIZE"].contains(pack)) << pack;
        EXPECT_EQ(catalogue["BUNDLE_SIZE"][pack].get<std::uint64_t>(), fs::file_size(folder / pack)) << pack;
        total += fs::file_size(folder / pack);
    }
    // The total covers the packs alone; the manifest's own size is not in it.
    EXPECT_EQ(catalogue["TOTAL_SIZE"].get<std::uint64_t>(), total);

    auto manifest = TestContent::OpenPack(manifestName);
    ASSERT_TRUE(manifest);
    auto const listing = manifest->ReadJson("AssetBundleManifest.json");
    ASSERT_TRUE(listing);
    // The equal count keeps the indexes below in range and rules out extra packs. The manifest
    // must also list the packs in the order given here.
    ASSERT_EQ((*listing)["BUNDLES"].size(), packs.size());
    for (std::size_t i = 0; i < packs.size(); ++i) {
        EXPECT_EQ((*listing)["BUNDLES"][i]["NAME"], packs[i]);
        EXPECT_EQ((*listing)["BUNDLES"][i]["HASH"], engine::ContentHash::OfFile(folder / packs[i]).value());
    }
}

TEST(BuiltContent, ScriptsPackHoldsTheTablesAtTheirPrefixedPaths)
{
    auto scripts = TestContent::OpenPack("scripts");
    ASSERT_TRUE(scripts);
    for (auto const* path : { "Scripts/Chapter/CHAPTER_SEQ", "Scripts/Chapter/CHAPTER01_SEQ", "Scripts/Chapter/CHAPTER09_SEQ",
             "Scripts/Map/CHAPTER_03", "Scripts/SELECT_EPISODE", "Scripts/OBJECT", "Scripts/ObjectPos/OBJECT_200", "Scripts/CHAT_LIST",
             "Scripts/SELECT_CHAT", "Scripts/Chat/CHAT_SCRIPT_99", "Scripts/PROFILE", "Scripts/ALBUM", "Scripts/ACHIEVEMENT",
             "Scripts/RANKING", "Scripts/CHAPTER_REWARD", "Scripts/ENDING", "Scripts/STRING_SERVER", "Scripts/Story/EPISODE_1_01" }) {
        // An entry name is the resource prefix, the path used by the game and the extension,
        // joined in that order.
        auto const table = scripts->ReadJson(TestContent::ResourcePrefix() + path + ".json");
        ASSERT_TRUE(table) << path;
        EXPECT_TRUE(table->is_array() && !table->empty()) << path;
    }
    EXPECT_FALSE(scripts->Contains("Scripts/STRING_SERVER.json")) << "entries carry the resource prefix";
    for (auto const& entry : scripts->Entries())
        EXPECT_TRUE(ContentPack::IsDataEntryName(entry.name)) << entry.name;
}

TEST(BuiltContent, ServerTextsHaveKoreanAndEnglishAndSomeJapaneseAndChinese)
{
    auto const texts = TestContent::ReadTable("Scripts/STRING_SERVER");
    ASSERT_TRUE(texts);
    int japanese = 0, chinese = 0;
    for (auto const& row : *texts) {
        EXPECT_TRUE(row["SCRIPT"].contains("KOREAN") && row["SCRIPT"].contains("ENGLISH")) << row["INDEX"];
        // Adds 1 for a row that has the language. Korean and English are required in every row,
        // these two in at least six.
        japanese += row["SCRIPT"].contains("JAPANESE");
        chinese += row["SCRIPT"].contains("CHINESE_SIMPLIFIED");
    }
    EXPECT_GT(japanese, 5);
    EXPECT_GT(chinese, 5);
}

TEST(BuiltContent, EachVideoGroupHasItsCurrentFolderAndALegacyCatalogue)
{
    fs::path const video = TestContent::ServerFolder() / "AOS_VIDEO";
    for (auto const* group : { "Chapter01", "Chapter02", "Chapter03", "Chapter09" }) {
        // The pack is named like its group but with a small first letter: "Chapter01" holds
        // "chapter01".
        std::string pack = group;
        pack[0] = 'c';
        fs::path const current = video / "1" / group;
        Json const catalogue = ReadJsonFile(current / "BundleData.json");
        ASSERT_TRUE(catalogue.is_object()) << group;
        EXPECT_TRUE(fs::exists(current / pack)) << group;
        EXPECT_EQ(catalogue["MANIFEST_NAME"], pack + "_manifest");
        EXPECT_EQ(catalogue["BUNDLE_SIZE"][pack].get<std::uint64_t>(), fs::file_size(current / pack));
        // The unversioned place names the same pack and hash but holds no pack file.
        EXPECT_EQ(ReadJsonFile(video / group / "BundleData.json"), catalogue) << group;
        EXPECT_FALSE(fs::exists(video / group / pack)) << group;
    }
}

TEST_F(ContentPackFixture, StoredEntriesCanBeReadInPlaceAndOthersAreInflated)
{
    // The pattern repeats only after 251 bytes, so reading from an offset that is slightly wrong
    // would give different content.
    std::string clip(4096, '\0');
    for (std::size_t i = 0; i < clip.size(); ++i)
        clip[i] = char(i * 7 % 251);
    std::string const table = R"([{"INDEX": 1}])";
    fs::path const file = m_Folder / "chapter01";
    ASSERT_TRUE(TestContent::WriteFixturePack(file, { { "Video/Chapter01/EPISODE_1_01.mp4", clip, true }, { "Scripts/T.json", table, false } }));

    auto opened = ContentPack::Open(file);
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_EQ(opened.pack->Name(), "chapter01");
    auto const* video = opened.pack->Find("Video/Chapter01/EPISODE_1_01.mp4");
    ASSERT_TRUE(video);
    ASSERT_TRUE(video->stored);
    EXPECT_EQ(video->size, clip.size());
    std::ifstream in(file, std::ios::binary);
    // The offset points at the entry's own bytes within the pack file, behind its header. For a
    // stored entry these are the content itself, so it can be read without the zip library.
    in.seekg(static_cast<std::streamoff>(video->dataOffset));
    std::string inPlace(clip.size(), '\0');
    in.read(inPlace.data(), static_cast<std::streamsize>(inPlace.size()));
    EXPECT_EQ(inPlace, clip);

    EXPECT_FALSE(opened.pack->Find("Scripts/T.json")->stored);
    EXPECT_EQ(opened.pack->ReadText("Scripts/T.json"), table);
    EXPECT_EQ((*opened.pack->ReadJson("Scripts/T.json"))[0]["INDEX"], 1);
    EXPECT_EQ(opened.pack->ReadBytes("Video/Chapter01/EPISODE_1_01.mp4")->size(), clip.size());
}

TEST_F(ContentPackFixture, ADetachedReadGivesTheEntryOnAnotherThreadWhileThePackIsInUse)
{
    std::string sheet(300000, '\0');
    for (std::size_t i = 0; i < sheet.size(); ++i)
        sheet[i] = char(i * 31 % 253);
    fs::path const file = m_Folder / "atlas";
    ASSERT_TRUE(TestContent::WriteFixturePack(file, { { "Atlas/Sheet.png", sheet, false }, { "Atlas/Sheet.json", "{}", false } }));
    auto opened = ContentPack::Open(file);
    ASSERT_TRUE(opened) << opened.error;
    ContentPack const& pack = *opened.pack;

    // Written by the worker and read here only after join, so it needs no lock. The worker refers
    // to it and to the pack, and both outlive the thread.
    std::optional<std::vector<std::byte>> detached;
    std::thread worker([&pack, &detached] { detached = pack.ReadBytesDetached("Atlas/Sheet.png"); });
    // The pack's own handle reads meanwhile.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pack.ReadText("Atlas/Sheet.json"), "{}");
    worker.join();
    ASSERT_TRUE(detached);
    // Compared while the file is still the one that was opened, as the steps below replace and
    // then remove it.
    EXPECT_EQ(*detached, *pack.ReadBytes("Atlas/Sheet.png"));
    EXPECT_EQ(detached->size(), sheet.size());

    EXPECT_FALSE(pack.ReadBytesDetached("Atlas/Missing.png"));
    // A pack file gone or replaced by one without the entry since it was opened reads as nothing.
    ASSERT_TRUE(TestContent::WriteFixturePack(file, { { "Atlas/Other.png", "x", false } }));
    // A detached read looks at the file as it is now, not at the entries known from opening, so it
    // finds nothing although the pack object still lists the sheet.
    EXPECT_FALSE(pack.ReadBytesDetached("Atlas/Sheet.png"));
    fs::remove(file);
    EXPECT_FALSE(pack.ReadBytesDetached("Atlas/Sheet.png"));
}

TEST_F(ContentPackFixture, MissingAndMalformedEntriesGiveNothing)
{
    fs::path const file = m_Folder / "scripts";
    ASSERT_TRUE(TestContent::WriteFixturePack(file, { { "Scripts/Broken.json", "[{\"INDEX\": ", false } }));
    auto opened = ContentPack::Open(file);
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_FALSE(opened.pack->ReadText("Scripts/Missing.json"));
    EXPECT_EQ(opened.pack->ReadJson("Scripts/Missing.json"), nullptr);
    EXPECT_EQ(opened.pack->ReadJson("Scripts/Broken.json"), nullptr);
    // The text of a broken table can still be read; only parsing it fails, and ReadJson reports
    // that with null just as it does a missing entry.
    EXPECT_TRUE(opened.pack->ReadText("Scripts/Broken.json"));
}

TEST_F(ContentPackFixture, RefusesPacksWithUnsafeOrNonDataEntries)
{
    // The first four names could lead outside the folder; the last three stay inside but have no
    // data extension.
    for (auto const* name : { "../escape.json", "/absolute.json", "Scripts\\Windows.json", "Scripts/../../up.json", "tools/run.sh",
             "lib/plugin.so", "Scripts/NoExtension" }) {
        fs::path const file = m_Folder / "atlas";
        // A harmless entry stands beside the bad one, so the test shows that one bad name refuses
        // the whole pack.
        ASSERT_TRUE(TestContent::WriteFixturePack(file, { { "Scripts/Fine.json", "[]", false }, { name, "x", false } })) << name;
        auto const opened = ContentPack::Open(file);
        EXPECT_FALSE(opened) << name;
        EXPECT_NE(opened.error.find("refused"), std::string::npos) << opened.error;
    }
}

TEST_F(ContentPackFixture, RefusesEntriesThatClaimMoreThanThePackCanHold)
{
    // The length is given because the second byte is zero and would end a plain literal.
    std::string const empty("\x03\x00", 2); // a deflate stream of nothing
    struct Case {
        char const* what;
        std::uint16_t method;
        std::string bytes;
        std::uint64_t stated;
    };
    // Two packed bytes cannot unpack to a mebibyte, since deflate gains at most about 1032 to 1,
    // and a stored entry must be as long as its bytes. The sizes on both sides of the 32-bit limit
    // cover the ordinary header and the zip64 field.
    for (auto const& [what, method, bytes, stated] : std::vector<Case> {
             { "deflated, 4 GiB", ZIP_CM_DEFLATE, empty, 0xFFFFFFFEu },
             { "deflated, 2^63 in zip64", ZIP_CM_DEFLATE, empty, std::uint64_t(1) << 63 },
             { "deflated, 1 MiB", ZIP_CM_DEFLATE, empty, std::uint64_t(1) << 20 },
             { "stored, 4 GiB", ZIP_CM_STORE, "ab", 0xFFFFFFFEu },
             { "stored, 2^63 in zip64", ZIP_CM_STORE, "ab", std::uint64_t(1) << 63 },
         }) {
        fs::path const file = m_Folder / "scripts";
        // The temporary stream closes at the end of the statement, so the pack is completely on
        // disk before Open reads it.
        std::ofstream(file, std::ios::binary) << HandMadeZip("Scripts/T.json", bytes, method, stated, 0);
        auto const opened = ContentPack::Open(file);
        EXPECT_FALSE(opened) << what;
        EXPECT_NE(opened.error.find("claims"), std::string::npos) << what << ": " << opened.error;
    }
}

TEST_F(ContentPackFixture, AnEntryWhoseBytesBelieItsSizeReadsAsNothing)
{
    std::string const hello("\xcb\x48\xcd\xc9\xc9\x07\x00", 7); // "hello", deflated
    std::uint32_t const helloCrc = 0x3610a686;
    fs::path const file = m_Folder / "scripts";
    // The true size is 5. The other two are within what seven deflated bytes could give, so Open
    // accepts them and the contradiction shows only on reading: 2 is too few for the content, 900
    // too many.
    for (std::uint64_t const stated : { 5, 2, 900 }) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << HandMadeZip("Scripts/T.json", hello, ZIP_CM_DEFLATE, stated, helloCrc);
        auto const opened = ContentPack::Open(file);
        ASSERT_TRUE(opened) << opened.error;
        if (stated == 5)
            EXPECT_EQ(opened.pack->ReadText("Scripts/T.json"), "hello");
        else
            EXPECT_FALSE(opened.pack->ReadText("Scripts/T.json")) << stated;
    }
}

TEST_F(ContentPackFixture, RefusesFilesThatAreNoPack)
{
    std::ofstream(m_Folder / "scripts") << "not a zip archive";
    // A file that is no zip and a file that does not exist both come back as a false result, not
    // as an exception.
    auto const garbage = ContentPack::Open(m_Folder / "scripts");
    EXPECT_FALSE(garbage);
    EXPECT_FALSE(garbage.error.empty());
    EXPECT_FALSE(ContentPack::Open(m_Folder / "absent"));
}

}
