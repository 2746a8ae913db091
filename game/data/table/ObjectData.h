#pragma once

#include <string>
#include <vector>

// One step out of an object-search scene: a spot to find (required or not), or a close-up or move to another
// scene (NEXT_INDEX then names that scene's object).
struct NextActionData {
    enum class kTYPE : int { SEARCH = 1, REQUIRED_SEARCH = 2, ZOOM = 3, MOVE = 4 };

    kTYPE TYPE {};
    std::string VIDEO_FILE;
    int NEXT_INDEX { 0 };

    template<typename F>
    static void Fields(F& field)
    {
        field("TYPE", &NextActionData::TYPE);
        field("VIDEO_FILE", &NextActionData::VIDEO_FILE);
        field("NEXT_INDEX", &NextActionData::NEXT_INDEX);
    }
};

// An object-search scene.
struct ObjectData {
    int INDEX { 0 };
    int EPISODE_INDEX { 0 };
    std::string MAIN_VIDEO_FILE;
    std::string IMAGE_NAME;
    bool IS_PLACE_LABELS { false };
    std::vector<NextActionData> NEXT;
    // The REQUIRED_SEARCH count, once counted (-1 before).
    mutable int m_RequiredCount { -1 };

    NextActionData GetNextActionData(int nextIndex) const;
    bool IsContainNextActionData(int nextIndex) const;
    int GetRequiredSearchCount() const;
    // Required spots found in the running search.
    int GetClearRequiredSearchCount() const;
    // Every required spot found here and in every scene a close-up or move leads to.
    bool IsClearRequiredSearch() const;

    template<typename F>
    static void Fields(F& field)
    {
        field("INDEX", &ObjectData::INDEX);
        field("EPISODE_INDEX", &ObjectData::EPISODE_INDEX);
        field("MAIN_VIDEO_FILE", &ObjectData::MAIN_VIDEO_FILE);
        field("IMAGE_NAME", &ObjectData::IMAGE_NAME);
        field("IS_PLACE_LABELS", &ObjectData::IS_PLACE_LABELS);
        field("NEXT", &ObjectData::NEXT);
    }

private:
    bool IsClearRequiredSearch(std::vector<int>& underEvaluation) const;
};
