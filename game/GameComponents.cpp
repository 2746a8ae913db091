/*
 * Fills the component registry with the class behind each component name, so that templates and
 * the scene can refer to components by string. Types are registered either directly or through a
 * group function that receives the same registry, so they all end up in one place. This has to
 * happen before a scene is loaded, which is the order LoadGameScene keeps. The long include list
 * is part of the job, because Register is instantiated on each class and needs its declaration.
 */
#include "game/GameComponents.h"

#include "game/generic/Initialization.h"
#include "game/ui/bundle/BundleImageInitializer.h"
#include "game/ui/bundle/UIBundle.h"
#include "game/ui/story/UIStoryEndingPopup.h"
#include "game/ui/story/UIStoryEndingSelect.h"
#include "game/ui/story/UIStoryEndingSelectSlot.h"
#include "game/ui/achievement/AchievementComponents.h"
#include "game/ui/ranking/RankingComponents.h"
#include "game/ui/album/AlbumComponents.h"
#include "game/ui/story/UIStoryFavor.h"
#include "game/ui/story/UIStoryScript.h"
#include "game/ui/story/UIStorySelect.h"
#include "game/ui/story/UIStorySelectSlot.h"
#include "game/ui/story/UIStorySettlementCharacterSlot.h"
#include "game/ui/story/UIStorySettlementPopup.h"
#include "game/ui/story/UIStoryObject.h"
#include "game/ui/story/UIStoryObjectSlot.h"
#include "game/ui/story/UIStoryDebug.h"
#include "game/ui/story/UIStoryMenuPopup.h"
#include "game/ui/story/UIStoryMenuPopupHover.h"
#include "game/ui/story/UIStoryOption.h"
#include "game/ui/common/CommonWidgetComponents.h"
#include "game/ui/common/UIEndingCredits.h"
#include "game/ui/map/ChapterMapComponents.h"
#include "game/ui/chapter/ChapterSelectComponents.h"
#include "game/ui/story/UIStoryChat.h"
#include "game/ui/story/UIStoryChatProfileSlot.h"
#include "game/ui/story/UIStoryChatReceptionMsgSlot.h"
#include "game/ui/story/UIStoryChatSelectSlot.h"
#include "game/ui/story/UIStoryChatSentMsgSlot.h"
#include "game/ui/story/UIStoryChatSystemMsgSlot.h"
#include "game/ui/story/UIStoryVideo.h"
#include "game/ui/lobby/UIEmailPopup.h"
#include "game/ui/lobby/UILobby.h"
#include "game/ui/lobby/UILobbyNotice.h"
#include "game/ui/lobby/UILobbyImageSet.h"
#include "game/ui/title/UITitle.h"
#include "game/ui/setting/UISetting.h"
#include "game/ui/setting/UISettingAccountLinkPopup.h"
#include "game/ui/setting/UISettingLanguageSlot.h"
#include "game/ui/setting/UISettingPrivacyPopup.h"

#include "framework/localization/FrameworkTextComponents.h"
#include "framework/popup/FrameworkPopupComponents.h"
#include "framework/toast/FrameworkToastComponents.h"
#include "framework/ui/FrameworkScreenComponents.h"
#include "framework/tween/FrameworkTweenComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "tools/cheatconsole/CheatConsole.h"
#include "tools/cheatconsole/CheatFlyingButton.h"

