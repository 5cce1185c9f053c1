#pragma once

#include <string>

#include "base/CCObject.h"
#include "data/PKGuideStep.h"

class PKCustomMask;
class PKGuideDelegate;
class PKGuideText;
class PKReachableItem;
struct PKGuideRecord;

// Runs one tutorial guide at a time: a named list of steps from the level database's guide
// table, or a list a tutorial builds (and keeps growing) itself. Each shown step darkens the
// screen of the guide delegate with a mask whose hole lies over the step's target and lets
// the chef explain it in a bubble. The step kinds decide what a touch in the hole does (see
// PKGuideStep). A finished table guide is recorded in the player's achievements under its
// name, so it is not shown again.
class PKGuideManager : public cocos2d::CCObject {
public:
    static constexpr const char* kNotificationComplete = "guideEvent_Complete";

    static PKGuideManager* getInstance();
    static void purge();

    // The screen that shows the next guide's mask and bubble.
    void setGuideDelegate(PKGuideDelegate* delegate) { m_guideDelegate = delegate; }
    PKGuideDelegate* getGuideDelegate() const { return m_guideDelegate; }

    // Begins a guide with the caller's steps (the manager works on that very list, which
    // must outlive the guide) or, with none, the table's steps of that name. False, with a
    // log line, when there is no step to run: a name the table lacks or an empty list.
    bool startGuide(const std::string& name, PKGuideStepList* steps);
    // Shows the current step on the guide delegate's screen.
    void showStep();
    // The game's move to the next step; past the last, a table guide finishes.
    void nextStep();
    // Ends the running guide: mask and bubble leave the screen, "guideEvent_Complete" is
    // posted and the guide's name is recorded as done.
    void finishGuide();
    // Drops a running guide without recording it (its screen or its steps are going away).
    void cancelGuide();
    // Cancels the running guide when it shows on that screen, and forgets the screen.
    void forgetDelegate(PKGuideDelegate* delegate);

    // A target over an item: its kind, key, id, touch rectangle and position.
    static PKGuideTarget makeTarget(PKReachableItem* item);
    // Attaches the target to the current step (replacing one it had).
    void setCurrentTarget(const PKGuideTarget& target);

    bool isGuideRunning() const { return m_guideRunning; }
    // A running guide's mask is on its screen, taking every touch outside its hole.
    bool isMaskShown() const;
    const std::string& getGuideName() const { return m_guideName; }
    int getStepIndex() const { return m_stepIndex; }
    PKGuideStep* getCurrentStep() const;
    PKGuideStepList* getSteps() const { return m_steps; }
    bool isTableGuide() const { return m_tableGuide != nullptr; }
    PKCustomMask* getMask() const { return m_mask; }
    PKGuideText* getBubble() const { return m_bubble; }

private:
    PKGuideManager() = default;
    ~PKGuideManager() override;
    void onMaskTouched(cocos2d::CCObject*);
    void detachNodes();
    void stop();
    // Takes back every banner-hiding state the running guide's steps pushed.
    void restoreBanner();

    PKGuideDelegate* m_guideDelegate = nullptr;
    std::string m_guideName;
    PKGuideText* m_bubble = nullptr;
    PKCustomMask* m_mask = nullptr;
    PKGuideRecord* m_tableGuide = nullptr;
    PKGuideStepList* m_steps = nullptr;
    int m_stepIndex = 0;
    // Banner-hiding states pushed by the shown steps of the running guide.
    int m_bannerHides = 0;
    bool m_guideRunning = false;
};
