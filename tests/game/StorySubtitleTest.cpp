#include "tests/game/StoryTestSupport.h"
#include "tests/support/ScreenProbe.h"
#include "tests/support/Screenshot.h"

#include "game/ui/story/UIStoryMenuPopup.h"
#include "game/ui/story/UIStoryOption.h"
#include "game/ui/story/UIStoryScript.h"

#include "framework/localization/LocalizationSettings.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

namespace {

using namespace story_testing;

// Subtitle files of made-up clips in front of the demo story's scripts bundle.
class SubtitleBundle : public Varnock::IBundleSource {
public:
    explicit SubtitleBundle(std::map<std::string, std::string, std::less<>> files)
        : m_Files(std::move(files))
        , m_Story(LocalContentBundleSource::FromHostFolder(CINESTORY_CONTENT_SERVER_DIR))
    {
    }

    std::optional<std::string> LoadBundleText(std::string_view bundleName, std::string_view file) override
    {
        for (auto const& [name, text] : m_Files)
            if (file.find(name) != std::string_view::npos)
                return text;
        return m_Story ? m_Story->LoadBundleText(bundleName, file) : std::nullopt;
    }

private:
    std::map<std::string, std::string, std::less<>> m_Files;
    std::unique_ptr<Varnock::IBundleSource> m_Story;
};

// A line of INDEX 0 covers the whole clip and must never show; the others leave gaps between them.
constexpr char const* kLINES = R"([
  { "INDEX": 0, "SCRIPT": { "ENGLISH": "Never" }, "TIME": { "SHOW": 0.0, "HIDE": 30.0 } },
  { "INDEX": 1, "SCRIPT": { "ENGLISH": "One", "KOREAN": "하나" }, "TIME": { "SHOW": 1.0, "HIDE": 2.0 } },
  { "INDEX": 2, "SCRIPT": { "ENGLISH": "Two" }, "TIME": { "SHOW": 3.0, "HIDE": 3.5 } },
  { "INDEX": 3, "SCRIPT": { "ENGLISH": "Three" }, "TIME": { "SHOW": 3.6, "HIDE": 3.8 } },
  { "INDEX": 4, "SCRIPT": { "ENGLISH": "Four", "KOREAN": "넷" }, "TIME": { "SHOW": 6.0, "HIDE": 7.0 } }
])";

// Notices of another screen that share member names with the subtitle's own.
enum class kOTHER_NOTICE : int { Unknown = 0, ShowStoryOption = 7, HideStoryOption = 8 };

constexpr auto EnumNameTable(kOTHER_NOTICE)
{
    using E = kOTHER_NOTICE;
    return std::to_array<engine::EnumEntry<E>>(
        { { E::Unknown, "Unknown" }, { E::ShowStoryOption, "ShowStoryOption" }, { E::HideStoryOption, "HideStoryOption" } });
}

class SubtitleScreen : public ::testing::Test {
protected:
    StoryGame g { engine::ScriptedVideoPlayer::Script { .length = 12, .frameRate = 30 } };

    void SetUp() override
    {
        Varnock::ResourceManager::Instance().SetBundleSource(std::make_unique<SubtitleBundle>(
            std::map<std::string, std::string, std::less<>> { { "TEST_LINES", kLINES } }));
        Varnock::LocalizationSettings::Instance().SetLanguage("English");
        ASSERT_NE(Script(), nullptr) << "the director made the subtitle screen";
    }

    static UIStoryScript* Script() { return StoryGame::Director().GetStoryObject<UIStoryScript>(); }
    static engine::Label* Text() { return testing_support::ScreenProbe(*Script()).Get<engine::Label>("Script"); }
    static std::string Shown() { return Text() ? Text()->Text() : std::string(); }
    // The line the subtitle stands on, due or not: what a language change renders; "" past the last line.
    static std::string Standing()
    {
        if (engine::Label* text = Text())
            text->SetText({});
        Script()->UpdateText();
        return Shown();
    }
    static bool Visible() { return Script()->GetSceneObject().ActiveSelf(); }
    static engine::RectTransform& Subtitle() { return *testing_support::ScreenProbe(*Script()).Get<engine::RectTransform>("Script"); }
    // Where the template rests the subtitle while the options bar is away.
    static constexpr float kLOW = 90;

    // The lines of the made-up clip, started as the director starts them.
    static void Start()
    {
        StoryGame::Story().ParseScriptData("TEST_LINES");
        Script()->PlayScript();
    }
};

