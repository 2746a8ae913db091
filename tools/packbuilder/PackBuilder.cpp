/*
 * Builds the content and video folders of the host as zip packs with catalogues. Run reads the
 * settings, builds everything in a staging folder and replaces the output only when all of it
 * succeeded. Each pack takes the same path: its assets are gathered in a list, WritePack makes the
 * archive and notes its hash and size, and WriteFolder records these in a manifest pack and in
 * BundleData.json. Failures are reported through Fail, whose false result is handed up to Run, so
 * m_Settings must be read before any building starts.
 */
#include "PackBuilder.h"

#include "engine/assets/ContentHash.h"
#include "engine/assets/ContentName.h"
#include "engine/assets/ContentPack.h"
#include "engine/storage/FileStore.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A fixed entry time keeps the packs, and so their hashes, identical from one build to the next.
constexpr time_t kENTRY_TIME = 946684800;  // 2000-01-01 00:00:00 UTC
constexpr char const* kMANIFEST_ENTRY = "AssetBundleManifest.json";
constexpr char const* kPACK_INFO_ENTRY = "PACK.json";

std::string Lower(std::string text)
{
    // tolower is undefined for negative values, hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool WriteFile(fs::path const& file, std::string const& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

bool IsStoredKind(std::string const& entry)
{
    // Already compressed media gains nothing from deflate, and clips must stay readable in place.
    return entry.ends_with(".mp4") || entry.ends_with(".png") || entry.ends_with(".ogg");
}

}

PackBuilder::PackBuilder(Options options)
    : m_Options(std::move(options))
{
    // Settled once here, so that BuildVideos can use the folder without asking whether it was
    // given.
    if (m_Options.videos.empty())
        m_Options.videos = m_Options.content / "videos";
}

// The result is false every time, so "return Fail(...)" both reports and leaves. Callers with
// several problems ignore the result and call it once for each.
bool PackBuilder::Fail(std::string const& message)
{
    std::cerr << "packbuilder: " << message << "\n";
    m_Problems.push_back(message);
    return false;
}

bool PackBuilder::ReadSettings()
{
    auto const text = engine::FileStore::ReadAll(m_Options.content / "build.json");
    if (!text)
        return Fail("missing " + (m_Options.content / "build.json").string());
    std::vector<std::string> problems;
    // Parsing without exceptions turns broken text into a discarded value, which Read reports as a
    // problem.
    bool const ok = BuildSettings::Read(Json::parse(*text, nullptr, false), m_Settings, problems);
    for (auto const& problem : problems)
        Fail(problem);
    return ok;
}

// Appends to the list, so several folders can feed one pack. A missing folder adds nothing and is
// no fault.
bool PackBuilder::CollectFolder(fs::path const& folder, std::vector<Asset>& assets)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return true;
    for (auto const& item : fs::recursive_directory_iterator(folder)) {
        if (item.is_directory())
            continue;
        // Folders were skipped above and links are followed, so this stops at things like sockets,
        // devices and dangling links.
        if (!item.is_regular_file())
            return Fail("not a plain file: " + item.path().string());
        // The generic form uses '/' on every platform, as entry names need. With prefix "data/"
        // the file sub/a.json becomes "data/sub/a.json".
        std::string const relative = fs::relative(item.path(), folder).generic_string();
        std::string const entry = m_Settings.prefix + relative;
        if (!engine::ContentPack::IsDataEntryName(entry))
            return Fail("refused asset '" + relative + "': only data files at safe paths are packed");
        if (entry.ends_with(".json")) {
            // Parsed only as a check; the pack receives the file's own bytes.
            auto const text = engine::FileStore::ReadAll(item.path());
            if (!text || Json::parse(*text, nullptr, false).is_discarded())
                return Fail("not valid JSON: " + item.path().string());
        }
        assets.push_back({ entry, item.path(), {}, IsStoredKind(entry) });
    }
    return true;
}

