// The friends' ranking: rows, the rank page's climb after a win and the friends page, on the
// built content with friends' scores from their cloud records.

#include "../ui/map_test_support.h"
#include "core/core_test_support.h"
#include "friends_test_support.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "core/PKSprite.h"
#include "extensions/CCTableView.h"
#include "label/CCFontFace.h"
#include "label/CCLabelTTF.h"
#include "online/PKFriendListPage.h"
#include "online/PKRankingInfo.h"
#include "online/PKRankingItem.h"
#include "online/PKRankingList.h"
#include "online/PKSNSConnectDlg.h"
#include "online/PKVelmoraRankPage.h"
#include "sprites/CCSpriteFrameCache.h"
#include "support/LogCapture.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/map/PKHeadNode.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

constexpr int kLevel = 4;

using Friend = FriendScores::Friend;

bool sameRankColour(const ccColor3B& a, const ccColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::vector<std::string> namesOf(CCArray* entries)
{
    std::vector<std::string> names;
    for (unsigned i = 0; entries && i < entries->count(); ++i)
        names.push_back(static_cast<PKRankingInfo*>(entries->objectAtIndex(i))->name);
    return names;
}

class FriendRanking : public MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        if (HasFatalFailure()) return;
        PKFriendListPage::resetCellSize();
        m_me = getLocalizedString("Me");
    }
    void TearDown() override
    {
        if (glReady() && CCDirector::sharedDirector()->getRunningScene()) {
            CCDirector::sharedDirector()->getRunningScene()->removeAllChildren();
            runFrames(1);
        }
        MapFixture::TearDown();
    }

    void loginWith(const std::vector<Friend>& friends)
    {
        m_friends.loginWith(friends, kLevel);
        runFrames(2);
    }
    static std::vector<Friend> descending(int count) { return FriendScores::descending(count); }

    PKRankingList* showList(int previousBest, int newBest)
    {
        PKDataManager::getInstance()->setLevelScore(kLevel, newBest);
        PKRankingList* list = PKRankingList::create(kLevel, previousBest, 340);
        if (list) CCDirector::sharedDirector()->getRunningScene()->addChild(list);
        return list;
    }

    // Names in the five slots, top first; "" for an empty slot. Every row must rest in a slot.
    std::vector<std::string> window(PKRankingList* list)
    {
        std::vector<std::string> slots(PKRankingList::kSlots);
        CCObject* child = nullptr;
        CCARRAY_FOREACH(list->getChildren(), child)
        {
            auto* row = dynamic_cast<PKRankingItem*>(child);
            if (!row) continue;
            bool placed = false;
            for (int k = 0; k < PKRankingList::kSlots; ++k) {
                if (row->getPositionY() != list->slotPoint(k).y) continue;
                auto* name = dynamic_cast<CCLabelTTF*>(row->getChildByTag(PKRankingItem::kTagName));
                EXPECT_TRUE(slots[k].empty()) << "two rows in slot " << k;
                slots[k] = name ? name->getString() : "?";
                placed = true;
            }
            if (!placed && row->getPositionY() != list->slotPoint(PKRankingList::kSlots).y)
                ADD_FAILURE() << "a row rests between slots at y " << row->getPositionY();
        }
        return slots;
    }

    // Frames until the climb ends (at most ten seconds).
    int climb(PKRankingList* list, LastPost& done)
    {
        list->start();
        int frames = 0;
        while (done.count == 0 && frames < 600) frames += (int)runFrames(1);
        runFrames(2);
        return frames;
    }

    FriendScores m_friends;
    std::string m_me;
};

