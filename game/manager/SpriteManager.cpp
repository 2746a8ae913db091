#include "game/manager/SpriteManager.h"

#include "game/constants/Constants.h"
#include "game/manager/TableManager.h"

#include "engine/assets/ContentName.h"
#include "engine/core/EnumNames.h"

#include <algorithm>
#include <cmath>

void SpriteManager::SetAtlasLoader(std::unique_ptr<ISpriteAtlasLoader> loader)
{
    m_Loader = loader ? std::move(loader) : std::make_unique<NoSpriteAtlasLoader>();
    m_DictSprites.clear();
    m_NullSprite.reset();
}

std::string SpriteManager::GetAtlasPath(kSPRITE sprite)
{
    return std::string(Constants::kROOT_ATLAS) + "/" + std::string(engine::EnumName(sprite));
}

std::string SpriteManager::GetAtlasPath(kSPRITE sprite, std::string_view language)
{
    return GetAtlasPath(sprite) + "_" + std::string(language);
}

std::string SpriteManager::Format(std::string_view pattern, std::string_view first, std::string_view second)
{
    std::string out;
    out.reserve(pattern.size() + first.size() + second.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += first;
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

std::shared_ptr<SpriteHandle const> SpriteManager::Load(ISpriteAtlasLoader::kSOURCE source, kSPRITE sprite, std::string_view spriteName, bool isLocalized)
{
    auto it = m_DictSprites.find(sprite);
    if (it == m_DictSprites.end()) {
        std::shared_ptr<ISpriteAtlas> atlas;
        if (isLocalized) {
            ITableProgress const& progress = TableManager::Instance().GetProgress();
            // The stored language ends up in a path; a name with a folder part in it is not a language.
            std::string const current = progress.GetCurrentLanguage();
            if (engine::ContentName::IsSafeName(current))
                atlas = m_Loader->LoadAtlas(source, GetAtlasPath(sprite, current));
            std::string const fallback = progress.GetDefaultLanguage();
            if (!atlas && engine::ContentName::IsSafeName(fallback))
                atlas = m_Loader->LoadAtlas(source, GetAtlasPath(sprite, fallback));
        } else {
            atlas = m_Loader->LoadAtlas(source, GetAtlasPath(sprite));
        }
        if (!atlas)
            return GetEmptySprite();
        it = m_DictSprites.emplace(sprite, std::move(atlas)).first;
    }
    return it->second->GetSprite(spriteName);
}

std::shared_ptr<SpriteHandle const> SpriteManager::LoadSpriteFromAtlas(kSPRITE sprite, std::string_view spriteName, bool isLocalized)
{
    return Load(ISpriteAtlasLoader::kSOURCE::Bundle, sprite, spriteName, isLocalized);
}

std::shared_ptr<SpriteHandle const> SpriteManager::LoadSprite(kSPRITE sprite, std::string_view spriteName, bool isLocalized)
{
    return Load(ISpriteAtlasLoader::kSOURCE::Resources, sprite, spriteName, isLocalized);
}

std::shared_ptr<SpriteHandle const> SpriteManager::GetEmptySprite()
{
    if (!m_NullSprite) {
        m_NullSprite = m_Loader->LoadTextureSprite(kTEXTURE_EMPTY);
        // Without the texture an empty picture of no size still tells "nothing to show" from "no sprite".
        if (!m_NullSprite)
            m_NullSprite = std::make_shared<SpriteHandle const>(SpriteHandle { std::string(kTEXTURE_EMPTY), {} });
    }
    return m_NullSprite;
}

void SpriteManager::Apply(SpriteImage& image, std::shared_ptr<SpriteHandle const> sprite, bool isNativeSize)
{
    image.sprite = std::move(sprite);
    if (isNativeSize)
        image.SetNativeSize();
}

void SpriteManager::UpdateImage(SpriteImage& image, kSPRITE sprite, std::string_view spriteName, bool isNativeSize)
{
    Apply(image, LoadSpriteFromAtlas(sprite, spriteName, false), isNativeSize);
}

void SpriteManager::SetEmptySprite(SpriteImage& image)
{
    image.sprite = GetEmptySprite();
}

void SpriteManager::UpdateStoryFavorSprite(SpriteImage& image, int charCode, bool isNativeSize)
{
    UpdateImage(image, kSPRITE::Common32, Format(kSPRITE_FORMAT_STORY_FAVOR, std::to_string(charCode)), isNativeSize);
}

void SpriteManager::UpdateLocalizationImage(SpriteImage& image, std::string_view spriteName, bool isNativeSize)
{
    Apply(image, LoadSprite(kSPRITE::Localization, spriteName, true), isNativeSize);
}

void SpriteManager::UpdateSplashImage(SpriteImage& image, std::string_view imageName, float rate)
{
    Apply(image, LoadSprite(kSPRITE::Logo, imageName, false), true);
    image.size = { image.size.x * rate, image.size.y * rate };
}

void SpriteManager::UpdateObjectImage(SpriteImage& image, std::string_view imageName, bool isNativeSize)
{
    Apply(image, LoadSpriteFromAtlas(kSPRITE::StoryObject, imageName, false), isNativeSize);
    if (!image.sprite)
        image.size = {};
}

void SpriteManager::UpdateEndingBGImage(SpriteImage& image, std::string_view fileName)
{
    UpdateImage(image, kSPRITE::Ending, fileName, false);
}

void SpriteManager::UpdateLobbyImage(SpriteImage& image, std::string_view fileName)
{
    Apply(image, LoadSprite(kSPRITE::LobbyImage, fileName, false), false);
}

void SpriteManager::UpdateLobbySamplingBG(SpriteImage& image, std::string_view fileName)
{
    Apply(image, LoadSprite(kSPRITE::LobbyImage, Format(kSPRITE_FORMAT_LOBBY_SAMPLING_BG, fileName), false), false);
}

void SpriteManager::UpdateVideoSlotThumnail(SpriteImage& image, std::string_view thumbnailName)
{
    UpdateImage(image, kSPRITE::ChapterThumnail, thumbnailName, false);
}

void SpriteManager::UpdateChapterSelectThumbnail(SpriteImage& image, int chapterIndex)
{
    UpdateImage(image, kSPRITE::ChapterSelectThumbnail, Format(kSPRITE_FORMAT_CHAPTER_SELECT, std::to_string(chapterIndex)), false);
}

void SpriteManager::UpdateLine(SpriteImage& image, bool isCenter, bool isActive)
{
    std::string_view const name = isActive ? kLINE_ACTIVE : (isCenter ? kLINE_INACTIVE_VER : kLINE_INACTIVE_HOR);
    UpdateImage(image, kSPRITE::Common32, name, false);
    image.type = isActive ? engine::Image::kTYPE::Simple : engine::Image::kTYPE::Tiled;
    float const thickness = isActive ? 7.0f : 3.0f;
    if (isCenter)
        image.size = { thickness, image.size.y + (isActive ? 3.0f : 0.0f) };
    else
        image.size = { image.size.x, thickness };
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

void SpriteManager::UpdateEndingImage(SpriteImage& image, ChapterIndividualSeqData const& data)
{
    UpdateImage(image, kSPRITE::Common32, GetEndingTypeSpriteName(data.INDEX), false);
}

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

void SpriteManager::UpdateChapterMapPointReward(SpriteImage& image, std::vector<ItemQtyData> const& rewards)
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

void SpriteManager::UpdateEndingImage(SpriteImage& image, int chatIndex, bool isHover)
{
    UpdateImage(image, kSPRITE::ChapterSelectThumbnail,
        Format(kSPRITE_FORMAT_CHAPTER_ENDING_SELECT, std::to_string(chatIndex), isHover ? kUNDERBAR_HOVER : std::string_view {}), false);
}

std::string SpriteManager::GetRankingSpriteName(std::string_view pattern, int ranking)
{
    return Format(pattern, std::to_string(ranking == 1 || ranking == 2 ? ranking : 3));
}

void SpriteManager::UpdateRankingCharacterIcon(SpriteImage& image, int ranking)
{
    UpdateImage(image, kSPRITE::Common32, GetRankingSpriteName(kSPRITE_FORMAT_RANK_CHARACTER_RANK_ICON, ranking), false);
}

void SpriteManager::UpdateRankingCharacterFrame(SpriteImage& image, int ranking)
{
    UpdateImage(image, kSPRITE::Common32, GetRankingSpriteName(kSPRITE_FORMAT_RANK_CHARACTER_RANK_FRAME, ranking), true);
}

void SpriteManager::UpdateRankingCharacterImage(SpriteImage& image, int charIndex, bool isUnLock)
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

void SpriteManager::UpateAlbumTabIcon(SpriteImage& image, int charIndex, bool isOn)
{
    UpdateImage(image, kSPRITE::Album, GetAlbumTabSpriteName(charIndex, isOn), false);
}

void SpriteManager::UpateAlbumProfileImage(SpriteImage& image, int charIndex)
{
    UpdateImage(image, kSPRITE::Album, Format(kSPRITE_FORMAT_ALBUME_PROFILE_IMAGE, std::to_string(charIndex)), false);
}

void SpriteManager::UpdateAlbumCutSceneSlot(SpriteImage& image, std::string_view imageName, bool isNativeSize)
{
    UpdateImage(image, kSPRITE::Album, imageName, isNativeSize);
}

void SpriteManager::UpdateSettlementCharSlot(SpriteImage& image, int charIndex)
{
    UpdateImage(image, kSPRITE::CharacterSettlement, Format(kSETTLEMENT_SLOT_IMAGE, std::to_string(charIndex)), false);
}

void SpriteManager::UpdateChatProfileImage(SpriteImage& image, int charIndex, bool isNativeSize)
{
    UpdateImage(image, kSPRITE::Common32, Format(kCHAT_PROFILE_IMAGE, std::to_string(charIndex)), isNativeSize);
}

void SpriteManager::UpdateAccountLinkIcon(SpriteImage& image, std::string_view platform)
{
    UpdateImage(image, kSPRITE::Common32, Format(kSPRITE_FORMAT_ICON, platform), true);
}

void SpriteManager::UpdateAchievementIcon(SpriteImage& image, std::string_view imageName, bool isClear)
{
    UpdateImage(image, kSPRITE::Achievement, std::string(imageName) + std::string(isClear ? kSUFFIX_ON : kSUFFIX_OFF), false);
}

std::vector<std::shared_ptr<SpriteHandle const>> SpriteManager::GetEndingCreditImages(std::vector<std::string> const& imageNames)
{
    std::vector<std::shared_ptr<SpriteHandle const>> sprites;
    sprites.reserve(imageNames.size());
    for (auto const& name : imageNames)
        sprites.push_back(LoadSpriteFromAtlas(kSPRITE::EndingCredit, name, false));
    return sprites;
}
