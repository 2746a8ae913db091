/*
 * Turns an atlas key and a sprite name into a picture on an image. The picture setters build the
 * name, look it up through Load and pass the result to Apply. Load takes atlases from
 * m_DictSprites and reads a missing one at once, while PreloadAtlas gathers the input on the main
 * thread, decodes on the pool and installs through the dispatcher. m_Pending joins the two paths:
 * a Load that meets a running preload finishes that job instead of reading the atlas again. Both
 * maps belong to the main thread; only a PendingAtlas is shared with a worker.
 */
#include "game/manager/SpriteManager.h"

#include "framework/util/UtilManager.h"

#include "game/constants/Constants.h"
#include "game/manager/TableManager.h"

#include "framework/resource/ResourceManager.h"

#include "engine/assets/ContentName.h"
#include "engine/assets/Resources.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/task/MainThreadDispatcher.h"
#include "engine/task/ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <utility>

namespace {

// The blocking way to a bundle atlas: table, then the sheet it names, then the build. A missing
// table returns null without a log entry, since a localized atlas may simply not exist for a
// language. Prepare and Decode take the same steps in two halves, so a change to how the table or
// sheet name is read belongs in both places.
std::shared_ptr<engine::SpriteAtlas> LoadBundleAtlas(std::string const& path)
{
    auto& resources = Varnock::ResourceManager::Instance();
    auto const text = resources.LoadBundle(kBUNDLE::Atlas, path, ".json");
    if (!text)
        return nullptr;
    // Parsing with exceptions off turns bad JSON into a value that is not an object, so it ends in
    // the same error as a table without "texture".
    engine::Json const table = engine::Json::parse(*text, nullptr, false);
    auto const texture = table.is_object() ? table.find("texture") : table.end();
    if (texture == table.end() || !texture->is_string()) {
        engine::Log::Error("The atlas '", path, "' of the Atlas bundle has no \"texture\"");
        return nullptr;
    }
    std::string sheet = texture->get<std::string>();
    // The loader takes the extension separately, so "Common32.png" is cut to "Common32" here; a
    // name without the suffix passes unchanged.
    if (sheet.ends_with(".png"))
        sheet.resize(sheet.size() - 4);
    auto bytes = resources.LoadBundleBytes(kBUNDLE::Atlas, sheet, ".png");
    auto decoded = bytes ? engine::Texture::Decode(std::move(*bytes)) : nullptr;
    if (!decoded) {
        engine::Log::Error("The sheet '", sheet, "' of the atlas '", path, "' is missing or unreadable");
        return nullptr;
    }
    std::vector<std::string> problems;
    auto atlas = engine::SpriteAtlas::Build(table, std::move(decoded), problems);
    // Problems found by the build are reported but do not reject the atlas.
    for (auto const& problem : problems)
        engine::Log::Error("Atlas '", path, "': ", problem);
    return atlas;
}

}

std::shared_ptr<engine::SpriteAtlas> SpriteManager::LoadAtlas(kSOURCE source, std::string const& path)
{
    if (source == kSOURCE::Bundle)
        return LoadBundleAtlas(path);
    engine::Resources& resources = engine::Runtime::Current().GetResources();
    // A localized atlas that is not made for the language is an expected miss, not an error.
    if (!resources.Exists(path))
        return nullptr;
    return resources.LoadAtlas(path);
}

std::string SpriteManager::GetAtlasPath(kSPRITE sprite)
{
    // The enumerator's spelling is part of the file name, so renaming a kSPRITE value changes
    // which atlas is looked for.
    return std::string(Constants::kROOT_ATLAS) + "/" + std::string(engine::EnumName(sprite));
}

std::string SpriteManager::GetAtlasPath(kSPRITE sprite, std::string_view language)
{
    return GetAtlasPath(sprite) + "_" + std::string(language);
}