TEST_F(FriendRanking, ClimbPlansPlaceThePlayerAndTheFriendsPassed)
{
    struct Case {
        const char* name;
        int previousBest, newBest;
        int oldPosition, newPosition;
        std::vector<std::string> beaten;
    };
    // Ann 500, Bob 300, Cid 100.
    const Case cases[] = {
        {"one friend passed", 200, 400, 2, 1, {"Bob"}},
        {"an equal score counts as passed", 200, 300, 2, 1, {"Bob"}},
        {"two passed from last", 50, 600, 3, 0, {"Ann", "Bob", "Cid"}},
        {"already first", 800, 900, 0, 0, {}},
        {"no better than before", 200, 200, 2, 2, {}},
    };
    loginWith({{"Bob", 300}, {"Ann", 500}, {"Cid", 100}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PKRankingList* list = showList(c.previousBest, c.newBest);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getOldPosition(), c.oldPosition);
        EXPECT_EQ(list->getNewPosition(), c.newPosition);
        EXPECT_EQ(namesOf(list->getBeaten()), c.beaten);
        // The array keeps the order of the previous best; the indices are the new places.
        PKRankingInfo* me = nullptr;
        for (unsigned i = 0; i < list->getRanking()->count(); ++i) {
            auto* entry = static_cast<PKRankingInfo*>(list->getRanking()->objectAtIndex(i));
            if (entry->isMe) me = entry;
        }
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(me->score, c.newBest);
        EXPECT_EQ(me->index, c.newPosition);
        EXPECT_EQ(me->name, m_me);
        list->removeFromParent();
    }
}

TEST_F(FriendRanking, NoListWithoutLoginOrFriendsScores)
{
    EXPECT_EQ(PKRankingList::create(kLevel, 0, 340), nullptr);
    loginWith({{"Ann", 0}});
    EXPECT_EQ(PKRankingList::create(kLevel, 0, 340), nullptr) << "a friend without a score of the level";
}

TEST_F(FriendRanking, RowsShowRankHeadNameAndAYellowBestScore)
{
    PKRankingInfo* first = PKRankingInfo::create("f0", "Ann", 500, false);
    PKRankingItem* row = PKRankingItem::create(first, 230);
    ASSERT_NE(row, nullptr);
    // Scaled to the width; the height is a whole multiple of 3 points.
    EXPECT_FLOAT_EQ(row->getContentSize().width * row->getScale(), 230);
    EXPECT_EQ((int)row->getContentSize().height % 3, 0);
    auto text = [&](int tag) {
        auto* label = dynamic_cast<CCLabelTTF*>(row->getChildByTag(tag));
        return label ? std::string(label->getString()) : std::string("-");
    };
    auto colour = [&]() { return static_cast<CCLabelTTF*>(row->getChildByTag(PKRankingItem::kTagScore))->getColor(); };
    EXPECT_EQ(text(PKRankingItem::kTagRank), "1");
    EXPECT_EQ(text(PKRankingItem::kTagName), "Ann");
    EXPECT_EQ(text(PKRankingItem::kTagScore), "500");
    EXPECT_TRUE(sameRankColour(colour(), PKRankingItem::kFirstScoreColour));
    auto* head = dynamic_cast<PKHeadNode*>(row->getChildByTag(PKRankingItem::kTagHead));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getUserId(), "f0");
    EXPECT_EQ(head->getPictureFrame(), "snsHeadDefault.png");
    // The row's own button stays hidden; the spare placeholder is gone.
    EXPECT_EQ(row->getChildByTag(PKRankingItem::kTagUnused), nullptr);
    CCNode* buttons = row->getChildByTag(PKRankingItem::kTagButtonLayer);
    ASSERT_NE(buttons, nullptr);
    CCNode* hidden = buttons->getChildByTag(PKRankingItem::kTagButton);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());

    // Reused for the player's entry in third place: white score, own board.
    PKRankingInfo* mine = PKRankingInfo::create("me", m_me, 120, true);
    mine->index = 2;
    row->setInfo(mine);
    EXPECT_EQ(row->getIndex(), 2);
    EXPECT_EQ(text(PKRankingItem::kTagRank), "3");
    EXPECT_EQ(text(PKRankingItem::kTagName), m_me);
    EXPECT_EQ(text(PKRankingItem::kTagScore), "120");
    EXPECT_TRUE(sameRankColour(colour(), ccWHITE));
    head = dynamic_cast<PKHeadNode*>(row->getChildByTag(PKRankingItem::kTagHead));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getUserId(), "me");
    EXPECT_EQ(head->getBoardFrame(), "selfHeadBoardBg.png");
}

