/*
 * Feeds story clips into two alternating pictures and fades the layer in and out. PrepareVideo and
 * SetBackGroundVideo each take the next render target, which flips m_IsSwitch; when a clip starts,
 * OnStartHandler reads the same flag to find the picture to raise. It is called only while
 * SubscribeToVideoEvent is in force. Both fades share one sequence, and a new fade first finishes
 * the one before it.
 */
#include "game/ui/story/UIStoryVideo.h"

#include "framework/sound/SoundManager.h"
#include "game/manager/StoryDataManager.h"
#include "game/video/VideoRenderTexture.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweener.h"
#include "engine/tween/Tweens.h"

void UIStoryVideo::Initialization()
{
    UIStoryBaseObject::Initialization();
    CreateRenderTextures();
}

void UIStoryVideo::CreateRenderTextures()
{
    std::array<engine::RawImage*, 2> const pictures { m_RawImage1.Get(), m_RawImage2.Get() };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (!pictures[i])
            continue;
        // Existing targets are kept, so the method can run again; a picture that is not set leaves
        // its entry as it was.
        if (!m_RenderTextures[i])
            m_RenderTextures[i] = std::make_shared<VideoRenderTexture>(m_RenderTextureWidth, m_RenderTextureHeight);
        pictures[i]->SetTexture(m_RenderTextures[i]->Texture());
    }
}

void UIStoryVideo::PrepareVideo(kVIDEO videoType, std::string const& videoName, bool isLooping)
{
    Varnock::SoundManager::Instance().PauseBGM();
    // A background skip still waiting belongs to a clip this one replaces; it must not cut this one short.
    RemoveBackGroundSkip();
    std::string const name = videoName.empty() ? StoryDataManager::Instance().GetVideoFileName() : videoName;
    VideoPlayerManager::Instance().SetClip(GetRenderTexture(), videoType, name, isLooping);
}

void UIStoryVideo::SetBackGroundVideo(kVIDEO videoType, std::string const& videoName)
{
    std::string const name = videoName.empty() ? StoryDataManager::Instance().GetVideoFileName() : videoName;
    // Unique: a second background clip before the first started must still skip only once.
    VideoPlayerManager::OnPreStartHandler().AddUnique(this, &UIStoryVideo::OnStartHandlerOfBG);
    VideoPlayerManager::Instance().SetClip(GetRenderTexture(), videoType, name, false);
}

void UIStoryVideo::PlayVideo()
{
    if (GetSceneObject().ActiveSelf())
        return;
    // Whatever the last story left in the pictures must not flash up under the fade.
    auto& manager = VideoPlayerManager::Instance();
    for (auto const& target : m_RenderTextures)
        if (target)
            manager.ClearOutRenderTexture(*target);
    Show();
    ShowFade();
}

std::shared_ptr<VideoRenderTexture> UIStoryVideo::GetRenderTexture(engine::RawImage* picture)
{
    if (!m_RenderTextures[0] && !m_RenderTextures[1])
        CreateRenderTextures();
    if (!picture) {
        bool const wasSwitch = m_IsSwitch;
        // False picks the first picture and leaves true behind, so clips go to pictures 1, 2, 1
        // and so on. The flag flips even when the chosen picture is missing.
        m_IsSwitch = !m_IsSwitch;
        picture = wasSwitch ? m_RawImage2.Get() : m_RawImage1.Get();
    }
    if (!picture)
        return nullptr;
    for (auto const& target : m_RenderTextures)
        if (target && picture->GetTexture() == target->Texture())
            return target;
    return nullptr;
}

void UIStoryVideo::ShowFade()
{
    PlayFade(true);
}

void UIStoryVideo::HideFade()
{
    PlayFade(false);
}

void UIStoryVideo::PlayFade(bool isFrom)
{
    // Settled first, so that a from-mode fade returns to the layer's real look and not to a half-faded one.
    StopFade();
    // The tween runs to the preset's end value, and From turns it round. With an end value of 0
    // and a layer at 1, showing runs from 0 to 1 and hiding from 1 to 0.
    auto fade = std::dynamic_pointer_cast<engine::Tweener<float>>(m_FadeAnimation.DOFade(true));
    if (!fade) {
        engine::Log::Warning("The video layer's fade has no fade group to animate");
        return;
    }
    if (isFrom)
        fade->From();
    auto sequence = engine::Tweens::NewSequence();
    // The completion reaches this screen; the sequence must die with it.
    sequence->SetTarget(*this);
    sequence->Append(fade);
    // The callback is stored in the sequence, so an owning pointer in it would keep the sequence
    // alive in a cycle. The comparison stops an old fade's completion from clearing a newer one.
    std::weak_ptr<engine::Sequence> const weak = sequence;
    sequence->OnComplete([this, weak] {
        if (m_Sequence == weak.lock())
            m_Sequence.reset();
    });
    m_Sequence = std::move(sequence);
}

void UIStoryVideo::StopFade()
{
    if (!m_Sequence)
        return;
    // Moved to a local first, so that the completion callback finds m_Sequence already empty and
    // the sequence stays alive until Kill.
    auto sequence = std::move(m_Sequence);
    m_Sequence.reset();
    sequence->Complete();
    sequence->Kill();
}

void UIStoryVideo::Reset()
{
    RemoveBackGroundSkip();
    if (VideoPlayerManager::HasInstance())
        VideoPlayerManager::Instance().StopClip();
    StopFade();
    UIStoryBaseObject::Reset();
}

void UIStoryVideo::SubscribeToVideoEvent()
{
    VideoPlayerManager::OnStartHandler().AddUnique(this, &UIStoryVideo::OnStartHandler);
}

void UIStoryVideo::UnsubscribeToVideoEvent()
{
    VideoPlayerManager::OnStartHandler().Remove(this, &UIStoryVideo::OnStartHandler);
    RemoveBackGroundSkip();
}

void UIStoryVideo::OnStartHandler(engine::VideoPlayer&)
{
    // The choice is the reverse of the one in GetRenderTexture because the flag has been flipped
    // since: a clip sent to picture 1 left it true.
    engine::RawImage* picture = m_IsSwitch ? m_RawImage1.Get() : m_RawImage2.Get();
    if (picture)
        picture->GetTransform().SetAsLastSibling();
}

void UIStoryVideo::OnStartHandlerOfBG(engine::VideoPlayer&)
{
    VideoPlayerManager::Instance().Skip();
    // One skip is all a background clip needs; a handler left registered would skip the next clip
    // as well.
    RemoveBackGroundSkip();
}

void UIStoryVideo::RemoveBackGroundSkip()
{
    VideoPlayerManager::OnPreStartHandler().Remove(this, &UIStoryVideo::OnStartHandlerOfBG);
}
