#pragma once

// A player that is not a person: it plays a level on the real play screen by tapping like a
// player does. It reads the waiting customers' orders as their bubbles show them, works out
// which recipe step of which dish to do next, carries materials and intermediate foods to the
// wares, takes ready dishes to the customers who want them, throws burnt or unwanted food away,
// collects the boxes customers leave and repairs broken wares. A material taken by a missed tap
// is set down on an empty ware whose step takes materials alone, not thrown away; one set on a
// ware a wanted dish needs, where no wanted step takes it, is taken back at once. A food done
// for a later step waits where that step goes when its ware is needed again (fried fish on the
// board while the only fryer makes the chips, which go to it before any customer), and a dish whose
// part is done on a ware where it would burn is finished first, as a person watching the burn clock
// does. It reads the goal as
// a person does: the seated customers the level's extra goal still needs ("serve 2 Dancers")
// are served first. A mystery order stays a mystery: its picture is one dish unless a count
// badge shows more, and such a customer gets a dish nobody else waits for, or the dish this
// level's customers have ordered most so far, as a person would guess. It uses no boosters
// unless told to. It closes the goal dialog the level opens with, and a dialog one of its taps
// opened by mistake (the pause button's, a booster's purchase when none is left) with the dialog's
// close button, as a person does; one it cannot close is reported as its own fault (the try cannot
// go on, and the level is not to blame). It follows the first-time guides
// (a person reads each step's words first, at its profile's pace, then taps what the step points
// at; a step that many taps do not move on, or a guide that holds the level with nothing left on
// the screen, is reported, and the player then waits), refuses the
// continue offer and tells when the level has ended in its win, fail or practice dialog.
//
// Deterministic: it acts only when the chef stands idle, looks at the play mode's state in a
// fixed order and breaks ties with its own seeded generator, so one seed and one level give
// one game.
//
// Its profile says how fast it is. The "expert" taps two frames apart and reads exact patience.
// A person's profile plans its taps and plays them at finger speed, reacts to what changed on
// the screen after a delay, sometimes misses a target or starts the wrong order first, and sees
// only the patience bar's stages. Every tap, those on dialogs and guides included, goes at the
// profile's pace and is counted.
//
// With KITCHEN_PLAYER_TRACE set it writes each decision to stderr: what it did, how many taps,
// what the chef carries, each ware's state and what it holds, and the wanted dishes by urgency.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "PlayerProfile.h"
#include "cocos2d.h"
#include "gameplay/PKGamingScene.h"

class PKCookingWare;
class PKCustomer;
class PKGamingMode;
class PKReachableItem;
class PKRecipeStep;

class AutoPlayer {
public:
    // Taps at a point in world coordinates (origin bottom left) and lets the screen settle.
    using TapFn = std::function<void(const cocos2d::CCPoint&)>;

    enum class LevelEnd { None, Won, Lost, PracticeDone };

    AutoPlayer(PKGamingScene* screen, TapFn tap, uint32_t seed, const PlayerProfile& profile = PlayerProfile::expert());

    // Closes the goal dialog once it has dropped in; looks at the kitchen and, when the chef is
    // idle, taps the next few things to do. Call it every few frames.
    void step();

    // Which dialog the level has ended in, if any.
    LevelEnd levelEnd() const;

    // The dialog of that class open on the play screen, or null.
    template <class Dialog>
    static Dialog* dialogOn(PKGamingScene* screen)
    {
        cocos2d::CCObject* child = nullptr;
        CCARRAY_FOREACH(screen->getLayoutRoot()->getChildren(), child)
        {
            if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
        }
        return nullptr;
    }

    // A player with boosters in stock uses them when the kitchen is busy or a customer is about
    // to leave (off by default: a new player owns none).
    void setUsesBoosters(bool uses) { m_usesBoosters = uses; }
    const std::vector<int>& getBoostersUsed() const { return m_boostersUsed; }

    // The dishes the player reads the waiting customers as wanting, in the order it serves them
    // (for a mystery order, its guess).
    std::vector<std::string> readOrders() const;

    // Every tap the player made on the screen, dialogs and guides included.
    int getTapCount() const { return m_taps; }
    // Guide steps that taps did not move on, or that hold the level with nothing on the screen: the
    // level cannot go on, and the player does nothing more.
    const std::vector<std::string>& getStuckGuides() const { return m_stuckGuides; }
    // The guides the player met on the screen, each once, in the order met.
    const std::vector<std::string>& getGuidesMet() const { return m_guidesMet; }
    // The seconds the guides held the level beyond its own clock (a guide pauses the play while
    // the player reads and follows it): time the level took its player all the same.
    float getGuideSeconds() const;
    // Why the player cannot finish the try (a dialog it opened and cannot close), empty while it
    // can: its own fault, not the level's; it does nothing more.
    const std::string& getOwnFault() const { return m_ownFault; }

private:
    struct Need {
        std::string dish; // for a mystery order, the dish this player guesses
        PKCustomer* customer = nullptr;
        float patience = 1.f;
        bool mystery = false;
        bool forGoal = false; // the customer counts for what the level's goal still needs
    };

