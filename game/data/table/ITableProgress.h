#pragma once

#include <string>
#include <vector>

// What the table rules read from the player's progress, the running episode and the language setting: the
// save answers the route, favor, clears, seen chat lines and new items; the story player answers the running
// chapter and the spots found in the current search. TableManager holds the one in use; until the game
// installs its own, NoTableProgress stands in.
class ITableProgress {
public:
    struct FavorEntry {
        int CHAR_CODE { 0 };
        int QTY { 0 };
    };

    virtual ~ITableProgress() = default;

    virtual std::vector<int> const& GetCurrentRoute() const = 0;
    virtual int GetCurrentEpisodeIndex() const = 0;
    // Favor per main character over the whole current route, in first-seen order.
    virtual std::vector<FavorEntry> GetRouteFavor() const = 0;
    virtual bool IsClearEpisodeData(int index) const = 0;
    virtual bool IsIncludeChatData(int charIndex, int episodeIndex, int chatIndex) const = 0;
    virtual bool IsNewItem(int itemCode) const = 0;

    virtual int GetRunningChapterIndex() const = 0;
    virtual bool IsSearchObject(int index) const = 0;

    virtual std::string GetCurrentLanguage() const = 0;
    virtual std::string GetDefaultLanguage() const = 0;

    // The route favor a table row asks about: code 1 stands for all main characters together, any other code
    // for that character alone (0 when it has no entry).
    int GetRouteFavorOf(int charCode) const;
    bool IsOnCurrentRoute(int episodeIndex) const;
};

// A game with no progress yet: an empty route, nothing cleared, seen, new or found, English text.
class NoTableProgress : public ITableProgress {
public:
    std::vector<int> const& GetCurrentRoute() const override { return m_Route; }
    int GetCurrentEpisodeIndex() const override { return 0; }
    std::vector<FavorEntry> GetRouteFavor() const override { return {}; }
    bool IsClearEpisodeData(int) const override { return false; }
    bool IsIncludeChatData(int, int, int) const override { return false; }
    bool IsNewItem(int) const override { return false; }
    int GetRunningChapterIndex() const override { return 0; }
    bool IsSearchObject(int) const override { return false; }
    std::string GetCurrentLanguage() const override { return "English"; }
    std::string GetDefaultLanguage() const override { return "English"; }

private:
    std::vector<int> m_Route;
};
