/*
 * Activates booster items through PKItemsManager on a live stage and checks the announcement, the
 * badge that follows it and the two slots of the top bar. The fixture loads the armature files
 * first, then gives the manager a BoosterMode, which puts effect nodes on the stage and names the
 * points where badges must land. A test activates an item by id, lets frames run until the
 * announcement is over, and then compares the badge, its position and the slots. A free slot reads
 * 5000.
 */
#include "kitchen_test_support.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKLocalization.h"
#include "data/PKItemsManager.h"
#include "gameplay/PKBaseItem.h"
#include "gameplay/PKItemDelegate.h"
#include "label/CCLabelTTF.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// A play mode that shows the boosters' nodes on the stage.
class BoosterMode : public PKItemDelegate {
public:
    explicit BoosterMode(CCNode* stage) : m_stage(stage) {}
    void addItemUseCount(int) override {}
    // Kind is the slot number: slot 1 lies at x 60 and any other value at x 110. The tests compare
    // badge positions with these two points.
    CCPoint getTopBarPoint(int kind) override { return kind == 1 ? CCPoint(60, 160) : CCPoint(110, 160); }
    void addEffectNode(CCNode* node) override
    {
        // A node that already has a parent stays there, because cocos2d does not allow a child to
        // be added twice.
        if (!node->getParent()) m_stage->addChild(node);
    }
    PKAsyncLoadingLayer* getGameLayer() override { return nullptr; }
    void setNeverBurn(bool) override {}
    void setInstaCook(bool) override {}
    void setInstantDishActive(bool) override {}
    std::map<int, PKCookingWare*>* getCookingWares() override { return nullptr; }

private:
    CCNode* m_stage;
};

class Boosters : public KitchenTest {
protected:
    void SetUp() override
    {
        KitchenTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the rest would run on a half-built stage.
        if (HasFatalFailure()) return;
        m_records = std::make_unique<RecordsSandbox>();
        m_mode = std::make_unique<BoosterMode>(stage());
        // What the play screen's loader does with the boosters' queued files.
        std::vector<std::string> files = PKNeverBurnItem::armatureFiles();
        for (const std::string& file : PKInstaCookItem::armatureFiles()) files.push_back(file);
        for (const std::string& file : files) {
            CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(file.c_str());
            PKArmatureFileRegistry::addFile(file);
        }
        items = PKItemsManager::getInstance();
        // The manager gets a plain pointer, so the mode must exist before this call and outlive
        // the manager's use of it.
        items->resetForGame(m_mode.get());
    }
    void TearDown() override
    {
        // The manager goes first, while the mode it was given is still alive; m_mode dies later,
        // with the fixture.
        PKItemsManager::purge();
        m_records.reset();
        KitchenTest::TearDown();
    }
    // The cast is unchecked, so pass just ids whose item is a PKBadgeItem, such as 5001 and 5002;
    // the instant dish, 5003, is read as a PKBaseItem.
    PKBadgeItem* badgeItem(int id) { return static_cast<PKBadgeItem*>(items->getItem(id)); }
    // Runs until the announcement is over and the badge has flown.
    void settle() { runSeconds(2.5f); }

    std::unique_ptr<RecordsSandbox> m_records;
    std::unique_ptr<BoosterMode> m_mode;
    PKItemsManager* items = nullptr;
};

} // namespace

TEST_F(Boosters, AnnouncementThenABadgeInTheFirstFreeSlot)
{
    items->activateItem(5001);
    PKBadgeItem* neverBurn = badgeItem(5001);
    ASSERT_EQ(1u, neverBurn->getChildrenCount()); // the announcement
    EXPECT_EQ(nullptr, neverBurn->getBadge());
    settle();
    ASSERT_NE(nullptr, neverBurn->getBadge());
    // The count is 1 as before, but for another child, which is why the badge is checked as well.
    EXPECT_EQ(1u, neverBurn->getChildrenCount()); // the announcement removed itself
    EXPECT_EQ(5001, items->getSelectedItem(1));
    EXPECT_EQ(CCPoint(60, 160), neverBurn->getBadge()->getPosition());
    EXPECT_FLOAT_EQ(getScreenScaleFactor() * 0.7f, neverBurn->getBadge()->getScale());

    items->activateItem(5002);
    settle();
    EXPECT_EQ(5002, items->getSelectedItem(2));
    EXPECT_EQ(CCPoint(110, 160), badgeItem(5002)->getBadge()->getPosition());

    // Slot 1 ends: the slot-2 badge moves up and slot 2 is free.
    items->deactivateItem(5001);
    EXPECT_EQ(nullptr, neverBurn->getBadge());
    EXPECT_EQ(0u, neverBurn->getChildrenCount());
    EXPECT_EQ(5002, items->getSelectedItem(1));
    EXPECT_EQ(5000, items->getSelectedItem(2));
    EXPECT_EQ(CCPoint(60, 160), badgeItem(5002)->getBadge()->getPosition());
}

TEST_F(Boosters, WithBothSlotsTakenTheBadgeFliesToTheOriginAndTakesNoSlot)
{
    // Both slots are filled by hand, so 5003 need not be activated and shows no hint of its own.
    items->setSelectedItem(1, 5003);
    items->setSelectedItem(2, 5003);
    items->activateItem(5002);
    settle();
    ASSERT_NE(nullptr, badgeItem(5002)->getBadge());
    EXPECT_EQ(CCPoint(0, 0), badgeItem(5002)->getBadge()->getPosition());
    EXPECT_EQ(5003, items->getSelectedItem(1));
    EXPECT_EQ(5003, items->getSelectedItem(2));
}

TEST_F(Boosters, EndingDuringTheAnnouncementShowsNoBadge)
{
    items->activateItem(5002);
    // Ten frames are about a sixth of a second, well inside the announcement.
    runFrames(10);
    items->deactivateItem(5002);
    EXPECT_EQ(0u, badgeItem(5002)->getChildrenCount());
    // The full time passes after the end, so a badge still on its way would show up here.
    settle();
    EXPECT_EQ(nullptr, badgeItem(5002)->getBadge());
    EXPECT_EQ(0u, badgeItem(5002)->getChildrenCount());
    EXPECT_EQ(5000, items->getSelectedItem(1));
}

TEST_F(Boosters, InstantDishShowsItsHintUntilASeatIsChosen)
{
    items->activateItem(5003);
    PKBaseItem* dish = items->getItem(5003);
    ASSERT_EQ(1u, dish->getChildrenCount());
    auto* board = static_cast<CCSprite*>(dish->getChildren()->objectAtIndex(0));
    EXPECT_FLOAT_EQ(getScreenScaleFactor() * 0.5f, board->getScale());
    // The checked cast makes a different child order fail at the assertion below instead of
    // reading a wrong type.
    auto* text = dynamic_cast<CCLabelTTF*>(static_cast<CCNode*>(board->getChildren()->objectAtIndex(0)));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(getLocalizedString("item_instantDish_tip"), std::string(text->getString()));
    // The hint goes when the flag is cleared; the item itself is not deactivated here.
    items->setInstantDishActive(false);
    EXPECT_EQ(0u, dish->getChildrenCount());
}
