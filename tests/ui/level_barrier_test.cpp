// The barrier dialogs, the required cooking-ware dialog, the rewards and item-unlocked dialogs
// on the real map scene.
#include "level_test_support.h"
#include "text_contrast.h"

#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKMask.h"
#include "data/PKBarrierInfo.h"
#include "data/PKBarrierManager.h"
#include "gameplay/PKDrinkMachine.h"
#include "gameplay/PKGlassPlate.h"
#include "online/PKNetWorkManager.h"
#include "shop_prompt_support.h"
#include "support/Wallet.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/dialogs/PKUnlockItemDialog.h"
#include "ui/level/PKRequireCookingwareDialog.h"
#include "ui/level/PKRequireFriendHelpDialog.h"
#include "ui/level/PKRequireStarDialog.h"
#include "ui/map/PKHeadNode.h"
#include "ui/store/PKMarketDialog.h"
#include "ui/store/PKShopDialog.h"

using namespace cocos2d;

namespace {

// Puts the player at a barrier on the map, opens the dialog that belongs to it and finds its
// buttons, so that each test can press them and read the saved progress afterwards.
class LevelDialogs : public LevelFixture {
protected:
    // The map at a barrier reached `ago` seconds ago: levels below it won with `stars` stars.
    PKMapScene* atBarrier(int level, int stars, int64_t ago = 60)
    {
        setProgress(level, PKDataManager::kMapMain, stars);
        PKDataManager* data = PKDataManager::getInstance();
        // The barrier's own level gets the stars as well, so level 18 with 3 stars gives 18 * 3 =
        // 54 in total.
        data->setLevelStars(level, stars);
        data->setBarrierLevel(level);
        // The subtraction is done in signed numbers and only the result is stored as unsigned.
        data->setReachBarrierTimeStamp((uint64_t)((int64_t)getCurrentTime() - ago));
        data->setKnownBarrierLevel(level);
        // The progress and the barrier are stored first, so the map scene is built with them
        // already in place.
        return showMap();
    }
    // Opens the barrier's dialog as the map does and gives it the frames it needs to finish
    // appearing. The result is null when the scene holds no dialog of the asked type, which is how
    // the tests notice that the wrong one opened.
    template <class Dialog>
    Dialog* openBarrier(PKMapScene* scene, int level)
    {
        scene->openBarrierDialog(PKMapDesignDatabase::getInstance()->getBarrierByLevel(level));
        Dialog* dialog = childOf<Dialog>(scene);
        runFrames(40);
        return dialog;
    }
    // Null stands for a missing layer, a missing tag or a child that is no image button, so
    // callers can also use it to test that a button is absent.
    static PKButtonImage* button(CCNode* layer, int tag)
    {
        return layer ? dynamic_cast<PKButtonImage*>(layer->getChildByTag(tag)) : nullptr;
    }
    // The caption of a button face ("OK", or the price's label).
    static bool showsOk(PKButtonImage* button)
    {
        // A null button counts as not showing OK.
        CCArray* children = button ? button->getContentNode()->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            auto* label = dynamic_cast<CCLabelTTF*>(children->objectAtIndex(i));
            // The text is compared with the localized caption, so the check holds in whatever
            // language the test runs.
            if (label && std::string(label->getString()) == getLocalizedString("OK")) return true;
        }
        return false;
    }
    // Counts "hideFinish".
    Posts m_hidden;
};

