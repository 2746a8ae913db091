/*
 * Fills the profile panel from one profile row. UpdateUI stores the row first, since the steps
 * after it read only the member, and starts the tween last, once picture and texts are set.
 */
#include "game/ui/album/UIAlbumProfile.h"

#include "game/manager/SpriteManager.h"

#include "framework/text/TextManager.h"

#include <utility>

void UIAlbumProfile::UpdateUI(ProfileData data)
{
    m_Data = std::move(data);
    UpdateProfileUI();
    UpdateNameUI();
    UpdateInfoUI();
    ShowTween();
}

std::string UIAlbumProfile::ArticleText(std::size_t i) const
{
    // A list of six entries has no entry 6, so the paragraph is then cleared instead of keeping an
    // earlier character's text.
    if (i >= m_Data.ARTICLE.size())
        return {};
    return Varnock::TextManager::Instance().GetBundleText(m_Data.ARTICLE[i].INDEX);
}

void UIAlbumProfile::UpdateProfileUI()
{
    if (engine::Image* image = m_ImageOfProfile.Get())
        SpriteManager::Instance().UpateAlbumProfileImage(*image, m_Data.CHAR_CODE);
    if (engine::Label* paragraph = m_TextOfProfileParagraph.Get())
        paragraph->SetText(ArticleText(kPARAGRAPH_INDEX));
}

void UIAlbumProfile::UpdateNameUI()
{
    // Character names are server texts whose index is the character code.
    if (engine::Label* name = m_TextOfName.Get())
        name->SetText(Varnock::TextManager::Instance().GetBundleText(m_Data.CHAR_CODE));
}

void UIAlbumProfile::UpdateInfoUI()
{
    auto const& texts = Varnock::TextManager::Instance();
    // Row i pairs label i with article i: with the default labels, row 2 shows text 1002 beside
    // article entry 2. A row beyond the label list gets an empty label.
    for (std::size_t i = 0; i < m_ListOfInfo.size(); ++i) {
        UIAlbumProfileInfo* info = m_ListOfInfo[i].Get();
        if (!info)
            continue;
        std::string key = i < m_ListOfInfoStringIndex.size() ? texts.GetBundleText(m_ListOfInfoStringIndex[i]) : std::string();
        info->UpdateUI(key, ArticleText(i));
    }
}

void UIAlbumProfile::ShowTween()
{
    if (Varnock::TweenAnimSeq* seq = m_TweenAnimSeq.Get())
        seq->Show();
}
