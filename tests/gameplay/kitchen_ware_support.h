#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCookingWareDelegate.h"
#include "gameplay/PKCookingWareFactory.h"
#include "gameplay/PKCookingwareWastageManager.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKMaterial.h"
#include "kitchen_test_support.h"

// A play mode as the wares see it: it records what they report.
class ScriptedWareDelegate : public PKCookingWareDelegate {
public:
    PKAsyncLoadingLayer* getGameLayer() override { return nullptr; }
    void onFoodCooked(PKCookingWare* ware, PKFood* dish) override
    {
        cooked.push_back(dish ? dish->getKeyName() : std::string("(none)"));
    }
    void onFoodBurnt(PKCookingWare* ware, PKFood* dish) override { burnt.push_back(dish ? dish->getKeyName() : ""); }
    void onWareBroken(PKCookingWare* ware, bool breaksNow) override { broken.push_back(breaksNow); }
    bool isMakeFoodGuideRunning() override { return makeFoodGuide; }
    PKCookingwareWastageManager* getWastageManager() override { return wastage.get(); }

    // A ware breaks after every `dishes` ready dishes.
    void breakEvery(int dishes) { wastage = std::make_unique<PKCookingwareWastageManager>(dishes, dishes); }

    std::vector<std::string> cooked;
    std::vector<std::string> burnt;
    std::vector<bool> broken;
    bool makeFoodGuide = false;
    std::unique_ptr<PKCookingwareWastageManager> wastage
        = std::make_unique<PKCookingwareWastageManager>(1000000, 1000000);
};

// What the chef carries: his own references, released at the end.
struct Hands {
    Hands() = default;
    Hands(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys) add(key);
    }
    ~Hands()
    {
        for (PKReachableItem* item : items) item->release();
    }
    Hands(const Hands&) = delete;
    Hands& operator=(const Hands&) = delete;

    // A material or, for a food key, a dish.
    void add(const std::string& key)
    {
        if (PKMaterialManager::getInstance()->isMaterial(key)) {
            items.push_back(new PKMaterial(key, false, false, 1));
        } else {
            items.push_back(new PKFood(key));
        }
    }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        for (PKReachableItem* item : items) out.push_back(item->getKeyName());
        return out;
    }
    std::vector<PKReachableItem*> items;
};

class KitchenWareTest : public KitchenTest {
protected:
    // A kitchen ware of the id on the stage with the foods as recipes.
    PKCookingWare* ware(int id, std::initializer_list<const char*> foods = {})
    {
        PKCookingWare* made = PKCookingWareFactory::create(id, &delegate, true);
        EXPECT_NE(nullptr, made) << id;
        if (!made) return nullptr;
        made->setPosition(cocos2d::CCPoint(400, 300));
        for (const char* food : foods) made->addRecipe(PKFoodManager::getInstance()->getFoodId(food));
        stage()->addChild(made);
        return made;
    }
    // The chef arrives with the items; the result code.
    static int visit(PKCookingWare* ware, Hands& hands, int capacity = 2)
    {
        return ware->onItemDropped(&hands.items, capacity);
    }
    // Puts the items on the ware (asserting they were all taken).
    static void put(PKCookingWare* ware, std::initializer_list<const char*> keys)
    {
        for (const char* key : keys) {
            Hands hands {key};
            EXPECT_EQ(2, visit(ware, hands)) << key;
        }
    }
    // Frames until the ware's state code is `code` (at most `limit` seconds); the frames run.
    int framesUntil(PKCookingWare* ware, int code, float limit = 30)
    {
        int frames = 0;
        while (ware->getStateCode() != code && frames < limit * 60) {
            runFrames(1);
            ++frames;
        }
        return frames;
    }
    static std::vector<std::string> placedKeys(PKCookingWare* ware)
    {
        std::vector<std::string> keys;
        for (int id : ware->getPlacedItemIds()) {
            const PKMaterialRecord* material = PKMaterialManager::getInstance()->findById(id);
            const PKFoodRecord* food = PKFoodManager::getInstance()->getFoodById(id);
            keys.push_back(material ? material->keyName : food ? food->keyName : std::to_string(id));
        }
        return keys;
    }

    ScriptedWareDelegate delegate;
};
