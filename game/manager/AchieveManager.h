#pragma once

#include "framework/object/SingletonGameObject.h"
#include "game/data/table/AchieveData.h"

#include "engine/media/VideoPlayer.h"

#include <initializer_list>
#include <span>

// Evaluates the achievement table against the player's progress: a goal reached is recorded in the save
// with its time, named in a toast, and its vote tickets are granted, all reached at once in one grant. It
// listens to the video player so that episodes, chapters and favor are judged as the story plays.
class AchieveManager : public Varnock::SingletonGameObject<AchieveManager> {
public:
    using kTYPE = AchieveIfData::kTYPE;

    // Server text: the toast's format, with the achievement's title as its one argument.
    static constexpr int kTEXT_ACHIEVEMENT_TOAST = 6003;
    static constexpr float kTOAST_DURATION = 3;

    // Listens to the last finish and the start of every clip (once, however often it is called).
    void Initialization();
    // Stops listening, then forgets the manager and destroys its object.
    void DisposeObject() override;

    void OnFinishVideo(engine::VideoPlayer& player);
    void OnStartVideo(engine::VideoPlayer& player);

    // Rows are judged only when their first condition's kind is among types; rows without conditions
    // never are. An achievement already recorded is never judged again.
    void CheckAchievements(std::span<kTYPE const> types);
    void CheckAchievements(std::initializer_list<kTYPE> types) { CheckAchievements(std::span<kTYPE const>(types.begin(), types.size())); }

    void OnDestroy() override;

private:
    void Unsubscribe();
};
