#pragma once

#include "core/PKBaseDialog.h"

namespace cocos2d {
class CCLabelTTF;
}
class PKButtonLayer;

// The panel the shop and the market share ("uiPanels/ShopDialog.ExportJson"): a frame
// whose last piece marks the area of a horizontal table, two tab buttons of which the lit
// one marks the current page (1 or 2), and a close button. Subclasses build their tables
// in the area the base computes and add the content node to themselves.
class PKBaseStoreDialog : public PKBaseDialog {
public:
    static constexpr int kTagFrame1 = 1234;
    static constexpr int kTagFrame2 = 1235;
    static constexpr int kTagFrame3 = 1236;
    static constexpr int kTagTableFrame = 1237;
    static constexpr int kTagFirstTab = 1238;
    static constexpr int kTagSecondTab = 1239;
    static constexpr int kTagTabLayer = 1300;
    static constexpr int kTagClosePlace = 1240;
    // The title on the ribbon (frame piece 2).
    static constexpr int kTagTitle = 1301;
    static constexpr const char* kLitTab = "typeButton.png";
    static constexpr const char* kDimTab = "unlightTypeButton.png";

    bool init() override;
    virtual void initLayout();
    virtual void onTabClicked(cocos2d::CCObject* button);
    virtual void onCloseClicked(cocos2d::CCObject* sender);
    virtual void showPage() = 0;
    // The union of the children's boxes (centred where their anchor says nothing), in the
    // node's parent's space.
    virtual cocos2d::CCRect getChildrenBoundingBox(cocos2d::CCNode* node);

    int getCurrentPage() const { return m_currentPage; }
    const cocos2d::CCSize& getTableSize() const { return m_tableSize; }
    const cocos2d::CCPoint& getTablePosition() const { return m_tablePosition; }
    PKButtonLayer* getTabLayer() const;
    // The title label on the ribbon, null without a ribbon.
    cocos2d::CCLabelTTF* getTitle() const;

protected:
    explicit PKBaseStoreDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    // Writes the localised text of the key on the ribbon.
    void setTitle(const char* textKey);

    int m_currentPage = 1;
    cocos2d::CCSize m_tableSize;
    cocos2d::CCPoint m_tablePosition;
};
