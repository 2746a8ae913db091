#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// Reads the authoring folder content/ the way the game will and lists every fault that would show in play:
// links to missing nodes, texts missing in Korean or English, sprite and clip names that resolve to nothing,
// nodes and endings that no path of choices reaches, map nodes and search spots without a position, favor
// that never counts and endings whose favor no route meets.
class ContentCheck {
public:
    // content: the authoring folder; resources: the app's resources (local text table, tips, lobby images).
    ContentCheck(std::filesystem::path content, std::filesystem::path resources);

    // True when the content has no fault; the faults are in Problems() either way.
    bool Run();
    std::vector<std::string> const& Problems() const { return m_Problems; }
    std::string Summary() const;

private:
    using Json = nlohmann::ordered_json;

    Json Table(std::string const& path);
    Json Load(std::filesystem::path const& file, bool required);
    void Problem(std::string message) { m_Problems.push_back(std::move(message)); }

    void CheckBuildSettings();
    void LoadTexts();
    void LoadClips();
    void LoadNodes();
    void CheckNodes();
    void CheckChoices();
    void CheckObjects();
    void CheckChat();
    void CheckMenus();
    void CheckTexts();
    void CheckReachable();
    void CheckPositions();
    void CheckSubtitles();
    // Favor (FavorCheck.cpp): changes that can never count, endings that no route's favor opens.
    void CheckFavorRewards();
    void CheckEndingFavor();
    Json const* CountedFavorRow(int episode) const;

    void NeedServerText(int index, std::string const& where);
    void NeedClip(std::string const& name, std::string const& where);
    void NeedSprite(std::string const& atlas, std::string const& name, std::string const& where);
    bool IsNode(int index) const { return m_Nodes.contains(index); }
    int NodeType(int index) const;

    std::filesystem::path m_Content;
    std::filesystem::path m_Scripts;
    std::filesystem::path m_AppScripts;
    std::vector<std::string> m_Problems;
    std::map<int, Json> m_ServerText;
    std::map<int, Json> m_LocalText;
    std::map<std::string, std::set<std::string>> m_Sprites;
    std::set<std::string> m_Clips;
    Json m_Chapters;
    std::map<int, Json> m_Nodes;                 // every story node by EpisodeIndex
    std::map<int, std::vector<int>> m_ChapterNodes;
    Json m_Selects;
    Json m_Objects;
    Json m_ChatSelects;
    std::set<int> m_AlbumItems;
    std::set<int> m_Characters { 1, 2, 3, 4, 5, 6 };
    std::set<int> m_ChatCharacters;
    std::size_t m_TextChecks { 0 };
};