TEST_F(LevelDialogs, BarrierStatusTextsAndScales)
{
    using S = PKBarrierDialog::Status;
    // The seconds left and the whole hours in them are passed separately: 86399 seconds are 23
    // hours, 3000 seconds are 0.
    struct Case {
        bool unlocked;
        int seconds;
        int hours;
        S status;
        std::string text;
    };
    // An unlocked barrier reads as reached even with 5000 seconds left, and so does a locked one
    // with no time left. One second short of a day is still shown as a clock. From there on days
    // are rounded up, so both 30 and 47 hours read as 2 days.
    for (const Case& c :
         {Case {true, 5000, 1, S::Reached, getLocalizedString("barrier_reached")},
          Case {false, 0, 0, S::Reached, getLocalizedString("barrier_reached")},
          Case {false, 86399, 23, S::Hours, getLocalizedStringWithValues("barrier_unlock_time", {"23:59:59"})},
          Case {false, 3000, 0, S::Hours, getLocalizedStringWithValues("barrier_unlock_time", {"50:00"})},
          Case {false, 30 * 3600, 30, S::Days, getLocalizedStringWithNumber("barrier_unlock_day", 2)},
          Case {false, 47 * 3600, 47, S::Days, getLocalizedStringWithNumber("barrier_unlock_day", 2)}}) {
        S status = PKBarrierDialog::statusOf(c.unlocked, c.seconds, c.hours);
        EXPECT_EQ(status, c.status) << c.seconds;
        // Only the clock rows use this text: 86399 seconds are 23:59:59 and 3000 are 50:00. The
        // other rows expect a text without it, so its value does not matter there.
        std::string time = c.seconds >= 3600 ? "23:59:59" : "50:00";
        EXPECT_EQ(PKBarrierDialog::statusText(status, c.hours, time), c.text) << c.seconds;
    }
    // The opening flag is left out of most rows and is then false.
    struct Scale {
        S status;
        int language;
        bool friendHelp;
        float scale;
        bool opening = false;
    };
    // The scale depends on the status, the language, the friend-help layout and whether the dialog
    // is just opening. Neighbouring rows change one of these at a time: opening alone takes
    // Traditional Chinese from 0.5 to 0.4, and friend help alone takes the German day text from
    // 0.5 to 0.45.
    for (Scale c :
         {Scale {S::Reached, kGameLanguageSimplifiedChinese, false, 0.5f},
          Scale {S::Reached, kGameLanguageSimplifiedChinese, false, 0.5f, true},
          Scale {S::Reached, kGameLanguageTraditionalChinese, true, 0.5f},
          Scale {S::Reached, kGameLanguageTraditionalChinese, true, 0.4f, true},
          Scale {S::Reached, kGameLanguageEnglish, true, 0.4f},
          Scale {S::Reached, kGameLanguageEnglish, true, 0.4f, true},
          Scale {S::Hours, kGameLanguageTraditionalChinese, false, 0.6f},
          Scale {S::Hours, kGameLanguagePortuguese, true, 0.42f}, Scale {S::Hours, kGameLanguageGerman, false, 0.45f},
          Scale {S::Days, kGameLanguageFrench, false, 0.45f}, Scale {S::Days, kGameLanguageGerman, false, 0.5f},
          Scale {S::Days, kGameLanguageGerman, true, 0.45f}, Scale {S::Days, kGameLanguageSpanish, true, 0.5f},
          Scale {S::Days, kGameLanguageJapanese, false, 0.6f}})
        EXPECT_EQ(PKBarrierDialog::statusScale(c.status, c.language, c.friendHelp, c.opening), c.scale)
            << (int)c.status << " " << c.language << " opening " << c.opening;
}

