#pragma once

#include "framework/object/SingletonGameObject.h"
#include "game/network/CharacterRankingData.h"

#include <vector>

// The characters' popularity ranking for the whole run: asked for once at start-up, shown by the ranking
// screen, and changed afterwards only by the player's own accepted votes, which are added here and re-ranked
// so the screen agrees with the vote without asking the server again. Never stored; a restart keeps it.
class RankingManager : public Varnock::SingletonGameObject<RankingManager> {
public:
    bool IsInit() const { return m_IsInitCharacterRank; }

    // Asks the backend for the ranking unless it has arrived already. A failed request leaves IsInit
    // false, so the next call (the next start-up, or the ranking screen opening) asks again.
    void Initialization();
    // The request's answer: the list as received, in the order received. Ignored once a ranking has
    // arrived, so a late duplicate answer never undoes the player's votes.
    void ReceiveCharacterRanking(std::vector<CharacterRankingData> list);

    std::vector<CharacterRankingData> const& GetCharacterRankingDatas() const { return m_ListOfCharacterRankingData; }

    // Adds qty votes to the first entry of charIndex and re-ranks; nothing when the character is not listed.
    void VoteCharacter(int charIndex, int qty);
    // Most votes first, equal counts by the smaller character code, numbered 1, 2, 3, ...
    void SortCharacterRank();

private:
    std::vector<CharacterRankingData> m_ListOfCharacterRankingData;
    bool m_IsInitCharacterRank { false };
};
