#pragma once

#include "gameplay/PKReachableItem.h"

namespace cocos2d::extension {
class CCArmature;
}

// A bonus a leaving customer puts on its seat (gift box, magic heart, extension box): the
// chef collects it by walking to the seat. Left alone it waits 4.9 s, blinks for 33 ticks of
// 0.15 s and goes; its timer stands still between "game_pause" and "game_resume". Taken or
// gone, it posts "reachable_item_gon" so the seat forgets it.
class PKTableItem_Bonus : public PKReachableItem {
public:
    static constexpr float kTickInterval = 0.15f;
    static constexpr float kWaitSeconds = 4.9f;
    static constexpr int kLastBlinkTick = 32;
    static constexpr int kGlowTag = 10;
    static constexpr const char* kGlowFile = "effects/rotateEffect/rotateEffect.ExportJson";
    static constexpr const char* kTakenEffectFile = "effects/starBomb/starBomb.ExportJson";

    void onEnter() override;
    void onExit() override;
    // Every 0.15 s while the level runs.
    void update(float dt) override;
    // Plays the taking effect, fades out and goes.
    void consume() override;

    // 1 waiting, 2 blinking.
    int getPhase() const { return m_phase; }
    int getTickCount() const { return m_tickCount; }
    float getWaitElapsed() const { return m_waitElapsed; }
    bool isActive() const { return m_active; }
    cocos2d::extension::CCArmature* getMainArmature() const { return m_mainArmature; }

protected:
    explicit PKTableItem_Bonus(int kind) : PKReachableItem(kind) {}

    // The picture from the armature file, with the glow beneath; false when the armature
    // cannot be made.
    bool initWithArmature(const char* exportJsonPath);
    // How the taking looks: the fade time and whether the picture plays its opening movement.
    virtual float consumeFadeSeconds() const { return 1.0f; }
    virtual bool playsOpeningMovement() const { return true; }

    cocos2d::extension::CCArmature* m_mainArmature = nullptr;

private:
    void onGamePause(cocos2d::CCObject*) { m_active = false; }
    void onGameResume(cocos2d::CCObject*) { m_active = true; }
    // Removes the item and tells the seat.
    void goAway();

    int m_phase = 1;
    int m_tickCount = 0;
    float m_waitElapsed = 0.0f;
    bool m_active = false;
};
