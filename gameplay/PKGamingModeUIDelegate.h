#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "core/PKQuadArea.h"

namespace cocos2d::extension {
class CCArmature;
}
class PKAsyncLoadingLayer;
class PKDialogDelegate;
class PKGameHud;
class PKGameResultInfo;
class PKGamingMode;
class PKLevelData;
struct PKNodeLayout;

// The play screen as seen by the play mode, the objects it owns, the HUD and the pause
// dialog: placing game objects at the layout's placeholders, the clock, the status text,
// the score, the seats' tap areas, HUD and effect layers, pausing, the level end and the
// replay. The gaming scene implements it; tests script it. Every node placed here is added
// to the scene's layout root; the placed game objects take their placeholder's z-order.
class PKGamingModeUIDelegate {
public:
    virtual ~PKGamingModeUIDelegate() = default;

    // The scene itself as the loader game objects queue their files on.
    virtual PKAsyncLoadingLayer* getGameLayer() = 0;
    // The scene's dialog interface, for the dialogs a mode opens (goal, continue, practice).
    virtual PKDialogDelegate* getDialogDelegate() = 0;
    // At the walking point of that name (a missing one is first added at (0, 0), z 1,
    // scale 1); a node with a parent is taken from it first.
    virtual void placeRole(cocos2d::CCNode* node, const std::string& rolePointName) = 0;
    // "rp3".
    virtual std::string getRoleStartPoint() = 0;
    // At seat placeholder "cs<index>" (0-3) with its scale and z-order; not remembered.
    virtual void placeSeat(cocos2d::CCNode* node, int index) = 0;
    // At a shelf slot ("m11"...); an unknown slot does nothing. A reachable item also takes
    // the slot's bounding box as its touch rectangle.
    virtual void placeMaterial(cocos2d::CCNode* node, const std::string& slotName) = 0;
    // At a ware slot with its scale; an unknown slot does nothing.
    virtual void placeCookingWare(cocos2d::CCNode* node, const std::string& slotName) = 0;
    virtual void placeTrash(cocos2d::CCNode* node) = 0;
    // Stretched over the background placeholder.
    virtual void placeBackground(cocos2d::CCNode* node) = 0;
    // Placed at the clock placeholder, playing animation 0, with a "0:00" bitmap-font label
    // on its "timeLabel" bone; it pops in from scale 1.3.
    virtual void setClock(cocos2d::extension::CCArmature* clock) = 0;
    virtual void placeNodeAtLayout(cocos2d::CCNode* node, PKNodeLayout* layout) = 0;
    // The mode's tip-board picture at its placeholder.
    virtual void placeTipBoardImage(cocos2d::CCNode* node) = 0;
    virtual cocos2d::CCRect getTipBarRect() = 0;
    // The tip board shows message, or the food key when message is null; the status line
    // shows the food's localised name (empty without a key).
    virtual void showFoodTip(const char* foodKey, const char* message) = 0;
    // The walking point of that name, or null.
    virtual PKNodeLayout* getRolePoint(const std::string& name) = 0;
    // Shown on the HUD's score bar when a HUD is set.
    virtual void setScore(int score) = 0;
    // Keeps the HUD and adds it as a HUD node.
    virtual void setGameControl(PKGameHud* hud) = 0;
    // The clock shows m:ss; from 10 s down the warning animation and countdown sound run,
    // at 0 or above 10 s they stop.
    virtual void setTimeLeft(int seconds) = 0;
    // Null empties the status line.
    virtual void setStatusText(const char* message) = 0;
    // The chef's walking line: y = slope * x + intercept.
    virtual void getWalkLine(float* slope, float* intercept) = 0;
    // Opens the win or fail dialog for the settled result (retained while used).
    virtual void showLevelEnd(PKGameResultInfo* result) = 0;
    virtual PKGamingMode* getGamingMode() = 0;
    virtual PKLevelData* getLevelData() = 0;
    // One tap area per seat, in seat order.
    virtual std::vector<PKQuadArea> getSeatAreas() = 0;
    // z-order 100; a node with a parent is taken from it first.
    virtual void addHudNode(cocos2d::CCNode* node) = 0;
    // At the point, z-order 4.
    virtual void addNodeAt(cocos2d::CCNode* node, const cocos2d::CCPoint& point) = 0;
    // At the reference's position (and scale when copyScale), z-order 10.
    virtual void addNodeAtNode(cocos2d::CCNode* node, cocos2d::CCNode* reference, bool copyScale) = 0;
    // Null does nothing.
    virtual void removeNode(cocos2d::CCNode* node) = 0;
    // The screen point of a HUD booster slot: kind 1 the first, else the second. Needs a HUD.
    virtual cocos2d::CCPoint getTopBarPoint(int kind) = 0;
    // z-order 90; a node with a parent is moved without stopping its actions.
    virtual void addEffectNode(cocos2d::CCNode* node) = 0;
    // Moves the node to the clock's place (the HUD's customer counter).
    virtual void positionAtClock(cocos2d::CCNode* node) = 0;
    // Shows the tap effect at z-order 91; null removes the one shown before, if still there.
    virtual void setTapEffect(cocos2d::CCNode* node) = 0;
    // Stops and restarts the scene's own per-frame update (hence the mode's) and actions.
    virtual void pauseScene() = 0;
    virtual void resumeScene() = 0;
    // Plays the level again from the start.
    virtual void replay() = 0;
};
