/*
 * Drives the store's dialogs and table cells (shop, market, upgrade, energy, booster and material
 * packs, questions, purchase progress) against the game's own data files, with a scripted screen
 * standing below them. A typical test sets a balance, creates a dialog, adds it to the scene, runs
 * frames until it has settled, presses its buttons and then compares balances, stock, levels and
 * parents. Payment and reward are checked apart: the money goes at the press, while some rewards
 * wait for an icon flight that the test lands by hand, or for the dialog closing first. The
 * managers are singletons shared by the tests, so the fixture loads them before each test and
 * purges them afterwards. The plain TEST cases check price text, market grouping, scroll offsets
 * and upgrade targets without a scene.
 */
#include <sqlite3.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../core/widgets_test_support.h"
#include "../data/catalog_test_support.h"
#include "app/AppController.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameUtils.h"
#include "core/PKKeyHandler.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "core/PKNotificationObserver.h"
#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKGuideTarget.h"
#include "data/PKItemsManager.h"
#include "data/PKMaterialManager.h"
#include "data/PKStoreManager.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKCustomMask.h"
#include "online/CVIAPManager.h"
#include "platform/CCLanguage.h"
#include "platform/shell/ScriptedShell.h"
#include "platform/store/DesktopStore.h"
#include "shop_prompt_support.h"
#include "ui/dialogs/PKUnlockItemDialog.h"
#include "ui/store/PKAddEnergyDialog.h"
#include "ui/store/PKChargeItemTableCell.h"
#include "ui/store/PKConfirmDialog.h"
#include "ui/store/PKCookingwareConfirmDialog.h"
#include "ui/store/PKCookingwareItemTableCell.h"
#include "ui/store/PKMarketDialog.h"
#include "ui/store/PKMarketRules.h"
#include "ui/store/PKShopDialog.h"
#include "ui/store/PKShopPriceText.h"
#include "ui/store/PKSingleGoodDialog.h"
#include "ui/store/PKTransactionDialog.h"

#include "price_face_check.h"
#include "support/Wallet.h"
#include "text_contrast.h"

using namespace cocos2d;

namespace {

// The screen under the dialogs: it records what they ask and holds each icon flight until
// the test lands it.
class ScriptedScreen : public PKDialogDelegate {
public:
    void refreshMoney() override { ++moneyRefreshes; }
    void refreshEnergy() override { ++energyRefreshes; }
    void refreshStars() override {}
    void refreshMessageBadge() override {}
    void openShop(CCObject* page) override
    {
        // The page travels as a CCInteger. Null or another type is recorded as 0, so a wrong
        // argument shows up in shopPages instead of crashing the test.
        auto* value = dynamic_cast<CCInteger*>(page);
        shopPages.push_back(value ? value->getValue() : 0);
    }
    void openMarket(int) override {}
    void openLevelStart() override { ++levelStarts; }
    void refreshMap() override {}
    void onDialogShown(bool) override {}
    void flyRewardIcon(int kind, const CCPoint&, CCObject* target, SEL_CallFuncO selector) override
    {
        // Nothing is called back here. The selector waits in the list until land(), which lets a
        // test look at the state between payment and delivery, or close the dialog in between.
        flights.push_back({kind, target, selector});
        target->retain(); // as the flight's call action holds it
    }
    PKGuideDelegate* getGuideDelegate() override { return nullptr; }

    // Lands the oldest flight.
    void land()
    {
        // A fatal assertion leaves only this method, not the test that called it. With no flight
        // waiting, the test goes on after recording the failure.
        ASSERT_FALSE(flights.empty());
        // Copied, because the erase below would leave a reference dangling. The entry is gone
        // before the callback runs, so a callback that starts another flight can append to the
        // list without harm.
        Flight flight = flights.front();
        flights.erase(flights.begin());
        // The callback expects the icon that flew, so it gets a fresh sprite. That sprite is
        // autoreleased and needs no release here.
        CCSprite* icon = CCSprite::create();
        (flight.target->*flight.selector)(icon);
        // Gives back the hold taken in flyRewardIcon. It comes after the callback, so the target
        // lives through the call even if its dialog has already left the scene.
        flight.target->release();
    }

    // One icon under way. The entry owns one reference to its target, taken when the flight was
    // recorded and given up in land(); copying the struct does not add another.
    struct Flight {
        int kind;
        CCObject* target;
        SEL_CallFuncO selector;
    };
    // Oldest first, since land() takes from the front. Its size also tells a test how many rewards
    // were sent off, for example 1 after a double press.
    std::vector<Flight> flights;
    std::vector<int> shopPages;
    int moneyRefreshes = 0;
    int energyRefreshes = 0;
    int levelStarts = 0;
};

// Gives each test freshly loaded store data, a records sandbox and an empty wallet. Tests that
// need other balances, energy or levels set them themselves, and TearDown purges the managers so
// that these do not reach the next test through them.
class StoreDialogsTest : public WidgetsFixture {
protected:
    void SetUp() override
    {
        WidgetsFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that method, so it has to be checked
        // here before anything builds on it.
        if (HasFatalFailure()) return;
        m_records = std::make_unique<RecordsSandbox>();
        PKCookingWareManager::getInstance()->loadData(contentPath("data/CookingWare/CookingWareInfo.s3db").c_str(), 1);
        PKMaterialManager::getInstance()->loadData(contentPath("data/Material/MaterialInfo.s3db").c_str(), 1);
        PKStoreManager::getInstance()->loadDatabase(contentPath("data/Store/Store.s3db").c_str(), 1);
        // Both balances start at zero, so the tests can compare exact sums: the desktop purchase
        // test expects 55 gems after its first pack.
        wallet_test::setCash(data(), 0);
        wallet_test::setCoin(data(), 0);
    }
    void TearDown() override
    {
        // Dialogs leave the scene while the managers they use still exist; the purges come
        // afterwards. The two frames let removal and pending autoreleases finish. Without a
        // working GL setup or scene there is nothing to empty.
        if (glReady() && scene) {
            scene->removeAllChildren();
            runFrames(2);
        }
        // Gives back the holds taken by keep(). A test that releases a kept dialog itself must
        // take it out of m_kept first, or it would be released twice here.
        for (CCObject* kept : m_kept) kept->release();
        m_kept.clear();
        // The progress dialog is a singleton that can outlive the test that showed it, so it is
        // purged along with the managers.
        PKTransactionDialog::purge();
        PKStoreManager::purge();
        PKCookingWareManager::purge();
        PKMaterialManager::purge();
        PKItemsManager::purge();
        PKEnergyManager::purge();
        CVIAPManager::purge();
        // The market keeps its scroll for the run; the next test's market starts at the left.
        PKMarketDialog::setScrollOffset(0.f);
        // The sandbox goes after the managers have been purged and before the base class takes
        // down the rest.
        m_records.reset();
        WidgetsFixture::TearDown();
    }
    PKDataManager* data() { return PKDataManager::getInstance(); }
    // The campaign's unlock levels, as the level database hands them to the store.
    static const std::map<int, int>& loadCampaignUnlocks()
    {
        sqlite3* db = nullptr;
        // This has to be EXPECT: a fatal assertion cannot be used in a function that returns a
        // value. After a failed open the map may lack levels, which is why callers check count()
        // before they use at(), as at() throws on a missing key.
        EXPECT_EQ(SQLITE_OK,
                  sqlite3_open_v2(contentPath("data/GameConfig/GameConfig.s3db").c_str(), &db, SQLITE_OPEN_READONLY,
                                  nullptr));
        if (db) PKStoreManager::getInstance()->loadUnlockLevels(db);
        // SQLite can hand out a handle even when opening fails, and that handle must be closed
        // too. Closing a null handle does nothing.
        sqlite3_close(db);
        return PKStoreManager::getInstance()->getUnlockLevels();
    }
    // Held by the test, so it can be looked at after it removed itself.
    template <class Dialog>
    Dialog* keep(Dialog* dialog)
    {
        // The extra reference lets a test ask for getParent() after the dialog has removed itself.
        // The dialog is dereferenced at once, so it must not be null.
        dialog->retain();
        m_kept.push_back(dialog);
        return dialog;
    }
    // Clicks a button as its layer would.
    static void click(CCNode* layer, int tag)
    {
        auto* button = layer ? dynamic_cast<PKBaseButton*>(layer->getChildByTag(tag)) : nullptr;
        // Stops this helper only; the test calling it continues with the failure recorded.
        ASSERT_NE(nullptr, button) << "no button " << tag;
        // A button with touch switched off ignores the click, as it would for a player. The double
        // press tests depend on this: calling onClicked() directly would get past the guard that
        // stops a second payment.
        if (button->isTouchEnabled()) button->onClicked();
    }
    // The tests count on 60 frames being enough for a dialog to finish coming in or leaving.
    // Parents and screenshots looked at earlier could catch it midway.
    void settle() { runFrames(60); }

