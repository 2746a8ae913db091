/*
 * Holds the character ranking, filled by the first network answer and from then on changed
 * locally. Initialization sends the request, ReceiveCharacterRanking stores the answer and raises
 * the flag that blocks further ones, and each vote re-sorts and renumbers the list.
 */
#include "game/services/RankingManager.h"

#include "game/network/NetworkManager.h"

#include "engine/core/Object.h"

#include <algorithm>
#include <utility>

void RankingManager::Initialization()
{
    if (m_IsInitCharacterRank)
        return;
    // The answer may come after this object is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<RankingManager> self(this);
    NetworkManager::Instance().ReqGetCharacterRanking([self](std::vector<CharacterRankingData> list) {
        if (RankingManager* manager = self.Get())
            manager->ReceiveCharacterRanking(std::move(list));
    });
}

void RankingManager::ReceiveCharacterRanking(std::vector<CharacterRankingData> list)
{
    if (m_IsInitCharacterRank)
        return;
    m_ListOfCharacterRankingData = std::move(list);
    m_IsInitCharacterRank = true;
}

void RankingManager::VoteCharacter(int charIndex, int qty)
{
    auto const entry = std::find_if(m_ListOfCharacterRankingData.begin(), m_ListOfCharacterRankingData.end(),
        [charIndex](CharacterRankingData const& data) { return data.CHAR_CODE == charIndex; });
    if (entry == m_ListOfCharacterRankingData.end())
        return;
    entry->VOTE_COUNT += qty;
    SortCharacterRank();
}

void RankingManager::SortCharacterRank()
{
    std::stable_sort(m_ListOfCharacterRankingData.begin(), m_ListOfCharacterRankingData.end(),
        [](CharacterRankingData const& a, CharacterRankingData const& b) {
            if (a.VOTE_COUNT != b.VOTE_COUNT)
                return a.VOTE_COUNT > b.VOTE_COUNT;
            return a.CHAR_CODE < b.CHAR_CODE;
        });
    int rank = 0;
    // Equal counts still get different ranks: codes 7 and 3 with 50 votes each become 3 at rank 1
    // and 7 at rank 2.
    for (CharacterRankingData& data : m_ListOfCharacterRankingData)
        data.RANK = ++rank;
}
