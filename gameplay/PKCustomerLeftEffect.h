#pragma once

#include "base/CCWeakRef.h"
#include "cocos2d.h"
#include "gameplay/PKCustomerLeftEffectInfo.h"

class PKAsyncLoadingLayer;

// Played in the play layer at a seat when its customer paid: the earned text rises, eight
// coins jump to the coin counter and a smile flies to the love bar. A cleaned dirty table
// plays the smile alone. Each part calls its callback when it arrives, unless its target (the
// play mode) has gone in the meantime (a level left or restarted while coins fly); the
// effect removes itself when both parts have ended.
class PKCustomerLeftEffect : public cocos2d::CCNode {
public:
    static constexpr const char* kTurnSmileFile = "effects/turnSmile/turnSmile.ExportJson";
    static constexpr const char* kCoinFile = "effects/leftGold/leftGold.ExportJson";
    static constexpr const char* kSmileFile = "effects/leftSmile/leftSmile.ExportJson";
    static constexpr const char* kStarBombFile = "effects/starBomb/starBomb.ExportJson";
    static constexpr const char* kSmileTail = "particles/smileTail.plist";
    static constexpr int kFlyingCoins = 8;

    // Queues the effects' armature files on the loader.
    static void preloadResources(PKAsyncLoadingLayer* loader);
    // Null when neither part is asked for.
    static PKCustomerLeftEffect* create(const PKCustomerLeftEffectInfo& info, bool coins, bool smile);

    // Called with a boxed integer holding value when the coins arrive.
    void setCoinCallback(cocos2d::CCObject* target, cocos2d::SEL_CallFuncO callback, int value);
    // Called when the smile arrives.
    void setSmileCallback(cocos2d::CCObject* target, cocos2d::SEL_CallFunc callback);

    void onEnter() override;

    // How long the smile flies from an effect at x (play-layer points).
    static float smileFlightSeconds(float x);
    const PKCustomerLeftEffectInfo& getInfo() const { return m_info; }
    bool hasCoinPart() const { return m_coinNodes->count() > 0; }
    bool hasSmilePart() const { return m_smileNodes->count() > 0; }

private:
    PKCustomerLeftEffect(const PKCustomerLeftEffectInfo& info, bool coins, bool smile);
    ~PKCustomerLeftEffect() override;
    bool init() override;

    void buildEarnedText();
    void onEarnedTextDone();
    void onCoinsDone();
    void startSmile();
    void onSmileDone();
    // The effect goes once both parts have ended.
    void removeWhenEnded();
    // Removes the part's nodes from their parents and forgets them.
    static void removeNodes(cocos2d::CCArray* nodes);
    cocos2d::CCPoint toEffectSpace(const cocos2d::CCPoint& layerPoint) const;

    PKCustomerLeftEffectInfo m_info;
    bool m_coins;
    bool m_smile;
    bool m_smileStarted = false;
    cocos2d::CCArray* m_coinNodes;
    cocos2d::CCArray* m_smileNodes;
    cocos2d::CCWeakRef m_coinTarget;
    cocos2d::SEL_CallFuncO m_coinCallback = nullptr;
    int m_coinValue = 0;
    cocos2d::CCWeakRef m_smileTarget;
    cocos2d::SEL_CallFunc m_smileCallback = nullptr;
};
