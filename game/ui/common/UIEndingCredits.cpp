/*
 * Runs two things side by side: the roll, whose end closes the screen, and a background fade that
 * restarts itself with its two images swapped. Each fade asks ChangeBG for the next picture, and
 * kNUM, the count of pictures passed so far, decides where that comes from. Closing goes through
 * OnEscapeEvent whether the roll ended or the back key was pressed, and DisposeObject stops the
 * fade.
 */
#include "game/ui/common/UIEndingCredits.h"

#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"

#include "framework/ui/UIInstanceManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"

#include <string>
#include <utility>

UIEndingCredits::UIEndingCredits()
    : kLOGO_NAME("Logo")
    , kBG_2_NAME("BG_2")
    , kBG_3_NAME("BG_3")
{
}

std::vector<int> const& UIEndingCredits::Route()
{
    // Returned when there is no user data, so the reference stays valid and callers see an empty
    // route.
    static std::vector<int> const kNONE;
    UserData const* save = DataManager::Instance().GetUserData();
    return save ? save->STORY_DATA.CURRENT_ROUTE : kNONE;
}

void UIEndingCredits::UpdateUI()
{
    m_ArrayOfTexture = SpriteManager::Instance().GetEndingCreditImages({ kBG_2_NAME, kBG_3_NAME });
    UpdateLocalization();
    if (engine::TweenAnimation* roll = m_AnimationOfRoll.Get())
        if (engine::TweenPtr tween = roll->CreateTween()) {
            tween->OnComplete([this] { EndCredit(); });
            tween->Play();
        }
    engine::Image* first = m_ArrayOfBGImage.size() > 0 ? m_ArrayOfBGImage[0].Get() : nullptr;
    engine::Image* second = m_ArrayOfBGImage.size() > 1 ? m_ArrayOfBGImage[1].Get() : nullptr;
    // The fade needs two images to alternate between; with fewer the background stays as it is.
    if (first && second)
        DoFadeBG(first, second);
}

void UIEndingCredits::UpdateLocalization()
{
    if (engine::Image* logo = m_ImageOfLogo.Get())
        SpriteManager::Instance().UpdateLocalizationImage(*logo, kLOGO_NAME, true);
}

void UIEndingCredits::DoFadeBG(engine::Image* image1, engine::Image* image2)
{
    // One fade at a time: both would otherwise drive the alpha of the same images.
    if (m_SequenceOfFade)
        m_SequenceOfFade->Kill();
    engine::Ref<engine::Image> incoming(*image1);
    engine::Ref<engine::Image> outgoing(*image2);
    auto sequence = engine::Tweens::NewSequence();
    // Its callbacks reach this screen: it dies with the screen, and with either picture.
    sequence->SetTarget(*this);
    sequence->OnStart([this, incoming, outgoing] {
        if (!incoming || !outgoing)
            return;
        // The picture is changed while the image is about to become invisible, then the image is
        // raised above the outgoing one and fades in over it.
        ChangeBG(*incoming);
        incoming->SetAlpha(0);
        incoming->GetTransform().SetAsLastSibling();
        outgoing->SetAlpha(1);
    });
    auto fadeIn = engine::DOFade(*image1, 1, kDURATION);
    fadeIn->SetEase(engine::Ease::Linear);
    auto fadeOut = engine::DOFade(*image2, 0, kDURATION);
    fadeOut->SetEase(engine::Ease::Linear);
    sequence->Append(fadeIn);
    sequence->Join(fadeOut);
    // One second of fade and two of rest give each picture a turn of three seconds.
    sequence->AppendInterval(2 * kDURATION);
    sequence->OnComplete([this, incoming, outgoing] {
        // Forgotten before the next call, which would otherwise kill the sequence that is just
        // completing.
        m_SequenceOfFade = nullptr;
        // Swapped arguments: the image now hidden gets the next picture and fades in over the one
        // on show.
        if (incoming && outgoing)
            DoFadeBG(outgoing.Get(), incoming.Get());
    });
    m_SequenceOfFade = std::move(sequence);
}

void UIEndingCredits::ChangeBG(engine::Image& image)
{
    // Emptied first, so that the sprite test in the loop below sees only what this call has set.
    image.SetSprite(nullptr);
    int const count = static_cast<int>(m_ArrayOfTexture.size());
    // Without credit pictures the image stays empty and kNUM stands still; this also keeps the
    // remainder below from dividing by zero.
    if (count == 0)
        return;
    // With 2 credit pictures and a route of 3 nodes, kNUM 0 and 1 show the credit pictures, 2 to 4
    // the nodes at positions 0 to 2, and 5 falls through to credit picture 5 % 2 = 1.
    if (kNUM < count) {
        image.SetSprite(m_ArrayOfTexture[static_cast<std::size_t>(kNUM)]);
        ++kNUM;
        return;
    }
    auto const& route = Route();
    // Each node walked counts as shown, with or without a thumbnail, so a node without one is passed over.
    for (std::size_t position = static_cast<std::size_t>(kNUM - count); position < route.size(); ++position) {
        SpriteManager::Instance().UpdateVideoSlotThumnail(image, std::to_string(route[position]));
        ++kNUM;
        if (image.GetSprite())
            return;
    }
    image.SetSprite(m_ArrayOfTexture[static_cast<std::size_t>(kNUM % count)]);
    ++kNUM;
}

void UIEndingCredits::EndCredit()
{
    OnEscapeEvent();
}

void UIEndingCredits::OnEscapeEvent()
{
    SUI::OnEscapeEvent();
    UIInstanceManager::Instance().Destroy<UIEndingCredits>();
}

void UIEndingCredits::DisposeObject()
{
    // Emptied and killed before the base class disposes of the screen, because the callbacks use
    // this directly.
    if (auto sequence = std::exchange(m_SequenceOfFade, nullptr))
        sequence->Kill();
    SUI::DisposeObject();
}