TEST_F(SubtitleScreen, EachLineShowsFromItsShowTimeToItsHideTimeAndNothingBetween)
{
    Start();
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Standing(), "One") << "the line of INDEX 0 is not among them";

    struct Step {
        float time;
        char const* text;
        char const* standing;
    };
    // 3.9 comes after two lines that were never seen: both are passed in that one step.
    for (Step const s : { Step { 0.0f, "", "One" }, Step { 0.9f, "", "One" }, Step { 1.0f, "One", "One" }, Step { 1.5f, "One", "One" },
             Step { 2.0f, "One", "One" }, Step { 2.1f, "", "Two" }, Step { 3.0f, "Two", "Two" }, Step { 3.9f, "", "Four" },
             Step { 6.0f, "Four", "Four" }, Step { 7.0f, "Four", "Four" }, Step { 7.1f, "", "" } }) {
        Script()->UpdateText(s.time);
        EXPECT_EQ(Shown(), s.text) << "at " << s.time;
        EXPECT_EQ(Standing(), s.standing) << "at " << s.time;
    }
}

TEST_F(SubtitleScreen, SwitchedOffNothingShowsButALanguageChangeStillRendersTheCurrentLine)
{
    Start();
    g.Data().GetSettingData().IS_SUB = false;
    Script()->UpdateText(1.5f);
    EXPECT_EQ(Shown(), "");

    Varnock::LocalizationSettings::Instance().SetLanguage("Korean");
    Script()->UpdateText();
    EXPECT_EQ(Shown(), "하나") << "the current line in the new language";
    Script()->UpdateText(1.6f);
    EXPECT_EQ(Shown(), "") << "the next step puts it right";

    // Switched on again, a line not due yet is rendered by the language change and cleared by the next step.
    g.Data().GetSettingData().IS_SUB = true;
    Script()->UpdateText(4.0f);
    Varnock::LocalizationSettings::Instance().SetLanguage("English");
    Script()->UpdateText();
    EXPECT_EQ(Shown(), "Four");
    Script()->UpdateText(4.1f);
    EXPECT_EQ(Shown(), "");
}

TEST_F(SubtitleScreen, ASeekFindsTheLineDueAtTheNewTimeTwoFramesLater)
{
    g.Director().PlayEpisode(StoryNodes::Get(10000), 1);
    ASSERT_TRUE(g.game.StepUntil([] { return StoryGame::Video().GetVideoTime() > 0.2; }));
    g.Video().Pause();
    Start();

    struct Seek {
        double to;
        char const* standing;
        char const* textAtNextStep;
    };
    // Due now; the next one to come; the last one once every line is over (and it shows nothing).
    for (Seek const s : { Seek { 6.5, "Four", "Four" }, Seek { 1.5, "One", "One" }, Seek { 2.5, "Two", "" }, Seek { 3.7, "Three", "Three" },
             Seek { 9.0, "Four", "" } }) {
        // Each seek lands on another line than the one before, so the wait sees the seek applied.
        g.Scripted()->SetTime(s.to);
        EXPECT_TRUE(g.game.StepUntil([&] { return Standing() == s.standing; })) << s.to;
        Script()->UpdateText(static_cast<float>(s.to));
        EXPECT_EQ(Shown(), s.textAtNextStep) << s.to;
    }

    // Hiding calls off a seek that has not been applied yet: hidden from a handler that runs right after
    // the subtitles' own on the seek's completion, before the position is looked for again.
    std::string const before = Standing();
    bool hidden = false;
    VideoPlayerManager::OnSeekCompletedHandler().Add([&](engine::VideoPlayer&) {
        if (!std::exchange(hidden, true))
            Script()->Hide();
    });
    g.Scripted()->SetTime(1.5);
    ASSERT_TRUE(g.game.StepUntil([&] { return hidden; }));
    g.game.Step(5);
    EXPECT_EQ(Standing(), before) << "the cancelled seek changed nothing";
}

TEST_F(SubtitleScreen, TheOptionsBarRaisesAndLowersTheSubtitleAndThePauseFreezesIt)
{
    Start();
    Script()->UpdateText(1.0f);
    float const low = kLOW;
    ASSERT_FLOAT_EQ(Subtitle().AnchoredPosition().y, low);
    int const raised = UIStoryScript::kRATE + static_cast<int>(std::trunc(Text()->PreferredHeight() / 2));
    EXPECT_GT(raised, UIStoryScript::kRATE) << "a line of text has a height";

    // A notice of another enumeration is understood by its member's name.
    Script()->Notify(kOTHER_NOTICE::ShowStoryOption);
    g.game.Step(3);
    Script()->Notify(UIStoryScript::kNOTIFY::TweenPause);
    float const frozen = Subtitle().AnchoredPosition().y;
    EXPECT_GT(frozen, low);
    EXPECT_LT(frozen, static_cast<float>(raised));
    g.game.Step(30);
    EXPECT_FLOAT_EQ(Subtitle().AnchoredPosition().y, frozen) << "paused with the menu";
    Script()->Notify(UIStoryScript::kNOTIFY::TweenResume);
    g.game.Step(30);
    EXPECT_FLOAT_EQ(Subtitle().AnchoredPosition().y, static_cast<float>(raised));

    Script()->Notify(kOTHER_NOTICE::Unknown);
    g.game.Step(30);
    EXPECT_FLOAT_EQ(Subtitle().AnchoredPosition().y, static_cast<float>(raised)) << "an unknown notice does nothing";

    Script()->Notify(kOTHER_NOTICE::HideStoryOption);
    g.game.Step(30);
    EXPECT_FLOAT_EQ(Subtitle().AnchoredPosition().y, low);

    // Hidden while raised, it is lowered at once, not over the next frames.
    Script()->Notify(UIStoryScript::kNOTIFY::ShowStoryOption);
    g.game.Step(30);
    Script()->Hide();
    EXPECT_FLOAT_EQ(Subtitle().AnchoredPosition().y, low);
    EXPECT_FALSE(Visible());
}

