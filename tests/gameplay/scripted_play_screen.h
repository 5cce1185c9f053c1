/*
 * Stands in for the play screen, so that a gaming mode can run in a test without the real one.
 * Calls from the mode either put a node on the stage at a fixed, computable place or append a
 * value to a public list that the test reads afterwards. The test sets the mode pointer itself;
 * until then the queries that depend on it return null. A small driver node passes frame times on
 * to the mode, which also has to be given to it by the test.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "cocostudio/armature/CCArmature.h"
#include "core/PKNodeLayout.h"
#include "core/PKQuadArea.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingModeUIDelegate.h"
#include "gameplay/PKReachableItem.h"

// The play screen as the mode sees it, on a 1280 x 720 stage: walking points, four seats along
// the counter with their tap quads, shelf and ware slots by number; everything it is asked to
// show is added to the stage and what it is told is recorded.
class ScriptedPlayScreen : public PKGamingModeUIDelegate {
public:
    explicit ScriptedPlayScreen(cocos2d::CCNode* stage) : m_stage(stage)
    {
        const std::map<std::string, cocos2d::CCPoint> points = {
            {"rp1", {330, 390}}, {"rp2", {540, 390}}, {"rp3", {750, 390}}, {"rp4", {960, 390}}, {"rp5", {1170, 330}},
            {"rp6", {230, 230}}, {"rp7", {480, 230}}, {"rp8", {730, 230}}, {"rp9", {980, 230}}, {"rp10", {1170, 190}},
        };
        for (const auto& [name, at] : points) {
            // Each layout is held by a unique_ptr, so the raw pointer that getRolePoint hands out
            // stays valid as long as its map entry does.
            auto layout = std::make_unique<PKNodeLayout>();
            layout->position = at;
            rolePoints[name] = std::move(layout);
        }
        for (int i = 0; i < 4; ++i) seatAreas.push_back(seatArea(i));
    }

    // Seats stand 210 apart, at x 330, 540, 750 and 960, straight above the walking points rp1 to
    // rp4.
    static cocos2d::CCPoint seatPoint(int index) { return cocos2d::CCPoint(330.0f + 210.0f * index, 470.0f); }
    // Corners top-left, bottom-left, bottom-right, top-right around the seated figure.
    static PKQuadArea seatArea(int index)
    {
        // Each quad is 180 wide and 240 high. Seat 0 covers x 240..420 and y 430..670, and with
        // seats 210 apart a gap of 30 remains between neighbours, so a tap cannot hit two of them.
        cocos2d::CCPoint p = seatPoint(index);
        return PKQuadArea(cocos2d::CCPoint(p.x - 90, p.y + 200), cocos2d::CCPoint(p.x - 90, p.y - 40),
                          cocos2d::CCPoint(p.x + 90, p.y - 40), cocos2d::CCPoint(p.x + 90, p.y + 200));
    }
    // Skips the slot's prefix, one character if it starts with m and two otherwise, and reads the
    // number behind it: "m5" gives 5. The name must have its full prefix; without digits after it
    // the result is 0.
    static int slotNumber(const std::string& slot) { return std::atoi(slot.c_str() + (slot[0] == 'm' ? 1 : 2)); }

    PKAsyncLoadingLayer* getGameLayer() override { return nullptr; }
    PKDialogDelegate* getDialogDelegate() override { return nullptr; }
    void placeRole(cocos2d::CCNode* node, const std::string& name) override
    {
        // With an unknown point name the node keeps its position but is still added to the stage.
        PKNodeLayout* point = getRolePoint(name);
        if (point) node->setPosition(point->position);
        add(node, 5);
    }
    std::string getRoleStartPoint() override { return "rp3"; }
    void placeSeat(cocos2d::CCNode* node, int index) override
    {
        node->setPosition(seatPoint(index));
        add(node, 3);
    }
    void placeMaterial(cocos2d::CCNode* node, const std::string& slot) override
    {
        // Slot 5 lands at x 40 + 62 x 5 = 350.
        cocos2d::CCPoint at(40.0f + 62.0f * slotNumber(slot), 70.0f);
        node->setPosition(at);
        if (auto* item = dynamic_cast<PKReachableItem*>(node)) {
            item->setFitRect(cocos2d::CCRect(0, 0, 60, 60));
            // Written through the returned reference. The rectangle is centred on the slot, in
            // stage coordinates, and at 60 wide with slots 62 apart neighbours do not overlap.
            item->getTouchRect() = cocos2d::CCRect(at.x - 30, at.y - 30, 60, 60);
        }
        add(node, 2);
    }
    void placeCookingWare(cocos2d::CCNode* node, const std::string& slot) override
    {
        node->setPosition(cocos2d::CCPoint(60.0f + 120.0f * slotNumber(slot), 180.0f));
        // Slots are 120 apart, so a ware fitted into a width of 110 stays clear of the next.
        // Unlike for materials, the touch rectangle is left as it is.
        if (auto* item = dynamic_cast<PKReachableItem*>(node)) item->setFitRect(cocos2d::CCRect(0, 0, 110, 100));
        add(node, 2);
    }
    void placeTrash(cocos2d::CCNode* node) override
    {
        node->setPosition(cocos2d::CCPoint(1200, 250));
        add(node, 2);
    }
    void placeBackground(cocos2d::CCNode* node) override { add(node, -1); }
    void setClock(cocos2d::extension::CCArmature* armature) override
    {
        // Kept as a plain pointer for the tests; the stage owns the armature once it is added.
        clock = armature;
        armature->setPosition(cocos2d::CCPoint(1180, 640));
        add(armature, 6);
    }
    void placeNodeAtLayout(cocos2d::CCNode* node, PKNodeLayout* layout) override
    {
        node->setPosition(layout->position);
        add(node, layout->zOrder);
    }
    void placeTipBoardImage(cocos2d::CCNode* node) override
    {
        node->setPosition(cocos2d::CCPoint(640, 660));
        add(node, 1);
    }
    // Centred on (640, 660), the same point at which placeTipBoardImage puts its node.
    cocos2d::CCRect getTipBarRect() override { return cocos2d::CCRect(540, 630, 200, 60); }
    void showFoodTip(const char* foodKey, const char* message) override
    {
        // One entry per call: the food key if there is one, else the message, and "(clear)" when
        // both are null, so that clearing a tip is recorded too.
        tips.push_back(foodKey ? foodKey : (message ? message : "(clear)"));
    }
    PKNodeLayout* getRolePoint(const std::string& name) override
    {
        auto it = rolePoints.find(name);
        return it == rolePoints.end() ? nullptr : it->second.get();
    }
    void setScore(int score) override { scores.push_back(score); }
    void setGameControl(PKGameHud* hud) override
    {
        gameControl = hud;
        addHudNode(hud);
    }
    void setTimeLeft(int seconds) override { timeLeft.push_back(seconds); }
    void setStatusText(const char*) override {}
    // A level walking line: with slope 0 the height is 330 at any x.
    void getWalkLine(float* slope, float* intercept) override
    {
        *slope = 0.0f;
        *intercept = 330.0f;
    }
    void showLevelEnd(PKGameResultInfo* result) override
    {
        // The list takes a reference of its own, so a test can still read the result after the
        // mode has let go of it; the deleter gives that reference back.
        result->retain();
        levelEnds.emplace_back(result, [](PKGameResultInfo* r) { r->release(); });
    }
    PKGamingMode* getGamingMode() override { return mode; }
    PKLevelData* getLevelData() override { return mode ? mode->getLevelData() : nullptr; }
    std::vector<PKQuadArea> getSeatAreas() override { return seatAreas; }
    void addHudNode(cocos2d::CCNode* node) override { add(node, 100); }
    void addNodeAt(cocos2d::CCNode* node, const cocos2d::CCPoint& point) override
    {
        node->setPosition(point);
        add(node, 4);
    }
    void addNodeAtNode(cocos2d::CCNode* node, cocos2d::CCNode* reference, bool copyScale) override
    {
        // Copies the reference's local position, which matches on the stage only if the reference
        // has the stage's coordinates as well.
        node->setPosition(reference->getPosition());
        if (copyScale) {
            node->setScaleX(reference->getScaleX());
            node->setScaleY(reference->getScaleY());
        }
        add(node, 10);
    }
    void removeNode(cocos2d::CCNode* node) override
    {
        if (node) node->removeFromParentAndCleanup(true);
    }
    cocos2d::CCPoint getTopBarPoint(int kind) override
    {
        // Kind 1 picks point A and any other value point B. Before a HUD has been set the answer
        // is the origin.
        return gameControl ? (kind == 1 ? gameControl->getTopBarPointA() : gameControl->getTopBarPointB())
                           : cocos2d::CCPointZero;
    }
    void addEffectNode(cocos2d::CCNode* node) override { add(node, 90); }
    void positionAtClock(cocos2d::CCNode* node) override { node->setPosition(cocos2d::CCPoint(1180, 640)); }
    void setTapEffect(cocos2d::CCNode* node) override
    {
        // Only one tap effect is shown at a time: the previous one is taken off first if it is
        // still attached, and passing null just removes it.
        if (tapEffect && tapEffect->getParent()) tapEffect->removeFromParentAndCleanup(true);
        tapEffect = node;
        if (node) add(node, 91);
    }
    void pauseScene() override {}
    void resumeScene() override {}
    void replay() override {}

    // Not owned; the test has to keep the mode alive while the screen may still be asked for it.
    PKGamingMode* mode = nullptr;
    PKGameHud* gameControl = nullptr;
    cocos2d::extension::CCArmature* clock = nullptr;
    cocos2d::CCNode* tapEffect = nullptr;
    std::map<std::string, std::unique_ptr<PKNodeLayout>> rolePoints;
    std::vector<PKQuadArea> seatAreas;
    std::vector<std::string> tips;
    std::vector<int> scores;
    std::vector<int> timeLeft;
    std::vector<std::unique_ptr<PKGameResultInfo, void (*)(PKGameResultInfo*)>> levelEnds;

private:
    // The one way onto the stage. A node that already has a parent is detached first, because
    // addChild does not accept one; passing false keeps its running actions and schedules. The z
    // values stack the screen: background -1, tip board 1, goods 2, seats 3, role 5, clock 6,
    // effects 90 and 91, HUD 100.
    void add(cocos2d::CCNode* node, int z)
    {
        if (node->getParent()) node->removeFromParentAndCleanup(false);
        m_stage->addChild(node, z);
    }
    cocos2d::CCNode* m_stage;
};

// Forwards the frames to the mode like the play screen does.
class ModeDriver : public cocos2d::CCNode {
public:
    // Follows the cocos2d convention: the result is autoreleased, so it must be added to a parent
    // or retained to live on. Updates are not scheduled here; the user has to do that or call
    // update directly.
    static ModeDriver* create()
    {
        auto* driver = new ModeDriver();
        driver->init();
        driver->autorelease();
        return driver;
    }
    void update(float dt) override
    {
        // Frames that arrive before a mode is set, or after it is reset to null, are dropped; dt
        // is passed on unchanged.
        if (mode) mode->update(dt);
    }
    PKGamingMode* mode = nullptr;
};