    // Held by pointer so that TearDown can end the sandbox at a chosen moment, after the managers
    // and before the base fixture.
    std::unique_ptr<RecordsSandbox> m_records;
    // The dialogs keep using this screen while they live. TearDown clears the scene and the kept
    // dialogs before this member is destroyed.
    ScriptedScreen m_screen;
    std::vector<CCObject*> m_kept;
};

TEST_F(StoreDialogsTest, ShopOpensOnItsPageOneAtATimeAndStartsPurchases)
{
    // Page 2 is the coin page and page 1 the gem page, as the tables found below show. The same
    // numbers come back in shopPages and in the upgrade dialog's callback.
    PKShopDialog* shop = PKShopDialog::create(&m_screen, 2);
    ASSERT_NE(nullptr, shop);
    // A second shop is refused with null while one exists, whichever page is asked for.
    EXPECT_EQ(nullptr, PKShopDialog::create(&m_screen, 1));
    // Held by the test so that the closed shop can still be examined, and to show further down
    // that existence, not being on screen, is what blocks a second one.
    shop->retain();
    scene->addChild(shop, 30);
    settle();
    EXPECT_EQ(nullptr, shop->getGemTable());
    ASSERT_NE(nullptr, shop->getCoinTable());
    EXPECT_EQ(PKStoreManager::getInstance()->getCoinPacks().size(),
              shop->numberOfCellsInTableView(shop->getCoinTable()));
    screenshot("build/screens/store_shop_coins.png");

    // The store was not ready: the progress dialog connects; giving up closes the shop.
    PKTransactionDialog* progress = PKTransactionDialog::getInstance();
    EXPECT_EQ(PKTransactionDialog::kStateConnecting, progress->getState());
    // Presses close with the dialog's own button as sender. Giving up while connecting resets the
    // progress state to none and also takes the shop off the scene, which the checks after
    // settle() confirm.
    progress->onCloseClicked(progress->getContentNode()
                                 ->getChildByTag(PKTransactionDialog::kTagButtons)
                                 ->getChildByTag(PKTransactionDialog::kTagClose));
    EXPECT_EQ(PKTransactionDialog::kStateNone, progress->getState());
    settle();
    EXPECT_EQ(nullptr, shop->getParent());
    EXPECT_EQ(nullptr, PKShopDialog::create(&m_screen, 1)); // it still exists
    // Drops the test's hold. The frames that follow let remaining autoreleased references go,
    // after which create() succeeds again.
    shop->release();
    runFrames(2);
    PKShopDialog* again = PKShopDialog::create(&m_screen, 1);
    ASSERT_NE(nullptr, again);
    scene->addChild(again, 30);
    settle();
    ASSERT_NE(nullptr, again->getGemTable());
    // Touching a row starts the purchase of that pack, here the second gem pack. The progress
    // dialog then waits for the store; the pointer taken earlier is still good because the dialog
    // is a singleton.
    again->tableCellTouched(again->getGemTable(), again->getGemTable()->cellAtIndex(1));
    EXPECT_EQ(PKTransactionDialog::kStateWaiting, progress->getState());
    screenshot("build/screens/store_shop_waiting.png");
}

TEST(ShopPriceText, OldPricesAndUnansweredPacksFollowTheStoresFormat)
{
    // A price as the store wrote it, the number it stands for, and another amount to be written
    // the same way. An empty expectation means the sample cannot be used as a pattern.
    struct Case {
        const char* sample;
        double sampleAmount;
        double amount;
        const char* expected;
    };
    // The amount's figures are replaced and the rest of the sample kept: 19.99 written like "4,99
    // €" keeps the comma, the space and the trailing sign. The whole yen sample gives 1200 without
    // decimals. "$14.99" for 4.99 must give nothing: 4.99 does occur inside it, but a plain text
    // replacement would turn 5.99 into "$15.99". "free" holds no figure to replace.
    for (const Case& c : {Case {"$4.99", 4.99, 5.99, "$5.99"}, Case {"4,99 \u20ac", 4.99, 19.99, "19,99 \u20ac"},
                          Case {"\u00a5500", 500, 1200, "\u00a51200"}, Case {"CHF 4.99", 4.99, 0.99, "CHF 0.99"},
                          Case {"$14.99", 4.99, 5.99, ""}, Case {"free", 0.5, 1, ""}}) {
        SCOPED_TRACE(c.sample);
        EXPECT_EQ(c.expected, PKShopPriceText::likeStorePrice(c.amount, c.sample, c.sampleAmount));
    }
    double amount = 0;
    std::string currency;
    ASSERT_TRUE(PKShopPriceText::parseCatalogPrice("5.99 USD", &amount, &currency));
    EXPECT_DOUBLE_EQ(5.99, amount);
    EXPECT_EQ("USD", currency);
    // A currency without an amount is refused, so callers must look at the result before using the
    // two outputs.
    EXPECT_FALSE(PKShopPriceText::parseCatalogPrice("USD", &amount, &currency));
}

TEST_F(StoreDialogsTest, WithoutTheStoreBothPricesReadLikeTheStoreWould)
{
    // The pack is taken by position, so the check below makes sure that the second gem pack is
    // still the one marked popular before its prices are compared.
    const PKShopGoodInfo* popular = PKStoreManager::getInstance()->getGemPacks()[1].get();
    ASSERT_TRUE(popular->popular);
    PKChargeItemTableCell* row = PKChargeItemTableCell::create(popular);
    ASSERT_NE(nullptr, row);
    auto* price = dynamic_cast<CCLabelTTF*>(row->getChildByTag(PKChargeItemTableCell::kTagPrice));
    ASSERT_NE(nullptr, price);
    EXPECT_EQ(std::string("$4.99"), price->getString());
    // The old price comes from the catalogue but must take the form of the current one, so that
    // the two read as a pair.
    EXPECT_EQ("$5.99", row->getPreviousPrice());
}

TEST_F(StoreDialogsTest, PackRowsShowTheirDecorationsAndReuseLeavesNothingBehind)
{
    const auto& gems = PKStoreManager::getInstance()->getGemPacks();
    const PKShopGoodInfo* plain = gems[0].get();
    const PKShopGoodInfo* popular = gems[1].get();
    const PKShopGoodInfo* best = gems[3].get();
    using Cell = PKChargeItemTableCell;
    // A pack with the child tags its row must have and those it must not have.
    struct Case {
        const PKShopGoodInfo* good;
        std::vector<int> present;
        std::vector<int> absent;
    };
    // The decorated packs come first and the plain one last, so the row has a badge, sticker,
    // struck price and amount to shed when it is refilled. With the plain pack first, leftovers
    // would go unnoticed.
    const Case cases[] = {
        {popular, {Cell::kTagBadge, Cell::kTagSticker, Cell::kTagStruck, Cell::kTagEvaluate, Cell::kTagAmount}, {}},
        {best, {Cell::kTagBadge, Cell::kTagSticker, Cell::kTagStruck, Cell::kTagEvaluate, Cell::kTagAmount}, {}},
        {plain,
         {Cell::kTagBoard, Cell::kTagPicture, Cell::kTagPrice},
         {Cell::kTagBadge, Cell::kTagSticker, Cell::kTagStruck, Cell::kTagEvaluate, Cell::kTagAmount}},
    };
    // One row refilled pack after pack, as the table reuses it.
    Cell* row = Cell::create(popular);
    ASSERT_NE(nullptr, row);
    for (const Case& c : cases) {
        // Refills the same row instead of creating a new one. This is the path on which a child
        // from the previous pack could stay behind.
        ASSERT_TRUE(row->setGood(c.good));
        for (int tag : c.present) EXPECT_NE(nullptr, row->getChildByTag(tag)) << c.good->IAP_ID << " " << tag;
        for (int tag : c.absent) EXPECT_EQ(nullptr, row->getChildByTag(tag)) << c.good->IAP_ID << " " << tag;
        auto* price = dynamic_cast<CCLabelTTF*>(row->getChildByTag(Cell::kTagPrice));
        ASSERT_NE(nullptr, price);
        // Without the store the catalogue's "4.99 USD" reads as the store writes it.
        EXPECT_EQ(PKShopPriceText::currentPrice(*c.good), price->getString());
        EXPECT_EQ('$', price->getString()[0]);
    }
}

// The cards' figures (price, amount, struck old price or amount) read on the light card: dark
// letters, not white ones with an outline, and clear of the card's paper's edges, the longest
// amount ("x130000") too, which stood against the rim.
TEST_F(StoreDialogsTest, PackFiguresAreDarkOnTheCardAndClearOfItsEdges)
{
    using Cell = PKChargeItemTableCell;
    // The card's paper in the card's space: goodBoardBase.png's inner rectangle, where the card
    // stands 5 points in.
    const float paperLeft = 19.f, paperRight = 181.f;
    std::vector<const PKShopGoodInfo*> goods;
    for (const auto& pack : PKStoreManager::getInstance()->getGemPacks()) goods.push_back(pack.get());
    for (const auto& pack : PKStoreManager::getInstance()->getCoinPacks()) goods.push_back(pack.get());
    // Guards against an empty or shortened catalogue, with which the loop below would pass while
    // checking little or nothing.
    ASSERT_GE(goods.size(), 10u);
    for (const PKShopGoodInfo* good : goods) {
        Cell* row = Cell::create(good);
        ASSERT_NE(nullptr, row);
        for (int tag : {Cell::kTagPrice, Cell::kTagAmount, Cell::kTagStruck}) {
            auto* label = dynamic_cast<CCLabelTTF*>(row->getChildByTag(tag));
            // A plain pack has no amount and no struck price, so a missing label is skipped and
            // not counted as a failure.
            if (!label) continue;
            SCOPED_TRACE(good->IAP_ID + " " + label->getString());
            // The letters a player reads: a face drawn over a shadow of the text is its child.
            CCLabelTTF* face = label;
            // The colour has to come from the front letters. If a label has a label child, that
            // child is taken; otherwise the label is its own face.
            if (CCArray* children = label->getChildren())
                for (CCObject* child : *children)
                    if (auto* front = dynamic_cast<CCLabelTTF*>(child)) face = front;
            EXPECT_GE(textcontrast::onPaper(face->getColor()), 4.5) << "pale on the cream card";
            const CCRect ink = PKLabelFit::inkIn(label);
            // The margin grows with the letters: ink 40 points high needs 10 points on each side,
            // so it has to stay between 29 and 171 on paper running from 19 to 181.
            const float clearance = 0.25f * ink.size.height;
            EXPECT_GE(ink.getMinX(), paperLeft + clearance) << "against the card's left edge";
            EXPECT_LE(ink.getMaxX(), paperRight - clearance) << "against the card's right edge";
        }
    }
}

// Between the cards of the shop and the market only the panel's plain board shows.
TEST_F(StoreDialogsTest, BetweenTheStoreCardsOnlyThePlainBoardShows)
{
    auto marketOf = [&]() -> PKBaseStoreDialog* { return PKMarketDialog::create(&m_screen, 0, false); };
    auto shopOf = [&]() -> PKBaseStoreDialog* { return PKShopDialog::create(&m_screen, 2); };
    // The two makers are different lambda types, so they are wrapped in std::function to share a
    // list. Each dialog is created inside the loop, after the previous one has been removed.
    for (auto make : {std::function<PKBaseStoreDialog*()>(marketOf), std::function<PKBaseStoreDialog*()>(shopOf)}) {
        PKBaseStoreDialog* store = make();
        ASSERT_NE(nullptr, store);
        scene->addChild(store, 30);
        settle();
        PKTransactionDialog::purge(); // the shop's "connecting" over it: this store never answers
        runFrames(2);
        extension::CCTableView* table = nullptr;
        // Takes the visible table among the content's children, so a hidden table is not measured
        // by mistake.
        for (CCObject* child : *store->getContentNode()->getChildren())
            if (auto* found = dynamic_cast<extension::CCTableView*>(child); found && found->isVisible()) table = found;
        ASSERT_NE(nullptr, table);
        std::vector<unsigned char> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(runner().readFrame(rgba, width, height));
        // The middle of the gaps after the first two cards, over the cards' height.
        for (float gapX : {200.f, 400.f}) {
            // The gap is given in the container's own space and converted, so the current scroll
            // is included. Cutting 40 units off both ends keeps the sample within the cards'
            // height.
            const CCPoint top = table->getContainer()->convertToWorldSpace(ccp(gapX, table->getViewSize().height - 40));
            const CCPoint bottom = table->getContainer()->convertToWorldSpace(ccp(gapX, 40));
            int odd = 0;
            for (int y = (int)bottom.y; y <= (int)top.y; ++y) {
                // World y counts from the bottom and the frame's rows from the top: in a frame 720
                // high, y 100 is row 619. Each pixel takes four bytes. The three colour
                // differences are added up and up to 30 is allowed: (255, 244, 200) is 14 off and
                // passes, (240, 230, 200) is 43 off and counts as odd.
                const unsigned char* p = &rgba[((size_t)(height - 1 - y) * width + (int)top.x) * 4];
                // The board's paper (#FFF4D6).
                if (std::abs(p[0] - 0xFF) + std::abs(p[1] - 0xF4) + std::abs(p[2] - 0xD6) > 30) ++odd;
            }
            EXPECT_EQ(0, odd) << "pixels of a picture in the gap at " << gapX;
        }
        // The store must be gone before the next maker runs, or its cards would still be in the
        // frame that is read back.
        store->removeFromParent();
        settle();
    }
}

TEST_F(StoreDialogsTest, ProgressDialogFollowsItsStateTable)
{
    PKTransactionDialog* dialog = PKTransactionDialog::getInstance();
    EXPECT_EQ(dialog, PKTransactionDialog::getInstance());
    int breaks = 0;
    // Counts how often the dialog announces that connecting was given up. It lives on the stack,
    // so it has to be taken off the notification centre before the test ends.
    struct Counter : CCObject {
        int* n;
        void on(CCObject*) { ++*n; }
    } counter;
    counter.n = &breaks;
    CCNotificationCenter::sharedNotificationCenter()->addObserver(&counter, callfuncO_selector(Counter::on),
                                                                  "break_connecting_appStore", nullptr);
    // Looked up once and used for all four states. The dialog shows or hides this button as its
    // state changes; it does not build a new one.
    CCNode* close = dialog->getContentNode()
                        ->getChildByTag(PKTransactionDialog::kTagButtons)
                        ->getChildByTag(PKTransactionDialog::kTagClose);
    const char* pack = "com.corvandel.kitchen.gems55";
    // For each state: whether the close button shows, whether a tap on the mask closes the dialog,
    // how many break notices closing sends, and the state left afterwards.
    struct Case {
        int state;
        bool closeShown;
        bool maskCloses;
        int breaksOnClose;
        int stateAfterClose;
    };
    // Giving up in state 1 sends one notice and resets the state to 0. Closing in state 2 hides
    // the dialog but the state stays 2. States 3 and 4 have no close button; a tap on the mask
    // ends them and their state stays.
    const Case cases[] = {
        {1, true, false, 1, 0},
        {2, true, false, 0, 2},
        {3, false, true, 0, 3},
        {4, false, true, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        breaks = 0;
        dialog->showState(c.state, pack);
        // Remembered to compare with the picture after the same state is shown again. The same
        // pointer means that the content was left in place.
        CCNode* picture = dialog->getContentNode()->getChildByTag(PKTransactionDialog::kTagPicture);
        dialog->showState(c.state, pack); // shown again, not rebuilt
        EXPECT_EQ(picture, dialog->getContentNode()->getChildByTag(PKTransactionDialog::kTagPicture));
        EXPECT_EQ(scene, dialog->getParent());
        EXPECT_EQ(c.closeShown, close->isVisible());
        settle();
        if (c.state == 4) screenshot("build/screens/store_purchase_success.png");
        // The mask is tried first. If the dialog is still on the scene afterwards, the close
        // button has to do it, so each row checks both ways out in one pass.
        dialog->onMaskTouched(nullptr);
        settle();
        EXPECT_EQ(c.maskCloses, dialog->getParent() == nullptr);
        if (dialog->getParent()) {
            dialog->onCloseClicked(close);
            settle();
        }
        EXPECT_EQ(nullptr, dialog->getParent());
        EXPECT_EQ(c.breaksOnClose, breaks);
        EXPECT_EQ(c.stateAfterClose, dialog->getState());
    }
    // A product the store table does not know: the dialog still shows, without a picture.
    dialog->showState(4, "com.example.unknown");
    EXPECT_EQ(scene, dialog->getParent());
    // The observer is a local object. Leaving it registered would let a later notification call
    // into a dead stack frame.
    CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(&counter);
}

TEST(MarketRulesTest, GroupsFromAWareTable)
{
    // family 4000: coin levels 1-3 (3 names 4 as its twin), 4004 the twin; 4010: gem single
    // ware; 4020: coin levels 1-2 plus a gem level 3; 4120: the juicer's group; 4050: no picture.
    std::map<int, PKCookingWareRecord> table;
    // Builds one ware by hand. Integer division gives the family: 4023 / 10 * 10 is 4020. A twin
    // of 0 means none, and an empty picture marks a ware that must not be offered.
    auto add = [&](int id, int level, int coin, int cash, int twin = 0, const char* picture = "w.png") {
        PKCookingWareRecord r;
        r.id = id;
        r.familyBase = id / 10 * 10;
        r.level = level;
        r.coin = coin;
        r.cash = cash;
        r.twinsId = twin;
        r.texturePath = picture;
        table[id] = r;
    };
    add(4001, 1, 100, 0);
    add(4002, 2, 200, 0);
    add(4003, 3, 300, 0, 4004);
    add(4004, 3, 0, 0);
    add(4011, 1, 0, 20);
    add(4021, 1, 100, 0);
    add(4022, 2, 200, 0);
    add(4023, 3, 0, 30);
    add(4121, 1, 500, 0);
    add(4051, 1, 100, 0, 0, "");
    std::vector<int> ids;
    for (const auto& [id, r] : table) ids.push_back(id);
    // Indexed directly by the family number, so the ids in this table have to stay below 5000.
    // Families that do not occur keep a top level of 0.
    std::vector<int> maxLevels(5000);
    for (const auto& [id, r] : table) maxLevels[r.familyBase] = std::max(maxLevels[r.familyBase], r.level);

    // One player's situation: owned level by family, whether gem wares are unlocked, whether the
    // juicer is owned, and the groups expected from it.
    struct Case {
        const char* what;
        std::map<int, int> owned;
        bool gemUnlocked;
        bool juicer;
        std::vector<std::vector<int>> groups;
    };
    // In these cases 4004 never appears because it is the twin of 4003, and 4051 because it has no
    // picture. A family mixing currencies is split: 4021 and 4022 form a coin group and the gem
    // ware 4023 stands alone. Owning level 2 of 4020 therefore removes the coin group and leaves
    // 4023. Owning level 3 of 4000 removes that family altogether.
    const Case cases[] = {
        {"nothing owned", {}, true, false, {{4001, 4002, 4003}, {4011}, {4021, 4022}, {4023}, {4121}}},
        {"gem wares locked", {}, false, false, {{4001, 4002, 4003}, {4021, 4022}, {4121}}},
        {"coin levels all owned", {{4020, 2}}, true, false, {{4001, 4002, 4003}, {4011}, {4023}, {4121}}},
        {"family at its top", {{4000, 3}, {4010, 1}}, true, false, {{4021, 4022}, {4023}, {4121}}},
        {"juicer owned", {}, true, true, {{4001, 4002, 4003}, {4011}, {4021, 4022}, {4023}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PKMarketRules rules;
        // The rules ask for what they need through these functions, so the test can run them
        // without the game's managers. They capture by reference, which is fine because rules is
        // gone before the case and the table are. An unknown id gives null.
        rules.ware = [&](int id) { return table.count(id) ? &table.at(id) : nullptr; };
        rules.ownedLevel = [&](int base) { return c.owned.count(base) ? c.owned.at(base) : 0; };
        rules.maxLevel = [&](int base) { return maxLevels[base]; };
        rules.unlockedByMainMap = [&](int) { return c.gemUnlocked; };
        rules.unlocked = rules.unlockedByMainMap;
        rules.ownsJuicer = [&] { return c.juicer; };
        EXPECT_EQ(c.groups, rules.buildGroups(ids));
        if (c.owned.empty()) {
            EXPECT_EQ(4001, rules.offeredWare({4001, 4002, 4003}));
        }
    }
    PKMarketRules rules;
    rules.ware = [&](int id) { return &table.at(id); };
    // An owned level beyond the group's three wares, to try the upper bound.
    rules.ownedLevel = [](int) { return 7; };
    EXPECT_EQ(4003, rules.offeredWare({4001, 4002, 4003})); // never past the group's end
}

TEST(MarketRulesTest, FocusAndChangeOffsets)
{
    struct Case {
        int focusIndex;
        bool hasFocus;
        float content;
        float lastOffset;
        float x;
        float kept;
    };
    // With rows 200 wide the offset is -(focus - 1) * 200, held between 0 and view minus content.
    // Focus 4 gives -600. Focus 9 would give -1600, but 1020 - 2000 = -980 is the limit. Without a
    // focus the last offset, -420, is used again.
    const Case cases[] = {
        {0, true, 2000, -300, 0, 0},                                        // first row: nothing to its left
        {1, true, 2000, -300, 0, 0},        {4, true, 2000, 0, -600, -600}, // one row left of the focus stays visible
        {9, true, 2000, 0, -980, -980},                                     // never past the end (view 1020)
        {12, true, 2000, 0, -980, -980},                                    // a focus no group has: the end
        {3, false, 2000, -420, -420, -420}, // without a focus: where the last market was left
    };
    for (const Case& c : cases) {
        // A copy, because openingOffset also writes the new offset back through this argument; the
        // check on kept reads it afterwards.
        float scroll = c.lastOffset;
        EXPECT_EQ(c.x, PKMarketRules::openingOffset(c.focusIndex, c.hasFocus, 200, c.content, 1020, scroll))
            << c.focusIndex;
        EXPECT_EQ(c.kept, scroll) << c.focusIndex;
    }
    // When the content shrinks to 1600 in a view of 1020, the furthest offset is 1020 - 1600 =
    // -580, so -900 is pulled in and -300 stays. Content narrower than the view, 800, leaves the
    // offset as it was.
    EXPECT_EQ(-580, PKMarketRules::offsetAfterChange(-900, 1600, 1020));
    EXPECT_EQ(-300, PKMarketRules::offsetAfterChange(-300, 1600, 1020));
    EXPECT_EQ(-300, PKMarketRules::offsetAfterChange(-300, 800, 1020));
}

TEST(UpgradeTargetTest, CurrentAndTargetOfAGroup)
{
    using D = PKCookingwareConfirmDialog;
    struct Case {
        std::vector<int> group;
        int owned;
        int highest;
        bool coinFirst;
        D::Target target;
    };
    // Wares are numbered from the family base 4010, so owning level 2 means 4012 is in use. In a
    // coin group the target is the next ware, 4013 at level 3. A group of one gem ware jumps to
    // the family's highest level, 5, whatever is owned. Owning nothing gives 0 as the current
    // ware.
    const Case cases[] = {
        {{4011, 4012, 4013}, 0, 3, true, {0, 4011, 1}},
        {{4011, 4012, 4013}, 2, 3, true, {4012, 4013, 3}},
        {{4015}, 2, 5, false, {4012, 4015, 5}}, // a gem single: the family's top
        {{4015}, 0, 5, false, {0, 4015, 5}},
    };
    for (const Case& c : cases) {
        D::Target t = D::targetOf(c.group, 4010, c.owned, c.highest, c.coinFirst);
        EXPECT_EQ(c.target.currentWare, t.currentWare);
        EXPECT_EQ(c.target.targetWare, t.targetWare);
        EXPECT_EQ(c.target.targetLevel, t.targetLevel);
    }
    // The bracket holds the plain difference in percentage points against the ware in use: 120
    // against 100 is +20%, 120 against 130 is -10%. With no ware to compare, or an equal one, the
    // bracket is left out.
    int same = 120;
    int slower = 100;
    EXPECT_EQ("120%", D::speedText(120, nullptr));
    EXPECT_EQ("120%", D::speedText(120, &same));
    EXPECT_EQ("120% (+20%)", D::speedText(120, &slower));
    int faster = 130;
    EXPECT_EQ("120% (-10%)", D::speedText(120, &faster));
}

TEST_F(StoreDialogsTest, UpgradeSpendsAtThePressAndStoresTheLevelOnceEvenWhenClosedMidFlight)
{
    const std::vector<int> oven = {4011, 4012, 4013};
    std::vector<std::pair<bool, int>> results;
    // Opens a fresh upgrade dialog for the oven. It is kept, since the test asks for its parent
    // after it closed itself. What the market would be told is collected in results.
    auto open = [&] {
        PKCookingwareConfirmDialog* dialog = keep(PKCookingwareConfirmDialog::create(oven, &m_screen));
        dialog->setCallback(scene, [&](bool bought, int page) { results.push_back({bought, page}); });
        scene->addChild(dialog);
        settle();
        return dialog;
    };
    // Short of coins: nothing spent, the market hears of the coin page.
    wallet_test::setCoin(data(), 1000);
    PKCookingwareConfirmDialog* dialog = open();
    CCNode* buttons = dialog->getContentNode()->getChildByTag(PKCookingwareConfirmDialog::kTagButtons);
    screenshot("build/screens/store_upgrade.png");
    click(buttons, PKCookingwareConfirmDialog::kTagBuy);
    // The first oven level costs 1500, as the later drop from 2000 to 500 shows, so 1000 is not
    // enough. The callback reports false with the coin page, and the dialog stays open for the
    // next press.
    EXPECT_EQ(1000, data()->getCoin());
    EXPECT_EQ((std::vector<std::pair<bool, int>> {{false, 2}}), results);
    EXPECT_TRUE(m_screen.flights.empty());

    // Paid at the press; the back key closes the dialog while the coin flies.
    wallet_test::setCoin(data(), 2000);
    click(buttons, PKCookingwareConfirmDialog::kTagBuy);
    click(buttons, PKCookingwareConfirmDialog::kTagBuy); // the button is spent
    EXPECT_EQ(500, data()->getCoin());
    // Paid for but not stored yet: the level waits for the coin to land or for the dialog to
    // close, whichever comes first.
    EXPECT_EQ(0, data()->getCookingwareLevel("Oven"));
    ASSERT_EQ(1u, m_screen.flights.size());
    // Closing during the flight has to deliver the level itself. Otherwise the player would have
    // paid 1500 coins for nothing.
    PKKeyHandler::getInstance()->keyBackClicked();
    settle();
    EXPECT_EQ(nullptr, dialog->getParent());
    EXPECT_EQ(1, data()->getCookingwareLevel("Oven"));
    m_screen.land(); // the late landing changes nothing
    EXPECT_EQ(1, data()->getCookingwareLevel("Oven"));
    EXPECT_EQ(500, data()->getCoin());

    // The next level, for exactly its price: lands normally and closes itself.
    wallet_test::setCoin(data(), 3000);
    // With level 1 stored, the same group now offers level 2. Its price uses up the 3000 coins, so
    // this also covers having exactly enough.
    dialog = open();
    EXPECT_EQ(2, dialog->getTarget().targetLevel);
    click(dialog->getContentNode()->getChildByTag(PKCookingwareConfirmDialog::kTagButtons),
          PKCookingwareConfirmDialog::kTagBuy);
    m_screen.land();
    settle();
    EXPECT_EQ(2, data()->getCookingwareLevel("Oven"));
    EXPECT_EQ(0, data()->getCoin());
    EXPECT_EQ(nullptr, dialog->getParent());
    EXPECT_EQ(std::make_pair(true, 2), results.back());
}

TEST_F(StoreDialogsTest, MarketShowsTheWareInUseRatherThanALockedUpgrade)
{
    using Cell = PKCookingwareItemTableCell;
    const std::map<int, int>& unlocks = loadCampaignUnlocks();
    // Both levels must be in the campaign data before at() is used in the case list, because at()
    // throws on a missing key.
    ASSERT_TRUE(unlocks.count(4002) && unlocks.count(4003));
    // Pan level, the level the player has reached, the ware the card offers, and whether the card
    // should show the player's own ware instead. Reaching one level less than the unlock level
    // keeps the next pan just out of reach.
    struct Case {
        int panLevel;
        int openLevel;
        int offered;
        bool inUse;
    };
    // The pan in use with its next level still locked, the pan just upgraded, and a family the
    // player does not own yet (the holding plate) with its first level locked.
    for (const Case& c : {Case {1, unlocks.at(4002) - 1, 4002, true}, Case {2, unlocks.at(4003) - 1, 4003, true},
                          Case {1, 1, 4111, false}}) {
        SCOPED_TRACE(c.offered);
        data()->setCookingwareLevel("Frying pan", c.panLevel);
        data()->setOpenLevel(c.openLevel);
        Cell* cell = Cell::create(c.offered);
        ASSERT_NE(nullptr, cell);
        EXPECT_EQ(c.inUse, cell->isInUse());
        CCNode* container = cell->getContainer();
        EXPECT_EQ(!c.inUse, container->getChildByTag(Cell::kTagLock) != nullptr)
            << "a lock only on what is not the player's";
        auto* text = dynamic_cast<CCLabelTTF*>(container->getChildByTag(Cell::kTagLockText));
        ASSERT_NE(nullptr, text);
        // The ware's level is read from the last digit of its id: 4002 % 10 is 2. The card names
        // that level together with the campaign level that unlocks it.
        if (c.inUse) {
            // The next level and the level it comes with.
            EXPECT_EQ(getLocalizedStringWithNumbers("cwUp_upgradeAt", {c.offered % 10, unlocks.at(c.offered)}),
                      text->getString());
            // The level the player has: its stars.
            CCSpriteFrame* lit = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("star_light.png");
            // The star tags run from kTagLevelStars + 1 to + 3. A star that is missing simply adds
            // nothing, so the sum still has to match the pan's level.
            int litStars = 0;
            for (int i = 0; i < 3; ++i)
                if (auto* star = dynamic_cast<CCSprite*>(container->getChildByTag(Cell::kTagLevelStars + 1 + i)))
                    litStars += star->isFrameDisplayed(lit);
            EXPECT_EQ(c.panLevel, litStars);
        } else {
            EXPECT_STREQ(getLocalizedString("cwUp_lock"), text->getString());
        }
    }
}

// Every card of the market is named alike, the player's own ware and one for sale ("Frying pan"
// beside "Cutting board", never a bare name beside "Cutting board Lv.1"): the level each shows
// is the one its stars light.
TEST_F(StoreDialogsTest, EveryMarketCardIsNamedAlikeAndItsStarsShowItsLevel)
{
    const std::map<int, int>& unlocks = loadCampaignUnlocks();
    ASSERT_TRUE(unlocks.count(4002));
    CCSpriteFrame* lit = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("star_light.png");
    ASSERT_NE(nullptr, lit);
    struct Case {
        int wareLevel;
        int openLevel;
    };
    // Totals over both cases, checked at the end. They show that the loop really met cards with
    // several stars and cards of wares in use.
    int levelled = 0, inUse = 0;
    // The pan in use with its next level still locked; later, levels 2 in use or for sale.
    for (const Case& c : {Case {1, unlocks.at(4002) - 1}, Case {2, 30}}) {
        data()->setCookingwareLevel("Frying pan", c.wareLevel);
        data()->setCookingwareLevel("Cutting board", c.wareLevel);
        data()->setOpenLevel(c.openLevel);
        PKMarketDialog* market = PKMarketDialog::create(&m_screen, 0, false);
        ASSERT_NE(nullptr, market);
        for (const std::vector<int>& group : market->getGroups()) {
            // Uses the rules as they stand with the levels just set, so the card is built for the
            // ware the market would offer.
            const int offered = PKMarketRules::fromGame().offeredWare(group);
            auto* card = PKCookingwareItemTableCell::create(offered);
            ASSERT_NE(nullptr, card);
            // A card in use shows the ware the player has, one id below the offered one: with 4002
            // offered, the name and stars belong to 4001.
            const PKCookingWareRecord* shown
                = PKCookingWareManager::getInstance()->getCookingWareById(card->isInUse() ? offered - 1 : offered);
            ASSERT_NE(nullptr, shown) << offered;
            auto* name
                = dynamic_cast<CCLabelTTF*>(card->getContainer()->getChildByTag(PKCookingwareItemTableCell::kTagName));
            ASSERT_NE(nullptr, name) << offered;
            EXPECT_EQ(shown->name, name->getString()) << offered << (card->isInUse() ? " (in use)" : " (for sale)");
            int stars = 0, litStars = 0;
            // Counts stars until the first tag without a sprite, so it works for wares with any
            // number of levels.
            while (auto* star = dynamic_cast<CCSprite*>(
                       card->getContainer()->getChildByTag(PKCookingwareItemTableCell::kTagLevelStars + 1 + stars))) {
                ++stars;
                litStars += star->isFrameDisplayed(lit);
            }
            // A ware with fewer than two stars has no levels to tell apart, so its stars are not
            // compared.
            if (stars < 2) continue;
            ++levelled;
            inUse += card->isInUse();
            EXPECT_EQ(shown->level, litStars) << offered << (card->isInUse() ? " (in use)" : " (for sale)");
        }
    }
    // Without these two lower limits the test would pass even if the market were empty or held no
    // card of the player's own.
    EXPECT_GT(levelled, 4);
    EXPECT_GT(inUse, 0) << "a card of the player's own ware was looked at";
}

// The cutting board bought at level 4, as a player met it: the offer names the board and its
// level, both plates say what their number is (each with its icon), the money goes, a pop-up
// names what was bought, and the card then shows the board the player has and when its next
// level comes.
TEST_F(StoreDialogsTest, BuyingAWareNamesItAndTheCardShowsTheNextLevel)
{
    const std::map<int, int>& unlocks = loadCampaignUnlocks();
    ASSERT_TRUE(unlocks.count(4022));
    data()->setOpenLevel(4);
    wallet_test::setCoin(data(), 1000);
    const PKCookingWareRecord* board = PKCookingWareManager::getInstance()->getCookingWareById(4021);
    ASSERT_NE(nullptr, board);

    PKMarketDialog* market = keep(PKMarketDialog::create(&m_screen, 0, false));
    scene->addChild(market, 30);
    settle();
    int row = -1;
    // The group is found by its first ware, because its position depends on which other wares are
    // on offer.
    for (size_t i = 0; i < market->getGroups().size(); ++i)
        if (market->getGroups()[i].front() == 4021) row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    // A table view only holds cells that are on screen. Scrolling the row to the left edge makes
    // sure that cellAtIndex below has a cell to return.
    market->getTable()->setContentOffset(ccp(-PKMarketDialog::kCellWidth * row, 0), false);
    market->tableCellTouched(market->getTable(), market->getTable()->cellAtIndex(row));
    PKCookingwareConfirmDialog* offer = nullptr;
    // The offer is looked for among the market's own children, which is where touching a row puts
    // it.
    for (CCObject* child : *market->getChildren())
        if (auto* found = dynamic_cast<PKCookingwareConfirmDialog*>(child)) offer = found;
    ASSERT_NE(nullptr, offer);
    settle();
    screenshot("build/screens/store_upgrade_board.png");
    CCNode* content = offer->getContentNode();
    const std::string boardLv1 = getLocalizedStringWithValues("cwUp_cwNameLvl", {board->name, "1"});
    // Gives an empty string for a missing node or one that is not a label. The comparison then
    // fails with a readable message instead of crashing on null.
    auto text = [](CCNode* node) {
        auto* label = dynamic_cast<CCLabelTTF*>(node);
        return label ? std::string(label->getString()) : std::string();
    };
    EXPECT_EQ(boardLv1, text(content->getChildByTag(PKCookingwareConfirmDialog::kTagTitle)));
    EXPECT_EQ(getLocalizedString("cwUp_cookTime"),
              text(content->getChildByTag(PKCookingwareConfirmDialog::kTagCookCaption)));
    EXPECT_EQ(getLocalizedString("cwUp_burnTime"),
              text(content->getChildByTag(PKCookingwareConfirmDialog::kTagBurnCaption)));
    EXPECT_EQ("100%", text(content->getChildByTag(PKCookingwareConfirmDialog::kTagCookSpeed)));
    EXPECT_NE(nullptr, content->getChildByTag(PKCookingwareConfirmDialog::kTagCookIcon));
    EXPECT_NE(nullptr, content->getChildByTag(PKCookingwareConfirmDialog::kTagBurnIcon)) << "an icon on each plate";

    click(content->getChildByTag(PKCookingwareConfirmDialog::kTagButtons), PKCookingwareConfirmDialog::kTagBuy);
    EXPECT_EQ(1000 - board->coin, data()->getCoin());
    // The coins were already taken at the press; the level is stored when the icon lands, so the
    // flight has to end before it is checked.
    m_screen.land();
    settle();
    EXPECT_EQ(1, data()->getCookingwareLevel("Cutting board"));
    // The pop-up hangs on the scene, not on the market, and is found there by the market's tag.
    auto* bought = dynamic_cast<PKUnlockItemDialog*>(scene->getChildByTag(PKMarketDialog::kTagConfirmation));
    ASSERT_NE(nullptr, bought) << "the purchase is named";
    EXPECT_EQ(boardLv1, bought->getItemName());
    auto* line = dynamic_cast<CCLabelTTF*>(bought->getContentNode()->getChildByTag(PKUnlockItemDialog::kTagLine));
    ASSERT_NE(nullptr, line);
    EXPECT_STREQ(getLocalizedString("cwUp_bought"), line->getString());
    screenshot("build/screens/store_upgrade_board_bought.png");
    bought->onMaskTapped(nullptr);

    // Fetched anew after the purchase, as the card from before may have been replaced or refilled.
    auto* card = dynamic_cast<PKCookingwareItemTableCell*>(market->getTable()->cellAtIndex(row));
    ASSERT_NE(nullptr, card);
    EXPECT_TRUE(card->isInUse());
    EXPECT_EQ(board->name, text(card->getContainer()->getChildByTag(PKCookingwareItemTableCell::kTagName)));
    EXPECT_EQ(getLocalizedStringWithNumbers("cwUp_upgradeAt", {2, unlocks.at(4022)}),
              text(card->getContainer()->getChildByTag(PKCookingwareItemTableCell::kTagLockText)))
        << "the next level and when it comes";
    // The board's three levels as stars, the one the player has lit.
    CCSpriteFrame* lit = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("star_light.png");
    // Keeps each star's state in order, so a wrong star lit is noticed as well as a wrong number
    // of them.
    std::vector<bool> stars;
    for (int i = 0; i < 3; ++i) {
        auto* star = dynamic_cast<CCSprite*>(
            card->getContainer()->getChildByTag(PKCookingwareItemTableCell::kTagLevelStars + 1 + i));
        ASSERT_NE(nullptr, star) << i;
        stars.push_back(star->isFrameDisplayed(lit));
    }
    EXPECT_EQ((std::vector<bool> {true, false, false}), stars);
    screenshot("build/screens/store_market_board_bought.png");
}

TEST_F(StoreDialogsTest, MarketDropsAFinishedGroupAndAsksForTheShopWhenShort)
{
    data()->setCookingwareLevel("Oven", 2);
    PKMarketDialog* market = PKMarketDialog::create(&m_screen, 4013, false);
    ASSERT_NE(nullptr, market);
    scene->addChild(market, 30);
    settle();
    screenshot("build/screens/store_market.png");
    // A reference to the market's own list, not a copy. ovenAt() and the size checks therefore see
    // the list as it is after the purchase.
    const auto& groups = market->getGroups();
    auto ovenAt = [&] {
        for (size_t i = 0; i < groups.size(); ++i) {
            if (groups[i].front() == 4011) return static_cast<int>(i);
        }
        return -1;
    };
    int oven = ovenAt();
    ASSERT_GE(oven, 0);
    EXPECT_EQ(oven, market->getFocusIndex());
    EXPECT_EQ(groups.size(), market->numberOfCellsInTableView(market->getTable()));

    // Short of money: the market says why and opens the shop only on "Yes".
    market->onWareBought(false, 2);
    // The page is not opened yet. It waits for the player's answer to the question checked next.
    EXPECT_TRUE(m_screen.shopPages.empty());
    EXPECT_EQ(getLocalizedString("shop_needCoins"), shopPromptMessage(market));
    ASSERT_TRUE(answerShopPrompt(market, false));
    settle();
    EXPECT_TRUE(m_screen.shopPages.empty()) << "No opens nothing";
    market->onWareBought(false, 1);
    EXPECT_EQ(getLocalizedString("shop_needGems"), shopPromptMessage(market));
    ASSERT_TRUE(answerShopPrompt(market, true));
    EXPECT_EQ(std::vector<int> {1}, m_screen.shopPages);
    settle();

    // onWareBought is told only the outcome and a page, not the ware. The test therefore touches
    // the oven's row and stores level 3 itself before reporting the purchase. With the third oven
    // owned, that group has nothing left to offer.
    market->tableCellTouched(market->getTable(), market->getTable()->cellAtIndex(oven));
    data()->setCookingwareLevel("Oven", 3);
    market->onWareBought(true, 2);
    EXPECT_EQ(-1, ovenAt());
    EXPECT_EQ(groups.size(), market->numberOfCellsInTableView(market->getTable()));
    // Counts over the whole test: the successful purchase refreshes the money once and the two
    // refusals do not.
    EXPECT_EQ(1, m_screen.moneyRefreshes);
}

// Sent from the map for a ware a level needs, the market's guide mask leaves only that offer
// open; the upgrade dialog it leads to leaves only its buy button open.
TEST_F(StoreDialogsTest, MarketFromTheMapGuidesToTheFocusedOfferAndItsBuyButton)
{
    // tap() counts y from the top and world points from the bottom, so y is turned over in a
    // window 720 high: 60 becomes 660.
    auto tapWorld = [&](const CCPoint& p) {
        tap(p.x, 720.f - p.y);
        runFrames(2);
    };
    PKMarketDialog* plain = PKMarketDialog::create(&m_screen, 4011, false);
    scene->addChild(plain, 30);
    settle();
    EXPECT_EQ(nullptr, plain->getChildByTag(PKMarketDialog::kTagGuideMask)) << "only from the map";
    plain->removeFromParent();

    // Enough coins for the oven's first level, so that the guided press at the end buys it and
    // does not end in the question about the shop.
    wallet_test::setCoin(data(), 2000);
    PKMarketDialog* market = keep(PKMarketDialog::create(&m_screen, 4011, true));
    scene->addChild(market, 30);
    settle();
    auto* mask = dynamic_cast<PKCustomMask*>(market->getChildByTag(PKMarketDialog::kTagGuideMask));
    ASSERT_NE(nullptr, mask);
    auto* row = dynamic_cast<PKCookingwareItemTableCell*>(market->getTable()->cellAtIndex(market->getFocusIndex()));
    ASSERT_NE(nullptr, row);
    // The middle of the visible card is worked out the same way a guide target is, so the tap
    // point follows the card's layout and not fixed numbers.
    CCPoint card
        = PKGuideTarget::overNode(row->getContainer()->getChildByTag(PKCookingwareItemTableCell::kTagBoard)).position;
    EXPECT_TRUE(mask->isInHole(card));
    screenshot("build/screens/store_market_guide.png");

    // Outside the hole nothing happens; inside, the offer opens in guide mode.
    tapWorld(ccp(60, 60));
    EXPECT_EQ(mask, market->getChildByTag(PKMarketDialog::kTagGuideMask));
    tapWorld(card);
    EXPECT_EQ(nullptr, market->getChildByTag(PKMarketDialog::kTagGuideMask));
    PKCookingwareConfirmDialog* upgrade = nullptr;
    for (unsigned i = 0; market->getChildren() && i < market->getChildren()->count(); ++i) {
        if (auto* found = dynamic_cast<PKCookingwareConfirmDialog*>(market->getChildren()->objectAtIndex(i)))
            upgrade = found;
    }
    ASSERT_NE(nullptr, upgrade);
    EXPECT_TRUE(upgrade->isGuideMode());
    settle();
    auto* buyMask = dynamic_cast<PKCustomMask*>(upgrade->getChildByTag(PKCookingwareConfirmDialog::kTagGuideMask));
    ASSERT_NE(nullptr, buyMask);
    CCNode* buy = upgrade->getContentNode()
                      ->getChildByTag(PKCookingwareConfirmDialog::kTagButtons)
                      ->getChildByTag(PKCookingwareConfirmDialog::kTagBuy);
    ASSERT_NE(nullptr, buy);
    // The opening in the mask has to match the button's touch area to within one unit on position
    // and size. A smaller hole would block part of the button, and a larger one would let taps
    // through beside it.
    CCRect hole = PKGuideTarget::overNode(buy).touchRect;
    CCRect stencil = buyMask->getStencil()->boundingBox();
    EXPECT_NEAR(hole.getMinX(), stencil.getMinX(), 1.f);
    EXPECT_NEAR(hole.getMaxY(), stencil.getMaxY(), 1.f);
    EXPECT_NEAR(hole.size.width, stencil.size.width, 1.f);
    EXPECT_NEAR(hole.size.height, stencil.size.height, 1.f);
    screenshot("build/screens/store_upgrade_guide.png");
    tapWorld(ccp(hole.getMidX(), hole.getMidY()));
    EXPECT_LT(data()->getCoin(), 2000) << "the guided purchase went through";
}

TEST_F(StoreDialogsTest, EnergyRefillCostsSixGemsAndSurvivesTheBackKey)
{
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    energy->useEnergy();
    energy->useEnergy();
    // Two points used from a full 5 leave 3. The later checks for 5 rely on this start.
    ASSERT_EQ(3, energy->getEnergy());

    PKAddEnergyDialog* dialog = keep(PKAddEnergyDialog::create(&m_screen));
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(nullptr, PKAddEnergyDialog::create(&m_screen));
    scene->addChild(dialog, 30);
    settle();
    screenshot("build/screens/store_add_energy.png");

    // One gem short of the price of 6. The press must leave the 5 gems alone and lead to the
    // question, whose "Yes" asks for the gem page.
    wallet_test::setCash(data(), 5);
    click(dialog->getButtonLayer(), PKAddEnergyDialog::kTagBuy);
    EXPECT_EQ(getLocalizedString("shop_needGems"), shopPromptMessage(dialog));
    ASSERT_TRUE(answerShopPrompt(dialog, true));
    EXPECT_EQ(std::vector<int> {1}, m_screen.shopPages);
    settle();
    EXPECT_EQ(5, data()->getCash());

    wallet_test::setCash(data(), 6);
    click(dialog->getButtonLayer(), PKAddEnergyDialog::kTagBuy);
    EXPECT_EQ(0, data()->getCash());
    // The gems are gone but the energy is still 3, since the refill waits for the icon. Closing
    // with the back key then has to grant it, and the late landing must not change it again.
    EXPECT_EQ(3, energy->getEnergy());
    PKKeyHandler::getInstance()->keyBackClicked();
    settle();
    EXPECT_EQ(5, energy->getEnergy());
    m_screen.land();
    EXPECT_EQ(5, energy->getEnergy());
    EXPECT_EQ(0, data()->getCash());
    runFrames(2);
    EXPECT_EQ(1, PKAddEnergyDialog::getOpenCount()); // the test still holds it
    // Taken off the list before the release by hand, so that TearDown does not release the same
    // dialog again. The open count reaches 0 only when this last hold is gone.
    m_kept.pop_back();
    dialog->release();
    EXPECT_EQ(0, PKAddEnergyDialog::getOpenCount());

    // Opened with full energy: the button reads OK and closes without spending.
    wallet_test::setCash(data(), 10);
    dialog = keep(PKAddEnergyDialog::create(&m_screen));
    scene->addChild(dialog, 30);
    settle();
    EXPECT_EQ(nullptr, dialog->getContentNode()->getChildByTag(PKAddEnergyDialog::kTagHint));
    click(dialog->getButtonLayer(), PKAddEnergyDialog::kTagBuy);
    settle();
    EXPECT_EQ(10, data()->getCash());
    EXPECT_EQ(nullptr, dialog->getParent());
}

// The refill button says what its gems buy ("Refill", the gem, 6) within its face in every
// language; with the energy full there is nothing to buy or ask for: its button reads OK.
TEST_F(StoreDialogsTest, EnergyRefillButtonSaysWhatItBuys)
{
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    for (const char* device : {"en", "de", "fr", "th", "ja", "pt"}) {
        SCOPED_TRACE(device);
        // The language is set first and the caches are dropped after it. In the other order a text
        // could be read and kept in the old language.
        setDeviceLanguages({device});
        resetGameUtilsCachesForTesting();
        purgeLocalizedStrings();
        // Refilling and then using one point starts each language from one below full, the least
        // that makes the button offer a refill.
        energy->refillEnergy("test");
        energy->useEnergy();
        PKAddEnergyDialog* dialog = PKAddEnergyDialog::create(&m_screen);
        ASSERT_NE(nullptr, dialog);
        scene->addChild(dialog, 30);
        auto* buy = dynamic_cast<PKButtonImage*>(dialog->getButtonLayer()->getChildByTag(PKAddEnergyDialog::kTagBuy));
        ASSERT_NE(nullptr, buy);
        pricefacecheck::expectFace(
            buy, PKAddEnergyDialog::kTagBuyFace,
            {getLocalizedString("energy_refill"), getLocalizedStringWithNumber("energy_price", 6)});
        // Only one energy dialog may exist at a time, so the frame lets this one go before the
        // next language creates its own.
        dialog->removeFromParent();
        runFrames(1);
    }
    restoreDeviceLanguages();
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();

    energy->refillEnergy("test");
    PKAddEnergyDialog* full = PKAddEnergyDialog::create(&m_screen);
    ASSERT_NE(nullptr, full);
    scene->addChild(full, 30);
    auto* ok = dynamic_cast<PKButtonImage*>(full->getButtonLayer()->getChildByTag(PKAddEnergyDialog::kTagBuy));
    ASSERT_NE(nullptr, ok);
    // The caption is a child of the button's display and happens to carry the same tag number as
    // the button itself. The two are looked up in different parents, so they do not clash.
    auto* caption = dynamic_cast<CCLabelTTF*>(ok->getDisplayChildByTag(PKAddEnergyDialog::kTagBuy));
    ASSERT_NE(nullptr, caption) << "no OK on a full dialog's button";
    EXPECT_STREQ(getLocalizedString("OK"), caption->getString());
    EXPECT_EQ(nullptr, ok->getDisplayChildByTag(PKAddEnergyDialog::kTagBuyFace));
    EXPECT_EQ(nullptr, full->getButtonLayer()->getChildByTag(PKAddEnergyDialog::kTagAskFriends));
}

TEST_F(StoreDialogsTest, EnergyDialogSaysNotEnoughOnlyWithoutEnergy)
{
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    // The counts go downwards because the loop only uses energy up. Zero comes last, so the refill
    // made in that round cannot disturb another.
    for (int left : {5, 1, 0}) {
        SCOPED_TRACE(left);
        while (energy->getEnergy() > left) energy->useEnergy();
        ASSERT_EQ(left, energy->getEnergy());
        PKAddEnergyDialog* dialog = PKAddEnergyDialog::create(&m_screen);
        ASSERT_NE(nullptr, dialog);
        scene->addChild(dialog, 30);
        settle();
        EXPECT_EQ(getLocalizedString(left == 0 ? "energy_no_enough" : "energy_name"), dialog->getTitle());
        // "Next energy in ..." / "Your energy is full!" stand on the paper in a colour that reads.
        CCLabelTTF* recover = dialog->getRecoverLabel();
        ASSERT_NE(nullptr, recover);
        EXPECT_GE(textcontrast::onPaper(recover->getColor()), 4.5);
        // The energy changes while the dialog is open. The title has to go back to the plain name
        // without the dialog being opened again.
        if (left == 0) {
            energy->refillEnergy("test");
            EXPECT_EQ(getLocalizedString("energy_name"), dialog->getTitle()) << "the title follows the energy";
        }
        dialog->removeFromParent();
        runFrames(2);
    }
}

TEST_F(StoreDialogsTest, AskingFriendsForEnergyLoggedOutAsksForTheLoginFirst)
{
    auto shellOwner = std::make_unique<kitchen::ScriptedShell>();
    // A plain pointer for looking into the shell after its ownership has moved. It is good until
    // the shared shell is replaced at the end of the test.
    kitchen::ScriptedShell* shell = shellOwner.get();
    kitchen::Shell::setShared(std::move(shellOwner));
    // With full energy the dialog has no button for asking friends, so one point has to be used
    // first.
    PKEnergyManager::getInstance()->useEnergy();
    PKAddEnergyDialog* dialog = keep(PKAddEnergyDialog::create(&m_screen));
    ASSERT_NE(nullptr, dialog);
    scene->addChild(dialog, 30);
    settle();
    click(dialog->getButtonLayer(), PKAddEnergyDialog::kTagAskFriends);
    ASSERT_EQ(1, shell->openAlertCount());
    EXPECT_EQ(std::string(getLocalizedString("network_loginFB")), shell->openAlerts().back().request.title);
    shell->pressButton(0);
    settle();
    EXPECT_EQ(0, shell->openAlertCount());
    kitchen::Shell::setShared(nullptr);
}

TEST_F(StoreDialogsTest, EnergyQuestionSpendsOnePointAndAnswersOnce)
{
    PKEnergyManager* energy = PKEnergyManager::getInstance();
    // Counts how often the question reports "Yes". It is a local object, and the dialogs call it
    // back through the target and selector in their info.
    struct Answer : CCObject {
        int yes = 0;
        void onYes() { ++yes; }
    } answer;
    // Puts up a question of the given kind with the same text and callback, and keeps it so that
    // its parent can be read after it closes.
    auto ask = [&](int kind) {
        auto* info = new PKConfirmInfo {"Replay?", 1, kind, &answer, callfunc_selector(Answer::onYes)};
        PKConfirmDialog* dialog = keep(PKConfirmDialog::create(&m_screen, info));
        scene->addChild(dialog, 100);
        settle();
        return dialog;
    };
    PKConfirmDialog* plain = ask(PKConfirmDialog::kKindPlain);
    PKKeyHandler::getInstance()->keyBackClicked(); // the back key does not answer
    settle();
    ASSERT_EQ(scene, plain->getParent());
    CCNode* layer = nullptr;
    // The button layer is found by its type among the content's children, and its buttons by tag.
    for (CCObject* child : plain->getContentNode()->getChildren()->data()) {
        if (auto* buttons = dynamic_cast<PKButtonLayer*>(child)) layer = buttons;
    }
    click(layer, PKConfirmDialog::kTagNo);
    settle();
    EXPECT_EQ(0, answer.yes);

    PKConfirmDialog* replay = ask(PKConfirmDialog::kKindEnergy);
    screenshot("build/screens/store_confirm_energy.png");
    for (CCObject* child : replay->getContentNode()->getChildren()->data()) {
        if (auto* buttons = dynamic_cast<PKButtonLayer*>(child)) layer = buttons;
    }
    click(layer, PKConfirmDialog::kTagYes);
    // The second press must do nothing: energy falls from 5 to 4, not 3, and one icon is under
    // way.
    click(layer, PKConfirmDialog::kTagYes);
    EXPECT_EQ(4, energy->getEnergy());
    // The answer is held back until the icon lands. The caller is told once, after the landing.
    EXPECT_EQ(0, answer.yes);
    ASSERT_EQ(1u, m_screen.flights.size());
    EXPECT_EQ(3, m_screen.flights[0].kind);
    m_screen.land();
    EXPECT_EQ(1, answer.yes);
    settle();
    EXPECT_EQ(nullptr, replay->getParent());
}

TEST_F(StoreDialogsTest, PacksOfBoostersAndPremiumMaterials)
{
    const PKPropInfo* neverBurn = PKStoreManager::getInstance()->getPropByName("item_neverBurn");
    const PKPropInfo* egg = PKStoreManager::getInstance()->getPropById(2001);
    ASSERT_NE(nullptr, neverBurn);
    ASSERT_NE(nullptr, egg);
    // Taken before the purchase, so the check compares against what was there and does not assume
    // an empty stock.
    int boosters = PKItemsManager::getInstance()->getItemCount(neverBurn->id);

    PKPropDialog* booster = keep(PKPropDialog::create(&m_screen, neverBurn));
    scene->addChild(booster, 10);
    settle();
    screenshot("build/screens/store_booster.png");
    CCNode* buttons = booster->getContentNode()->getChildByTag(PKSingleGoodDialog::kTagButtons);
    // One gem too few, then exactly enough further down, so both sides of the price limit are
    // covered.
    wallet_test::setCash(data(), neverBurn->gemPrice - 1);
    click(buttons, PKSingleGoodDialog::kTagGemButton);
    EXPECT_EQ(getLocalizedString("shop_needGems"), shopPromptMessage(booster));
    ASSERT_TRUE(answerShopPrompt(booster, true));
    EXPECT_EQ(std::vector<int> {1}, m_screen.shopPages);
    settle();
    wallet_test::setCash(data(), neverBurn->gemPrice);
    click(buttons, PKSingleGoodDialog::kTagGemButton);
    EXPECT_EQ(0, data()->getCash());
    // Boosters are added at the press. This is checked before the icon lands, unlike the oven's
    // level, which waits for it.
    EXPECT_EQ(boosters + neverBurn->count, PKItemsManager::getInstance()->getItemCount(neverBurn->id));
    m_screen.land();
    settle();
    EXPECT_EQ(nullptr, booster->getParent());

    PKOrganicMaterialDialog* material = PKOrganicMaterialDialog::create(&m_screen, egg, true);
    scene->addChild(material, 4);
    settle();
    screenshot("build/screens/store_premium_material.png");
    buttons = material->getContentNode()->getChildByTag(PKSingleGoodDialog::kTagButtons);
    ASSERT_NE(nullptr, buttons->getChildByTag(PKSingleGoodDialog::kTagCoinButton));
    // The egg costs 500 coins and 499 must change neither the balance nor the stock.
    wallet_test::setCoin(data(), 499);
    click(buttons, PKSingleGoodDialog::kTagCoinButton);
    EXPECT_EQ(499, data()->getCoin()) << "one coin short: nothing is spent";
    EXPECT_EQ(0, data()->getOrganicCount("Egg"));
    ASSERT_TRUE(answerShopPrompt(material, false));
    settle();
    wallet_test::setCoin(data(), 500);
    click(buttons, PKSingleGoodDialog::kTagCoinButton);
    EXPECT_EQ(0, data()->getCoin());
    EXPECT_EQ(1, data()->getOrganicCount("Egg"));
    m_screen.land();
    settle();

    // The last argument decides whether coins are accepted; with false the coin button is not
    // there at all.
    PKOrganicMaterialDialog* gemsOnly = keep(PKOrganicMaterialDialog::create(&m_screen, egg, false));
    buttons = gemsOnly->getContentNode()->getChildByTag(PKSingleGoodDialog::kTagButtons);
    EXPECT_EQ(nullptr, buttons->getChildByTag(PKSingleGoodDialog::kTagCoinButton));
    wallet_test::setCash(data(), 9);
    click(buttons, PKSingleGoodDialog::kTagGemButton);
    // One egg was bought with coins before, and the gem purchase brings three more.
    EXPECT_EQ(4, data()->getOrganicCount("Egg"));
}

// A pack bought from the shop in three languages: the desktop store's question, the shop's
// prices and the struck-out old price are written the way the player's language writes the
// store's currency, and the outcome names what was bought.
TEST_F(StoreDialogsTest, ADesktopPurchaseFromTheShopCreditsTheGemsOnce)
{
    struct Case {
        const char* language;
        const char* price;
        const char* oldPrice;
    };
    // The German prices hold a no-break space before the sign. An ordinary space there would make
    // these byte for byte comparisons fail.
    const Case cases[]
        = {{"en", "$4.99", "$5.99"}, {"de-DE", "4,99\u00a0$", "5,99\u00a0$"}, {"zh-Hans", "US$4.99", "US$5.99"}};
    // Carried over the languages because the wallet is not emptied between rounds: 55, then 110,
    // then 165 gems.
    int gems = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The shell answers the alerts and names the device's language.
        auto shellOwner = std::make_unique<kitchen::ScriptedShell>();
        // The language is set before the shell is shared and the caches are dropped, so the first
        // text read afterwards is already in it.
        shellOwner->languages = {c.language};
        kitchen::ScriptedShell* shell = shellOwner.get();
        kitchen::Shell::setShared(std::move(shellOwner));
        resetGameUtilsCachesForTesting();
        // Texts read by earlier tests came through other search paths.
        purgeLocalizedStrings();
        // The store goes in after the shell, because its question to the player appears as one of
        // the shell's alerts. It is given a function to look its texts up, so they follow the
        // language chosen above.
        kitchen::StoreService::setShared(std::make_unique<kitchen::DesktopStore>(
            loop(), tempDir() + "/DesktopStore.txt", &AppController::desktopStoreProduct,
            [](const char* key) { return std::string(getLocalizedString(key)); }, kitchen::DesktopStore::Options {}));
        PKTransactionDialog::installAsStoreView();
        CCArray* ids = CCArray::create();
        for (const auto& pack : PKStoreManager::getInstance()->getGemPacks())
            ids->addObject(CCString::create(pack->IAP_ID));
        // The products are announced before the shop is opened. With the manager ready, touching a
        // row leads straight to the store's question and not to the connecting state.
        ASSERT_TRUE(CVIAPManager::initProducts(ids));
        settle();
        ASSERT_TRUE(CVIAPManager::getInstance()->isReady());

        PKShopDialog* shop = PKShopDialog::create(&m_screen, 1);
        scene->addChild(shop, 30);
        settle();
        shop->tableCellTouched(shop->getGemTable(), shop->getGemTable()->cellAtIndex(1));
        ASSERT_EQ(1, shell->openAlertCount());
        EXPECT_NE(std::string::npos, shell->openAlerts().back().request.message.find(c.price))
            << shell->openAlerts().back().request.message;
        shell->pressButton(1);
        settle();
        // Away from the map the purchase waits in the journal; the map's arrival lets it through.
        EXPECT_EQ(gems, data()->getCash());
        // Stands for the map's arrival. The gems are compared before and after, so crediting them
        // too early would be noticed as well.
        PKNotificationObserver::getInstance()->flushNotifications();
        gems += 55;
        EXPECT_EQ(gems, data()->getCash());
        PKTransactionDialog* outcome = PKTransactionDialog::getInstance();
        EXPECT_EQ(PKTransactionDialog::kStateSucceeded, outcome->getState());
        EXPECT_EQ(expandLineBreaks(getLocalizedStringWithValues(
                      "tran_success_item", {getLocalizedStringWithNumber("store_gems_title", 55)})),
                  outcome->getMessage())
            << "the outcome names the pack";
        // Checked apart from the comparison above: if the number were dropped from the text, both
        // sides there would lose it alike and still match.
        EXPECT_NE(std::string::npos, outcome->getMessage().find("55"));
        settle();
        screenshot(("build/screens/store_desktop_purchase_" + std::string(c.language) + ".png").c_str());
        auto* price = dynamic_cast<CCLabelTTF*>(
            shop->getGemTable()->cellAtIndex(1)->getChildByTag(PKChargeItemTableCell::kTagPrice));
        ASSERT_NE(nullptr, price);
        EXPECT_EQ(std::string(c.price), price->getString());
        auto* popular = dynamic_cast<PKChargeItemTableCell*>(shop->getGemTable()->cellAtIndex(1));
        ASSERT_NE(nullptr, popular);
        EXPECT_EQ(c.oldPrice, popular->getPreviousPrice()) << "old and new price in one format";

        // Taken down from the top: first the shop and the progress dialog, then the purchase
        // manager and its view, and last the store and the shell they worked with. The next
        // language then starts with none of them in place.
        shop->removeFromParent();
        PKTransactionDialog::purge();
        CVIAPManager::purge();
        PKStoreManager::setTransactionView(nullptr);
        kitchen::StoreService::setShared(nullptr);
        kitchen::Shell::setShared(nullptr);
        settle();
    }
    // Clears the language source and then the caches, so that later tests do not read texts kept
    // from the last language here.
    cocos2d::setPreferredLanguagesProvider(nullptr);
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
}

} // namespace
