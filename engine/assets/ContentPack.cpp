/*
 * Opens a zip pack, checks its entries before handing it out, and then reads them by name. Open
 * walks libzip's directory and fills an entry list and a name map that must stay in step: a
 * position in the list is also libzip's entry index. A separate pass over the raw central
 * directory supplies the file offsets of stored entries. Reads go from name to index to Load,
 * which holds the bytes to the size recorded at open. ReadText, ReadBytes and ReadJson share the
 * handle made in Open, while ReadBytesDetached opens its own.
 */
#include "engine/assets/ContentPack.h"

#include "engine/assets/ContentName.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <fstream>

namespace engine {

namespace {

constexpr std::array kDataExtensions { ".json", ".png", ".mp4", ".ogg", ".wav", ".txt" };

// What a compressed entry may inflate to. Tables, images and sounds stay far below it; a larger claim is a
// corrupt or hostile directory, refused before anything is allocated for it.
constexpr std::uint64_t kMaxInflatedSize = std::uint64_t(512) << 20;
// Deflate cannot do better than about 1032 to 1; a claim beyond that is no deflate stream of this size.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// Reads grow the buffer as bytes arrive, never by the size the directory claims.
constexpr std::uint64_t kReadChunk = std::uint64_t(1) << 20;

// Zip fields are little-endian. Putting them together byte by byte works at any alignment and on
// any host: the bytes 50 4B 05 06 give 0x06054b50.
std::uint32_t ReadU32(unsigned char const* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t ReadU16(unsigned char const* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

// libzip reads and inflates but does not tell where an entry's bytes sit in the file, which the video
// layer needs to play a stored clip in place. The central directory says where each local header is.
bool FindLocalHeaders(std::filesystem::path const& file, std::unordered_map<std::string, std::uint64_t>& headers)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    auto const fileSize = static_cast<std::uint64_t>(in.tellg());
    // The end record is 22 bytes plus a comment of at most 65535, so it starts within the last
    // 65557 bytes of the file.
    std::uint64_t const tailSize = std::min<std::uint64_t>(fileSize, 22 + 65535);
    std::vector<unsigned char> tail(tailSize);
    in.seekg(static_cast<std::streamoff>(fileSize - tailSize));
    in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tailSize));
    if (!in || tailSize < 22)
        return false;
    // The search runs backwards from the last place a whole record fits. Every position tried
    // therefore has 22 bytes behind it, which keeps the field reads below inside the buffer.
    std::size_t eocd = tailSize - 22;
    while (ReadU32(&tail[eocd]) != 0x06054b50) {
        if (eocd == 0)
            return false;
        --eocd;
    }
    std::uint16_t const count = ReadU16(&tail[eocd + 10]);
    std::uint32_t const directorySize = ReadU32(&tail[eocd + 12]);
    std::uint32_t const directoryOffset = ReadU32(&tail[eocd + 16]);
    // An offset of 0xFFFFFFFF marks a zip64 archive, which keeps the real offset in another
    // record; this reader gives up on those. The sum is taken in 64 bits, as two large 32-bit
    // values could wrap and pass.
    if (directoryOffset == 0xFFFFFFFFu || std::uint64_t(directoryOffset) + directorySize > fileSize)
        return false;
    std::vector<unsigned char> directory(directorySize);
    in.seekg(directoryOffset);
    in.read(reinterpret_cast<char*>(directory.data()), directorySize);
    if (!in)
        return false;
    std::size_t at = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        // 46 bytes is the fixed part of a directory record; the name, extra field and comment
        // follow, and their lengths lead to the next record.
        if (at + 46 > directory.size() || ReadU32(&directory[at]) != 0x02014b50)
            return false;
        std::uint16_t const nameLength = ReadU16(&directory[at + 28]);
        std::uint16_t const extraLength = ReadU16(&directory[at + 30]);
        std::uint16_t const commentLength = ReadU16(&directory[at + 32]);
        std::uint32_t const localOffset = ReadU32(&directory[at + 42]);
        if (at + 46 + nameLength > directory.size())
            return false;
        std::string name(reinterpret_cast<char const*>(&directory[at + 46]), nameLength);
        // A repeated name keeps its first offset here; Open refuses a pack with duplicates.
        headers.emplace(std::move(name), localOffset);
        at += 46 + std::size_t(nameLength) + extraLength + commentLength;
    }
    return true;
}