// A row's button frame comes with the result book's sheet. The level book's friends page on the
// map is reached without any result book (launched, logged in, the book opened): the row asked
// for "videoBtn.png" before any sheet holding it was read, and the frame cache said so in the log
// for every row. The row loads the sheet itself, whatever was read before.
TEST_F(FriendRanking, ARowLoadsTheSheetOfItsButtonWhereverItIsBuilt)
{
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    struct Case {
        const char* before;
        std::function<void()> leave;
    } cases[] = {{"the result book's sheet never read", [] {}},
                 {"read for a result book, then dropped as unused",
                  [frames] {
                      frames->addSpriteFramesWithFile("ResultRes.plist");
                      frames->removeUnusedSpriteFrames();
                  }},
                 {"read, then removed on purpose", [frames] {
                      frames->addSpriteFramesWithFile("ResultRes.plist");
                      frames->removeSpriteFramesFromFile("ResultRes.plist");
                  }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        frames->removeSpriteFramesFromFile("ResultRes.plist");
        c.leave();
        kitchen_test::LogCapture log;
        PKRankingItem* row = PKRankingItem::create(PKRankingInfo::create("f0", "Ann", 500, false), 230);
        ASSERT_NE(row, nullptr);
        CCNode* button = row->getChildByTag(PKRankingItem::kTagButtonLayer)->getChildByTag(PKRankingItem::kTagButton);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isVisible());
        for (const std::string& line : log.atLeast(SDL_LOG_PRIORITY_WARN))
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
}

TEST_F(FriendRanking, WindowShowsTheTopTwoAndThePlayersNeighbourhood)
{
    struct Case {
        const char* name;
        int friends;
        int previousBest;
        std::vector<std::string> slots;
    };
    const Case cases[] = {
        {"all fit", 3, 650, {"F0", "F1", "F2", "Me", ""}},
        {"player among the first five", 8, 750, {"F0", "F1", "F2", "Me", "F3"}},
        {"player further down", 9, 350, {"F0", "F1", "F6", "Me", "F7"}},
        {"player last", 7, 50, {"F0", "F1", "F5", "F6", "Me"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loginWith(descending(c.friends));
        PKRankingList* list = showList(c.previousBest, c.previousBest);
        ASSERT_NE(list, nullptr);
        std::vector<std::string> expected = c.slots;
        for (auto& name : expected) {
            if (name == "Me") name = m_me;
        }
        EXPECT_EQ(window(list), expected);
        list->removeFromParent();
    }
}

TEST_F(FriendRanking, TheClimbEndsWithTheFriendAboveThePlayerAndTheNearestPassedBelow)
{
    struct Case {
        const char* name;
        int friends;
        int previousBest, newBest;
        std::vector<std::string> before, after;
    };
    const Case cases[] = {
        {"in the window", 3, 150, 950, {"F0", "F1", "F2", "Me", ""}, {"F0", "Me", "F1", "F2", ""}},
        {"one place, last", 6, 100, 550, {"F0", "F1", "F4", "F5", "Me"}, {"F0", "F1", "F4", "Me", "F5"}},
        {"one place", 7, 450, 550, {"F0", "F1", "F5", "Me", "F6"}, {"F0", "F1", "F4", "Me", "F5"}},
        {"two places, last", 7, 100, 550, {"F0", "F1", "F5", "F6", "Me"}, {"F0", "F1", "F4", "Me", "F5"}},
        {"two places", 8, 350, 550, {"F0", "F1", "F6", "Me", "F7"}, {"F0", "F1", "F4", "Me", "F5"}},
        {"far", 10, 150, 750, {"F0", "F1", "F8", "Me", "F9"}, {"F0", "F1", "F2", "Me", "F3"}},
        {"far, last", 9, 100, 750, {"F0", "F1", "F7", "F8", "Me"}, {"F0", "F1", "F2", "Me", "F3"}},
        {"far, to third", 10, 150, 850, {"F0", "F1", "F8", "Me", "F9"}, {"F0", "F1", "Me", "F2", "F3"}},
        {"far, to second", 10, 150, 950, {"F0", "F1", "F8", "Me", "F9"}, {"F0", "Me", "F1", "F2", "F3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loginWith(descending(c.friends));
        PKRankingList* list = showList(c.previousBest, c.newBest);
        ASSERT_NE(list, nullptr);
        auto withMe = [&](std::vector<std::string> names) {
            for (auto& name : names) {
                if (name == "Me") name = m_me;
            }
            return names;
        };
        EXPECT_EQ(window(list), withMe(c.before));
        LastPost done(PKRankingList::kCompleteEvent);
        climb(list, done);
        EXPECT_EQ(done.count, 1);
        EXPECT_EQ(window(list), withMe(c.after));
        EXPECT_FLOAT_EQ(list->getPlayerRow()->getScale(), list->getRowScale());
        list->removeFromParent();
    }
}

TEST_F(FriendRanking, NoClimbCompletesAtOnce)
{
    loginWith({{"Ann", 500}});
    PKRankingList* list = showList(800, 900);
    ASSERT_NE(list, nullptr);
    LastPost done(PKRankingList::kCompleteEvent);
    list->start();
    EXPECT_EQ(done.count, 1);
    EXPECT_EQ(list->getBeaten()->count(), 0u);
}

TEST_F(FriendRanking, BeatTextNamesOneTwoOrTheFirstAndTheRest)
{
    auto entries = [](std::vector<std::string> names) {
        CCArray* array = CCArray::create();
        for (const auto& name : names) array->addObject(PKRankingInfo::create("x", name, 1, false));
        return array;
    };
    EXPECT_EQ(PKVelmoraRankPage::beatText(entries({})), "");
    EXPECT_EQ(PKVelmoraRankPage::beatText(entries({"Ann"})), getLocalizedStringWithValues("gInfo_beat_1", {"Ann"}));
    EXPECT_EQ(PKVelmoraRankPage::beatText(entries({"Ann", "Bob"})),
              getLocalizedStringWithValues("gInfo_beat_2", {"Ann", "Bob"}));
    EXPECT_EQ(PKVelmoraRankPage::beatText(entries({"Ann", "Bob", "Cid", "Dan"})),
              getLocalizedStringWithValues("gInfo_beat_more_than_2", {"Ann", "3"}));
    EXPECT_NE(PKVelmoraRankPage::beatText(entries({"Ann"})).find("Ann"), std::string::npos);
}

TEST_F(FriendRanking, RankPageAnswersTheClimbWithTheFriendsBeaten)
{
    // Logged out: no list, the win dialog hears at once with no object.
    PKVelmoraRankPage* alone = PKVelmoraRankPage::create(kLevel, 100);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getList(), nullptr);
    EXPECT_GT(alone->getContentSize().width, 0);
    LastPost answered(PKVelmoraRankPage::kCompleteEvent);
    alone->start();
    EXPECT_EQ(answered.count, 1);
    EXPECT_EQ(answered.last, nullptr);

    loginWith({{"Ann", 500}, {"Bob", 300}, {"Cid", 100}});
    PKDataManager::getInstance()->setLevelScore(kLevel, 400);
    PKVelmoraRankPage* page = PKVelmoraRankPage::create(kLevel, 200);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getList(), nullptr);
    CCDirector::sharedDirector()->getRunningScene()->addChild(page);
    EXPECT_FALSE(page->getChildByTag(PKVelmoraRankPage::kTagBeatImage)->isVisible());
    page->start();
    for (int i = 0; i < 120 && answered.count < 2; ++i) runFrames(1);
    ASSERT_EQ(answered.count, 2);
    EXPECT_EQ(namesOf(dynamic_cast<CCArray*>(answered.last)), std::vector<std::string>({"Bob"}));
    EXPECT_NE(dynamic_cast<PKSprite*>(page->getChildByTag(PKVelmoraRankPage::kTagBeatImage)), nullptr);
    auto* text = dynamic_cast<CCLabelTTF*>(page->getChildByTag(PKVelmoraRankPage::kTagBeatText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->getString()), getLocalizedStringWithValues("gInfo_beat_1", {"Bob"}));
    runFrames(90);
    EXPECT_EQ(text->getOpacity(), 255);
}

// --- the friends page ------------------------------------------------------------------

class FriendsPage : public FriendRanking {
protected:
    PKFriendListPage* showPage()
    {
        PKFriendListPage* page = PKFriendListPage::create("pageLeft.png", kLevel);
        if (page) CCDirector::sharedDirector()->getRunningScene()->addChild(page);
        return page;
    }
    static CCNode* button(PKFriendListPage* page, int tag) { return page->getButtonLayer()->getChildByTag(tag); }
};

TEST_F(FriendsPage, StatesLoggedOutWithoutFriendsAndWithMany)
{
    PKFriendListPage* out = showPage();
    ASSERT_NE(out, nullptr);
    EXPECT_NE(button(out, PKFriendListPage::kTagLogin), nullptr);
    EXPECT_EQ(button(out, PKFriendListPage::kTagInvite), nullptr);
    EXPECT_EQ(out->getTable(), nullptr);
    EXPECT_EQ(out->getRanking(), nullptr);

    loginWith({{"Ann", 0}});
    PKFriendListPage* empty = showPage();
    EXPECT_EQ(button(empty, PKFriendListPage::kTagLogin), nullptr);
    EXPECT_NE(button(empty, PKFriendListPage::kTagInvite), nullptr);
    EXPECT_NE(button(empty, PKFriendListPage::kTagInviteBonus), nullptr);
    EXPECT_EQ(empty->getTable(), nullptr) << "no rows";

    loginWith(descending(9));
    PKDataManager::getInstance()->setLevelScore(kLevel, 450);
    PKFriendListPage* many = showPage();
    ASSERT_NE(many->getTable(), nullptr);
    EXPECT_EQ(many->numberOfCellsInTableView(many->getTable()), 10u);
    const CCSize cell = PKFriendListPage::getCellSize();
    EXPECT_FLOAT_EQ(cell.width, many->getTable()->getViewSize().width);
    auto* mine = static_cast<PKRankingInfo*>(many->getRanking()->objectAtIndex(6));
    EXPECT_TRUE(mine->isMe);
    EXPECT_EQ(mine->score, 450);
    // The cell size is the first row's for the whole run.
    loginWith({{"Ann", 5}});
    PKFriendListPage* later = showPage();
    ASSERT_NE(later->getTable(), nullptr);
    EXPECT_EQ(PKFriendListPage::getCellSize(), cell);
}

// Logged in, a level no friend has played: the board says so in the win page's words. Before,
// the level book's and the fail dialog's page showed an empty board (or the player's row alone)
// while the win page said "None of your friends has played this level yet".
TEST_F(FriendsPage, TheBoardSaysWhenNoFriendHasPlayedTheLevel)
{
    struct Case {
        const char* what;
        std::vector<Friend> friends;
        int ownScore;
        bool loggedIn;
        bool note;
        unsigned rows;
    };
    const Case cases[] = {
        {"logged out", {}, 0, false, false, 0},
        {"logged in without friends", {}, 0, true, true, 0},
        {"friends who have not played it", {{"Ann", 0}, {"Bob", 0}}, 0, true, true, 0},
        {"only the player has played it", {{"Ann", 0}}, 450, true, true, 0},
        {"a friend has played it", {{"Ann", 300}, {"Bob", 0}}, 450, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.loggedIn) {
            loginWith(c.friends);
        } else {
            CVSNSController::getInstance()->clearSession();
        }
        PKDataManager::getInstance()->setLevelScore(kLevel, c.ownScore);
        PKFriendListPage* page = showPage();
        ASSERT_NE(page, nullptr);
        auto* note = dynamic_cast<CCLabelTTF*>(page->getChildByTag(PKFriendListPage::kTagNoFriends));
        ASSERT_EQ(c.note, note != nullptr);
        if (note) {
            EXPECT_STREQ(note->getString(), getLocalizedString("gInfo_noFriends"));
            // In the board's middle, inside it.
            const CCRect board = page->getChildByTag(PKFriendListPage::kTagBoard)->boundingBox();
            EXPECT_TRUE(board.containsPoint(note->getPosition()));
            EXPECT_LE(note->boundingBox().size.width, board.size.width);
        }
        EXPECT_EQ(c.rows, page->getTable() ? page->numberOfCellsInTableView(page->getTable()) : 0u);
        page->removeFromParent();
    }
}

// The rows read: the player's own row as large as a friend's, its name and score as large as
// theirs, every name and score big enough to read where the book shows the page smallest (at
// 960x640 the page is drawn at 0.68 of its size: an x-height of 9 px needs 13.2 here) and on
// its plate. Before, the names were 24-point Arial on rows drawn at 0.7 (an x-height of 8 px
// here); then larger letters on rows as narrow still came to 12.1 to 12.9.
TEST_F(FriendsPage, TheOwnRowReadsAsLargeAsTheFriendsRows)
{
    loginWith({{"Ada Lovelace", 1450}, {"Grace Hopper", 960}, {"Edsger Dijkstra", 120}, {"Barbara Liskov", 60}});
    PKDataManager::getInstance()->setLevelScore(kLevel, 81);
    PKFriendListPage* page = showPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getTable(), nullptr);
    runFrames(2);
    auto xHeight = [](CCNode* node) {
        auto* label = dynamic_cast<CCLabelTTF*>(node);
        if (!label || label->getTextLayout().lines().empty() || label->getTextLayout().lines()[0].glyphs.empty())
            return 0.f;
        float scale = 1.f;
        for (CCNode* n = label; n; n = n->getParent()) scale *= std::abs(n->getScaleY());
        return label->getTextLayout().lines()[0].glyphs.front().face->xHeight() * scale;
    };
    PKRankingItem* mine = nullptr;
    PKRankingItem* friendRow = nullptr;
    for (unsigned i = 0; i < page->numberOfCellsInTableView(page->getTable()); ++i) {
        auto* row = dynamic_cast<PKRankingItem*>(page->getTable()->cellAtIndex(i));
        if (!row) continue; // below the view
        auto* entry = static_cast<PKRankingInfo*>(page->getRanking()->objectAtIndex(i));
        (entry->isMe ? mine : friendRow) = row;
        for (int tag : {PKRankingItem::kTagName, PKRankingItem::kTagScore}) {
            auto* label = dynamic_cast<CCLabelTTF*>(row->getChildByTag(tag));
            ASSERT_NE(label, nullptr);
            EXPECT_GE(xHeight(label), 13.2f) << entry->name << " " << label->getString() << ": too small to read";
            // On the row's plate.
            const CCRect ink = CCRectApplyAffineTransform(label->getInkBox(), label->nodeToParentTransform());
            const CCRect plate = row->getChildByTag(PKRankingItem::kTagBackground)->boundingBox();
            EXPECT_LE(ink.getMaxX(), plate.getMaxX()) << entry->name << " " << label->getString();
        }
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(friendRow, nullptr);
    // Name and score one over the other with room between them: the name's descenders kept
    // clear of the score's outline (they met when both were made larger in a row as tall).
    for (PKRankingItem* row : {mine, friendRow}) {
        auto* name = dynamic_cast<CCLabelTTF*>(row->getChildByTag(PKRankingItem::kTagName));
        auto* score = dynamic_cast<CCLabelTTF*>(row->getChildByTag(PKRankingItem::kTagScore));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(score, nullptr);
        const CCRect nameInk = CCRectApplyAffineTransform(name->getInkBox(), name->nodeToParentTransform());
        const CCRect scoreInk = CCRectApplyAffineTransform(score->getInkBox(), score->nodeToParentTransform());
        EXPECT_GE(nameInk.getMinY() - scoreInk.getMaxY(), 6.f) << name->getString() << " over " << score->getString();
    }
    EXPECT_FLOAT_EQ(mine->getScale(), friendRow->getScale());
    EXPECT_EQ(mine->getContentSize(), friendRow->getContentSize());
    // (A long name is drawn narrower to stay on its plate: the scores compare.)
    EXPECT_NEAR(xHeight(mine->getChildByTag(PKRankingItem::kTagScore)),
                xHeight(friendRow->getChildByTag(PKRankingItem::kTagScore)), 0.5f);
}

TEST_F(FriendsPage, InviteBonusIsPaidOncePerLevel)
{
    loginWith({{"Ann", 300}});
    PKDataManager* data = PKDataManager::getInstance();
    const int coins = data->getCoin();
    PKFriendListPage* page = showPage();
    CCNode* invite = button(page, PKFriendListPage::kTagInvite);
    ASSERT_NE(invite, nullptr);
    const float raised = invite->getPositionY();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    LastPost refreshed("event_refreshMoney");

    center->postNotification("cvsns_event_invitation_sent", CCBool::create(false));
    center->postNotification("cvsns_event_invitation_sent", nullptr);
    EXPECT_EQ(data->getCoin(), coins);
    center->postNotification("cvsns_event_invitation_sent", CCBool::create(true));
    center->postNotification("cvsns_event_invitation_sent", CCBool::create(true));
    EXPECT_EQ(data->getCoin(), coins + PKFriendListPage::kInviteBonus);
    EXPECT_TRUE(data->hasInvitedFriends(kLevel));
    EXPECT_EQ(button(page, PKFriendListPage::kTagInviteBonus), nullptr);
    EXPECT_LT(invite->getPositionY(), raised) << "without its bonus line the button stands lower";
    const float lowered = invite->getPositionY();
    // The rewards dialog shows the coins; its closing refreshes the money bar.
    PKRewardsDialog* rewards = nullptr;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(CCDirector::sharedDirector()->getRunningScene()->getChildren(), child)
    {
        if (auto* dialog = dynamic_cast<PKRewardsDialog*>(child)) rewards = dialog;
    }
    ASSERT_NE(rewards, nullptr);
    page->onRewardsClosed();
    EXPECT_EQ(refreshed.count, 1);

    // A later page of the claimed level: no bonus line, the button not raised.
    PKFriendListPage* again = showPage();
    EXPECT_EQ(button(again, PKFriendListPage::kTagInviteBonus), nullptr);
    EXPECT_FLOAT_EQ(button(again, PKFriendListPage::kTagInvite)->getPositionY(), lowered);
}

// The invite button's caption reads in every language: drawn at 0.8 of its made size and more
// (a 34-point caption: an x-height of 9 pixels where the book shows the page smallest), and its
// bonus line stands under the button on the page, clear of both. Before, the long-word
// languages' captions were shrunk to fit the button's small picture (0.65 to 0.72 of their size)
// and the bonus line's box reached into the button.
TEST_F(FriendsPage, InviteCaptionKeepsItsSizeAndTheBonusLineItsRoom)
{
    loginWith({{"Ann", 300}});
    for (const char* language : {"en", "cn", "tw", "fr", "it", "de", "es", "jp", "pt", "th"}) {
        SCOPED_TRACE(language);
        m_shell->languages = {language};
        forgetLanguageCaches();
        PKFriendListPage* page = showPage();
        ASSERT_NE(page, nullptr);
        auto* invite = dynamic_cast<PKButtonImage*>(button(page, PKFriendListPage::kTagInvite));
        ASSERT_NE(invite, nullptr);
        auto* caption = dynamic_cast<CCLabelTTF*>(invite->getLabelNode());
        ASSERT_NE(caption, nullptr);
        EXPECT_GE(std::abs(caption->getScaleY() * invite->getScaleY()), 0.8f) << caption->getString();
        CCNode* bonus = button(page, PKFriendListPage::kTagInviteBonus);
        ASSERT_NE(bonus, nullptr);
        EXPECT_FALSE(bonus->boundingBox().intersectsRect(invite->boundingBox()));
        EXPECT_GE(bonus->boundingBox().getMinY(), 0.f);
        page->removeFromParent();
    }
    m_shell->languages = {"en"};
    forgetLanguageCaches();
}

TEST_F(FriendsPage, InviteNeedsALoginAndALoginSwapsTheButtons)
{
    PKFriendListPage* page = showPage();
    ASSERT_NE(page, nullptr);
    page->showInviteButton(true);
    page->onButton(button(page, PKFriendListPage::kTagInvite));
    ASSERT_EQ(m_shell->shownAlerts().size(), 1u);
    EXPECT_EQ(m_shell->shownAlerts()[0].title, getLocalizedString("setup_cantInvite_title"));
    // Logged out, the alert offers the login: the connect dialog tells the page.
    EXPECT_EQ(m_shell->shownAlerts()[0].buttonCount(), 2);
    EXPECT_EQ(m_shell->shownAlerts()[0].cancelTitle, getLocalizedString("Login"));
    m_shell->pressButton(0);
    runFrames(2);
    PKSNSConnectDlg* connect = nullptr;
    for (CCNode* node : childrenOf(CCDirector::sharedDirector()->getRunningScene()))
        if (auto* found = dynamic_cast<PKSNSConnectDlg*>(node)) connect = found;
    ASSERT_NE(connect, nullptr);
    connect->removeFromParent();
    page->showInviteButton(false);

    loginWith({{"Ann", 300}});
    page->onLogin(false);
    EXPECT_NE(button(page, PKFriendListPage::kTagLogin), nullptr);
    page->onLogin(true);
    EXPECT_EQ(button(page, PKFriendListPage::kTagLogin), nullptr);
    EXPECT_NE(button(page, PKFriendListPage::kTagInvite), nullptr);
    // After the connect dialog's synchronisation the ranking is read again.
    EXPECT_EQ(page->getTable(), nullptr);
    page->onConnectSucceeded();
    ASSERT_NE(page->getTable(), nullptr);
    EXPECT_EQ(page->numberOfCellsInTableView(page->getTable()), 1u);
}

} // namespace

namespace {

// The page as the player sees it, logged out in English and with friends in German (longer
// captions): <build>/screens/friends_page_*.png.
TEST_F(FriendsPage, ScreenshotsLoggedOutAndInGerman)
{
    auto shoot = [&](const char* name) {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::filesystem::path dir = ec ? std::filesystem::path(tempDir()) : exe.parent_path().parent_path() / "screens";
        EXPECT_TRUE(screenshot((dir / name).string())) << name;
    };
    PKFriendListPage* out = showPage();
    ASSERT_NE(out, nullptr);
    out->setPosition(ccp(640 - out->getContentSize().width / 2, 360 - out->getContentSize().height / 2));
    runFrames(5);
    shoot("friends_page_logged_out_en.png");
    out->removeFromParent();

    m_shell->languages = {"de"};
    forgetLanguageCaches();
    loginWith(descending(7));
    PKDataManager::getInstance()->setLevelScore(kLevel, 650);
    PKFriendListPage* page = showPage();
    ASSERT_NE(page, nullptr);
    page->setPosition(ccp(640 - page->getContentSize().width / 2, 360 - page->getContentSize().height / 2));
    runFrames(5);
    shoot("friends_page_de.png");
    m_shell->languages = {"en"};
    forgetLanguageCaches();
}

} // namespace