TEST_F(SubtitleScreen, TheDirectorStartsThemWithEachClipAndTheClipsEndClearsThem)
{
    // The demo's first clip: its first line runs from 0.5 s to 3.5 s.
    g.Play(10000);
    ASSERT_TRUE(g.game.StepUntil([] { return Visible(); }));
    ASSERT_TRUE(g.game.StepUntil([] { return !Shown().empty(); }));
    EXPECT_EQ(Shown(), "Soryeong harbor, eleven at night.");
    EXPECT_GE(g.Video().GetVideoTime(), 0.5);

    // Seen from a handler that runs after the subtitles' own on the clip's end.
    bool visibleAtEnd = true;
    std::string textAtEnd = "?";
    VideoPlayerManager::OnFinishHandler().Add([&](engine::VideoPlayer&) {
        visibleAtEnd = Visible();
        textAtEnd = Shown();
    });
    ASSERT_TRUE(g.SkipToTheEnd()) << "the clip is running: its end, not the next clip's";
    EXPECT_FALSE(visibleAtEnd);
    EXPECT_EQ(textAtEnd, "");

    g.Director().ExitEpisode();
    Script()->UpdateText();
    EXPECT_EQ(Shown(), "") << "no line is left to render again";
    EXPECT_FALSE(VideoPlayerManager::OnTimeHandler().Contains(engine::HandlerKey::Of(Script(), &UIStoryScript::OnTimeHandler)));
}

TEST_F(SubtitleScreen, ALineShowsOverThePlayingClip)
{
    g.Play(10000);
    ASSERT_TRUE(g.game.StepUntil([] { return !Shown().empty(); }));
    g.Video().Pause();
    g.game.Step(3);
    auto const frame = testing_support::RenderFrame(g.game);
    ASSERT_TRUE(frame->IsReady());
    if (char const* folder = std::getenv("CINESTORY_SCREENSHOT_DIR"))
        frame->SavePng(std::filesystem::path(folder) / "story-subtitle.png");
    // White glyphs stand in the lower middle of the screen, where the subtitle sits.
    int white = 0;
    for (int y = 50; y < 130; y += 2)
        for (int x = 560; x < 1360; x += 2) {
            engine::Color const c = frame->PixelAt(x, y);
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        }
    EXPECT_GT(white, 50);
}

}

namespace {

TEST_F(SubtitleScreen, TheSubtitleRisesWhileTheOptionsBarShowsAndStopsWithThePauseMenu)
{
    g.Play(10000);
    ASSERT_TRUE(g.game.StepUntil([] { return StoryGame::Video().IsVideoPlaying(); }));
    g.game.Step(3);
    auto* option = StoryGame::Director().GetStoryObject<UIStoryOption>();
    ASSERT_NE(option, nullptr);
    float const low = kLOW;

    option->OnTouchRoot();
    g.game.Step(60);
    EXPECT_GT(Subtitle().AnchoredPosition().y, low) << "the first episode's bar has its controls, and the subtitle makes room";
    g.game.Step(static_cast<int>(UIStoryOption::kSHOW_TIME * 60) + 60);
    EXPECT_FLOAT_EQ(Subtitle().AnchoredPosition().y, low) << "down again once the bar has gone";

    // The pause menu holds a rising subtitle where it is.
    option->OnTouchRoot();
    g.game.Step(2);
    auto* menu = StoryGame::Director().GetStoryObject<UIStoryMenuPopup>();
    ASSERT_NE(menu, nullptr);
    menu->EscapeHotKeyAction();
    float const held = Subtitle().AnchoredPosition().y;
    g.game.Step(30);
    EXPECT_FLOAT_EQ(Subtitle().AnchoredPosition().y, held);
}

}
