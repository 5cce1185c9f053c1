#pragma once

#include "core/PKBaseDialog.h"

struct PKCookingWareRecord;

// Shown instead of the level book when the level needs a cooking ware the player does not
// own: the ware's picture and name, a button that leads to the market focused on the ware
// (once the dialog has closed) and a close button.
class PKRequireCookingwareDialog : public PKBaseDialog {
public:
    enum Place {
        kPlaceBoard = 1325,
        kPlaceTitle = 1327,
        kPlaceText = 1328,
        kPlaceWare = 1329,
        kPlaceGetIt = 1330,
        kPlaceClose = 1341,
    };

    // Null (logged) for a ware the catalogue does not hold.
    static PKRequireCookingwareDialog* create(PKDialogDelegate* delegate, int wareId);
    void onButtonClicked(cocos2d::CCObject* sender);
    void onShowFinished() override {}
    void onHideFinished() override;

    const PKCookingWareRecord* getWare() const { return m_ware; }
    cocos2d::CCNode* getWareNode() const { return m_wareNode; }
    cocos2d::CCNode* getButtons() const { return m_buttons; }

private:
    explicit PKRequireCookingwareDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    bool init();

    const PKCookingWareRecord* m_ware = nullptr;
    cocos2d::CCNode* m_wareNode = nullptr;
    cocos2d::CCNode* m_buttons = nullptr;
};