bool PackBuilder::WritePack(fs::path const& file, std::vector<Asset> assets, Built& built)
{
    // Folder iteration has no fixed order, so sorting is needed for equal input to give equal
    // archives. It also puts equal names side by side, which lets the loop below compare
    // neighbours only.
    std::sort(assets.begin(), assets.end(), [](Asset const& a, Asset const& b) { return a.entry < b.entry; });
    for (std::size_t i = 1; i < assets.size(); ++i)
        if (assets[i].entry == assets[i - 1].entry)
            return Fail("two assets at " + assets[i].entry);

    int code = 0;
    zip* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return Fail("cannot create " + file.string());
    for (auto const& asset : assets) {
        // Neither kind of source is read yet: libzip reads them in zip_close, and a buffer source
        // does not copy its text. The assets must therefore stay unchanged until the archive is
        // closed.
        zip_source_t* source = asset.file.empty()
            ? zip_source_buffer(archive, asset.text.data(), asset.text.size(), 0)
            : zip_source_file(archive, asset.file.c_str(), 0, -1);
        zip_int64_t const index = source ? zip_file_add(archive, asset.entry.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive owns a source only once zip_file_add has succeeded; before that it must
            // be freed here.
            if (source)
                zip_source_free(source);
            // Copied first, because the text belongs to the archive that is discarded next.
            std::string const message = zip_strerror(archive);
            zip_discard(archive);
            return Fail("cannot add " + asset.entry + ": " + message);
        }
        auto const at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, at, asset.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, asset.stored ? 0 : 9);
        zip_file_set_mtime(archive, at, kENTRY_TIME, 0);
        // For Unix entries the upper 16 bits hold the file mode, here a regular file with
        // rw-r--r--. A fixed mode keeps the permissions on the build machine out of the hash.
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, zip_uint32_t(0100644) << 16);
    }
    // The archive is written here, so unreadable sources and a full disk show up at this point. A
    // failed close leaves the archive open, and it still has to be discarded.
    if (zip_close(archive) != 0) {
        std::string const message = zip_strerror(archive);
        zip_discard(archive);
        return Fail("cannot write " + file.string() + ": " + message);
    }
    auto const hash = engine::ContentHash::OfFile(file);
    if (!hash)
        return Fail("cannot hash " + file.string());
    built.name = file.filename().string();
    built.hash = *hash;
    built.size = fs::file_size(file);
    // Manifest packs pass through here too and are counted; the BundleData.json files are not.
    m_TotalBytes += built.size;
    return true;
}

// Writes the manifest pack first, because the catalogue has to carry its hash. The packs must
// already be built, since their hashes and sizes are copied from the Built records.
bool PackBuilder::WriteFolder(fs::path const& folder, std::string const& manifestName, std::vector<Built> const& packs)
{
    fs::create_directories(folder);
    Json bundles = Json::array();
    Json sizes = Json::object();
    std::uint64_t total = 0;
    for (auto const& pack : packs) {
        bundles.push_back({ { "NAME", pack.name }, { "HASH", pack.hash } });
        sizes[pack.name] = pack.size;
        // Covers the listed packs without the manifest: packs of 100 and 250 bytes give a
        // TOTAL_SIZE of 350.
        total += pack.size;
    }
    Built manifest;
    std::vector<Asset> manifestAssets {
        { kMANIFEST_ENTRY, {}, Json { { "BUNDLES", bundles } }.dump(1), false },
        { kPACK_INFO_ENTRY, {}, Json { { "NAME", manifestName } }.dump(), false },
    };
    if (!WritePack(folder / manifestName, std::move(manifestAssets), manifest))
        return false;
    Json catalogue { { "MANIFEST_NAME", manifestName }, { "HASH", manifest.hash }, { "BUNDLE_SIZE", sizes }, { "TOTAL_SIZE", total } };
    if (!WriteFile(folder / "BundleData.json", catalogue.dump(1) + "\n"))
        return Fail("cannot write " + (folder / "BundleData.json").string());
    return true;
}

bool PackBuilder::BuildContent(fs::path const& root)
{
    fs::path const folder = root / "AOS" / std::to_string(m_Settings.bundleVersion);
    fs::create_directories(folder);
    std::vector<Built> packs;
    for (auto const& name : m_Settings.packs) {
        std::vector<Asset> assets;
        if (!CollectFolder(m_Options.content / "packs" / name, assets))
            return false;
        // The extra folder goes into the same list and does not override: a path found in both
        // folders makes WritePack refuse the pack.
        if (auto extra = m_Options.extra.find(name); extra != m_Options.extra.end() && !CollectFolder(extra->second, assets))
            return false;
        // An archive needs one entry to exist at all; the info entry also names the pack inside it.
        assets.push_back({ kPACK_INFO_ENTRY, {}, Json { { "NAME", name }, { "VERSION", m_Settings.bundleVersion } }.dump(), false });
        Built built;
        if (!WritePack(folder / name, std::move(assets), built))
            return false;
        packs.push_back(built);
    }
    if (!WriteFolder(folder, m_Settings.manifestName, packs))
        return false;
    std::cout << "content AOS/" << m_Settings.bundleVersion << "/:";
    for (auto const& pack : packs)
        std::cout << " " << pack.name << " " << pack.size << " B;";
    std::cout << "\n";
    return true;
}

