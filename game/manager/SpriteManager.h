#pragma once

#include "game/constants/SharedEnums.h"
#include "game/data/table/ChapterIndividualSeqData.h"
#include "game/data/table/ChapterRewardData.h"

#include "framework/object/SingletonGameObject.h"

#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/ui/Image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Turns the choice of a picture (a character, a chapter, a name from a table) into a sprite on an image.
// Each setter knows its atlas and the name pattern of its sprites. Atlases come from the Atlas bundle
// (through the resource manager's bundle source) or from the app's resources; they load on first use and
// stay. One that is not there yet (the Atlas bundle not loaded) gives the empty sprite and is tried again.
// A screen that opens with a big atlas has it preloaded: its sheet decodes on the thread pool and the atlas
// joins the cache on the main thread; a load that asks for it meanwhile waits for that decode.
class SpriteManager : public Varnock::SingletonGameObject<SpriteManager> {
public:
    static constexpr std::string_view kTEXTURE_EMPTY = "Texture/Empty";

    static constexpr std::string_view kSPRITE_FORMAT_STORY_FAVOR = "icon_char{0}_favor";
    static constexpr std::string_view kSPRITE_FORMAT_CHAPTER_SELECT = "bg_chap{0}";
    static constexpr std::string_view kSPRITE_FORMAT_CHAPTER_ENDING_SELECT = "icon_char{0}_ending{1}";
    static constexpr std::string_view kSPRITE_FORMAT_RANK_USER_SLOT_BG = "bg_rank{0}_contribute";
    static constexpr std::string_view kSPRITE_FORMAT_RANK_CHARACTER_RANK_ICON = "deco_rank_{0}";
    static constexpr std::string_view kSPRITE_FORMAT_RANK_CHARACTER_RANK_FRAME = "bg_rank_{0}";
    static constexpr std::string_view kSPRITE_FORMAT_RANK_CHARACTER_RANK_IMAGE = "char{0}_ranking";
    static constexpr std::string_view kSPRITE_FORMAT_RANK_CHARACTER_RANK_IMAGE_OFF = "char{0}_ranking_off";
    static constexpr std::string_view kSPRITE_FORMAT_ALBUME_CHARACTER_TAB = "icon_char{0}_album";
    static constexpr std::string_view kSPRITE_FORMAT_ALBUME_PROFILE_IMAGE = "char{0}_album";
    static constexpr std::string_view kSPRITE_FORMAT_LOBBY_SAMPLING_BG = "bg_{0}";
    static constexpr std::string_view kSETTLEMENT_SLOT_IMAGE = "char{0}_settlement_slot";
    static constexpr std::string_view kCHAT_PROFILE_IMAGE = "icon_char{0}_chat";
    static constexpr std::string_view kSPRITE_FORMAT_ICON = "icon_{0}";
    static constexpr std::string_view kLINE_ACTIVE = "box_fill";
    static constexpr std::string_view kLINE_INACTIVE_VER = "line_dot_vertical";
    static constexpr std::string_view kLINE_INACTIVE_HOR = "line_dot_horizontal";
    static constexpr std::string_view kUNDERBAR_HOVER = "_hover";
    static constexpr std::string_view kSUFFIX_ON = "_on";
    static constexpr std::string_view kSUFFIX_OFF = "_off";
    // Texture paths of the app's resources and the plain name formats.
    static constexpr std::string_view kTEXTURE_FORMAT_ILLUST = "Textures/Illust/{0}";
    static constexpr std::string_view kTEXTURE_FORMAT_MISSION = "Textures/Mission/{0}";
    static constexpr std::string_view kTEXTURE_FORMAT_CHARACTER_BODY = "Textures/Character/Char_{0}/body_0";
    static constexpr std::string_view kTEXTURE_FORMAT_BG = "Textures/BG/{0}";
    static constexpr std::string_view kTEXTURE_FORMAT_LOBBY = "Textures/Lobby/{0}";
    static constexpr std::string_view kFORMAT_ONE = "{0}";
    static constexpr std::string_view kFORMAT_TWO = "{0}_{1}";
    static constexpr std::string_view kSETTING_SLOT_HOVER = "bg_settings_hover";
    static constexpr std::string_view kSETTING_SLOT_MENU = "bg_settings_menu";

    enum class kSOURCE { Bundle, Resources };

    // "Atlas/Common32"; a localized atlas adds "_" and the language ("Atlas/Localization_English").
    static std::string GetAtlasPath(kSPRITE sprite);
    static std::string GetAtlasPath(kSPRITE sprite, std::string_view language);

    std::shared_ptr<engine::Sprite const> LoadSpriteFromAtlas(kSPRITE sprite, std::string_view spriteName, bool isLocalized);
    std::shared_ptr<engine::Sprite const> LoadSprite(kSPRITE sprite, std::string_view spriteName, bool isLocalized);
    std::shared_ptr<engine::Sprite const> GetEmptySprite();

    // Starts decoding the atlas of kind sprite from source off the main thread, unless it is cached or under
    // way already; ready runs on the main thread once the atlas is in the cache, missing, or dropped by a
    // clear. Not at all when the manager is gone.
    void PreloadAtlas(kSOURCE source, kSPRITE sprite, bool isLocalized, std::function<void()> ready);
    struct AtlasRequest {
        kSOURCE source { kSOURCE::Bundle };
        kSPRITE sprite {};
        bool isLocalized { false };
    };
    // The same for several atlases at once; ready runs once, when the last of them is settled (at once when
    // every one is cached). A screen that opens with these atlases opens from ready without decoding any.
    void PreloadAtlases(std::span<AtlasRequest const> atlases, std::function<void()> ready);

