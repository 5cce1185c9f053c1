/*
 * Shows a level's friends' ranking as a small window of rows and animates the player's climb from
 * the old rank to the new one. init() works out both ranks and builds the rows in their old
 * places; start() then picks an animation by where the player stood and how many places were
 * gained. Short climbs are action sequences, longer ones scroll frame by frame in update().
 * m_ranking keeps the old order throughout, while each entry's index already holds its final rank
 * and serves as its row's tag. The climbs end in complete(), which posts the event once.
 */
#include "online/PKRankingList.h"

#include <algorithm>
#include <cmath>

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base/CCArray.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "events/CCNotificationCenter.h"
#include "extensions/CCScale9Sprite.h"
#include "online/CVSNSController.h"
#include "online/PKNetWorkManager.h"
#include "online/PKRankingInfo.h"
#include "online/PKRankingItem.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

constexpr float kGrowScale = 1.1f;
// A friend who is passed has index 1 or more and so a z-order of at most 99, which lets the
// player's row slide over it.
constexpr int kPlayerZOrder = 100;
// Rows made during a climb slide out from behind the rows above them.
constexpr int kNewRowZOrder = 0;
// Ranks 1 and 2 stay in the top two slots while the player stands further down.
constexpr int kFixedRows = 2;
constexpr int kPlayerSlot = 3;

int rowZOrder(int index) { return 100 - index; }

} // namespace

