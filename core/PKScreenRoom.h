#pragma once

namespace cocos2d {
class CCNode;
}

// How far a node on screen may grow about its position (a pop or a pulse that catches the eye)
// with what it draws still whole on the visible screen: the HUD stands near the screen's edges,
// where a fixed growth (the clock's pop-in at 1.3, a pulse by 1.5) took it past them at the
// smaller screen classes.
class PKScreenRoom {
public:
    // The factor, at most `wanted` and at least 1, by which node may grow from its present scale.
    // `overshoot`: how much further than its end an eased growth goes at its peak (1.1 for a
    // back-out easing), so that the peak stays on screen too.
    static float growth(cocos2d::CCNode* node, float wanted, float overshoot = 1.f);
    // The overshoot of a back-out easing (it passes its end by a tenth of the change).
    static constexpr float kBackOutOvershoot = 1.1f;
};
