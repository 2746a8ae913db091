/*
 * Repaints, shows and hides one picture layer, running its two fades together in a single
 * sequence. DOShow and DOHide both get that sequence from NewSequence, which first completes the
 * one before it. Sibling order changes at the transparent end of a fade: to the front when a show
 * starts, to the back when a hide has completed.
 */
#include "game/ui/lobby/UILobbyImageSet.h"

#include "game/manager/SpriteManager.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

#include <string>
#include <utility>

void UILobbyImageSet::DisposeObject()
{
    // The member is emptied before the kill, so OnDestroy after an earlier DisposeObject finds
    // nothing left to kill.
    if (auto sequence = std::exchange(m_Sequence, nullptr))
        sequence->Kill();
}

void UILobbyImageSet::OnDestroy()
{
    DisposeObject();
}

void UILobbyImageSet::UpdateMainImage(std::string_view fileName)
{
    SpriteManager& sprites = SpriteManager::Instance();
    if (auto* main = MainImage.Get())
        sprites.UpdateLobbyImage(*main, fileName);
    if (auto* background = SamplingBG.Get())
        sprites.UpdateLobbySamplingBG(*background, fileName);
}

engine::SequencePtr UILobbyImageSet::NewSequence()
{
    if (auto previous = std::exchange(m_Sequence, nullptr))
        previous->Complete(true);
    m_Sequence = engine::Tweens::NewSequence();
    m_Sequence->SetTarget(*this);
    return m_Sequence;
}

void UILobbyImageSet::DOShow()
{
    auto sequence = NewSequence();
    engine::Ref<engine::Image> main = MainImage;
    engine::Ref<engine::Image> background = SamplingBG;
    // Alpha drops to zero before the layer is raised, so it cannot cover the other layers at its
    // old alpha.
    sequence->OnStart([main, background] {
        for (engine::Image* image : { main.Get(), background.Get() })
            if (image) {
                image->SetAlpha(0);
                image->GetTransform().SetAsLastSibling();
            }
    });
    if (auto fade = m_MainImageTween.DOFade(true))
        sequence->Join(fade);
    if (auto fade = m_SamplingBGTween.DOFade(true))
        sequence->Join(fade);
}

void UILobbyImageSet::DOHide()
{
    auto sequence = NewSequence();
    if (auto fade = m_MainImageTween.DOFade(false))
        sequence->Join(fade);
    if (auto fade = m_SamplingBGTween.DOFade(false))
        sequence->Join(fade);
    engine::Ref<engine::Image> main = MainImage;
    engine::Ref<engine::Image> background = SamplingBG;
    // The layer moves back only after its fade; moved sooner, the rest of the fade would run
    // beneath the other layers.
    sequence->OnComplete([main, background] {
        for (engine::Image* image : { main.Get(), background.Get() })
            if (image)
                image->GetTransform().SetAsFirstSibling();
    });
}