TEST_F(LevelDialogs, StarsEqualToTheRequirementOpenTheBarrierWithoutCharging)
{
    // Barrier 8011 at level 18 needs 40 stars.
    PKMapScene* scene = atBarrier(18, 3);
    ASSERT_NE(scene, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    // 18 levels of 3 stars make 54: take stars away until exactly 40.
    for (int level = 1; data->getTotalStars() > 40; ++level) data->setLevelStars(level, 2);
    for (int level = 1; data->getTotalStars() > 40; ++level) data->setLevelStars(level, 1);
    // One star is taken from each of levels 1 to 14, and 54 - 14 = 40. The exact total matters:
    // with 41 the test would not show that meeting the requirement is enough.
    ASSERT_EQ(data->getTotalStars(), 40);
    // A balance well above zero, so that a wrong charge would show at the end.
    wallet_test::setCash(data, 50);
    m_hidden.watch("hideFinish");
    auto* dialog = openBarrier<PKRequireStarDialog>(scene, 18);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isUnlocked());
    // An open barrier has no waiting time to follow, so the dialog does not register with the
    // manager; a locked one does.
    EXPECT_EQ(PKBarrierManager::getInstance()->observerCount(), 0u);
    PKButtonImage* unlock = button(dialog->getButtons(), PKRequireStarDialog::kPlaceUnlock);
    EXPECT_TRUE(showsOk(unlock));
    EXPECT_STREQ(dialog->getStatusLabel()->getString(), getLocalizedString("barrier_reached"));
    screenshot(screenPath("level_star_barrier_open.png"));
    // Opening takes the dialog off the scene, which could free it. The extra reference keeps it
    // alive until its result has been read.
    dialog->retain();
    unlock->onClicked();
    runFrames(40);
    EXPECT_EQ(dialog->getDialogNumber(), PKBarrierDialog::kResultOpened);
    dialog->release();
    EXPECT_EQ(data->getCash(), 50);
    // Zero means that no barrier stands in the way any more; the next level, 19, is open instead.
    EXPECT_EQ(data->getBarrierLevel(), 0);
    EXPECT_EQ(data->getOpenLevel(), 19);
    EXPECT_EQ(m_hidden.count, 0) << "opening never posts hideFinish";
}

