#pragma once

#include "base/CCGeometry.h"
#include "nodes/CCNode.h"

namespace cocos2d {
class CCProgressTimer;
}
class PKMedal;

// The HUD's love bar (bottom left): the love meter that happy customers fill, with a medal
// that catches the smiles flying from served customers and a highlight that blinks while
// the bar is full (heart mode). The play mode owns the value; the bar shows it.
class PKPEBar : public cocos2d::CCNode {
public:
    enum Tag { kTagMedal = 232, kTagProgress = 302, kTagBlink = 2782 };
    static constexpr const char* kLayoutFile = "uiPanels/Gaming_progressBar.ExportJson";

    static PKPEBar* create();

    void setPercent(float percent);
    // Nothing before the bar has entered the scene.
    void setFull(bool full);
    // As setFull(false).
    void reset();
    // One step towards the target (the HUD calls it every frame; dt is not used).
    void update(float dt) override;
    // Computed on the first call and kept.
    cocos2d::CCPoint getMedalWorldPosition();

    void onEnter() override;

    float getTargetPercentage() const { return m_targetPercentage; }
    bool isAnimating() const { return m_animating; }
    float getPercentage() const;

private:
    PKPEBar() = default;
    void build();

    cocos2d::CCProgressTimer* m_progress = nullptr;
    cocos2d::CCPoint m_medalWorld;
    PKMedal* m_medal = nullptr;
    float m_targetPercentage = 0.f;
    bool m_animating = false;
};
