#pragma once

#include <string>

#include "extensions/CCTableViewCell.h"

namespace cocos2d {
class CCLabelTTF;
}

struct PKShopGoodInfo;

// One pack of the shop ("uiPanels/shopItem.ExportJson"): board, picture, price, amount, and
// for popular and best-value packs the badge, sticker, struck-out old value and evaluate
// text. A reused row is rebuilt from scratch.
class PKChargeItemTableCell : public cocos2d::extension::CCTableViewCell {
public:
    static constexpr int kTagBoard = 2752;
    static constexpr int kTagPicture = 2753;
    static constexpr int kTagPrice = 2754;
    static constexpr int kTagBadge = 2756;
    static constexpr int kTagSticker = 2757;
    static constexpr int kTagStruck = 2759;
    static constexpr int kTagAmount = 2760;
    static constexpr int kTagEvaluate = 4234;

    static PKChargeItemTableCell* create(const PKShopGoodInfo* good);
    bool setGood(const PKShopGoodInfo* good);
    // The price label shows the store's price when the catalogue is ready, else the pack's.
    void refreshPrice();
    const PKShopGoodInfo* getGood() const { return m_good; }
    // The struck-out old price of a popular pack ("" for other packs).
    std::string getPreviousPrice() const;

private:
    const PKShopGoodInfo* m_good = nullptr;
    cocos2d::CCLabelTTF* m_previousPrice = nullptr;
};