TEST_F(LevelDialogs, StarBarrierBoughtWithExactlyItsPriceSurvivesTheBackKey)
{
    // One star on each of 18 levels makes 18, far below the 40 needed, so only gems or waiting can
    // open the barrier.
    PKMapScene* scene = atBarrier(18, 1, 60);
    ASSERT_NE(scene, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    m_hidden.watch("hideFinish");
    // Too few gems: the shop's gem page is asked for, nothing is charged.
    wallet_test::setCash(data, 9);
    auto* dialog = openBarrier<PKRequireStarDialog>(scene, 18);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isUnlocked());
    EXPECT_EQ(PKBarrierManager::getInstance()->observerCount(), 1u);
    // One minute into the wait the remaining time still reads as two days, because part days are
    // rounded up.
    EXPECT_STREQ(dialog->getStatusLabel()->getString(), getLocalizedStringWithNumber("barrier_unlock_day", 2).c_str());
    PKButtonImage* unlock = button(dialog->getButtons(), PKRequireStarDialog::kPlaceUnlock);
    ASSERT_NE(unlock, nullptr);
    PKMapDialogs::clearMissing();
    unlock->onClicked();
    runFrames(2);
    // The press alone must not open the shop. The message comes first, and the shop follows only
    // once it is answered with yes.
    EXPECT_EQ(nullptr, childOf<PKShopDialog>(scene)) << "first the player is told why";
    EXPECT_EQ(getLocalizedString("shop_needGems"), shopPromptMessage(dialog));
    EXPECT_TRUE(answerShopPrompt(dialog, true));
    runFrames(2);
    PKShopDialog* shop = childOf<PKShopDialog>(scene);
    EXPECT_NE(shop, nullptr) << "the shop opens on its gem page";
    // Clears the shop away, so the second attempt is made on the barrier dialog, which is still
    // open underneath.
    if (shop) shop->removeFromParent();
    EXPECT_EQ(data->getCash(), 9);
    screenshot(screenPath("level_star_barrier_locked.png"));
    // Exactly the price: paid at the press; the back key waits for the icon.
    wallet_test::setCash(data, 10);
    dialog->retain();
    unlock->onClicked();
    // The gems are gone before a single frame has run, so nothing that happens during the
    // animation can lead to an opening without payment.
    EXPECT_EQ(data->getCash(), 0);
    EXPECT_TRUE(dialog->isPaying());
    // From the payment until the barrier opens the dialog must ignore the back key; closing now
    // would take the gems and leave the barrier standing.
    PKKeyHandler::getInstance()->keyBackClicked();
    runFrames(2);
    EXPECT_NE(dialog->getParent(), nullptr);
    // Waits for the dialog to leave by itself, with a limit so that a stuck animation fails the
    // next check instead of hanging.
    for (int i = 0; i < 200 && dialog->getParent(); ++i) runFrames(1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(data->getOpenLevel(), 19);
    EXPECT_EQ(data->getBarrierLevel(), 0);
    EXPECT_EQ(m_hidden.count, 0);
    dialog->release();
}

TEST_F(LevelDialogs, ClosingABarrierDialogPostsHideFinishAndKeepsTheBarrier)
{
    PKMapScene* scene = atBarrier(18, 1);
    ASSERT_NE(scene, nullptr);
    m_hidden.watch("hideFinish");
    auto* dialog = openBarrier<PKRequireStarDialog>(scene, 18);
    ASSERT_NE(dialog, nullptr);
    button(dialog->getButtons(), PKRequireStarDialog::kPlaceClose)->onClicked();
    runFrames(40);
    // Closing without opening is the case that does post the notification, exactly once; the tests
    // that open the barrier expect none.
    EXPECT_EQ(m_hidden.count, 1);
    EXPECT_EQ(PKDataManager::getInstance()->getBarrierLevel(), 18);
    // The locked dialog had registered with the manager and must be gone from its list once
    // closed, or the manager would go on calling a removed dialog.
    EXPECT_EQ(PKBarrierManager::getInstance()->observerCount(), 0u);
}

TEST_F(LevelDialogs, FriendHelpBarrierWithThreeOrTwoHelpers)
{
    // Three helpers are what the barrier asks for, so the first pass finds it open and the second,
    // one short, finds it locked.
    for (int helpers : {3, 2}) {
        PKMapScene* scene = atBarrier(48, 3);
        ASSERT_NE(scene, nullptr);
        CCArray* ids = CCArray::create();
        for (int i = 0; i < helpers; ++i) ids->addObject(CCString::createWithFormat("friend%d", i));
        // The helpers are stored before the dialog is opened, which fills its three places from
        // them.
        PKDataManager::getInstance()->setGotFriendHelp(ids);
        auto* dialog = openBarrier<PKRequireFriendHelpDialog>(scene, 48);
        ASSERT_NE(dialog, nullptr);
        CCNode* content = dialog->getContentNode();
        for (int i = 0; i < 3; ++i) {
            // A place with a helper holds a head node. The places left over must hold some other
            // node and not be empty, which the next check covers.
            bool head = dynamic_cast<PKHeadNode*>(content->getChildByTag(PKRequireFriendHelpDialog::kPlaceHead + i));
            EXPECT_EQ(head, i < helpers) << helpers << " helpers, place " << i;
            EXPECT_NE(content->getChildByTag(PKRequireFriendHelpDialog::kPlaceHead + i), nullptr);
        }
        EXPECT_EQ(dialog->isUnlocked(), helpers == 3);
        PKButtonImage* ask = button(dialog->getButtons(), PKRequireFriendHelpDialog::kPlaceAsk);
        // With all helpers found there is nobody left to ask, so the button is missing altogether.
        EXPECT_EQ(ask != nullptr, helpers < 3);
        PKButtonImage* unlock = button(dialog->getButtons(), PKRequireFriendHelpDialog::kPlaceUnlock);
        ASSERT_NE(unlock, nullptr);
        EXPECT_EQ(showsOk(unlock), helpers == 3);
        screenshot(screenPath(helpers == 3 ? "level_friend_barrier_open.png" : "level_friend_barrier_locked.png"));
        if (helpers == 3) {
            // Opening through the dialog forgets the helpers.
            unlock->onClicked();
            runFrames(40);
            EXPECT_EQ(PKDataManager::getInstance()->getGotFriendHelp()->count(), 0u);
            EXPECT_EQ(PKDataManager::getInstance()->getOpenLevel(), 49);
        } else {
            // The number of asks is read before the press and compared afterwards, so requests
            // counted earlier do not matter.
            int asks = PKNetWorkManager::getInstance()->getBarrierHelpAsks();
            ask->onClicked();
            EXPECT_EQ(PKNetWorkManager::getInstance()->getBarrierHelpAsks(), asks + 1);
            EXPECT_NE(dialog->getParent(), nullptr) << "asking keeps the dialog open";
            EXPECT_EQ(PKDataManager::getInstance()->getGotFriendHelp()->count(), 2u);
        }
        // The next pass needs a map without this pass's progress, so the state is started anew and
        // the catalogues are loaded again before the scene is built.
        nextCase();
        loadCatalogues();
    }
}

TEST_F(LevelDialogs, RequiredWareOpensTheMarketOnlyAfterItHasClosed)
{
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    // An id that the dialog has no ware for gives null instead of an empty dialog.
    EXPECT_EQ(PKRequireCookingwareDialog::create(scene, 123), nullptr);
    // Both buttons close the dialog, but only the first may lead on to the market.
    for (int tag : {PKRequireCookingwareDialog::kPlaceGetIt, PKRequireCookingwareDialog::kPlaceClose}) {
        PKRequireCookingwareDialog* dialog = PKRequireCookingwareDialog::create(scene, 4121);
        ASSERT_NE(dialog, nullptr);
        scene->addChild(dialog, PKMapScene::kDialogZ);
        runFrames(40);
        // The ware fits its box, keeping its proportions.
        CCNode* ware = dialog->getWareNode();
        ASSERT_NE(ware, nullptr);
        // The box is read from the panel's own layout, so the check follows the design if the
        // panel is changed.
        PKPanelLayout layout("uiPanels/RequireCookingware.ExportJson", dialog);
        CCSize box = layout.size(PKRequireCookingwareDialog::kPlaceWare);
        // The content size times the scale is the size as drawn; half a point is allowed for
        // rounding.
        EXPECT_LE(ware->getContentSize().width * ware->getScaleX(), box.width + 0.5f);
        EXPECT_LE(ware->getContentSize().height * ware->getScaleY(), box.height + 0.5f);
        if (tag == PKRequireCookingwareDialog::kPlaceGetIt) screenshot(screenPath("level_required_ware.png"));
        PKMapDialogs::clearMissing();
        button(dialog->getButtons(), tag)->onClicked();
        // Right after the press the dialog is still closing, so the market must not be there yet.
        EXPECT_EQ(childOf<PKMarketDialog>(scene), nullptr);
        runFrames(40);
        PKMarketDialog* market = childOf<PKMarketDialog>(scene);
        EXPECT_EQ(market != nullptr, tag == PKRequireCookingwareDialog::kPlaceGetIt);
        // Removed so that the second pass, which expects no market, does not find this one.
        if (market) market->removeFromParent();
        EXPECT_EQ(childOf<PKRequireCookingwareDialog>(scene), nullptr);
    }
}

TEST_F(LevelDialogs, RewardsListCentresOnABoardThatGrowsWithIt)
{
    struct Case {
        std::vector<int> ids;
        float heading;
        std::vector<float> rows;
        float board;
    };
    // Rows lie 70 apart around -50. Three rows stand at 20, -50 and -120, so the board grows by 2
    // * 70 from 220 to 360 and the heading rises by half of that, from 50 to 120. An empty list
    // keeps the size for one row.
    for (const Case& c : {Case {{}, 50, {}, 220}, Case {{6002}, 50, {-50}, 220},
                          Case {{6001, 5001, 2001}, 120, {20, -50, -120}, 360}}) {
        // The list and its items are handed to the dialog; the test neither deletes nor uses them
        // afterwards.
        auto* rewards = new std::vector<PKRewardItem*>();
        for (int id : c.ids) rewards->push_back(new PKRewardItem {id, 3});
        PKRewardsDialog* dialog = PKRewardsDialog::create(rewards);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getHeading()->getPositionY(), c.heading) << c.ids.size();
        CCArray* children = dialog->getContentNode()->getChildren();
        std::vector<float> rows;
        // The foot starts at the bottom of the heading, so an empty list still has an edge for the
        // tap text to stay under.
        float listFoot = dialog->getHeading()->boundingBox().getMinY();
        CCLabelTTF* tap = nullptr;
        for (unsigned int i = 0; i < children->count(); ++i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
            // Rows are told from the other children by their z order of 2.
            if (child->getZOrder() == 2) {
                rows.push_back(child->getPositionY());
                CCArray* parts = child->getChildren();
                // A part's box is measured inside its row, so the row's own height is added before
                // the lowest edge is taken.
                for (unsigned int k = 0; parts && k < parts->count(); ++k)
                    listFoot = std::min(listFoot,
                                        child->getPositionY()
                                            + static_cast<CCNode*>(parts->objectAtIndex(k))->boundingBox().getMinY());
            }
            // Apart from the heading, the tap text is the label expected directly in the content
            // node; the amounts sit inside the rows.
            if (auto* label = dynamic_cast<CCLabelTTF*>(child); label && label != dialog->getHeading()) tap = label;
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(dialog->getBoard()->getContentSize().height, c.board + PKRewardsDialog::kTapRoom);
        // "Tap to continue" is drawn on the board's paper, clear of its frame (over the frame it
        // read as a fault, off the board it lay over whatever the pop-up stands on), and under the list.
        ASSERT_NE(tap, nullptr);
        // The paper is given relative to the board, so the board's position is added to it in the
        // comparison below.
        const CCRect paper = PKLabelFit::boardRoom(dialog->getBoard()->getContentSize());
        const CCPoint at = dialog->getBoard()->getPosition();
        // The drawn letters are measured, not the label's box, which may be larger than the text.
        const CCRect ink = PKLabelFit::inkIn(tap);
        EXPECT_TRUE(at.y + paper.getMinY() <= ink.getMinY() && at.x + paper.getMinX() <= ink.getMinX()
                    && ink.getMaxX() <= at.x + paper.getMaxX() && ink.getMaxY() < listFoot)
            << c.ids.size() << ": ink " << ink.getMinY() << ".." << ink.getMaxY() << ", paper from "
            << at.y + paper.getMinY() << ", list down to " << listFoot;
    }
}

// The amounts ("x7" of a video bonus, "x500") read on the pop-up's cream paper: dark letters in
// the number face, not pale ones with an outline.
TEST_F(LevelDialogs, RewardAmountsAreDarkOnThePaper)
{
    // A short and a longer amount, on two different rewards.
    auto* rewards = new std::vector<PKRewardItem*> {new PKRewardItem {6001, 7}, new PKRewardItem {6002, 500}};
    PKRewardsDialog* dialog = PKRewardsDialog::create(rewards);
    ASSERT_NE(dialog, nullptr);
    int amounts = 0;
    for (CCObject* child : *dialog->getContentNode()->getChildren()) {
        auto* row = static_cast<CCNode*>(child);
        if (row->getZOrder() != 2 || !row->getChildren()) continue;
        for (CCObject* part : *row->getChildren()) {
            auto* amount = dynamic_cast<CCLabelTTF*>(part);
            // Parts of the row that are not labels have no text to check.
            if (!amount) continue;
            ++amounts;
            SCOPED_TRACE(amount->getString());
            EXPECT_GE(textcontrast::onPaper(amount->getColor()), 4.5) << "pale on the cream paper";
            EXPECT_STREQ(amount->getFontName(), PKLabelFactory::kNumberFontName);
        }
    }
    // Without this count the test would also pass if no amount were found at all.
    EXPECT_EQ(amounts, 2);
}

TEST_F(LevelDialogs, RewardsCallbackRunsOnceAfterClosing)
{
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    // The callback is made through a CCObject selector, so the counter has to be a CCObject. It
    // lives on the stack and must outlast the dialog, which is gone before the test ends.
    struct Counter : CCObject {
        int calls = 0;
        void onClosed() { ++calls; }
    } counter;
    auto* rewards = new std::vector<PKRewardItem*> {new PKRewardItem {6002, 10}, new PKRewardItem {6003, 2}};
    PKRewardsDialog* dialog = PKRewardsDialog::create(rewards);
    ASSERT_NE(dialog, nullptr);
    dialog->setCallback(&counter, callfunc_selector(Counter::onClosed));
    scene->addChild(dialog, PKMapScene::kDialogZ);
    runFrames(40);
    screenshot(screenPath("level_rewards.png"));
    dialog->onMaskTapped(nullptr);
    // A second tap while the dialog is closing must neither start another closing nor lead to a
    // second call.
    dialog->onMaskTapped(nullptr);
    EXPECT_EQ(counter.calls, 0) << "only after the closing animation";
    runFrames(40);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(childOf<PKRewardsDialog>(scene), nullptr);
}

TEST_F(LevelDialogs, UnlockedItemShowsTheRightWareAndClosesAtOnce)
{
    PKMapScene* scene = showMap();
    ASSERT_NE(scene, nullptr);
    // Item 6001 can be given as a reward but is nothing that gets unlocked, so no dialog is made
    // for it.
    EXPECT_EQ(PKUnlockItemDialog::create(6001), nullptr);
    struct Case {
        int id;
        bool drinkMachine;
        bool plate;
    };
    // A drink machine and a glass plate have nodes of their own kind; the third ware must be shown
    // as neither.
    for (Case c : {Case {4123, true, false}, Case {4113, false, true}, Case {4031, false, false}}) {
        PKUnlockItemDialog* dialog = PKUnlockItemDialog::create(c.id);
        ASSERT_NE(dialog, nullptr) << c.id;
        EXPECT_EQ(dynamic_cast<PKDrinkMachine*>(dialog->getItemNode()) != nullptr, c.drinkMachine) << c.id;
        EXPECT_EQ(dynamic_cast<PKGlassPlate*>(dialog->getItemNode()) != nullptr, c.plate) << c.id;
    }
    // The dialog can be left by a tap or by the back key, and both must call back once and take
    // the dialog away.
    for (bool backKey : {false, true}) {
        struct Counter : CCObject {
            int calls = 0;
            void onClosed() { ++calls; }
        } counter;
        PKUnlockItemDialog* dialog = PKUnlockItemDialog::create(backKey ? 5001 : 4002);
        ASSERT_NE(dialog, nullptr);
        dialog->setCallback(&counter, callfunc_selector(Counter::onClosed));
        scene->addChild(dialog, 1000);
        // The mask starts fully transparent, so nothing would be seen of it if it were left
        // behind; hence the last check of the loop.
        EXPECT_EQ(dialog->getMask()->getOpacity(), 0);
        // Gives the unlock animation time to bring the ribbon to its place before it is measured.
        runFrames(100);
        if (!backKey) {
            // The ribbon of the unlock animation lies under the item's name, on the screen.
            cocos2d::extension::CCArmature* unlock = nullptr;
            CCArray* parts = dialog->getContentNode()->getChildren();
            for (unsigned i = 0; parts && i < parts->count(); ++i) {
                auto* armature = dynamic_cast<cocos2d::extension::CCArmature*>(parts->objectAtIndex(i));
                if (armature && armature->getName() == "unlockItemEffect") unlock = armature;
            }
            ASSERT_NE(unlock, nullptr);
            // The node that the bone shows at this moment is measured, so the result includes the
            // pose the animation has reached.
            CCNode* ribbon = unlock->getBone("ribbon")->getDisplayRenderNode();
            ASSERT_NE(ribbon, nullptr);
            CCRect onScreen = CCRectApplyAffineTransform(
                CCRect(0, 0, ribbon->getContentSize().width, ribbon->getContentSize().height),
                ribbon->nodeToWorldTransform());
            // The name's place is turned into world coordinates to match the ribbon's box.
            CCPoint name = dialog->getContentNode()->convertToWorldSpace(ccp(0, PKUnlockItemDialog::kNameY));
            EXPECT_TRUE(onScreen.containsPoint(name));
            EXPECT_LE(onScreen.getMaxY(), 720.f);
            screenshot(screenPath("level_unlock_item.png"));
        }
        if (backKey) {
            PKKeyHandler::getInstance()->keyBackClicked();
            runFrames(30);
        } else {
            // No frame is run after the tap: the callback and the removal must both happen within
            // this call.
            dialog->onMaskTapped(nullptr);
        }
        EXPECT_EQ(counter.calls, 1);
        EXPECT_EQ(childOf<PKUnlockItemDialog>(scene), nullptr) << "no invisible mask left";
    }
}

TEST_F(LevelDialogs, FriendHelpReachedTextInChineseIsSmallOnlyWhenOpenedUnlocked)
{
    // The shell reports the language and the game remembers it, so it has to be reset before the
    // new one counts.
    m_shell->languages = {"zh-Hans"};
    resetLanguage();
    ASSERT_EQ(getGameLanguage(), kGameLanguageSimplifiedChinese);
    // Opened with three helpers: already unlocked.
    PKMapScene* scene = atBarrier(48, 3);
    ASSERT_NE(scene, nullptr);
    CCArray* ids = CCArray::create();
    for (int i = 0; i < 3; ++i) ids->addObject(CCString::createWithFormat("friend%d", i));
    PKDataManager::getInstance()->setGotFriendHelp(ids);
    auto* opened = openBarrier<PKRequireFriendHelpDialog>(scene, 48);
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->isUnlocked());
    // Chinese's small size, held at the least size that stays readable.
    EXPECT_EQ(opened->getStatusLabel()->getScale(), PKBarrierDialog::kLegibleStatusScale);
    nextCase();
    loadCatalogues();
    // Unlocked while shown (bought with gems): the Chinese size.
    scene = atBarrier(48, 3);
    ASSERT_NE(scene, nullptr);
    // Enough gems for the press to pay at once instead of bringing up the message about the shop.
    wallet_test::setCash(PKDataManager::getInstance(), 500);
    auto* locked = openBarrier<PKRequireFriendHelpDialog>(scene, 48);
    ASSERT_NE(locked, nullptr);
    ASSERT_FALSE(locked->isUnlocked());
    // The dialog leaves the scene after the barrier has opened, and its label is still read below.
    locked->retain();
    PKButtonImage* unlock = button(locked->getButtons(), PKRequireFriendHelpDialog::kPlaceUnlock);
    ASSERT_NE(unlock, nullptr);
    unlock->onClicked();
    // Stops at the first frame on which the barrier counts as unlocked, while the dialog still
    // shows its new text.
    for (int i = 0; i < 200 && !locked->isUnlocked(); ++i) runFrames(1);
    EXPECT_TRUE(locked->isUnlocked());
    EXPECT_STREQ(locked->getStatusLabel()->getString(), getLocalizedString("barrier_reached"));
    EXPECT_EQ(locked->getStatusLabel()->getScale(), 0.5f);
    locked->release();
}

