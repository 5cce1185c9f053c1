/*
 * Checks how the booster manager maps ids to keys, spends stock, switches boosters on and off and
 * fills its two slots. Each test acts through the shared manager and then reads back the manager's
 * state, the stored records and the calls that reached a recording play mode. The manager keeps
 * using the mode given to its last reset, so setup resets it first and teardown purges it while
 * that mode still exists.
 */
#include <vector>

#include "catalog_test_support.h"
#include "data/PKItemsManager.h"
#include "gameplay/PKBaseItem.h"
#include "gameplay/PKItemDelegate.h"
#include "platform/CCFileUtils.h"
#include "support/ScratchDir.h"
#include "ui/PKAsyncLoadingLayer.h"

using namespace cocos2d;

namespace {

// A play mode that records what the boosters ask of it.
class ScriptedMode : public PKItemDelegate {
public:
    void addItemUseCount(int itemId) override { useCounts.push_back(itemId); }
    // Kind 1 and every other kind give different x values, so a test can tell which slot a
    // position was asked for.
    CCPoint getTopBarPoint(int kind) override { return kind == 1 ? CCPoint(100, 700) : CCPoint(200, 700); }
    void addEffectNode(CCNode* node) override { effectNodes.push_back(node); }
    PKAsyncLoadingLayer* getGameLayer() override { return gameLayer; }
    // The three switches write to one list under the booster's id, which lets a test check both
    // which switch was called and in what order.
    void setNeverBurn(bool on) override { switches.push_back({5001, on}); }
    void setInstaCook(bool on) override { switches.push_back({5002, on}); }
    void setInstantDishActive(bool on) override { switches.push_back({5003, on}); }
    std::map<int, PKCookingWare*>* getCookingWares() override { return nullptr; }

    std::vector<int> useCounts;
    std::vector<CCNode*> effectNodes;
    std::vector<std::pair<int, bool>> switches;
    // Borrowed, not owned. The loader test sets it and must clear it again before the layer goes.
    PKAsyncLoadingLayer* gameLayer = nullptr;
};

class ItemsManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sandbox is created first and dropped last, so it spans all of the manager's work in
        // a test.
        m_records = std::make_unique<RecordsSandbox>();
        m_items = PKItemsManager::getInstance();
        m_items->resetForGame(&m_mode);
    }
    void TearDown() override
    {
        PKItemsManager::purge();
        m_records.reset();
    }

    std::unique_ptr<RecordsSandbox> m_records;
    ScriptedMode m_mode;
    PKItemsManager* m_items = nullptr;
};

TEST_F(ItemsManagerTest, KeysAndIds)
{
    const struct {
        int id;
        const char* key;
    } boosters[] = {{5001, "item_neverBurn"}, {5002, "item_instaCook"}, {5003, "item_instantDish"}};
    for (const auto& b : boosters) {
        EXPECT_EQ(b.key, m_items->getItemKey(b.id));
        EXPECT_EQ(b.id, m_items->getItemId(b.key));
        ASSERT_NE(nullptr, m_items->getItem(b.id));
        EXPECT_EQ(b.id, m_items->getItem(b.id)->getItemId());
    }
    // 5000 is the answer for no booster. Key matching is case-sensitive, so the upper-case
    // spelling of a real key also ends up there.
    EXPECT_EQ(5000, m_items->getItemId("coin"));
    EXPECT_EQ(5000, m_items->getItemId("ITEM_NEVERBURN"));
    // An id without a booster gets an empty key, a count of 0 and an inactive state rather than an
    // error. 5004 is one past the last booster.
    EXPECT_EQ("", m_items->getItemKey(5000));
    EXPECT_EQ("", m_items->getItemKey(5004));
    EXPECT_EQ(0, m_items->getItemCount(5004));
    EXPECT_FALSE(m_items->isItemActive(5004));
}

TEST_F(ItemsManagerTest, UsingSpendsOneAndCountsTheUse)
{
    // Exactly one in stock, so the first use succeeds and empties it, and the second must be
    // refused.
    m_items->setItemCount(5002, 1);
    EXPECT_EQ(1, PKDataManager::getInstance()->getItemCount("item_instaCook"));

    EXPECT_TRUE(m_items->useItem(5002));
    EXPECT_TRUE(m_items->isItemActive(5002));
    EXPECT_EQ(0, PKDataManager::getInstance()->getItemCount("item_instaCook"));
    EXPECT_EQ(1, PKDataManager::getInstance()->getItemUsedCount("item_instaCook"));
    EXPECT_EQ(1, PKDataManager::getInstance()->getAchievementInt("useditem_instaCookNum"));
    EXPECT_EQ(std::vector<int>{5002}, m_mode.useCounts);
    ASSERT_EQ(1u, m_mode.effectNodes.size());
    EXPECT_EQ(m_items->getItem(5002), m_mode.effectNodes[0]);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{5002, true}}), m_mode.switches);

    // None left: nothing changes.
    EXPECT_FALSE(m_items->useItem(5002));
    EXPECT_EQ(std::vector<int>{5002}, m_mode.useCounts);
    EXPECT_EQ(1, PKDataManager::getInstance()->getItemUsedCount("item_instaCook"));
    // Refused because 5007 is no booster at all, not because its stock ran out.
    EXPECT_FALSE(m_items->useItem(5007));
}

