/*
 * Provides what the customer tests share: a delegate that records the calls of customers and
 * seats, and a fixture that loads the content and seats customers on a headless screen. A test
 * changes the public fields of the delegate to script its answers and reads the recorded log,
 * payments and drops. The fixture owns the orders and dishes, while seats belong to the scene.
 * Customers refer to orders and to the delegate, so the scene is emptied before the orders go.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/widgets_test_support.h"
#include "data/PKDataManager.h"
#include "data/PKFoodManager.h"
#include "data/PKMaterialManager.h"
#include "data/PKUserDBObject.h"
#include "data/catalog_test_support.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerDelegate.h"
#include "gameplay/PKCustomerFactory.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKReachableItem.h"
#include "gameplay/gameplay_test_support.h"

// The play mode as customers and seats see it: it records every call and answers with
// values the test sets.
class ScriptedCustomerDelegate : public PKCustomerDelegate {
public:
    // A copy of the numbers at the moment of paying, so they can be checked after the customer is
    // gone.
    struct Payment {
        std::string customer;
        int price = 0;
        int tip = 0;
        int organicBonus = 0;
        float patience = 0.0f;
    };

    ~ScriptedCustomerDelegate() override
    {
        // Gives back the references taken in onCustomerDropItem. Code that releases the items
        // earlier has to clear the list too, or they would be released twice here.
        for (PKReachableItem* item : drops) item->release();
    }

    PKAsyncLoadingLayer* getGameLayer() override { return nullptr; }
    void onCustomerSeated(PKCustomer* customer) override { log.push_back("seated " + key(customer)); }
    void onCustomerPaid(PKCustomer* customer) override
    {
        log.push_back("paid " + key(customer));
        payments.push_back({key(customer), customer->getPriceTotal(), customer->getTip(), customer->getOrganicBonus(),
                            customer->getPatience()});
        // Runs after the payment is recorded, so the callback may release the customer.
        if (onPaid) onPaid(customer);
    }
    void onCustomerLeft(PKCustomer* customer) override { log.push_back("left " + key(customer)); }
    void onOrderPlaced(PKCustomer* customer) override { log.push_back("order " + key(customer)); }
    void onCustomerDropItem(PKCustomer* customer, PKReachableItem* item) override
    {
        log.push_back("drop " + std::to_string(item->getKind()));
        // Keeps the item alive for the test even if nobody adds it to a scene.
        item->retain();
        drops.push_back(item);
    }
    void onCustomerLeftEffect(PKReachableItem* seat) override { log.push_back("cleaned " + seat->getSlotName()); }
    bool isHeartModeActive() override { return false; }
    int getLevelNumber() override { return levelNumber; }
    int getLevelType() override { return levelType; }
    float getWalkLineY(float) override { return walkLineY; }
    cocos2d::CCSize getOrderItemSize() override { return cocos2d::CCSize(80, 80); }
    std::vector<PKCustomer*> getAllCustomers() override { return customers; }
    bool isMakeFoodGuideRunning() override { return false; }
    std::string popRandomFriendId() override
    {
        if (friends.empty()) return "";
        std::string name = friends.front();
        // A name is removed once handed out, so two customers cannot get the same entry.
        friends.erase(friends.begin());
        return name;
    }
    PKGamingModeUIDelegate* getUIDelegate() override { return nullptr; }

    static std::string key(PKCustomer* customer) { return customer->getOrder()->customerKey; }

    int levelNumber = 5;
    int levelType = 3; // FIXED_TIME
    float walkLineY = 330.0f;
    // Plain pointers filled by seat() or by the test. They do not keep a customer alive, so clear
    // them when its seat is removed.
    std::vector<PKCustomer*> customers;
    std::vector<std::string> friends;
    std::vector<std::string> log;
    std::vector<Payment> payments;
    std::vector<PKReachableItem*> drops;
    std::function<void(PKCustomer*)> onPaid;
};

// A headless screen with the content catalogues, the play screen's sheet, the customer
// types registered, a scripted random source and records in a folder of the test's own.
class CustomerFixture : public WidgetsFixture {
protected:
    void SetUp() override
    {
        WidgetsFixture::SetUp();
        // A failed ASSERT in the base class only leaves its own SetUp, so this one has to stop by
        // itself.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(contentBuilt()) << "no built content databases (target content)";
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(tempDir() + "/Documents/");
        cocos2d::CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("GamingRes.plist");
        ASSERT_EQ(PKMaterialManager::getInstance()->loadData(contentPath("data/Material/MaterialInfo.s3db").c_str()),
                  0);
        ASSERT_EQ(PKFoodManager::getInstance()->loadData(contentPath("data/Food/FoodInfo.s3db").c_str()), 0);
        ASSERT_TRUE(PKCustomerManager::getInstance()->loadDatabase(contentPath("data/Customer/customer.s3db").c_str()));
        // Needed for every test, because purging the customer manager in TearDown drops the
        // registered types too.
        PKCustomerFactory::registerCustomerTypes();
        PKGameSound::getInstance()->loadBank("customer.bnk");
        PKGameSound::getInstance()->registerGameObject(PKCustomer::kSoundObject, "ak_object_game_customer");
        // The shared source now points into this fixture, so TearDown must take it back before the
        // fixture is destroyed.
        PKRandomSource::setShared(&random);
    }

    void TearDown() override
    {
        PKRandomSource::setShared(nullptr);
        // The seats and customers go first, while their orders, the delegate and the catalogues
        // still exist. The scene is null if SetUp failed early.
        if (scene) scene->removeAllChildrenWithCleanup(true);
        dishes.clear();
        for (PKReachableItem* item : delegate.drops) item->release();
        delegate.drops.clear();
        delegate.customers.clear();
        // One more frame while the orders are still there, before the data behind the customers is
        // taken down.
        runFrames(1);
        orders.clear();
        PKCustomerManager::purge();
        PKFoodManager::purge();
        PKMaterialManager::purge();
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        WidgetsFixture::TearDown();
    }

    // An order of the content with the numbers the test wants (a wait of 0 keeps the content's).
    PKCustomerOrder* order(const char* food, const char* customer, const char* second = nullptr, float wait = 20.0f,
                           int tips = 10, float consider = 1.0f)
    {
        // Held by unique_ptr, so the returned pointer stays valid when the vector grows.
        orders.push_back(std::make_unique<PKCustomerOrder>(food, customer, second, 0, 1.0f));
        PKCustomerOrder* o = orders.back().get();
        // With a wait of 0 the tips and consider arguments are ignored as well, and all three
        // numbers stay those of the content.
        if (wait > 0) {
            o->waitTime = wait;
            o->tips = tips;
            o->considerTime = consider;
        }
        return o;
    }

    // The customer's armature file, as the play mode queues it on its loader.
    static void loadFigure(const char* customerKey)
    {
        const PKCustomerInfo* info = nullptr;
        if (!PKCustomerManager::getInstance()->getCustomerInfoByKey(customerKey, info)) return;
        cocos2d::extension::CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
            info->resourcePath.c_str());
    }

    // A seat at a place of the screen with its customer seated (the scheduler does not run
    // the customer: tests step it with step()).
    PKCustomerSeat* seat(PKCustomerOrder* o, int number = 1, bool secret = false, bool mucky = false)
    {
        // The figure needs its armature data, so this comes before the customer is seated.
        loadFigure(o->customerKey.c_str());
        std::string name = "cs" + std::to_string(number);
        PKCustomerSeat* s = PKCustomerSeat::create(name.c_str(), &delegate);
        s->setPosition(ccp(160.0f + 300.0f * (number - 1), 60.0f));
        scene->addChild(s);
        // A failed seating still returns the seat, now without a customer, so a caller should
        // check getCustomer() before using it.
        if (!s->seatCustomer(o, secret, mucky)) return s;
        s->getCustomer()->unscheduleUpdate();
        delegate.customers.push_back(s->getCustomer());
        return s;
    }

    // Steps the customer by seconds in frames of at most 1/60 s.
    static void step(PKCustomer* customer, float seconds)
    {
        // The limit ends the loop when subtracting frames leaves a tiny rest. Small frames matter
        // because patience, faces and penalties are worked out on each update: 0.2 seconds become
        // about 12 of them.
        while (seconds > 1e-6f) {
            float dt = std::min(seconds, 1.0f / 60.0f);
            customer->update(dt);
            seconds -= dt;
        }
    }

    // Past the consider time: the order shows and patience starts falling.
    static void startWaiting(PKCustomer* customer)
    {
        // The order shows only when the consider time is exceeded, hence the extra millisecond.
        // The assertion below leaves just this helper, and the calling test goes on.
        customer->update(customer->getConsiderTime() + 0.001f);
        ASSERT_TRUE(customer->isWaiting());
    }

    // A dish the chef carries (owned by the test).
    PKFood* dish(const char* key)
    {
        // The food is reference counted, so the deleter releases it instead of deleting it. The
        // pointer is valid until the list is cleared in TearDown.
        dishes.emplace_back(new PKFood(std::string(key)), [](PKFood* f) { f->release(); });
        return dishes.back().get();
    }
    PKFood* dish(int foodId)
    {
        dishes.emplace_back(new PKFood(foodId), [](PKFood* f) { f->release(); });
        return dishes.back().get();
    }

    ScriptedCustomerDelegate delegate;
    ScriptedRandom random;
    std::vector<std::unique_ptr<PKCustomerOrder>> orders;
    std::vector<std::unique_ptr<PKFood, void (*)(PKFood*)>> dishes;
};