TEST_F(LevelDialogs, ScreenshotsInFrench)
{
    m_shell->languages = {"fr"};
    resetLanguage();
    PKMapScene* scene = atBarrier(48, 3);
    ASSERT_NE(scene, nullptr);
    auto* help = openBarrier<PKRequireFriendHelpDialog>(scene, 48);
    ASSERT_NE(help, nullptr);
    // No helper is stored and the barrier was reached a minute ago, so the status is the day text.
    EXPECT_EQ(help->getStatusLabel()->getScale(), 0.45f) << "French day text";
    screenshot(screenPath("level_friend_barrier_fr.png"));
    // Taken away at once, so the next picture shows only the cooking-ware dialog.
    help->removeFromParent();
    scene->addChild(PKRequireCookingwareDialog::create(scene, 4121), PKMapScene::kDialogZ);
    runFrames(40);
    screenshot(screenPath("level_required_ware_fr.png"));
    closeAll();
    // A single reward can be passed without a list; the dialog is handed the item here as well.
    scene->addChild(PKRewardsDialog::create(new PKRewardItem {6001, 500}), PKMapScene::kDialogZ);
    runFrames(40);
    screenshot(screenPath("level_rewards_fr.png"));
    closeAll();
    // The same height and number of frames as in the test of this dialog above, so the picture is
    // taken after the animation has played.
    scene->addChild(PKUnlockItemDialog::create(4121), 1000);
    runFrames(100);
    screenshot(screenPath("level_unlock_item_fr.png"));
}

} // namespace
