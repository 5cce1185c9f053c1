#pragma once

namespace cocos2d {
class CCNode;
}

namespace kitchen {

// A node drawn over every scene, even while the director is paused: the director's
// notification node, or a child of it when the game (or another overlay) already has one.
// The shell's alerts and the house ads live in one each.
class OverlayHost {
public:
    // zOrder: where the host goes under a notification node that is not its own.
    explicit OverlayHost(int zOrder) : m_zOrder(zOrder) {}
    ~OverlayHost();
    OverlayHost(const OverlayHost&) = delete;
    OverlayHost& operator=(const OverlayHost&) = delete;

    // The host, attached again when something replaced or removed it.
    cocos2d::CCNode* node();

private:
    int m_zOrder;
    cocos2d::CCNode* m_host = nullptr; // retained
};

} // namespace kitchen