bool PackBuilder::BuildVideos(fs::path const& root)
{
    auto const text = engine::FileStore::ReadAll(m_Options.content / "videos.json");
    // Videos are optional, so without videos.json there is nothing to do and the build goes on.
    if (!text)
        return true;
    std::vector<BuildSettings::Clip> clips;
    std::vector<std::string> problems;
    bool const ok = BuildSettings::ReadClips(Json::parse(*text, nullptr, false), clips, problems);
    for (auto const& problem : problems)
        Fail(problem);
    if (!ok)
        return false;
    // The map orders the groups by name, whatever their order in videos.json.
    std::map<std::string, std::vector<std::string>> groups;
    for (auto const& clip : clips)
        groups[clip.group].push_back(clip.name);
    std::size_t present = 0, listed = 0;
    for (auto const& [group, names] : groups) {
        // The folder keeps the group's spelling and only the pack name is lowered: group Intro_A
        // with version 1 gives AOS_VIDEO/1/Intro_A/intro_a and intro_a_manifest beside it.
        std::string const pack = Lower(group);
        std::vector<Asset> assets;
        for (auto const& name : names) {
            ++listed;
            fs::path const file = m_Options.videos / (name + ".mp4");
            std::error_code error;
            // A listed clip without a file is skipped and shows only in the count printed at the
            // end.
            if (!fs::is_regular_file(file, error))
                continue;
            ++present;
            assets.push_back({ m_Settings.prefix + "Video/" + group + "/" + name + ".mp4", file, {}, true });
        }
        // Also keeps the archive from being empty when none of the group's clips is present.
        assets.push_back({ kPACK_INFO_ENTRY, {}, Json { { "NAME", pack }, { "VERSION", m_Settings.videoVersion } }.dump(), false });
        fs::path const current = root / "AOS_VIDEO" / std::to_string(m_Settings.videoVersion) / group;
        fs::create_directories(current);
        Built built;
        if (!WritePack(current / pack, std::move(assets), built))
            return false;
        std::string const manifest = pack + "_manifest";
        if (!WriteFolder(current, manifest, { built }))
            return false;
        // The game looks at the unversioned folder first and moves on to the current version only when
        // that one would need a download, so the old place carries the catalogue and manifest alone.
        fs::path const legacy = root / "AOS_VIDEO" / group;
        fs::create_directories(legacy);
        fs::copy_file(current / "BundleData.json", legacy / "BundleData.json", fs::copy_options::overwrite_existing);
        fs::copy_file(current / manifest, legacy / manifest, fs::copy_options::overwrite_existing);
    }
    std::cout << "videos: " << groups.size() << " groups, " << present << " of " << listed << " clips present\n";
    return true;
}

bool PackBuilder::Build(fs::path const& staging)
{
    // The folders and files of the output are made by the standard library, which reports a name too
    // long or a full disk by throwing.
    try {
        fs::create_directories(staging);
        // Videos are built only after the content succeeded.
        return BuildContent(staging) && BuildVideos(staging);
    } catch (std::exception const& error) {
        return Fail(error.what());
    }
}

bool PackBuilder::Run()
{
    if (!ReadSettings())
        return false;
    // An output of "host" is staged in "host.staging", so the existing output stays untouched
    // while the build can still fail.
    fs::path const staging = m_Options.out.string() + ".staging";
    std::error_code error;
    // Removes what an interrupted run left behind, which would otherwise end up in the new output.
    fs::remove_all(staging, error);
    if (!Build(staging)) {
        fs::remove_all(staging, error);
        return false;
    }
    // A rename cannot replace a folder that has files in it, so the old output goes first. The
    // rename sets error anew, and only its result is tested below.
    fs::remove_all(m_Options.out, error);
    fs::rename(staging, m_Options.out, error);
    if (error)
        return Fail("cannot move the output into place: " + error.message());
    std::cout << "packbuilder: " << m_TotalBytes << " bytes in " << m_Options.out.string() << "\n";
    return true;
}
