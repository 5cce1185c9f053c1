#pragma once

#include <functional>
#include <vector>

#include "actions/CCActionInterval.h"
#include "base/CCGeometry.h"
#include "base/CCWeakRef.h"
#include "nodes/CCLayerRGBA.h"

class PKDialogDelegate;
class PKMask;

// Base of every modal dialog: a full-screen mask that swallows touches, a content node
// (built by the derived class) that slides or fades in and out with fixed timings, easings
// and sounds, an offset for laying out 1280 x 720 design coordinates, the screen that opened
// it (PKDialogDelegate, told when the dialog shows and hides) and a place on the back-key
// stack.
//
// Derived dialogs call initDialog from their init, build and set the content node, open
// with a show operation, close with a hide operation and remove themselves (or report to
// their caller) in onHideFinished.
class PKBaseDialog : public cocos2d::CCLayerRGBA {
public:
    // Show animation duration; hides to the top or bottom are faster.
    static constexpr float kShowDuration = 0.5f;
    static constexpr float kQuickHideDuration = 0.3f;

    // The delegate may be null; it is not owned. When it is an engine object and gets
    // deleted, the dialog stops telling it.
    explicit PKBaseDialog(PKDialogDelegate* delegate);

    // Layer init, duration 0.5, offset, and the "rect.png" mask at the given touch
    // priority, centred on the visible screen.
    virtual bool initDialog(int maskTouchPriority);

    virtual void showByFade();
    virtual void hideByFade();
    virtual void showFromLeft();
    virtual void hideToLeft();
    virtual void showFromRight();
    virtual void hideToRight();
    virtual void showFromTop();
    virtual void showFromBottom();
    virtual void hideToBottom();
    virtual void hideToTop();
    // Dialogs that support a guided step set their guide-mode flag here.
    virtual void enableGuide() {}
    virtual void onShowFinished() = 0;
    virtual void onHideFinished() = 0;
    // Moves the content, and scales it down when it must, so that what it draws stays between
    // the strips the delegate reserves at the top and the bottom of the screen (the money bar,
    // the ad banner of a dialog that shows one). The show operations call it before the
    // content slides or fades in.
    void keepClearOfReservedBands();
    // The factor keepClearOfReservedBands took off the content's scale (1: none).
    float getFitScale() const { return m_fitScale; }
    // node position += content offset (design coordinates to the centred content node).
    virtual void addContentOffset(cocos2d::CCNode* node);
    // Mask callback: a touch outside the touch area goes to onTouchOutside.
    virtual void onMaskTouched(cocos2d::CCObject* touch);
    virtual void onTouchOutside(const cocos2d::CCPoint& location) {}

    void onEnter() override;
    void onExit() override;

    PKDialogDelegate* getDelegate() const;
    PKMask* getMask() const { return m_pMask; }
    cocos2d::CCNode* getContentNode() const { return m_pContentNode; }
    void setContentNode(cocos2d::CCNode* node) { m_pContentNode = node; }
    float getDuration() const { return m_fDuration; }
    int getDialogNumber() const { return m_nDialogNumber; }
    void setDialogNumber(int number) { m_nDialogNumber = number; }
    const cocos2d::CCPoint& getContentOffset() const { return m_contentOffset; }
    const cocos2d::CCRect& getTouchArea() const { return m_touchArea; }
    void setTouchArea(const cocos2d::CCRect& area) { m_touchArea = area; }
    bool isScaleOnEnter() const { return m_bScaleOnEnter; }
    void setScaleOnEnter(bool value) { m_bScaleOnEnter = value; }
    bool isGuideMode() const { return m_bGuideMode; }
    void setGuideMode(bool value) { m_bGuideMode = value; }
    bool isShowMoneyBar() const { return m_bShowMoneyBar; }
    void setShowMoneyBar(bool value) { m_bShowMoneyBar = value; }
    // Set by the dialogs that ask for the ad banner while they show (before they show).
    bool isShowBanner() const { return m_bShowBanner; }
    void setShowBanner(bool value) { m_bShowBanner = value; }
    bool isUseBackKey() const { return m_bUseBackKey; }
    void setUseBackKey(bool value) { m_bUseBackKey = value; }

    // Hides the content of the dialogs under `root` (those drawn before `over`; all of them when
    // it is null, for what is drawn above the scene, such as the shell's alerts) that a board at
    // `board` (world) covers for the most part or whose title it cuts: what would show of them
    // around it reads as part of it. Returns them, to be shown again with uncover.
    static std::vector<cocos2d::CCWeakRef> coverDialogs(cocos2d::CCNode* root, const cocos2d::CCRect& board,
                                                        cocos2d::CCNode* over);
    static void uncover(std::vector<cocos2d::CCWeakRef>& covered);
    // The same for a board drawn above the running scene while it stays (the shell's alerts):
    // the dialogs under it now and those that finish showing under it later; the function
    // returned shows them all again.
    static std::function<void()> coverUnderAbove(const cocos2d::CCRect& board);

protected:
    ~PKBaseDialog() override = default;

    // The content node moves from `from` to its position when the show starts (`from`
    // relative to it) or from its position by `by` when it hides.
    enum class Easing { None, SineIn, BackOutInSineOut };
    void slideIn(const cocos2d::CCPoint& from, Easing easing);
    void slideOut(const cocos2d::CCPoint& by, Easing easing);
    void notifyDelegate(bool showing);
    static cocos2d::CCActionInterval* eased(cocos2d::CCActionInterval* action, Easing easing);

    PKDialogDelegate* m_pDelegate;
    float m_fDuration = kShowDuration;
    PKMask* m_pMask = nullptr;
    cocos2d::CCNode* m_pContentNode = nullptr;
    int m_nDialogNumber = -1;
    cocos2d::CCPoint m_contentOffset;
    cocos2d::CCRect m_touchArea;
    bool m_bScaleOnEnter = true;
    bool m_bGuideMode = false;
    bool m_bShowMoneyBar = true;
    bool m_bUseBackKey = true;
    bool m_bShowBanner = false;
    float m_fitScale = 1.f;

private:
    // Once shown, hides the content of the dialogs drawn before it anywhere in the scene (the one
    // it was opened from included) whose boards it covers for the most part, or whose titles its
    // board cuts: what would show of them around it reads as part of it (their titles above its
    // own, cut by it; a second close button). They show again as it goes.
    void coverDialogsUnder();
    // Once shown, hides its content under a dialog drawn over it that had finished showing first
    // and would have covered it (it was asked for while this one slid in).
    void coverUnderShownDialogs();
    void uncoverDialogsUnder();
    void onShown();

    // Set when the delegate is an engine object: it may be deleted before the dialog.
    cocos2d::CCWeakRef m_delegateObject;
    // The content nodes of the dialogs under it that it hid.
    std::vector<cocos2d::CCWeakRef> m_covered;
    // Its show has finished (and no hide has begun).
    bool m_shown = false;
};