// The local header states its own name and extra lengths, and its extra field may differ from the
// directory's, so the start of the data has to be worked out from here. With the header at 1000, a
// 10-byte name and a 4-byte extra field, the data begins at 1000 + 30 + 10 + 4 = 1044.
std::optional<std::uint64_t> DataOffset(std::filesystem::path const& file, std::uint64_t localHeader)
{
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 30> header {};
    in.seekg(static_cast<std::streamoff>(localHeader));
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (!in || ReadU32(header.data()) != 0x04034b50)
        return std::nullopt;
    return localHeader + 30 + ReadU16(&header[26]) + ReadU16(&header[28]);
}

// Whether an entry's stated sizes fit the pack file: its compressed bytes lie inside the file, and what they
// inflate to is within reach of deflate and below the bound.
bool PlausibleSize(zip_stat_t const& stat, std::uint64_t fileSize)
{
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE) || stat.comp_size > fileSize)
        return false;
    // A stored entry is bound by the pack's own size, not by kMaxInflatedSize, so a clip may
    // exceed 512 MiB.
    if (stat.comp_method == ZIP_CM_STORE)
        return stat.size == stat.comp_size;
    // The extra 1024 leaves room for tiny entries: 2 compressed bytes may claim up to 2 * 1032 +
    // 1024 = 3088.
    return stat.size <= kMaxInflatedSize && stat.size <= stat.comp_size * kMaxDeflateRatio + 1024;
}

}

bool ContentPack::IsDataEntryName(std::string_view name)
{
    // The path check stands first because back() needs a non-empty name. A trailing slash is how a
    // zip marks a folder.
    if (!ContentName::IsSafePath(name) || name.back() == '/')
        return false;
    return std::any_of(kDataExtensions.begin(), kDataExtensions.end(), [&](std::string_view extension) {
        // The strict comparison wants something before the extension, so an entry named just
        // ".json" is refused. Case counts: ".PNG" does not match.
        return name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension;
    });
}

ContentPack::OpenResult ContentPack::Open(std::filesystem::path const& file)
{
    OpenResult result;
    std::string const label = file.filename().string();
    if (!ContentName::IsSafeName(label)) {
        result.error = "unsafe pack name '" + label + "'";
        return result;
    }
    std::error_code sizeError;
    std::uint64_t const fileSize = std::filesystem::file_size(file, sizeError);
    if (sizeError) {
        result.error = label + ": " + sizeError.message();
        return result;
    }
    int code = 0;
    // ZIP_CHECKCONS asks libzip for its stricter consistency checks, and a pack that fails them
    // does not open.
    zip* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        result.error = label + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        return result;
    }
    // From here the pack owns the handle, so each early return below also releases it through the
    // destructor.
    std::unique_ptr<ContentPack> pack(new ContentPack(file, archive));
    std::unordered_map<std::string, std::uint64_t> headers;
    // A failure here does not refuse the pack: stored entries lose their in-place flag and are
    // read through libzip like the rest.
    bool const haveHeaders = FindLocalHeaders(file, headers);

    zip_int64_t const count = zip_get_num_entries(archive, 0);
    pack->m_Entries.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The raw name bytes are asked for, unconverted, so that they match the keys
        // FindLocalHeaders took from the directory.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            result.error = label + ": unreadable entry " + std::to_string(i);
            return result;
        }
        std::string name(stat.name);
        if (!IsDataEntryName(name)) {
            result.error = label + ": refused entry '" + name + "' (not a data asset at a safe path)";
            return result;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            result.error = label + ": encrypted entry '" + name + "'";
            return result;
        }
        Entry entry;
        entry.name = name;
        entry.size = stat.size;
        entry.stored = stat.comp_method == ZIP_CM_STORE;
        if (entry.stored) {
            auto const header = haveHeaders ? headers.find(name) : headers.end();
            auto const offset = header != headers.end() ? DataOffset(file, header->second) : std::nullopt;
            if (offset)
                entry.dataOffset = *offset;
            else
                entry.stored = false;
        }
        // PlausibleSize has to come first: for a stored entry it proves the size is at most
        // fileSize, so the subtraction cannot wrap. In a pack of 1000 bytes an entry of 300 may
        // start at 700 at the latest.
        bool const fits = PlausibleSize(stat, fileSize) && (!entry.stored || entry.dataOffset <= fileSize - entry.size);
        if (!fits) {
            result.error = label + ": entry '" + name + "' claims " + std::to_string(stat.size) + " bytes, more than the pack can hold";
            return result;
        }
        // The position is taken before the push. Since any refused entry ends the whole open,
        // archive entry i lands at position i, and ReadText relies on that when it passes the
        // mapped value to libzip as an index.
        if (!pack->m_IndexByName.emplace(name, pack->m_Entries.size()).second) {
            result.error = label + ": duplicate entry '" + name + "'";
            return result;
        }
        pack->m_Entries.push_back(std::move(entry));
    }
    result.pack = std::move(pack);
    return result;
}

