#pragma once

#include "misc_nodes/CCClippingNode.h"

namespace cocos2d {
class CCArray;
}
class PKRankingInfo;
class PKRankingItem;

// The rank page's window of five ranking rows after a won level. The player's row climbs
// from the place of the previous best score to the place of the new best while the friends
// it passed slide down; "velmora_complete" follows when it has settled. The window shows
// ranks 1 and 2 and the player's neighbourhood when the player stands further down; a long
// climb scrolls the friends past the player's row.
class PKRankingList : public cocos2d::CCClippingNode {
public:
    static constexpr const char* kCompleteEvent = "velmora_complete";
    static constexpr int kSlots = 5;
    // Points a row moves per frame during a long climb.
    static constexpr float kScrollStep = 3;

    // Null when the player has no friend with a score for the level (or is logged out).
    static PKRankingList* create(int level, int previousBest, float width);
    bool init(int level, int previousBest, float width);
    ~PKRankingList() override;

    // Starts the climb; without one, "velmora_complete" is posted at once.
    void start();
    // The long climb's scroll, one step a frame.
    void update(float delta) override;

    // Friends and the player in the order of the previous best, each entry carrying its
    // index after the climb.
    cocos2d::CCArray* getRanking() const { return m_ranking; }
    // The friends passed, best first.
    cocos2d::CCArray* getBeaten() const { return m_beaten; }
    int getOldPosition() const { return m_oldPosition; }
    int getNewPosition() const { return m_newPosition; }
    float getRowHeight() const { return m_rowSize.height; }
    float getRowScale() const { return m_rowScale; }
    // The lower left corner of slot k (0 top .. 4 bottom; 5 is just out of view).
    cocos2d::CCPoint slotPoint(int slot) const;
    // The row showing the entry (rows carry their entry's index as tag); null when none.
    PKRankingItem* rowOf(PKRankingInfo* entry);
    PKRankingItem* getPlayerRow() const { return m_playerRow; }

private:
    PKRankingInfo* entryAt(int position) const;
    int entryCount() const;
    PKRankingItem* addRow(int position, float y, int zOrder);
    void buildRows();
    // Moves a row to height y; a row sent just out of view is removed when asked.
    void moveRow(cocos2d::CCNode* row, float y, float seconds, float delay, bool removeOutOfView);
    void onRowMoved(cocos2d::CCNode* row);
    void climbInWindow();
    void climbOnePlace(bool last);
    void climbTwoPlaces(bool last);
    void climbFar(bool last);
    void beginScroll();
    // Places the scrolling rows for the current scroll and makes or drops rows that come
    // into or leave the window.
    void layoutScroll();
    void endScroll();
    void complete();
    float outOfViewY() const { return slotPoint(kSlots).y; }

    cocos2d::CCArray* m_ranking = nullptr;
    cocos2d::CCArray* m_beaten = nullptr;
    int m_oldPosition = 0;
    int m_newPosition = 0;
    // Scroll of the rows above the player's new place and of those from it down; they part
    // only in the last phase. Rows below the player wait for the first phase to end.
    float m_upperScroll = 0;
    float m_lowerScroll = 0;
    int m_scrollState = 0; // 0 idle, 1 rows above the player close up, 2 all sink, 3 lower part sinks
    cocos2d::CCSize m_rowSize;
    float m_rowScale = 1;
    float m_width = 0;
    float m_top = 0;
    float m_timeUnit = 0.5f;
    PKRankingItem* m_playerRow = nullptr;
    bool m_completed = false;
};