// Slots (5001, 5002) become (5002, 5000) when 5001 ends: the second booster moves up and keeps
// running, and the freed second slot reads 5000.
TEST_F(ItemsManagerTest, EndingSlotOneMovesSlotTwoUp)
{
    m_items->activateItem(5001);
    m_items->activateItem(5002);
    m_items->setSelectedItem(1, 5001);
    m_items->setSelectedItem(2, 5002);

    m_items->deactivateItem(5001);
    EXPECT_FALSE(m_items->isItemActive(5001));
    EXPECT_TRUE(m_items->isItemActive(5002));
    EXPECT_EQ(5002, m_items->getSelectedItem(1));
    EXPECT_EQ(5000, m_items->getSelectedItem(2));

    // Ending the booster in slot 2 only frees slot 2.
    m_items->setSelectedItem(1, 5001);
    m_items->setSelectedItem(2, 5002);
    m_items->deactivateItem(5002);
    EXPECT_EQ(5001, m_items->getSelectedItem(1));
    EXPECT_EQ(5000, m_items->getSelectedItem(2));
}

TEST_F(ItemsManagerTest, SlotAccessorsAndInstantDish)
{
    // Only number 1 reads slot 1; other numbers read slot 2, so 0 and 7 both return 5003. Writing
    // is stricter: slot 3 is ignored and both slots stay as they were.
    m_items->setSelectedItem(2, 5003);
    EXPECT_EQ(5003, m_items->getSelectedItem(0));
    EXPECT_EQ(5003, m_items->getSelectedItem(2));
    m_items->setSelectedItem(3, 5001);
    EXPECT_EQ(5000, m_items->getSelectedItem(1));
    EXPECT_EQ(5003, m_items->getSelectedItem(7));
    EXPECT_EQ(CCPoint(100, 700), m_items->getSlotPosition(1));
    EXPECT_EQ(CCPoint(200, 700), m_items->getSlotPosition(2));

    m_items->activateItem(5003);
    EXPECT_TRUE(m_items->isItemActive(5003));
    m_items->deactivateItem(5003);  // only setInstantDishActive(false) ends it
    EXPECT_TRUE(m_items->isItemActive(5003));
    m_items->setInstantDishActive(false);
    EXPECT_FALSE(m_items->isItemActive(5003));

    m_items->activateItem(4999);
    // The calls above reach the mode once in total, so the unknown id 4999 switches nothing.
    EXPECT_EQ(1u, m_mode.switches.size());
}

TEST_F(ItemsManagerTest, ResetEndsEverythingAndFreesTheSlots)
{
    m_items->activateItem(5001);
    m_items->activateItem(5003);
    m_items->setSelectedItem(1, 5001);
    // 5002 sits in a slot without having been activated, so the reset has to free slots on their
    // own account and not just those of running boosters.
    m_items->setSelectedItem(2, 5002);
    ScriptedMode next;
    m_items->resetForGame(&next);
    for (int id : {5001, 5002, 5003}) EXPECT_FALSE(m_items->isItemActive(id));
    EXPECT_EQ(5000, m_items->getSelectedItem(1));
    EXPECT_EQ(5000, m_items->getSelectedItem(2));
    // The new mode gets the calls now.
    m_items->setItemCount(5001, 2);
    EXPECT_TRUE(m_items->useItem(5001));
    EXPECT_EQ(std::vector<int>{5001}, next.useCounts);
    EXPECT_TRUE(m_mode.useCounts.empty());
}

} // namespace

namespace {

TEST_F(ItemsManagerTest, ResetQueuesTheBoosterEffectsOnThePlayScreensLoader)
{
    const std::vector<std::string> effects = {
        "effects/neverBurn/neverBurn.ExportJson", "effects/extinguisher/extinguisher.ExportJson",
        "effects/magicStick/magicStick.ExportJson", "effects/instaCook/instaCook.ExportJson"};
    kitchen_test::ScratchDir dir;
    // Stub files are enough, since the test looks only at what is queued and never at the loaded
    // content.
    for (const std::string& file : effects) dir.write(file, "{}");
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    // The file utilities are shared by the whole process, so the search paths are saved here and
    // put back at the end.
    std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(dir.path().c_str());

    PKAsyncLoadingLayer* layer = new PKAsyncLoadingLayer(nullptr, nullptr);
    m_mode.gameLayer = layer;
    m_items->resetForGame(&m_mode);
    std::vector<std::string> queued;
    for (const PKAsyncResource& r : layer->getQueue()) {
        EXPECT_EQ(PKAsyncResource::kArmature, r.kind);
        queued.push_back(r.path);
    }
    EXPECT_EQ(effects, queued); // never-burn, then instant dish (nothing), then insta-cook

    // The mode must stop handing out the layer before it is released, because teardown still runs
    // with this mode. The checks above are all EXPECT, so this cleanup is reached even when one
    // fails.
    m_mode.gameLayer = nullptr;
    layer->release();
    files->setSearchPaths(searchPaths);
}

} // namespace
