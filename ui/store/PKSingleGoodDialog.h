#pragma once

#include "core/PKBaseDialog.h"

struct PKPropInfo;

// Sells one store item for gems ("uiPanels/SingleItemDialog.ExportJson"): its picture,
// name and description, a close button, and the purchase. The booster-pack and
// premium-material dialogs build their buy buttons on it. The money and the counts change at
// the press; the purchased callback runs when the flying icon lands.
class PKSingleGoodDialog : public PKBaseDialog {
public:
    static constexpr int kTagPicture = 2763;
    static constexpr int kTagName = 2764;
    static constexpr int kTagCount = 2765;
    static constexpr int kTagDescription = 2766;
    static constexpr int kTagGemButton = 2767;
    static constexpr int kTagClose = 2768;
    static constexpr int kTagCoinButton = 5039;
    static constexpr int kTagButtons = 1000;

    // Either callback may be null; the target is not retained and is not called once gone.
    void setCallbacks(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO purchased, cocos2d::SEL_CallFunc closed);

    virtual void onButtonClicked(cocos2d::CCObject* sender);
    void onGoodFlown(cocos2d::CCObject* flyingNode);
    void onEnter() override;
    void onExit() override;
    void onShowFinished() override {}
    void onHideFinished() override;

    const PKPropInfo* getItem() const { return m_item; }
    static bool isPremiumMaterial(int id) { return id >= 2001 && id <= 2998; }
    static bool isBooster(int id) { return id >= 5001 && id <= 5018; }

protected:
    explicit PKSingleGoodDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    bool initWithItem(const PKPropInfo* item);
    // The item's picture: its image file, else a sprite frame of that name.
    cocos2d::CCNode* createPicture() const;
    // A buy button at the placeholder: a stretched face, the item with its count on top and
    // the price with its currency below.
    void addBuyButton(int tag, const char* face, float stretchX, int count, const char* currencyIcon, int price);
    void flyIcon(cocos2d::CCObject* button, int kind);
    bool isFlying() const { return m_flying; }
    cocos2d::CCNode* m_buttons = nullptr;

private:
    const PKPropInfo* m_item = nullptr;
    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_CallFuncO m_purchased = nullptr;
    cocos2d::SEL_CallFunc m_closed = nullptr;
    bool m_flying = false;
};

// A pack of boosters, during a level.
class PKPropDialog : public PKSingleGoodDialog {
public:
    static PKPropDialog* create(PKDialogDelegate* delegate, const PKPropInfo* item);

private:
    explicit PKPropDialog(PKDialogDelegate* delegate) : PKSingleGoodDialog(delegate) {}
    bool initProp(const PKPropInfo* item);
};

// Premium materials, from the level start: a pack for gems and, when offered, one for coins.
// Opened from the premium-material guide of the level start, it takes the guide on: the guide's
// last step points at the coin button (the gem button when coins are not offered).
class PKOrganicMaterialDialog : public PKSingleGoodDialog {
public:
    static constexpr const char* kPurchaseGuide = "BuyOrganicMaterial";

    static PKOrganicMaterialDialog* create(PKDialogDelegate* delegate, const PKPropInfo* item, bool offerCoins);
    void onButtonClicked(cocos2d::CCObject* sender) override;
    void onShowFinished() override;
    void onExit() override;

    // The buy button the guide points at, 0 when the guide does not run through this dialog.
    int getGuidedButton() const { return m_guidedButton; }

private:
    explicit PKOrganicMaterialDialog(PKDialogDelegate* delegate) : PKSingleGoodDialog(delegate) {}
    bool initOrganic(const PKPropInfo* item, bool offerCoins);
    // The purchase guide waits at the step that opened this dialog.
    static bool purchaseGuideWaiting();
    bool m_offerCoins = false;
    int m_guidedButton = 0;
};
