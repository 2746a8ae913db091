#pragma once

#include "game/data/table/ProfileData.h"
#include "game/ui/album/UIAlbumProfileInfo.h"

#include "framework/object/SBehaviour.h"
#include "framework/tween/TweenAnimSeq.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <string>
#include <vector>

// The profile panel of a character's album page: picture, name, the fact rows and a closing paragraph, all
// texts named by the profile row's article list.
class UIAlbumProfile : public Varnock::SBehaviour {
public:
    // The article entry that holds the paragraph; the entries before it are the facts, in row order.
    static constexpr int kPARAGRAPH_INDEX = 6;

    void UpdateUI(ProfileData data);
    // The panel belongs to the album's template and is never pooled.
    void DisposeObject() override { }

    ProfileData const& Data() const { return m_Data; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_ImageOfProfile", &UIAlbumProfile::m_ImageOfProfile);
        type.Field("m_TextOfProfileParagraph", &UIAlbumProfile::m_TextOfProfileParagraph);
        type.Field("m_TextOfName", &UIAlbumProfile::m_TextOfName);
        type.Field("m_ListOfInfo", &UIAlbumProfile::m_ListOfInfo);
        type.Field("m_TweenAnimSeq", &UIAlbumProfile::m_TweenAnimSeq);
        type.Field("m_ListOfInfoStringIndex", &UIAlbumProfile::m_ListOfInfoStringIndex);
    }

private:
    void UpdateProfileUI();
    void UpdateNameUI();
    void UpdateInfoUI();
    void ShowTween();
    // The server text of article entry i; empty when the row has no such entry (a missing profile row has
    // no entries at all).
    std::string ArticleText(std::size_t i) const;

    engine::Ref<engine::Image> m_ImageOfProfile;
    engine::Ref<engine::Label> m_TextOfProfileParagraph;
    engine::Ref<engine::Label> m_TextOfName;
    std::vector<engine::Ref<UIAlbumProfileInfo>> m_ListOfInfo;
    engine::Ref<Varnock::TweenAnimSeq> m_TweenAnimSeq;
    ProfileData m_Data;
    std::vector<int> m_ListOfInfoStringIndex { 1000, 1001, 1002, 1003, 1004, 1005 };
};
