#pragma once

#include "gameplay/PKGamingModeFixedTime.h"

class PKUserDBObject;

// The demo level: a timed level recorded as a gameplay video, with a fixed demo record
// (score 1500, 60 s, 3 stars) under the demo owner. At the level's end the recording gets the
// level's metadata ("gamename", "level", "score", "star") and stops on a frame that shows that
// score and those stars.
class PKGamingModeDemo : public PKGamingModeFixedTime {
public:
    static constexpr const char* kRecordName = "lvDemo";
    // The owner of the demo record; no real player id looks like it.
    static constexpr const char* kDemoOwner = "demo:kitchen";
    // The game's name in the recording's metadata.
    static constexpr const char* kGameName = "Kitchen";

    PKGamingModeDemo(PKGamingModeUIDelegate* ui, PKLevelData* level);
    ~PKGamingModeDemo() override;

    void update(float dt) override { PKGamingModeFixedTime::update(dt); }
    void start() override;
    void pause() override;
    void resume() override;
    void win() override;
    bool onTouchBegan(const cocos2d::CCPoint& point) override { return PKGamingMode::onTouchBegan(point); }
    void onRoleReachItem(PKReachableItem* item) override { PKGamingMode::onRoleReachItem(item); }
    void onFoodBurnt(PKCookingWare* ware, PKFood* dish) override { PKGamingMode::onFoodBurnt(ware, dish); }
    bool isValidMode() override { return true; }

    PKUserDBObject* getDemoRecord() const { return m_demoRecord; }

private:
    PKUserDBObject* m_demoRecord = nullptr;
    bool m_recordingStarted = false;
    // The level has ended: its recording stops on the result, not at the pause that comes with it.
    bool m_ended = false;
};
