#pragma once

#include <vector>

#include "core/PKBaseDialog.h"
#include "ui/dialogs/PKLuckyWheel.h"
#include "ui/dialogs/PKRewardItem.h"

namespace cocos2d::extension {
class CCArmature;
}
class PKButtonImage;

// The daily lucky spin of the world map: a wheel of twelve prizes (coins, gems and premium
// materials of the levels around the player's progress), free once a day and then for a
// rising price in gems (1, 3, 6, 9, ...). The prize is drawn and credited when the wheel
// reaches full speed and the wheel is steered to come to rest on it.
//
// A spin is written down ("spinTimes" with a pending mark) before its gems are taken and the
// mark goes once its prize is credited: a game that stops in between offers that spin again,
// free, at the next opening. While the wheel turns or the gems fly nothing closes the dialog.
class PKAwardDialog : public PKBaseDialog {
public:
    enum Tag {
        kTagButtons = 2000,
        kTagWheelPlace = 2333,
        kTagLabelBoard = 2334,
        kTagBoard = 2335,
        kTagSpin = 2336,
        kTagTitle = 2337,
        kTagTry = 2338,
        kTagClose = 2339,
        kTagWheel = 2342,
        kTagPointer = 2344,
        kTagLight = 2345,
        kTagFreeTomorrow = 4638,
        kTagPriceNode = 1,
        kTagFreeLabel = -1,
    };
    static constexpr const char* kReason = "roulette";

    static PKAwardDialog* create(PKDialogDelegate* delegate);
    // Gems the next spin costs after `spinsToday` spins: 0 (free), 1, 3, 6, 9, ...
    static int priceAfter(int spinsToday);
    // The levels whose premium materials go on the wheel.
    static void prizeLevels(int openLevel, int maxLevel, int& first, int& last);
    // Twelve prizes in wheel order: four coin prizes, three gem prizes and five premium
    // materials of the levels around the open one (topped up from the earlier levels, then
    // with coins), shuffled.
    static std::vector<PKRewardItem> buildPrizeList();

    void update(float delta) override;
    void onEnter() override;
    void onShowFinished() override {}
    void onHideFinished() override;
    void hideToTop() override;
    void onButton(cocos2d::CCObject* sender);
    void startSpin(cocos2d::CCObject* flownIcon);
    void onRewardsClosed();

    const std::vector<PKRewardItem>& getPrizes() const { return m_prizes; }
    const PKLuckyWheel& getWheel() const { return m_wheel; }
    int getSpinsToday() const { return m_spinsToday; }
    int getPrice() const { return m_price; }
    bool isFreeSpin() const { return m_spinsToday == 0 || m_pendingSpin; }
    bool isBusy() const { return m_busy || m_wheel.state() != PKLuckyWheel::kIdle; }
    // The sector drawn by the last spin, -1 before any.
    int getDrawnSector() const { return m_drawnSector; }

private:
    explicit PKAwardDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    bool init() override;
    void buildWheel(cocos2d::CCNode* container);
    void refreshFace();
    void drawPrize();
    void finishSpin();
    void playArmatures(int index);
    void commitSpin();

    PKLuckyWheel m_wheel;
    cocos2d::CCNode* m_content = nullptr;
    cocos2d::CCNode* m_wheelNode = nullptr;
    cocos2d::extension::CCArmature* m_pointer = nullptr;
    cocos2d::extension::CCArmature* m_light = nullptr;
    PKButtonImage* m_spinButton = nullptr;
    PKButtonImage* m_closeButton = nullptr;
    cocos2d::CCNode* m_freeTomorrow = nullptr;
    std::vector<PKRewardItem> m_prizes;
    int m_price = 0;
    int m_spinsToday = 0;
    bool m_pendingSpin = false;
    bool m_busy = false;
    int m_drawnSector = -1;
};
