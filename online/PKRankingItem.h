#pragma once

#include "extensions/CCTableViewCell.h"

namespace cocos2d {
class CCLabelTTF;
}
class PKRankingInfo;

// One row of a level's friends' ranking: rank, avatar head, name and score, laid out by
// "uiPanels/RankTableCell.ExportJson". The friends page reuses rows in its table; the rank
// page's list moves them about during the climb.
class PKRankingItem : public cocos2d::extension::CCTableViewCell {
public:
    static constexpr const char* kLayout = "uiPanels/RankTableCell.ExportJson";
    enum Tag {
        kTagBackground = 3625,
        kTagHead = 3623,
        kTagRank = 3626,
        kTagName = 3627,
        kTagScore = 3628,
        kTagButtonLayer = 4000,
        kTagButton = 3630,
        kTagUnused = 3629,
    };
    // The best score's colour; the others are white.
    static const cocos2d::ccColor3B kFirstScoreColour;

    // A row scaled to the width (its natural size for a width of 0 or less); null when the
    // layout cannot be read.
    static PKRankingItem* create(PKRankingInfo* info, float width);
    bool init(PKRankingInfo* info, float width);

    // Shows another entry in this row (table-cell reuse).
    void setInfo(PKRankingInfo* info);
    int getIndex() const { return m_index; }

private:
    // Without a picture: the social default picture, on the own board when asked.
    void showHead(PKRankingInfo* info, bool ownBoardDefault);
    void showScore(int score, int index);
    // At its made size, shrunk to the name's place when it is wider, its letters in the row's
    // upper half.
    void fitName(cocos2d::CCLabelTTF* name) const;

    int m_index = 0;
    float m_nameWidth = 0;
    // Where the layout sets the name (before its letters are kept in their half).
    float m_nameY = 0;
};
