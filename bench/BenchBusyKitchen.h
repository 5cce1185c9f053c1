#pragma once

// What the busy-level benchmarks do to a running play mode: customers seated with the
// level's orders, every cooking ware given the inputs of its first recipe, and the frame
// statistics they print.

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "data/PKLevelData.h"
#include "data/PKRecipeStep.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKMaterial.h"
#include "loop/HeadlessRunner.h"

namespace bench {

// The first recipe of the ware, its inputs dropped on it one by one; 1 when it cooks.
inline int startCooking(PKCookingWare* ware)
{
    if (ware->getRecipes().candidates().empty()) return 0;
    const PKRecipeStep* step = ware->getRecipes().candidates().begin()->second;
    for (const PKReachableItem* input : step->getInputs()) {
        std::vector<PKReachableItem*> hands;
        if (input->getKind() == PKReachableItem::kKindMaterial) {
            hands.push_back(new PKMaterial(input->getKeyName(), false, false, 1));
        } else {
            hands.push_back(new PKFood(input->getKeyName()));
        }
        ware->onItemDropped(&hands, 2);
        for (PKReachableItem* item : hands) item->release();
    }
    return ware->getStateCode() == kWareWorking ? 1 : 0;
}

// How many wares of the mode cook after each was given its first recipe.
inline int startEveryWare(PKGamingMode* mode)
{
    int working = 0;
    for (auto& [id, ware] : *mode->getCookingWares()) working += startCooking(ware);
    return working;
}

// A customer on every seat with the level's orders in turn, past their thinking time. The
// orders stay with the caller (the seats point into them).
inline void seatEveryCustomer(PKGamingMode* mode, const PKLevelData* level,
                              std::vector<std::unique_ptr<PKCustomerOrder>>& orders)
{
    if (level->orders.empty()) return;
    for (size_t i = 0; i < mode->getSeats().size(); ++i) {
        const PKLevelOrder& o = level->orders[i % level->orders.size()];
        const PKCustomerInfo* info = nullptr;
        if (PKCustomerManager::getInstance()->getCustomerInfoByKey(o.customer.c_str(), info))
            cocos2d::extension::CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
                info->resourcePath.c_str());
        orders.push_back(std::make_unique<PKCustomerOrder>(o.food.c_str(), o.customer.c_str(), nullptr, 0, 1.0f));
        mode->getSeats()[i]->seatCustomer(orders.back().get(), false, false);
    }
}

// Drives the mode's update from its own scheduled update and times each call.
class TimedModeUpdate : public cocos2d::CCNode {
public:
    static TimedModeUpdate* create()
    {
        auto* driver = new TimedModeUpdate();
        driver->init();
        driver->autorelease();
        return driver;
    }
    void update(float dt) override
    {
        if (!mode) return;
        auto start = std::chrono::steady_clock::now();
        mode->update(dt);
        updateMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    PKGamingMode* mode = nullptr;
    std::vector<double> updateMs;
};

// One frame of the runner with a one-pixel read-back, so the time includes the GPU's work;
// its wall time in milliseconds.
inline double drawnFrameMs(cocos2d::HeadlessRunner& runner)
{
    auto start = std::chrono::steady_clock::now();
    runner.runFrames(1);
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t index = std::min(values.size() - 1, static_cast<size_t>(p * (double)(values.size() - 1) + 0.5));
    return values[index];
}

inline double mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double v : values) sum += v;
    return values.empty() ? 0.0 : sum / (double)values.size();
}

} // namespace bench
