#pragma once

#include <functional>
#include <string>

#include "cocos2d.h"

class PKGamingModeUIDelegate;

// The in-game HUD as the play mode drives it: score bar, love bar, extra-goal bar, customer
// counter, booster buttons and the pause dialog. The play screen's HUD layer implements it and
// installs its creator at launch; tests install a scripted one. Without a creator a level runs
// without HUD.
class PKGameHud : public cocos2d::CCLayer {
public:
    using Creator = std::function<PKGameHud*(PKGamingModeUIDelegate* ui, int levelType, const std::string& iconPath)>;
    static void setCreator(Creator creator);
    // Autoreleased, or null without a creator or when the creator fails.
    static PKGameHud* create(PKGamingModeUIDelegate* ui, int levelType, const std::string& iconPath);

    virtual void setStarScores(int first, int second, int third) = 0;
    virtual void setScore(int score) = 0;
    // The score as it ends the level, shown at once: the score bar at its place for it and
    // the grade stars it reached lit, without the fill that setScore animates.
    virtual void showFinalScore(int score) { setScore(score); }
    // Bars in (score shows 0) / out (love and score bars reset).
    virtual void slideIn() = 0;
    virtual void slideOut() = 0;
    // "current/target"; at once when immediate, else after a short pulse.
    virtual void setExtraProgress(int current, int target, bool immediate) = 0;
    virtual void setCustomerCounter(int current, int target, bool immediate) = 0;
    // The love bar in percent (love / 40 * 100); full makes it blink until false.
    virtual void setPEPercent(float percent) = 0;
    virtual void setPEFull(bool full) = 0;
    // World positions that flying effects aim at.
    virtual cocos2d::CCPoint getPEBarPosition() = 0;
    virtual cocos2d::CCPoint getMedalPosition() = 0;
    virtual cocos2d::CCPoint getTopBarPointA() = 0;
    virtual cocos2d::CCPoint getTopBarPointB() = 0;
    // Booster button 5001-5003; empty rectangle / zero point for other ids.
    virtual cocos2d::CCRect getItemButtonRect(int itemId) = 0;
    virtual cocos2d::CCPoint getItemButtonPosition(int itemId) = 0;
    // Opens the pause dialog unless the mode refuses it (stopped, instant dish waiting).
    virtual void showPauseDialog() = 0;
    // Where the score panel rests at the top right (world), so what else the top of the
    // screen shows keeps clear of it; empty when there is none.
    virtual cocos2d::CCRect getScorePanelRect() { return cocos2d::CCRectZero; }
    // What the customer counter of a customer level draws at rest at the top left (world);
    // empty when there is none.
    virtual cocos2d::CCRect getCustomerCounterRect() { return cocos2d::CCRectZero; }
};
