#pragma once

#include <initializer_list>
#include <string>

#include "core/PKBaseDialog.h"

namespace cocos2d {
class CCLabelTTF;
}
class PKButtonImage;
struct PKBarrierInfo;

// What the two barrier dialogs share: the barrier's wait (the barrier countdown, live while
// the dialog shows), the status line, opening for gems and the result. A dialog that opens the
// barrier closes with result 10 and the screen's refreshMap opens it on the map; one closed
// otherwise posts "hideFinish".
//
// Gems are taken at the press and their icon flies to the button; while it flies the dialog
// cannot be closed, and a dialog that goes away mid-flight still opens the barrier it was paid
// for.
class PKBarrierDialog : public PKBaseDialog {
public:
    static constexpr int kResultOpened = 10;

    enum class Status { Reached, Hours, Days };
    // The status of a wait: reached when unlocked or no seconds left, the time text below 24
    // hours, otherwise days.
    static Status statusOf(bool unlocked, int seconds, int hours);
    // The status line's text.
    static std::string statusText(Status status, int hours, const std::string& timeText);
    // Its scale in a game language; the day texts of the friend-help dialog differ in German,
    // and that dialog shows "reached" smaller in Chinese when it opens already unlocked
    // (opening: the label is made as the dialog opens) than when it unlocks while shown.
    static float statusScale(Status status, int language, bool friendHelp, bool opening = false);
    // The smallest scale of the status line (size 52) that reads at the smallest screen class.
    static constexpr float kLegibleStatusScale = 0.44f;

    void onShowFinished() override {}
    void onHideFinished() override;
    void hideToTop() override;

    void onCountdownTick();
    void onGemsFlown(cocos2d::CCObject* icon);
    virtual void showUnlocked() = 0;

    PKBarrierInfo* getBarrier() const { return m_barrier; }
    bool isUnlocked() const { return m_unlocked; }
    bool isPaying() const { return m_gemsPending; }
    cocos2d::CCLabelTTF* getStatusLabel() const { return m_status; }

protected:
    explicit PKBarrierDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    ~PKBarrierDialog() override;

    // initDialog, the content node at the window centre and the layout's children moved in.
    bool initLayout(PKBarrierInfo* barrier, const char* layoutFile);
    // The title at its place, raised by `raise`.
    void addTitle(int place, float raise);
    // Refreshes the countdown and adds it to the dialog; true when the wait is over.
    bool startCountdown();
    // The status label at its place (keeps the tag).
    void addStatus(int place);
    // opening: the first text, set as the dialog opens.
    void updateStatus(bool opening = false);
    // The unlock button's face: the gem price while locked, "OK" when unlocked.
    static void showPrice(PKButtonImage* button, int price);
    static void showOk(PKButtonImage* button);
    // The gem path of the unlock button: the shop when short, else pay and fly.
    void payWithGems(PKButtonImage* button, const char* reason);
    // Closes with the barrier opened.
    void open(PKButtonImage* button);
    // A button of the frame at a place of the content node (its position and scale), into the
    // button layer with the place's tag; null when either is missing.
    PKButtonImage* addButton(cocos2d::CCNode* buttons, const char* frame, int place, cocos2d::SEL_MenuHandler handler);
    // The button layer goes into the content node at the close place's z-order; the places of
    // the buttons leave; while locked the dialog follows the countdown; then it shows.
    void finishButtons(cocos2d::CCNode* buttons, int closePlace, int layerTag, std::initializer_list<int> places);
    bool isFriendHelp() const;

    PKBarrierInfo* m_barrier = nullptr;
    bool m_unlocked = false;
    bool m_observing = false;
    bool m_gemsPending = false;
    cocos2d::CCLabelTTF* m_status = nullptr;
};
