/*
 * Runs a real gaming mode with its HUD, random numbers and screen replaced by scripted ones. A
 * test makes a level with makeLevel, hands it to play, which builds and starts the mode, and may
 * put customers on chosen seats with seatCustomer; the results are read back from the HUD's text
 * log and the screen. Set-up installs process-wide hooks and databases, so tear-down has to unhook
 * and purge them before the next test.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKNodeLayout.h"
#include "core/PKQuadArea.h"
#include "data/PKDataManager.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapDesignDatabase.h"
#include "data/PKUserDBObject.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerFactory.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingModeServices.h"
#include "gameplay/PKGamingModeUIDelegate.h"
#include "gameplay/gameplay_test_support.h"
#include "kitchen_test_support.h"
#include "scripted_play_screen.h"

// The HUD as the play mode drives it: every call logged as text.
class ScriptedHud : public PKGameHud {
public:
    static ScriptedHud* create()
    {
        auto* hud = new ScriptedHud();
        hud->init();
        hud->autorelease();
        return hud;
    }
    void setStarScores(int a, int b, int c) override { log("stars", a, b, c); }
    void setScore(int score) override { log("score", score); }
    void slideIn() override { calls.push_back("slideIn"); }
    void slideOut() override { calls.push_back("slideOut"); }
    void setExtraProgress(int current, int target, bool immediate) override
    {
        // The exclamation mark records the immediate flag, so "extra! 0 2" and "extra 1 2" differ,
        // yet callsOf("extra") finds both.
        log(immediate ? "extra!" : "extra", current, target);
    }
    void setCustomerCounter(int current, int target, bool immediate) override
    {
        log(immediate ? "counter!" : "counter", current, target);
    }
    // Adds a half before truncating, so 62.5 is logged as 63; a float given to to_string would
    // print six decimals.
    void setPEPercent(float percent) override { log("love%", static_cast<int>(percent + 0.5f)); }
    void setPEFull(bool full) override { log("loveFull", full); }
    cocos2d::CCPoint getPEBarPosition() override { return cocos2d::CCPoint(100, 680); }
    cocos2d::CCPoint getMedalPosition() override { return cocos2d::CCPoint(640, 680); }
    cocos2d::CCPoint getTopBarPointA() override { return cocos2d::CCPoint(900, 680); }
    cocos2d::CCPoint getTopBarPointB() override { return cocos2d::CCPoint(1000, 680); }
    cocos2d::CCRect getItemButtonRect(int) override { return cocos2d::CCRectZero; }
    cocos2d::CCPoint getItemButtonPosition(int) override { return cocos2d::CCPointZero; }
    void showPauseDialog() override { calls.push_back("pauseDialog"); }

    // The calls whose text starts with prefix.
    std::vector<std::string> callsOf(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    std::vector<std::string> calls;

private:
    template <typename... Values>
    void log(const char* name, Values... values)
    {
        std::string text = name;
        ((text += " " + std::to_string(values)), ...);
        calls.push_back(text);
    }
};

// A headless kitchen with the customer catalogue, the customer types, a scripted HUD, a
// scripted random source, records in the test's own folder and a scripted play screen.
class PlayModeTest : public KitchenTest {
protected:
    void SetUp() override
    {
        KitchenTest::SetUp();
        // A fatal assertion in the base set-up leaves only that function, so its outcome is
        // checked here before the stage is used.
        if (HasFatalFailure()) return;
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(tempDir() + "/Documents/");
        ASSERT_TRUE(PKCustomerManager::getInstance()->loadDatabase(contentPath("data/Customer/customer.s3db").c_str()));
        PKCustomerFactory::registerCustomerTypes();
        PKRandomSource::setShared(&random);
        // Runs whenever a mode asks for its HUD, so hud and hudIcon describe the latest mode
        // built. The lambda holds this, which is why TearDown removes it.
        PKGameHud::setCreator([this](PKGamingModeUIDelegate*, int, const std::string& icon) -> PKGameHud* {
            hud = ScriptedHud::create();
            hudIcon = icon;
            return hud;
        });
        screen = std::make_unique<ScriptedPlayScreen>(stage());
        driver = ModeDriver::create();
        stage()->addChild(driver);
        driver->scheduleUpdate();
    }

    void TearDown() override
    {
        // The driver is disconnected first, then the mode is released while the screen it was
        // built with still exists; the singletons are purged after both. A failed base set-up
        // leaves driver and mode null, hence the checks.
        if (driver) driver->mode = nullptr;
        if (mode) {
            mode->release();
            mode = nullptr;
        }
        if (stage()) stage()->removeAllChildrenWithCleanup(true);
        screen.reset();
        PKGameHud::setCreator(nullptr);
        // Drops service callbacks installed by a test, which may capture its local variables by
        // reference; those are gone by now.
        PKGamingModeServices::shared() = PKGamingModeServices();
        PKRandomSource::setShared(nullptr);
        PKGamingMode::clearItemPositions();
        PKItemsManager::purge();
        PKLevelDatabase::purge();
        PKMapDesignDatabase::purge();
        PKCustomerManager::purge();
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        KitchenTest::TearDown();
    }

    // A level of the first map with the orders (food,customer,weight) and arrival times.
    static PKLevelData* makeLevel(const char* type, int total, const char* orders, const char* arrivals = "600",
                                  const char* stars = "75;110;145")
    {
        // The total is seconds, customers to seat or customers that may be lost, depending on the
        // type.
        PKLevelData* level = PKLevelData::create(3, 1, type, total);
        level->parseStarScore(stars);
        level->parseOrders(orders);
        level->maxOrder = 4;
        level->parseOrderInterval("4,7");
        level->parseFirstArrival(arrivals);
        return level;
    }

    // Builds the mode of the level and starts it playing (no goal dialog is installed).
    template <typename Mode>
    Mode* play(PKLevelData* level)
    {
        for (const PKLevelOrder& order : level->orders) loadFigure(order.customer.c_str());
        // The new mode starts with one reference, which the fixture owns; TearDown releases it
        // unless the test did so itself and cleared mode.
        auto* built = new Mode(screen.get(), level);
        mode = built;
        screen->mode = built;
        // A fatal ASSERT needs a void function, so a load error is reported here and the start
        // still goes ahead.
        EXPECT_EQ("", built->getLoadError());
        built->start();
        // Connected only after the start. A test that steps the mode by hand sets this back to
        // null, so that frames do not advance it as well.
        driver->mode = built;
        return built;
    }

    // Seats the customer of an order (owned by the test) on seat index i, past its thinking.
    PKCustomer* seatCustomer(int index, const char* food, const char* customer, const char* second = nullptr)
    {
        // Each order has its own allocation, so its address stays valid when the vector grows, and
        // it lives until the fixture is destroyed.
        orders.push_back(std::make_unique<PKCustomerOrder>(food, customer, second, 0, 1.0f));
        PKCustomerOrder* order = orders.back().get();
        loadFigure(customer);
        PKCustomerSeat* seat = mode->getSeats()[static_cast<size_t>(index)];
        EXPECT_TRUE(seat->seatCustomer(order, false, false)) << customer << " " << food;
        PKCustomer* c = seat->getCustomer();
        // Updates the customer alone, so the mode's clock stays put; the extra millisecond carries
        // it past the thinking time.
        if (c) c->update(c->getConsiderTime() + 0.001f);
        return c;
    }

    // The customer's figure, as the play screen's loader would load it.
    static void loadFigure(const char* customerKey)
    {
        const PKCustomerInfo* info = nullptr;
        if (PKCustomerManager::getInstance()->getCustomerInfoByKey(customerKey, info))
            cocos2d::extension::CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
                info->resourcePath.c_str());
    }

    ScriptedRandom random;
    std::unique_ptr<ScriptedPlayScreen> screen;
    ModeDriver* driver = nullptr;
    PKGamingMode* mode = nullptr;
    // Autoreleased and not retained here, so this pointer does not keep the HUD alive.
    ScriptedHud* hud = nullptr;
    std::string hudIcon;
    std::vector<std::unique_ptr<PKCustomerOrder>> orders;
};