// Fills {0} and {1} in a single pass over the pattern, so "{0}_SMALL" with "cut" gives
// "cut_SMALL". Inserted text is not scanned again: an argument that itself contains "{1}" stays as
// it is. Other braces, and a placeholder cut off at the end, are copied literally.
std::string SpriteManager::Format(std::string_view pattern, std::string_view first, std::string_view second)
{
    std::string out;
    out.reserve(pattern.size() + first.size() + second.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += first;
            // Two here and one from the loop step over the three characters of the placeholder.
            i += 2;
        } else if (pattern.compare(i, 3, "{1}") == 0) {
            out += second;
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// One atlas on its way from disk to m_DictSprites, shared by the main thread and a worker. The
// input fields are filled before the job is submitted and then belong to whichever thread claims
// the decode.
struct SpriteManager::PendingAtlas {
    kSPRITE sprite {};
    // The value of m_Generation when the job was registered; Install compares it to recognise a
    // job from before a Clear.
    std::uint64_t generation { 0 };
    // Gathered on the main thread: the atlas's path and table, and the sheet as bytes (a bundle's) or as
    // a file (the app's resources).
    std::string path;
    engine::Json table;
    std::string sheet;
    std::vector<std::byte> bytes;
    // Reads the bytes on the decoding thread instead; its miss shows as an unreadable sheet.
    Varnock::ResourceManager::BundleBytesReader readBytes;
    std::optional<std::filesystem::path> file;

    // Guards started, finished and the results while the decode may still be running.
    std::mutex mutex;
    std::condition_variable done;
    // Set by the thread that claims the decode, so the sheet is decoded once even when the main
    // thread and a worker both try.
    bool started { false };
    bool finished { false };
    // Filled by the thread that decoded; read on the main thread once finished.
    std::shared_ptr<engine::SpriteAtlas> atlas;
    std::string error;
    std::vector<std::string> problems;

    // Main thread only.
    bool installed { false };
    // Callbacks of the preloads waiting for this atlas, run by Install.
    std::vector<std::function<void()>> waiters;
};

// The main-thread half of a preload: finds the table and the sheet and returns a job ready for
// Decode, or null when there is nothing to decode. It does not register the job; PreloadAtlas sets
// the generation and puts it into m_Pending.
std::shared_ptr<SpriteManager::PendingAtlas> SpriteManager::Prepare(kSOURCE source, kSPRITE sprite, bool isLocalized)
{
    auto gather = [source, sprite](std::string path) -> std::shared_ptr<PendingAtlas> {
        auto job = std::make_shared<PendingAtlas>();
        job->sprite = sprite;
        if (source == kSOURCE::Bundle) {
            auto& resources = Varnock::ResourceManager::Instance();
            auto const text = resources.LoadBundle(kBUNDLE::Atlas, path, ".json");
            if (!text)
                return nullptr;
            job->table = engine::Json::parse(*text, nullptr, false);
            auto const texture = job->table.is_object() ? job->table.find("texture") : job->table.end();
            if (texture == job->table.end() || !texture->is_string()) {
                engine::Log::Error("The atlas '", path, "' of the Atlas bundle has no \"texture\"");
                return nullptr;
            }
            job->sheet = texture->get<std::string>();
            if (job->sheet.ends_with(".png"))
                job->sheet.resize(job->sheet.size() - 4);
            // The sheet is read beside its decode, off the main thread, where the bundle allows it.
            job->readBytes = resources.DetachedBundleBytes(kBUNDLE::Atlas, job->sheet, ".png");
            // Without a detached reader the bytes are read here and now, and a missing sheet ends
            // the job before it reaches the pool.
            if (!job->readBytes) {
                auto bytes = resources.LoadBundleBytes(kBUNDLE::Atlas, job->sheet, ".png");
                if (!bytes) {
                    engine::Log::Error("The sheet '", job->sheet, "' of the atlas '", path, "' is missing or unreadable");
                    return nullptr;
                }
                job->bytes = std::move(*bytes);
            }
        } else {
            engine::Resources& resources = engine::Runtime::Current().GetResources();
            // A localized atlas that is not made for the language is an expected miss, not an error.
            if (!resources.Exists(path))
                return nullptr;
            auto const table = resources.LoadJson(path);
            // The table is const, where operator[] requires the key to exist, so contains has to
            // be tested first.
            if (!table || !table->is_object() || !table->contains("texture") || !(*table)["texture"].is_string()) {
                engine::Log::Error("The atlas '", path, "' is missing or has no \"texture\"");
                return nullptr;
            }
            job->table = *table;
            job->sheet = (*table)["texture"].get<std::string>();
            // The opposite of the bundle branch: a resource is located by its full file name, so
            // the suffix is added rather than removed.
            if (!job->sheet.ends_with(".png"))
                job->sheet += ".png";
            job->file = resources.Locate(job->sheet);
            if (!job->file) {
                engine::Log::Error("No image at '", job->sheet, "'");
                return nullptr;
            }
        }
        job->path = std::move(path);
        return job;
    };
    if (!isLocalized)
        return gather(GetAtlasPath(sprite));
    ITableProgress const& progress = TableManager::Instance().GetProgress();
    // The stored language ends up in a path; a name with a folder part in it is not a language.
    std::shared_ptr<PendingAtlas> job;
    std::string const current = progress.GetCurrentLanguage();
    if (engine::ContentName::IsSafeName(current))
        job = gather(GetAtlasPath(sprite, current));
    std::string const fallback = progress.GetDefaultLanguage();
    // The default language is tried only when the current one gave no job. With "ko" stored and
    // "en" as default, a missing or broken "_ko" atlas leads to "_en".
    if (!job && engine::ContentName::IsSafeName(fallback))
        job = gather(GetAtlasPath(sprite, fallback));
    return job;
}

// Runs on whichever thread gets to the job first: claims it under the lock, decodes without the
// lock, then publishes under the lock. False means another thread has claimed the job, not that
// its result is ready.
bool SpriteManager::Decode(PendingAtlas& job)
{
    {
        std::lock_guard lock(job.mutex);
        if (job.started)
            return false;
        job.started = true;
    }
    std::string error;
    std::shared_ptr<engine::Texture> texture;
    if (job.file) {
        texture = engine::Texture::Load(*job.file, &error);
    } else {
        if (job.readBytes) {
            if (auto bytes = job.readBytes())
                job.bytes = std::move(*bytes);
            job.readBytes = nullptr;
        }
        texture = engine::Texture::Decode(std::move(job.bytes), &error);
    }
    std::vector<std::string> problems;
    std::shared_ptr<engine::SpriteAtlas> atlas;
    if (texture)
        atlas = engine::SpriteAtlas::Build(job.table, std::move(texture), problems);
    {
        std::lock_guard lock(job.mutex);
        job.atlas = std::move(atlas);
        job.error = std::move(error);
        job.problems = std::move(problems);
        // Set after a failed decode too, with atlas left null; otherwise Finish would wait for a
        // result that never comes.
        job.finished = true;
    }
    // Notified after the lock is released, so a woken thread does not run straight into it.
    job.done.notify_all();
    return true;
}

// Completes a preload at once because a sprite is needed now. If no worker has started, the decode
// happens here and the worker later finds the job claimed. The job is taken by value because Load
// passes the pointer stored in m_Pending, and Install erases that entry while the job is still in
// use.
std::shared_ptr<engine::SpriteAtlas> SpriteManager::Finish(std::shared_ptr<PendingAtlas> job)
{
    if (!Decode(*job)) {
        // A worker has the sheet in hand: waiting costs less than decoding it a second time.
        std::unique_lock lock(job->mutex);
        // The predicate covers a worker that finished before the wait began as well as spurious
        // wake-ups.
        job->done.wait(lock, [&job] { return job->finished; });
    }
    return Install(job);
}

// Moves a decoded job into the cache and runs its callbacks, on the main thread. A job can come
// here twice, from Finish and from the posted task; the second time its entry is gone from
// m_Pending, so nothing is stored or logged again. Returns null when the decode failed or the job
// is no longer current.
std::shared_ptr<engine::SpriteAtlas> SpriteManager::Install(std::shared_ptr<PendingAtlas> job)
{
    std::shared_ptr<engine::SpriteAtlas> atlas;
    auto const pending = m_Pending.find(job->sprite);
    // The entry must still be this very job. After ClearLocalizationAtlas a new preload may hold
    // the same key while the old job is still decoding, and the old language's atlas must not land
    // in the cache.
    bool const current = pending != m_Pending.end() && pending->second == job && job->generation == m_Generation;
    if (current && !job->installed) {
        job->installed = true;
        m_Pending.erase(pending);
        if (!job->atlas) {
            if (job->file)
                engine::Log::Error("The image '", job->sheet, "' could not be read: ", job->error);
            else
                engine::Log::Error("The sheet '", job->sheet, "' of the atlas '", job->path, "' is missing or unreadable");
        }
        for (auto const& problem : job->problems)
            engine::Log::Error("Atlas '", job->path, "': ", problem);
        // One that did not decode is tried again on the next ask, as a missing one is.
        if (job->atlas)
            atlas = m_DictSprites.insert_or_assign(job->sprite, job->atlas).first->second;
    }
    // Callbacks run for failed and outdated jobs as well, so being called means the preload is
    // over, not that the atlas is there. They are moved out first so that each runs once, even if
    // a callback calls back into the manager. The cache is already filled by now, so a callback
    // can load sprites directly.
    auto waiters = std::move(job->waiters);
    job->waiters.clear();
    for (auto& ready : waiters)
        ready();
    return atlas;
}

// Starts loading an atlas without blocking on the decode. The callback may run before this
// returns, when the atlas is cached or no job could be prepared, so callers must be ready for
// that. Otherwise it runs on the main thread from Install. A Clear in between does not lose it,
// but if the manager itself is gone when the task arrives, it is not called.
void SpriteManager::PreloadAtlas(kSOURCE source, kSPRITE sprite, bool isLocalized, std::function<void()> ready)
{
    if (m_DictSprites.contains(sprite)) {
        if (ready)
            ready();
        return;
    }
    // A second request for a running atlas only adds its callback; the source and localization of
    // the first request stand.
    if (auto const pending = m_Pending.find(sprite); pending != m_Pending.end()) {
        if (ready)
            pending->second->waiters.push_back(std::move(ready));
        return;
    }
    auto job = Prepare(source, sprite, isLocalized);
    if (!job) {
        if (ready)
            ready();
        return;
    }
    job->generation = m_Generation;
    if (ready)
        job->waiters.push_back(std::move(ready));
    m_Pending.emplace(sprite, job);
    engine::Runtime& runtime = engine::Runtime::Current();
    // The runtime drains its pool before the dispatcher goes.
    engine::MainThreadDispatcher* dispatcher = &runtime.Dispatcher();
    engine::Ref<SpriteManager> self(this);
    // The task shares ownership of the job but only observes the manager, so a Clear or the
    // manager's end cannot take the job away from the worker. The install is posted even when
    // Finish claimed the decode first; the main thread is busy in Finish until then, so the posted
    // task finds the work done.
    runtime.Pool().Submit([job, self, dispatcher] {
        Decode(*job);
        dispatcher->Post([job, self] {
            if (SpriteManager* manager = self.Get())
                manager->Install(job);
        });
    });
}

// Calls back once after all the requested atlases are settled, whether they loaded or not. If none
// has to be decoded, that happens within this call.
void SpriteManager::PreloadAtlases(std::span<AtlasRequest const> atlases, std::function<void()> ready)
{
    if (atlases.empty()) {
        if (ready)
            ready();
        return;
    }
    struct Countdown {
        std::size_t remaining;
        std::function<void()> ready;
    };
    // The count starts at the full number before any request is made, so requests answered at once
    // cannot bring it to zero early. With three atlases, two of them cached, it goes 3, 2, 1 and
    // waits for the last.
    auto countdown = std::make_shared<Countdown>(Countdown { atlases.size(), std::move(ready) });
    for (AtlasRequest const& atlas : atlases)
        PreloadAtlas(atlas.source, atlas.sprite, atlas.isLocalized, [countdown] {
            // The exchange takes the callback out before calling it, which releases what it
            // captured even while other copies of the countdown live on.
            if (--countdown->remaining == 0 && countdown->ready)
                std::exchange(countdown->ready, nullptr)();
        });
}

// Empties the cache and disowns running preloads. Their decodes still run to the end, but Install
// no longer finds them in m_Pending and drops the atlas after running the callbacks.
void SpriteManager::Clear()
{
    ++m_Generation;
    m_Pending.clear();
    m_DictSprites.clear();
}

void SpriteManager::ClearLocalizationAtlas()
{
    // The generation stays as it is, so preloads of other atlases remain valid; removing the entry
    // is enough to disown this one.
    m_Pending.erase(kSPRITE::Localization);
    m_DictSprites.erase(kSPRITE::Localization);
}

// Finds the atlas in the cache, in a running preload or on disk, in that order, then asks it for
// the sprite. It can block on reading and decoding, which is what the preloads are there to avoid.
std::shared_ptr<engine::Sprite const> SpriteManager::Load(kSOURCE source, kSPRITE sprite, std::string_view spriteName, bool isLocalized)
{
    // The key is the kSPRITE alone, so source and isLocalized count only when the atlas has to be
    // read.
    auto it = m_DictSprites.find(sprite);
    if (it == m_DictSprites.end()) {
        std::shared_ptr<engine::SpriteAtlas> atlas;
        if (auto const pending = m_Pending.find(sprite); pending != m_Pending.end()) {
            atlas = Finish(pending->second);
        } else if (isLocalized) {
            ITableProgress const& progress = TableManager::Instance().GetProgress();
            // The stored language ends up in a path; a name with a folder part in it is not a language.
            std::string const current = progress.GetCurrentLanguage();
            if (engine::ContentName::IsSafeName(current))
                atlas = LoadAtlas(source, GetAtlasPath(sprite, current));
            std::string const fallback = progress.GetDefaultLanguage();
            if (!atlas && engine::ContentName::IsSafeName(fallback))
                atlas = LoadAtlas(source, GetAtlasPath(sprite, fallback));
        } else {
            atlas = LoadAtlas(source, GetAtlasPath(sprite));
        }
        // A failure is not remembered, so the next request for this atlas tries to read it again.
        if (!atlas)
            return GetEmptySprite();
        // After Finish the atlas is normally stored already. Storing it again gives a valid
        // iterator even when one of the callbacks run by Install has emptied the cache.
        it = m_DictSprites.insert_or_assign(sprite, std::move(atlas)).first;
    }
    // The empty sprite stands only for a missing atlas; a name that is not in a loaded atlas gets
    // whatever Find answers.
    return it->second->Find(spriteName);
}

// Reads from the downloaded Atlas bundle, whereas LoadSprite reads from the app's own resources.
std::shared_ptr<engine::Sprite const> SpriteManager::LoadSpriteFromAtlas(kSPRITE sprite, std::string_view spriteName, bool isLocalized)
{
    return Load(kSOURCE::Bundle, sprite, spriteName, isLocalized);
}

std::shared_ptr<engine::Sprite const> SpriteManager::LoadSprite(kSPRITE sprite, std::string_view spriteName, bool isLocalized)
{
    return Load(kSOURCE::Resources, sprite, spriteName, isLocalized);
}

std::shared_ptr<engine::Sprite const> SpriteManager::GetEmptySprite()
{
    if (!m_NullSprite) {
        engine::Resources& resources = engine::Runtime::Current().GetResources();
        if (resources.Exists(kTEXTURE_EMPTY))
            m_NullSprite = resources.LoadSprite(kTEXTURE_EMPTY);
        // Without the texture one clear pixel still tells "nothing to show" from "no sprite".
        if (!m_NullSprite) {
            auto empty = std::make_shared<engine::Sprite>();
            empty->name = kTEXTURE_EMPTY;
            // One pixel of four zero bytes, so its alpha is zero too. The vector needs parentheses
            // here: braces would make the two bytes 4 and 0.
            empty->texture = std::make_shared<engine::Texture>(1, 1, std::vector<std::uint8_t>(4, 0));
            empty->rect = { 0, 0, 1, 1 };
            m_NullSprite = std::move(empty);
        }
    }
    return m_NullSprite;
}

// The sprite has to be set before the native size, which is taken from it.
void SpriteManager::Apply(engine::Image& image, std::shared_ptr<engine::Sprite const> sprite, bool isNativeSize)
{
    image.SetSprite(std::move(sprite));
    if (isNativeSize)
        image.SetNativeSize();
}

engine::Vec2 SpriteManager::GetSize(engine::Image const& image)
{
    engine::RectTransform const* rect = image.GetRectTransform();
    if (!rect)
        return {};
    engine::Rect const r = rect->GetRect();
    return { r.width, r.height };
}

void SpriteManager::SetSize(engine::Image& image, engine::Vec2 size)
{
    if (engine::RectTransform* rect = image.GetRectTransform()) {
        // Axis 0 is the width, axis 1 the height.
        rect->SetSizeWithCurrentAnchors(0, size.x);
        rect->SetSizeWithCurrentAnchors(1, size.y);
    }
}

void SpriteManager::UpdateImage(engine::Image& image, kSPRITE sprite, std::string_view spriteName, bool isNativeSize)
{
    Apply(image, LoadSpriteFromAtlas(sprite, spriteName, false), isNativeSize);
}

void SpriteManager::UpdateSprite(engine::Image& image, kSPRITE sprite, std::string_view spriteName)
{
    Apply(image, LoadSprite(sprite, spriteName, false), false);
}

void SpriteManager::UpdateLobbyCarouselImage(engine::Image& image, int characterIndex)
{
    Apply(image, LoadSprite(kSPRITE::LobbyImage, std::to_string(characterIndex), false), false);
}

void SpriteManager::UpdateRankingUserSlotBG(engine::Image& image, int ranking)
{
    // Places 1 to 3 have a background of their own. Any other ranking fills the placeholder with
    // nothing, so 2 gives "2" and 7 gives an empty string.
    std::string const place = ranking >= 1 && ranking <= 3 ? std::to_string(ranking) : std::string();
    UpdateImage(image, kSPRITE::Common32, Format(kSPRITE_FORMAT_RANK_USER_SLOT_BG, place), false);
}

// Fits the image into a square of the given side. It works on whole units: fractions are cut from
// the current size before fitting and from the result after it.
void SpriteManager::UpdateMaxSize(engine::Image& image, int size)
{
    engine::RectTransform* rect = image.GetRectTransform();
    if (!rect)
        return;
    engine::Vec2 const current = rect->SizeDelta();
    engine::Vec2 const fitted = Varnock::UtilManager::FixedToMaxSize(size, size, static_cast<int>(current.x), static_cast<int>(current.y));
    rect->SetSizeDelta({ std::trunc(fitted.x), std::trunc(fitted.y) });
}

void SpriteManager::UpdateMaxHorizontalSize(engine::Image& image, int size)
{
    UpdateMaxSize(image, size);
    engine::RectTransform* rect = image.GetRectTransform();
    // A width of zero would divide by zero below.
    if (!rect || rect->SizeDelta().x <= 0)
        return;
    engine::Vec2 const fitted = rect->SizeDelta();
    // Brings the width to exactly size and keeps the proportions, so the height may exceed it:
    // with size 100, a fitted 50 by 100 is scaled by 2 to 100 by 200.
    float const scale = static_cast<float>(size) / fitted.x;
    rect->SetSizeDelta({ fitted.x * scale, fitted.y * scale });
}

void SpriteManager::SetEmptySprite(engine::Image& image)
{
    image.SetSprite(GetEmptySprite());
}

void SpriteManager::UpdateStoryFavorSprite(engine::Image& image, int charCode, bool isNativeSize)
{
    UpdateImage(image, kSPRITE::Common32, Format(kSPRITE_FORMAT_STORY_FAVOR, std::to_string(charCode)), isNativeSize);
}

void SpriteManager::UpdateLocalizationImage(engine::Image& image, std::string_view spriteName, bool isNativeSize)
{
    Apply(image, LoadSprite(kSPRITE::Localization, spriteName, true), isNativeSize);
}

void SpriteManager::UpdateSplashImage(engine::Image& image, std::string_view imageName, float rate)
{
    // Going back to the native size first keeps repeated calls from compounding the rate: a 200 by
    // 100 sprite at 0.5 becomes 100 by 50 each time.
    Apply(image, LoadSprite(kSPRITE::Logo, imageName, false), true);
    engine::Vec2 const size = GetSize(image);
    SetSize(image, { size.x * rate, size.y * rate });
}

void SpriteManager::UpdateObjectImage(engine::Image& image, std::string_view imageName, bool isNativeSize)
{
    Apply(image, LoadSpriteFromAtlas(kSPRITE::StoryObject, imageName, false), isNativeSize);
    // Reached when the atlas is loaded but has no such object; the slot is shrunk to nothing. A
    // missing atlas gives the empty sprite instead and leaves this branch alone.
    if (!image.GetSprite())
        SetSize(image, {});
}

void SpriteManager::UpdateEndingBGImage(engine::Image& image, std::string_view fileName)
{
    UpdateImage(image, kSPRITE::Ending, fileName, false);
}

void SpriteManager::UpdateLobbyImage(engine::Image& image, std::string_view fileName)
{
    Apply(image, LoadSprite(kSPRITE::LobbyImage, fileName, false), false);
}

void SpriteManager::UpdateLobbySamplingBG(engine::Image& image, std::string_view fileName)
{
    Apply(image, LoadSprite(kSPRITE::LobbyImage, Format(kSPRITE_FORMAT_LOBBY_SAMPLING_BG, fileName), false), false);
}

void SpriteManager::UpdateVideoSlotThumnail(engine::Image& image, std::string_view thumbnailName)
{
    UpdateImage(image, kSPRITE::ChapterThumnail, thumbnailName, false);
}

void SpriteManager::UpdateChapterSelectThumbnail(engine::Image& image, int chapterIndex)
{
    UpdateImage(image, kSPRITE::ChapterSelectThumbnail, Format(kSPRITE_FORMAT_CHAPTER_SELECT, std::to_string(chapterIndex)), false);
}

// Draws a connecting line, upright when isCenter is set and level otherwise. The active picture
// serves both directions, while the inactive ones differ and are tiled along the length.
void SpriteManager::UpdateLine(engine::Image& image, bool isCenter, bool isActive)
{
    std::string_view const name = isActive ? kLINE_ACTIVE : (isCenter ? kLINE_INACTIVE_VER : kLINE_INACTIVE_HOR);
    UpdateImage(image, kSPRITE::Common32, name, false);
    image.SetType(isActive ? engine::Image::kTYPE::Simple : engine::Image::kTYPE::Tiled);
    float const thickness = isActive ? 7.0f : 3.0f;
    engine::Vec2 const size = GetSize(image);
    if (isCenter)
        SetSize(image, { thickness, size.y + (isActive ? 3.0f : 0.0f) });
    else
        SetSize(image, { size.x, thickness });
}

std::string SpriteManager::GetEndingTypeSpriteName(int endingIndex)
{
    switch (TableManager::Instance().GetEndingData(endingIndex).TYPE) {
    case EndingData::kTYPE::Hidden:
        return "icon_end_special";
    case EndingData::kTYPE::Bad:
        return "icon_end_bad";
    case EndingData::kTYPE::Good:
        return "icon_end_good";
    default:
        return {};
    }
}

void SpriteManager::UpdateEndingImage(engine::Image& image, ChapterIndividualSeqData const& data)
{
    UpdateImage(image, kSPRITE::Common32, GetEndingTypeSpriteName(data.INDEX), false);
}

// Names the picture for the first reward that is not a vote ticket and sets atlas to where it is
// found. Tickets alone, or an empty list, give the letter icon from Common32. For a ticket
// followed by an album item, the album item decides. When the album table lacks that item the
// result is empty, though atlas has been set to Album.
std::optional<std::string> SpriteManager::GetChapterMapPointRewardSpriteName(std::vector<ItemQtyData> const& rewards, kSPRITE& atlas)
{
    auto it = std::find_if(rewards.begin(), rewards.end(), [](ItemQtyData const& r) { return r.ITEM_CODE != Constants::kITEM_VOTE; });
    if (it == rewards.end()) {
        atlas = kSPRITE::Common32;
        return "icon_love_letter";
    }
    atlas = kSPRITE::Album;
    auto album = TableManager::Instance().GetAlbumData(it->ITEM_CODE);
    if (!album)
        return std::nullopt;
    return Format("{0}_SMALL", album->CUTSCENE_IMAGE);
}

void SpriteManager::UpdateChapterMapPointReward(engine::Image& image, std::vector<ItemQtyData> const& rewards)
{
    kSPRITE atlas = kSPRITE::Common32;
    auto name = GetChapterMapPointRewardSpriteName(rewards, atlas);
    // A reward item the album table does not know has no picture to find; show nothing, as for a missing atlas.
    if (!name) {
        SetEmptySprite(image);
        return;
    }
    UpdateImage(image, atlas, *name, false);
}

void SpriteManager::UpdateEndingImage(engine::Image& image, int chatIndex, bool isHover)
{
    // Without hover the second argument is empty, so its placeholder vanishes from the name.
    UpdateImage(image, kSPRITE::ChapterSelectThumbnail,
        Format(kSPRITE_FORMAT_CHAPTER_ENDING_SELECT, std::to_string(chatIndex), isHover ? kUNDERBAR_HOVER : std::string_view {}), false);
}

std::string SpriteManager::GetRankingSpriteName(std::string_view pattern, int ranking)
{
    // Everything other than 1 and 2 shares the third picture: 3 and 57 both give "3".
    return Format(pattern, std::to_string(ranking == 1 || ranking == 2 ? ranking : 3));
}

void SpriteManager::UpdateRankingCharacterIcon(engine::Image& image, int ranking)
{
    UpdateImage(image, kSPRITE::Common32, GetRankingSpriteName(kSPRITE_FORMAT_RANK_CHARACTER_RANK_ICON, ranking), false);
}

void SpriteManager::UpdateRankingCharacterFrame(engine::Image& image, int ranking)
{
    UpdateImage(image, kSPRITE::Common32, GetRankingSpriteName(kSPRITE_FORMAT_RANK_CHARACTER_RANK_FRAME, ranking), true);
}

void SpriteManager::UpdateRankingCharacterImage(engine::Image& image, int charIndex, bool isUnLock)
{
    auto const pattern = isUnLock ? kSPRITE_FORMAT_RANK_CHARACTER_RANK_IMAGE : kSPRITE_FORMAT_RANK_CHARACTER_RANK_IMAGE_OFF;
    UpdateImage(image, kSPRITE::Ranking, Format(pattern, std::to_string(charIndex)), false);
}

std::string SpriteManager::GetAlbumTabSpriteName(int charIndex, bool isOn)
{
    std::string name = Format(kSPRITE_FORMAT_ALBUME_CHARACTER_TAB, std::to_string(charIndex));
    // Only the first character's tab has separate on and off pictures.
    if (charIndex == 1)
        name += std::string("_") + (isOn ? "on" : "off");
    return name;
}

void SpriteManager::UpateAlbumTabIcon(engine::Image& image, int charIndex, bool isOn)
{
    UpdateImage(image, kSPRITE::Album, GetAlbumTabSpriteName(charIndex, isOn), false);
}

void SpriteManager::UpateAlbumProfileImage(engine::Image& image, int charIndex)
{
    UpdateImage(image, kSPRITE::Album, Format(kSPRITE_FORMAT_ALBUME_PROFILE_IMAGE, std::to_string(charIndex)), false);
}

void SpriteManager::UpdateAlbumCutSceneSlot(engine::Image& image, std::string_view imageName, bool isNativeSize)
{
    UpdateImage(image, kSPRITE::Album, imageName, isNativeSize);
}

void SpriteManager::UpdateSettlementCharSlot(engine::Image& image, int charIndex)
{
    UpdateImage(image, kSPRITE::CharacterSettlement, Format(kSETTLEMENT_SLOT_IMAGE, std::to_string(charIndex)), false);
}

void SpriteManager::UpdateChatProfileImage(engine::Image& image, int charIndex, bool isNativeSize)
{
    UpdateImage(image, kSPRITE::Common32, Format(kCHAT_PROFILE_IMAGE, std::to_string(charIndex)), isNativeSize);
}

void SpriteManager::UpdateAccountLinkIcon(engine::Image& image, std::string_view platform)
{
    UpdateImage(image, kSPRITE::Common32, Format(kSPRITE_FORMAT_ICON, platform), true);
}

void SpriteManager::UpdateAchievementIcon(engine::Image& image, std::string_view imageName, bool isClear)
{
    UpdateImage(image, kSPRITE::Achievement, std::string(imageName) + std::string(isClear ? kSUFFIX_ON : kSUFFIX_OFF), false);
}

std::vector<std::shared_ptr<engine::Sprite const>> SpriteManager::GetEndingCreditImages(std::vector<std::string> const& imageNames)
{
    std::vector<std::shared_ptr<engine::Sprite const>> sprites;
    sprites.reserve(imageNames.size());
    // One entry per name in the order given, misses included, so positions match those of
    // imageNames.
    for (auto const& name : imageNames)
        sprites.push_back(LoadSpriteFromAtlas(kSPRITE::EndingCredit, name, false));
    return sprites;
}