// m_Name is built from m_File because the parameter has been moved from by then; this needs m_File
// to be declared before m_Name.
ContentPack::ContentPack(std::filesystem::path file, zip* archive)
    : m_File(std::move(file))
    , m_Name(m_File.filename().string())
    , m_Archive(archive)
{
}

ContentPack::~ContentPack()
{
    // Discarding frees the handle without writing anything back to the file.
    if (m_Archive)
        zip_discard(m_Archive);
}

// The pointer stays good as long as the pack, since m_Entries does not change after Open.
ContentPack::Entry const* ContentPack::Find(std::string_view name) const
{
    auto const it = m_IndexByName.find(std::string(name));
    return it == m_IndexByName.end() ? nullptr : &m_Entries[it->second];
}

// Success is told by an empty error, not by the data: an entry of size 0 rightly gives an empty
// string.
std::string ContentPack::Load(zip* archive, std::uint64_t index, std::uint64_t size, std::string& error)
{
    std::string data;
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) {
        error = zip_strerror(archive);
        return data;
    }
    // The stated size was checked at open, but the bytes behind it may still lie: the buffer grows with what
    // is actually read, and a stream longer or shorter than stated is an error.
    std::uint64_t got = 0;
    for (;;) {
        // One byte more than expected is asked for, so an over-long stream shows itself instead of
        // being cut off. For a size of 10 the first request is 11; 10 arrive, the next request is
        // for 1 and gets 0, which ends the loop.
        std::uint64_t const want = std::min(kReadChunk, size - got + 1);
        data.resize(static_cast<std::size_t>(got + want));
        zip_int64_t const read = zip_fread(file, data.data() + got, want);
        if (read < 0) {
            error = zip_file_strerror(file);
            break;
        }
        got += static_cast<std::uint64_t>(read);
        if (got > size) {
            error = "the entry holds more than its stated " + std::to_string(size) + " bytes";
            break;
        }
        if (read == 0) {
            if (got != size)
                error = "the entry holds " + std::to_string(got) + " of its stated " + std::to_string(size) + " bytes";
            break;
        }
    }
    // Drops the part of the last chunk that was not filled. After an error the data may be
    // incomplete.
    data.resize(static_cast<std::size_t>(std::min(got, size)));
    zip_fclose(file);
    return data;
}

std::optional<std::vector<std::byte>> ContentPack::ReadBytesDetached(std::string_view name) const
{
    // Touches just the members that stay fixed after Open, and neither m_Archive nor m_JsonCache,
    // which the main thread may be using meanwhile.
    auto const it = m_IndexByName.find(std::string(name));
    if (it == m_IndexByName.end())
        return std::nullopt;
    int code = 0;
    zip* archive = zip_open(m_File.c_str(), ZIP_RDONLY, &code);
    if (!archive)
        return std::nullopt;
    // The file is the one that was checked at open unless it was replaced since: the entry is looked up by
    // name again, and its bytes are held to the size checked then.
    zip_int64_t const index = zip_name_locate(archive, it->first.c_str(), ZIP_FL_ENC_GUESS);
    std::string error;
    std::string data = index < 0 ? std::string() : Load(archive, static_cast<std::uint64_t>(index), m_Entries[it->second].size, error);
    zip_discard(archive);
    if (index < 0 || !error.empty())
        return std::nullopt;
    std::vector<std::byte> bytes(data.size());
    std::transform(data.begin(), data.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

std::optional<std::string> ContentPack::ReadText(std::string_view name) const
{
    auto const it = m_IndexByName.find(std::string(name));
    if (it == m_IndexByName.end())
        return std::nullopt;
    std::string error;
    std::string data = Load(m_Archive, it->second, m_Entries[it->second].size, error);
    if (!error.empty())
        return std::nullopt;
    return data;
}

std::optional<std::vector<std::byte>> ContentPack::ReadBytes(std::string_view name) const
{
    auto text = ReadText(name);
    if (!text)
        return std::nullopt;
    std::vector<std::byte> bytes(text->size());
    std::transform(text->begin(), text->end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

std::shared_ptr<Json const> ContentPack::ReadJson(std::string_view name) const
{
    std::string const key(name);
    // Parsed documents stay cached for the pack's lifetime, and a caller's pointer stays valid
    // even beyond it.
    if (auto it = m_JsonCache.find(key); it != m_JsonCache.end())
        return it->second;
    auto const text = ReadText(name);
    if (!text)
        return nullptr;
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    // Failures are not cached; the next call reads the entry again.
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded())
        return nullptr;
    auto shared = std::make_shared<Json const>(std::move(parsed));
    m_JsonCache.emplace(key, shared);
    return shared;
}

}