    bool followGuide();
    // Adds the time of the guide that has just left the screen to the guides' seconds.
    void endGuideTime();
    // Reports a running guide that holds the level with its mask gone (nothing left to tap).
    void noteHeldWithoutMask(bool guideRunning);
    // The seconds a guide has held the level beyond its clock since it came up.
    double heldSince() const;
    void trace(PKGamingMode* mode, const char* action, size_t taps) const;
    // Taps a dialog's or guide's point once the player has reacted and the finger is ready;
    // true when it tapped.
    bool tapWhenReady(const cocos2d::CCPoint& point);
    // Waits a reaction before acting on something that just appeared (a dialog, a guide step).
    void reactToNewSight();
    bool refuseContinueOffer();
    // Closes a dialog a tap in play opened by mistake; true while one is open.
    bool closeMistakenDialog();
    // Counts the dishes on the bubbles this player has seen, once per customer.
    void noteShownOrders(PKGamingMode* mode);
    // The dish a person would guess for a mystery order.
    std::string guessedDish(PKGamingMode* mode) const;
    // Whether the customer's bubble shows a mystery instead of its dishes.
    static bool showsMystery(PKCustomer* customer);
    // A person's pace: plays the next planned tap when the finger is ready; true while taps wait.
    bool playPlannedTap();
    // A person decides only after reacting to the last change and not faster than their pace.
    bool readyToDecide(PKGamingMode* mode);
    // What a person sees of the kitchen, as text: it changes when something visible changes.
    std::string look(PKGamingMode* mode) const;
    // A customer's urgency as this player reads it (lower is more urgent).
    float urgencyOf(PKCustomer* customer) const;
    bool chance(float rate);
    // Taps a booster's button when it helps now; each kind at most once a level.
    bool useBooster(PKGamingMode* mode);
    bool pickSeatForInstantDish(PKGamingMode* mode);
    void emitTap(const cocos2d::CCPoint& point);
    double now() const;
    bool chefIdle(PKGamingMode* mode) const;
    bool handleCarried(PKGamingMode* mode);
    bool handleReadyWares(PKGamingMode* mode);
    bool handleSeatItems(PKGamingMode* mode);
    bool handleBrokenWares(PKGamingMode* mode);
    bool startCooking(PKGamingMode* mode);
    // Takes back items from a ware that has held them for a while without a step to finish.
    bool handleStuckWares(PKGamingMode* mode);
    // Whether the ware holds only inputs of the step, and extra (a key, or none) fits beside them.
    static bool fitsOn(PKCookingWare* ware, const PKRecipeStep& step, const std::string& extra = {});
    // A ware (not of notFamily) that takes the food for a step of a dish still wanted: one holding
    // part of that step first, then (emptyToo) an empty one (for a material, only one whose step
    // takes materials alone); null when none.
    PKCookingWare* wareTaking(PKGamingMode* mode, const std::string& food, int notFamily, bool emptyToo,
                              bool material = false) const;
    // Moves an intermediate food done on a ware of the family to the ware of its next step; false
    // when there is none to move.
    bool parkIntermediate(PKGamingMode* mode, int family);
    // A ware (not from) holding an intermediate food parked for a step of a dish still wanted that
    // the food completes or goes on with; null when none.
    PKCookingWare* wareWaitingFor(PKGamingMode* mode, const std::string& food, PKCookingWare* from) const;
    // Whether a wanted dish has a step on the ware's family and what the ware holds fits none of them.
    bool blocksWantedStep(PKGamingMode* mode, PKCookingWare* ware) const;
    // Whether the ware holds an intermediate food put there for a step still to do.
    bool holdsParkedIntermediate(PKGamingMode* mode, PKCookingWare* ware) const;
    // A ware of the step's family holding only inputs of the step, or null.
    PKCookingWare* holdingWareFor(PKGamingMode* mode, const PKRecipeStep& step) const;

    // The dishes the waiting customers still want, most urgent first (secret customers take any).
    std::vector<Need> needs(PKGamingMode* mode) const;
    // How many of each food are carried, ready or cooking.
    std::map<std::string, int> supply(PKGamingMode* mode) const;
    // Plans the taps that make one recipe step on an idle ware; false when it cannot now.
    bool planStep(PKGamingMode* mode, const PKRecipeStep& step, std::map<std::string, int>& ready);

    PKCookingWare* idleWareOf(PKGamingMode* mode, int family) const;
    PKCookingWare* wareWithReady(PKGamingMode* mode, const std::string& food) const;
    PKCustomer* customerWanting(PKGamingMode* mode, const std::string& food) const;
    void tapItem(PKReachableItem* item);
    void tapSeatOf(PKGamingMode* mode, PKCustomer* customer);

    PKGamingScene* m_screen;
    TapFn m_tap;
    std::mt19937 m_random;
    PlayerProfile m_profile;
    std::deque<cocos2d::CCPoint> m_planned;
    double m_nextTapAt = 0;
    double m_reactAt = 0;
    double m_lastDecision = -1e9;
    std::string m_lastLook;
    bool m_trace = false;
    bool m_usesBoosters = false;
    std::vector<int> m_boostersUsed;
    int m_taps = 0;
    int m_idleFrames = 0;
    int m_goalSteps = 0;
    int m_nextGoalTap = 12;
    int m_guideTaps = 0;
    int m_nextGuideTap = 6;
    int m_offerSteps = 0;
    int m_dialogSteps = 0; // looks since a dialog opened by mistake came up
    int m_dialogTaps = 0;  // taps on its close button
    std::string m_ownFault;
    std::map<std::string, int> m_shownDishes; // dishes seen on the bubbles so far
    std::vector<std::string> m_shownOrder;    // the same dishes in the order first seen
    std::set<const PKCustomer*> m_noted;      // seated customers whose bubble was counted
    int m_guideSteps = 0;
    const void* m_guideStep = nullptr;
    std::vector<std::string> m_stuckGuides;
    std::vector<std::string> m_guidesMet;
    double m_guideShownAt = -1; // when the guide on the screen came up (-1: none is up)
    float m_guideClockAt = 0;   // the level's clock then
    double m_guideSeconds = 0;
    double m_heldWithoutMaskSince = -1;                    // when a guide began to hold the level with no mask shown
    float m_heldClock = 0;                                 // the level's clock then
    std::map<const PKCookingWare*, double> m_holdingSince; // when each ware began to hold items
};