PKRankingList* PKRankingList::create(int level, int previousBest, float width)
{
    auto* list = new PKRankingList();
    if (!list->init(level, previousBest, width)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

PKRankingList::~PKRankingList()
{
    CC_SAFE_RELEASE(m_ranking);
    CC_SAFE_RELEASE(m_beaten);
}

bool PKRankingList::init(int level, int previousBest, float width)
{
    if (!CCClippingNode::init()) return false;
    CCArray* ranking = PKNetWorkManager::getFriendRanking(level, false);
    if (!ranking || ranking->count() == 0) return false;
    const int best = PKDataManager::getInstance()->getLevelScore(level);
    const char* me = CVSNSController::getInstance()->getUserId();
    // The player enters with the previous best, so that the sort yields the rank before the climb.
    PKRankingInfo* player = PKRankingInfo::create(me ? me : "", getLocalizedString("Me"), previousBest, true);
    ranking->addObject(player);
    PKNetWorkManager::sortRanking(ranking);
    m_ranking = ranking;
    m_ranking->retain();
    m_beaten = CCArray::create();
    m_beaten->retain();
    m_width = width;

    m_oldPosition = player->index;
    m_newPosition = m_oldPosition;
    // An equal score counts as passed. Friends with 900, 700, 500 and 300, a previous best of 400
    // and a score of 700 now give old position 3 and new position 1.
    for (int i = 0; i < m_oldPosition; ++i) {
        if (entryAt(i)->score <= best) {
            m_newPosition = i;
            break;
        }
    }
    player->score = std::max(best, previousBest);
    player->index = m_newPosition;
    // In that example the friends with 700 and 500 get indexes 2 and 3. The array itself is not
    // reordered, so entryAt() takes old positions while rows are found by the new index.
    for (int i = m_newPosition; i < m_oldPosition; ++i) {
        PKRankingInfo* passed = entryAt(i);
        passed->index += 1;
        m_beaten->addObject(passed);
    }

    m_playerRow = PKRankingItem::create(player, width);
    if (!m_playerRow) return false;
    m_rowScale = m_playerRow->getScale();
    const CCSize natural = m_playerRow->getContentSize();
    // The distance between slots is the scaled height brought to a multiple of 3 with a small gap:
    // 100 gives 3 * round(34.33) = 102, and 90 gives 93.
    m_rowSize = CCSize(natural.width * m_rowScale, 3 * std::round(natural.height * m_rowScale / 3 + 1));
    m_top = 4 * m_rowSize.height;

    if (CCScale9Sprite* stencil = CCScale9Sprite::createWithSpriteFrameName("roundRect.png")) {
        stencil->setPreferredSize(CCSize(m_rowSize.width + 50, m_rowSize.height * kSlots));
        stencil->setAnchorPoint(CCPointZero);
        stencil->setPosition(ccp(-25, 5));
        setStencil(stencil);
    }
    setInverted(false);
    setAlphaThreshold(1);
    buildRows();
    return true;
}

PKRankingInfo* PKRankingList::entryAt(int position) const
{
    return static_cast<PKRankingInfo*>(m_ranking->objectAtIndex(static_cast<unsigned>(position)));
}

int PKRankingList::entryCount() const { return static_cast<int>(m_ranking->count()); }

// Slots count downwards from 0: with rows 102 high, slot 0 is at y 408, slot 3 at 102 and slot 4
// at 0.
CCPoint PKRankingList::slotPoint(int slot) const { return ccp(0, m_top - slot * m_rowSize.height); }

// Null when the entry has no row in the window; moveRow() accepts that, so its callers need no
// check.
PKRankingItem* PKRankingList::rowOf(PKRankingInfo* entry)
{
    return entry ? dynamic_cast<PKRankingItem*>(getChildByTag(entry->index)) : nullptr;
}

PKRankingItem* PKRankingList::addRow(int position, float y, int zOrder)
{
    PKRankingInfo* entry = entryAt(position);
    PKRankingItem* row = entry->isMe ? m_playerRow : PKRankingItem::create(entry, m_width);
    if (!row) return nullptr;
    row->setPosition(ccp(0, y));
    addChild(row, zOrder, entry->index);
    return row;
}

void PKRankingList::buildRows()
{
    const int count = entryCount();
    std::vector<int> shown;
    if (count <= kSlots) {
        for (int i = 0; i < count; ++i) shown.push_back(i);
    } else if (m_oldPosition >= kSlots) {
        // Ranks 1 and 2, then the player's neighbourhood.
        const int first = m_oldPosition == count - 1 ? m_oldPosition - 2 : m_oldPosition - 1;
        // Of ten entries, a player at position 6 gives 0, 1, 5, 6, 7 and stands in slot 3; a
        // player at 9, the last, gives 0, 1, 7, 8, 9 and stands in slot 4. The climbs from outside
        // the top slots start from these two layouts.
        shown = {0, 1, first, first + 1, first + 2};
    } else {
        for (int i = 0; i < kSlots; ++i) shown.push_back(i);
    }
    for (size_t slot = 0; slot < shown.size(); ++slot)
        addRow(shown[slot], slotPoint(static_cast<int>(slot)).y, rowZOrder(entryAt(shown[slot])->index));
}

void PKRankingList::moveRow(CCNode* row, float y, float seconds, float delay, bool removeOutOfView)
{
    if (!row) return;
    CCArray* steps = CCArray::create();
    if (delay > 0) steps->addObject(CCDelayTime::create(delay));
    steps->addObject(CCMoveTo::create(seconds, ccp(row->getPositionX(), y)));
    if (removeOutOfView) steps->addObject(CCCallFuncN::create(this, callfuncN_selector(PKRankingList::onRowMoved)));
    row->runAction(CCSequence::create(steps));
}

void PKRankingList::onRowMoved(CCNode* row)
{
    // Rows that stopped within the window come here too, so only one resting at the out-of-view
    // height goes. The player's row is kept, as later steps still use it.
    if (row && row != m_playerRow && row->getPositionY() == outOfViewY()) row->removeFromParent();
}

void PKRankingList::start()
{
    // Without a climb the event is posted inside this very call, so a listener must be registered
    // before start().
    if (m_oldPosition == m_newPosition) {
        complete();
        return;
    }
    if (m_oldPosition < kSlots) {
        climbInWindow();
        return;
    }
    reorderChild(m_playerRow, kPlayerZOrder);
    const bool last = m_oldPosition == entryCount() - 1;
    const int places = m_oldPosition - m_newPosition;
    if (places == 1) {
        climbOnePlace(last);
    } else if (places == 2) {
        climbTwoPlaces(last);
    } else {
        climbFar(last);
    }
}

void PKRankingList::climbInWindow()
{
    reorderChild(m_playerRow, kPlayerZOrder);
    const float unit = m_timeUnit;
    const float moveTime = std::min(unit * static_cast<float>(m_oldPosition - m_newPosition), unit);
    CCFiniteTimeAction* move = CCMoveTo::create(moveTime, slotPoint(m_newPosition));
    // After a long scroll the row arrives already grown and then only moves before it shrinks.
    if (m_playerRow->getScale() == m_rowScale)
        move = CCSpawn::createWithTwoActions(move, CCScaleTo::create(moveTime, m_rowScale * kGrowScale));
    m_playerRow->runAction(CCSequence::create(move, CCScaleTo::create(unit, m_rowScale),
                                              CCCallFunc::create(this, callfunc_selector(PKRankingList::complete)),
                                              nullptr));
    // Each friend passed sinks by one slot to make room for the player. Those who scrolled out
    // earlier have no row and are skipped.
    for (unsigned i = 0; i < m_beaten->count(); ++i) {
        PKRankingItem* row = rowOf(static_cast<PKRankingInfo*>(m_beaten->objectAtIndex(i)));
        if (row) moveRow(row, row->getPositionY() - m_rowSize.height, unit, 0, true);
    }
}

// A player in last place moves from slot 4 to slot 3 while the friend passed takes slot 4.
// Otherwise the player's row only pulses in slot 3: the friend passed goes behind it from slot 2
// to slot 4, and the next better friend slides into slot 2.
void PKRankingList::climbOnePlace(bool last)
{
    const float unit = m_timeUnit;
    CCFiniteTimeAction* pulse = CCSequence::createWithTwoActions(CCScaleTo::create(unit, m_rowScale * kGrowScale),
                                                                 CCScaleTo::create(unit, m_rowScale));
    CCNode* passed = rowOf(entryAt(m_newPosition));
    if (last) {
        pulse = CCSpawn::createWithTwoActions(CCMoveTo::create(2 * unit, slotPoint(kPlayerSlot)), pulse);
        moveRow(passed, slotPoint(4).y, 2 * unit, 0, false);
    } else {
        PKRankingItem* above = addRow(m_newPosition - 1, slotPoint(1).y, kNewRowZOrder);
        moveRow(above, slotPoint(2).y, unit, 0, false);
        moveRow(passed, slotPoint(4).y, 2 * unit, 0, false);
        // Sinks out of view and stays: nothing else comes to the bottom slot's place.
        moveRow(rowOf(entryAt(m_oldPosition + 1)), outOfViewY(), unit, unit, false);
    }
    m_playerRow->runAction(
        CCSequence::createWithTwoActions(pulse, CCCallFunc::create(this, callfunc_selector(PKRankingList::complete))));
}

// Moves between slots run at one row height per time unit, which keeps the rows evenly spaced:
// slot 0 to 2 takes two units, slot 1 to 4 three. Changing one duration alone would make rows
// overlap.
void PKRankingList::climbTwoPlaces(bool last)
{
    const float unit = m_timeUnit;
    CCFiniteTimeAction* grow = CCScaleTo::create(unit, m_rowScale * kGrowScale);
    CCFiniteTimeAction* shrink = CCScaleTo::create(unit, m_rowScale);
    CCFiniteTimeAction* done = CCCallFunc::create(this, callfunc_selector(PKRankingList::complete));
    CCNode* nearer = rowOf(entryAt(m_newPosition));
    CCNode* other = rowOf(entryAt(m_newPosition + 1));
    if (last) {
        m_playerRow->runAction(
            CCSequence::create(CCSpawn::createWithTwoActions(CCMoveTo::create(unit, slotPoint(kPlayerSlot)), grow),
                               shrink, done, nullptr));
        PKRankingItem* above = addRow(m_newPosition - 1, slotPoint(1).y, kNewRowZOrder);
        moveRow(above, slotPoint(2).y, unit, 0, false);
        moveRow(nearer, slotPoint(4).y, 2 * unit, 0, false);
        moveRow(other, outOfViewY(), 2 * unit, 0, true);
    } else {
        m_playerRow->runAction(CCSequence::create(grow, CCDelayTime::create(unit), shrink, done, nullptr));
        PKRankingItem* above = addRow(m_newPosition - 1, slotPoint(0).y, kNewRowZOrder);
        moveRow(above, slotPoint(2).y, 2 * unit, 0, false);
        // The nearer friend passed had no row in the window: it comes from behind rank 2.
        nearer = addRow(m_newPosition, slotPoint(1).y, kNewRowZOrder);
        moveRow(nearer, slotPoint(4).y, 3 * unit, 0, false);
        moveRow(other, outOfViewY(), 3 * unit, 0, true);
        moveRow(rowOf(entryAt(m_oldPosition + 1)), outOfViewY(), unit, unit, true);
    }
}

void PKRankingList::climbFar(bool last)
{
    const float unit = m_timeUnit;
    CCFiniteTimeAction* grow = CCScaleTo::create(unit, m_rowScale * kGrowScale);
    if (last) grow = CCSpawn::createWithTwoActions(grow, CCMoveTo::create(unit, slotPoint(kPlayerSlot)));
    // The next friend above the window waits behind rank 2.
    addRow(m_oldPosition - (last ? 3 : 2), slotPoint(1).y, kNewRowZOrder);
    // A scroll of minus one row stands for the nearest friend in slot 2; at 0 that friend lies in
    // slot 3, behind the player. A player in last place moves up into slot 3, where that friend
    // already is, so the scroll starts at 0.
    m_upperScroll = m_lowerScroll = last ? 0 : -m_rowSize.height;
    m_playerRow->runAction(CCSequence::createWithTwoActions(
        grow, CCCallFunc::create(this, callfunc_selector(PKRankingList::beginScroll))));
}

void PKRankingList::beginScroll()
{
    m_scrollState = m_upperScroll < 0 ? 1 : 2;
    scheduleUpdate();
}

void PKRankingList::update(float)
{
    const float row = m_rowSize.height;
    if (m_scrollState == 1) {
        // The two rows above the player close up behind the player's row.
        m_upperScroll = m_lowerScroll = std::min(m_upperScroll + kScrollStep, 0.f);
        if (m_upperScroll >= 0) m_scrollState = 2;
    } else if (m_scrollState == 2) {
        // From position 9 to 5 this phase stops after 3 row heights, with friend 4 in slot 2 and
        // friend 5 behind the player. From 9 to 1 it stops after 5, with friends 2, 3 and 4 in
        // slots 2, 3 and 4, and climbInWindow() does the rest.
        const bool nearTop = m_newPosition <= kFixedRows;
        // The scroll meets the fixed top rows, or the friend above the new place reaches slot 2.
        const float stop = nearTop ? static_cast<float>(m_oldPosition - 4) * row
                                   : static_cast<float>(m_oldPosition - m_newPosition - 1) * row;
        m_upperScroll = m_lowerScroll = std::min(m_upperScroll + kScrollStep, stop);
        if (m_upperScroll >= stop) m_scrollState = nearTop ? 0 : 3;
    } else if (m_scrollState == 3) {
        // The friends passed sink until the nearest rests in the bottom slot.
        const float stop = static_cast<float>(m_oldPosition - m_newPosition) * row;
        // In the climb from 9 to 5 the lower rows stop after 4 row heights, so friend 5 sinks to
        // slot 4 while friend 4 stays in slot 2.
        m_lowerScroll = std::min(m_lowerScroll + kScrollStep, stop);
        if (m_lowerScroll >= stop) m_scrollState = 0;
    }
    // Comes before the end check, so that the rows stand at their final heights when endScroll()
    // goes on from them.
    layoutScroll();
    if (m_scrollState == 0) endScroll();
}

void PKRankingList::layoutScroll()
{
    const float row = m_rowSize.height;
    const float playerSlotY = slotPoint(kPlayerSlot).y;
    const float enterY = slotPoint(1).y;
    const float leaveY = outOfViewY();
    for (int position = m_oldPosition - 1; position >= kFixedRows; --position) {
        const float scroll = position < m_newPosition ? m_upperScroll : m_lowerScroll;
        const float y = playerSlotY + static_cast<float>(m_oldPosition - 1 - position) * row - scroll;
        // Friends with better ranks lie higher still, so the walk ends at the first one that has
        // not reached slot 1.
        if (y > enterY) break;
        PKRankingItem* item = rowOf(entryAt(position));
        if (!item) {
            // A friend without a row has either just come into the window or already left it at
            // the bottom; only the first gets a row.
            if (y > leaveY) addRow(position, y, kNewRowZOrder);
            continue;
        }
        item->setPositionY(std::max(y, leaveY));
        if (y <= leaveY) item->removeFromParent();
    }
    // Rows below the player wait while the rows above close up.
    const float belowScroll = std::max(m_lowerScroll, 0.f);
    for (int position = m_oldPosition + 1; position < entryCount(); ++position) {
        PKRankingItem* item = rowOf(entryAt(position));
        // At most the friend just below the player has a row here, and once that has sunk out the
        // loop ends at once.
        if (!item) break;
        const float y = slotPoint(4).y - static_cast<float>(position - m_oldPosition - 1) * row - belowScroll;
        item->setPositionY(std::max(y, leaveY));
        if (y <= leaveY) item->removeFromParent();
    }
}

void PKRankingList::endScroll()
{
    unscheduleUpdate();
    if (m_newPosition <= kFixedRows) {
        // The rest of the climb lies in the window.
        climbInWindow();
        return;
    }
    m_playerRow->runAction(
        CCSequence::createWithTwoActions(CCScaleTo::create(m_timeUnit, m_rowScale),
                                         CCCallFunc::create(this, callfunc_selector(PKRankingList::complete))));
}

void PKRankingList::complete()
{
    // Coming here again, as by a second start() without a climb, posts nothing.
    if (m_completed) return;
    m_completed = true;
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kCompleteEvent, this);
}
