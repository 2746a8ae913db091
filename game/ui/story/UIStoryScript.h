#pragma once

#include "game/manager/StoryDataManager.h"
#include "game/ui/story/UIStoryBaseObject.h"

#include "framework/tween/TweenPreset.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/media/VideoPlayer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"

#include <array>

// The subtitle of the clip playing. The lines come from the running episode; every time step of the player
// decides which one shows, a seek finds the position again, and the options bar raises the subtitle above
// itself while it is shown.
class UIStoryScript : public UIStoryBaseObject {
public:
    using ScriptLine = StoryDataManager::ScriptLine;
    using ScriptLines = StoryDataManager::ScriptLines;

    enum class kNOTIFY : int { ShowStoryOption = 0, HideStoryOption = 1, TweenPause = 2, TweenResume = 3 };

    // How far the raised subtitle stands, before half the text's height is added.
    static constexpr int kRATE = 150;

    // At each clip's start: the clip's lines, the first one next. A clip without lines leaves the screen as it is.
    void PlayScript();

    void SubscribeToVideoEvent() override;
    void UnsubscribeToVideoEvent() override;
    void OnTimeHandler(engine::VideoPlayer& player, float time);
    void OnFinishHandler(engine::VideoPlayer& player);
    void OnSeekCompletedHandler(engine::VideoPlayer& player);

    void Notify(engine::EnumValue notice) override;
    void SetTween(int y);
    // Lowers the subtitle at once and calls off a pending seek.
    void Hide() override;
    void ClearScript();
    void Reset() override;

    // One time step: skips the lines that are over, shows the one that is due, or nothing.
    void UpdateText(float currentTime);
    // The language changed: the current line in the new language, due or not; the next step puts it right.
    void UpdateText();
    // After a seek: the line due at the player's time, else the next one to come, else the last one.
    void FindScriptCount();

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        UIStoryBaseObject::Describe(type);
        type.Field("m_Text", &UIStoryScript::m_Text);
        type.Field("m_TweenScript", &UIStoryScript::m_TweenScript);
    }

private:
    void NextScriptData();
    void SetRaise();
    void CancelSeek();
    static bool IsSubtitleOn();

    engine::Ref<engine::Label> m_Text;
    Varnock::TweenPreset<engine::RectTransform, engine::Vec2> m_TweenScript;
    ScriptLines m_ListOfStoryScriptData;
    // Shared with the list it came from, so a list replaced under it never leaves it dangling.
    ScriptLine m_CurrentScriptData;
    int m_CurrentCount { 0 };
    engine::TweenPtr m_SeekCall;
};

constexpr auto EnumNameTable(UIStoryScript::kNOTIFY)
{
    using E = UIStoryScript::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>(
        { { E::ShowStoryOption, "ShowStoryOption" }, { E::HideStoryOption, "HideStoryOption" }, { E::TweenPause, "TweenPause" },
            { E::TweenResume, "TweenResume" } });
}