    // Decodes under way are dropped too: what they bring back is not installed.
    void Clear();
    void ClearLocalizationAtlas();
    bool IsAtlasCached(kSPRITE sprite) const { return m_DictSprites.contains(sprite); }

    void UpdateImage(engine::Image& image, kSPRITE sprite, std::string_view spriteName, bool isNativeSize);
    // The sprite of that name from the atlas or bundle of kind sprite, at the image's own size.
    void UpdateSprite(engine::Image& image, kSPRITE sprite, std::string_view spriteName);
    void UpdateLobbyCarouselImage(engine::Image& image, int characterIndex);
    // "bg_rank{0}_contribute" of Common32 with the ranking 1 to 3, else with nothing in its place.
    void UpdateRankingUserSlotBG(engine::Image& image, int ranking);
    // The image's size fitted into a size x size square, in whole units.
    static void UpdateMaxSize(engine::Image& image, int size);
    // The same, then scaled so that its width is size.
    static void UpdateMaxHorizontalSize(engine::Image& image, int size);
    void SetEmptySprite(engine::Image& image);
    void UpdateStoryFavorSprite(engine::Image& image, int charCode, bool isNativeSize);
    void UpdateLocalizationImage(engine::Image& image, std::string_view spriteName, bool isNativeSize);
    void UpdateSplashImage(engine::Image& image, std::string_view imageName, float rate);
    void UpdateObjectImage(engine::Image& image, std::string_view imageName, bool isNativeSize);
    void UpdateEndingBGImage(engine::Image& image, std::string_view fileName);
    void UpdateLobbyImage(engine::Image& image, std::string_view fileName);
    void UpdateLobbySamplingBG(engine::Image& image, std::string_view fileName);
    void UpdateVideoSlotThumnail(engine::Image& image, std::string_view thumbnailName);
    void UpdateChapterSelectThumbnail(engine::Image& image, int chapterIndex);
    void UpdateLine(engine::Image& image, bool isCenter, bool isActive);
    void UpdateEndingImage(engine::Image& image, ChapterIndividualSeqData const& data);
    void UpdateChapterMapPointReward(engine::Image& image, std::vector<ItemQtyData> const& rewards);
    void UpdateEndingImage(engine::Image& image, int chatIndex, bool isHover);
    void UpdateRankingCharacterIcon(engine::Image& image, int ranking);
    void UpdateRankingCharacterFrame(engine::Image& image, int ranking);
    void UpdateRankingCharacterImage(engine::Image& image, int charIndex, bool isUnLock);
    void UpateAlbumTabIcon(engine::Image& image, int charIndex, bool isOn);
    void UpateAlbumProfileImage(engine::Image& image, int charIndex);
    void UpdateAlbumCutSceneSlot(engine::Image& image, std::string_view imageName, bool isNativeSize);
    void UpdateSettlementCharSlot(engine::Image& image, int charIndex);
    void UpdateChatProfileImage(engine::Image& image, int charIndex, bool isNativeSize);
    void UpdateAccountLinkIcon(engine::Image& image, std::string_view platform);
    void UpdateAchievementIcon(engine::Image& image, std::string_view imageName, bool isClear);
    std::vector<std::shared_ptr<engine::Sprite const>> GetEndingCreditImages(std::vector<std::string> const& imageNames);

    // The sprite names the setters above ask for.
    static std::string Format(std::string_view pattern, std::string_view first, std::string_view second = {});
    static std::string GetEndingTypeSpriteName(int endingIndex);
    // Nothing when the reward item has no album row.
    static std::optional<std::string> GetChapterMapPointRewardSpriteName(std::vector<ItemQtyData> const& rewards, kSPRITE& atlas);
    static std::string GetRankingSpriteName(std::string_view pattern, int ranking);
    static std::string GetAlbumTabSpriteName(int charIndex, bool isOn);

    // The atlas at path ("Atlas/Common32") from its source, uncached; null when it is not there.
    static std::shared_ptr<engine::SpriteAtlas> LoadAtlas(kSOURCE source, std::string const& path);

private:
    struct PendingAtlas;

    std::shared_ptr<engine::Sprite const> Load(kSOURCE source, kSPRITE sprite, std::string_view spriteName, bool isLocalized);
    static void Apply(engine::Image& image, std::shared_ptr<engine::Sprite const> sprite, bool isNativeSize);
    static engine::Vec2 GetSize(engine::Image const& image);
    static void SetSize(engine::Image& image, engine::Vec2 size);

    // What a decode needs, gathered on the main thread; nothing when the atlas is not there.
    static std::shared_ptr<PendingAtlas> Prepare(kSOURCE source, kSPRITE sprite, bool isLocalized);
    // Decodes the sheet and builds the atlas unless another thread has begun it; true when this call did.
    static bool Decode(PendingAtlas& job);
    // Waits for the job's decode (doing it here when no worker has begun), then installs it.
    std::shared_ptr<engine::SpriteAtlas> Finish(std::shared_ptr<PendingAtlas> job);
    // The decoded atlas into the cache when the job is still the current one; its waiters run either way.
    // Both take the job by value: it may be the pending entry they erase.
    std::shared_ptr<engine::SpriteAtlas> Install(std::shared_ptr<PendingAtlas> job);

    std::map<kSPRITE, std::shared_ptr<engine::SpriteAtlas>> m_DictSprites;
    std::map<kSPRITE, std::shared_ptr<PendingAtlas>> m_Pending;
    std::uint64_t m_Generation { 0 };
    std::shared_ptr<engine::Sprite const> m_NullSprite;
};