// Works only on the registry passed in and keeps no state of its own. Nothing is returned or
// checked here, so a component left out of this list still compiles and is missed only when
// something asks the registry for its name.
void RegisterGameComponents(engine::ComponentRegistry& registry)
{
    // The string is the name used in data, and the compiler does not tie it to the class. A class
    // can be renamed freely while its string stays; changing the string means changing the
    // templates that carry it.
    registry.Register<Initialization>("Initialization");
    registry.Register<UITitle>("UITitle");
    registry.Register<UIBundle>("UIBundle");
    registry.Register<BundleImageInitializer>("BundleImageInitializer");
    registry.Register<UILobby>("UILobby");
    registry.Register<UILobbyNotice>("UILobbyNotice");
    registry.Register<UIEmailPopup>("UIEmailPopup");
    registry.Register<UILobbyImageSet>("UILobbyImageSet");
    registry.Register<UIStoryVideo>("UIStoryVideo");
    registry.Register<UIStoryScript>("UIStoryScript");
    registry.Register<UIStoryFavor>("UIStoryFavor");
    registry.Register<UIStorySelect>("UIStorySelect");
    registry.Register<UIStorySelectSlot>("UIStorySelectSlot");
    // The registered name drops the namespace, so data says GaugeBehaviour and not
    // Varnock::GaugeBehaviour. Two classes with the same short name in different namespaces would
    // need different strings here.
    registry.Register<Varnock::GaugeBehaviour>("GaugeBehaviour");
    registry.Register<UIStorySettlementPopup>("UIStorySettlementPopup");
    registry.Register<UIStorySettlementCharacterSlot>("UIStorySettlementCharacterSlot");
    registry.Register<UIStoryObject>("UIStoryObject");
    registry.Register<UIStoryObjectSlot>("UIStoryObjectSlot");
    registry.Register<UIStoryOption>("UIStoryOption");
    registry.Register<UIStoryMenuPopup>("UIStoryMenuPopup");
    registry.Register<UIStoryDebug>("UIStoryDebug");
    // CheatConsole is both a namespace and a class inside it, hence the doubled qualifier; the
    // registered name is the short class name.
    registry.Register<CheatConsole::CheatConsole>("CheatConsole");
    registry.Register<CheatConsole::CheatFlyingButton>("CheatFlyingButton");
    registry.Register<UIStoryMenuPopupHover>("UIStoryMenuPopupHover");
    // Each group function adds its own set of types, so the names it covers do not appear in this
    // list.
    RegisterCommonWidgetComponents(registry);
    RegisterChapterMapComponents(registry);
    RegisterChapterSelectComponents(registry);
    registry.Register<UIStoryChat>("UIStoryChat");
    registry.Register<UIStoryChatProfileSlot>("UIStoryChatProfileSlot");
    registry.Register<UIStoryChatSelectSlot>("UIStoryChatSelectSlot");
    registry.Register<UIStoryChatSystemMsgSlot>("UIStoryChatSystemMsgSlot");
    registry.Register<UIStoryChatSentMsgSlot>("UIStoryChatSentMsgSlot");
    registry.Register<UIStoryChatReceptionMsgSlot>("UIStoryChatReceptionMsgSlot");
    registry.Register<UIStoryEndingSelect>("UIStoryEndingSelect");
    registry.Register<UIStoryEndingSelectSlot>("UIStoryEndingSelectSlot");
    registry.Register<UIStoryEndingPopup>("UIStoryEndingPopup");
    // Its header lies in the common widget folder, yet it is registered directly here.
    registry.Register<UIEndingCredits>("UIEndingCredits");
    registry.Register<UISetting>("UISetting");
    registry.Register<UISettingLanguageSlot>("UISettingLanguageSlot");
    registry.Register<UISettingPrivacyPopup>("UISettingPrivacyPopup");
    registry.Register<UISettingAccountLinkPopup>("UISettingAccountLinkPopup");
    // The framework's groups are in the Varnock namespace and the game's three groups after them
    // are not, so the qualifier shows which side a group belongs to.
    Varnock::RegisterFrameworkTweenComponents(registry);
    Varnock::RegisterFrameworkTextComponents(registry);
    Varnock::RegisterFrameworkPopupComponents(registry);
    Varnock::RegisterFrameworkToastComponents(registry);
    Varnock::RegisterFrameworkScreenComponents(registry);
    RegisterAlbumComponents(registry);
    RegisterAchievementComponents(registry);
    RegisterRankingComponents(registry);
}
