#pragma once

#include "events/CCTouchDelegateProtocol.h"
#include "nodes/CCNode.h"

namespace cocos2d {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCScale9Sprite;
}
} // namespace cocos2d

// The guide's speech bubble: the chef character slides in at a bottom corner of the window
// and the bubble rises next to it with the step's text. Side 1 puts the chef on the left,
// side 2 on the right (mirrored). It sees every touch without taking it from anyone and
// posts "guideEvent_TextPass" when one ends.
class PKGuideText : public cocos2d::CCNode, public cocos2d::CCTargetedTouchDelegate {
public:
    static constexpr const char* kNotificationTextPass = "guideEvent_TextPass";
    enum Tag { kTagCharacter = 101, kTagBoard = 102, kTagInnerBoard = 104, kTagText = 105 };
    enum Side { kSideLeft = 1, kSideRight = 2 };
    static constexpr float kMoveSeconds = 0.3f;
    static constexpr float kMinTextHeight = 80.f;
    // The text's wrap width, and the widest it takes to keep a last word company.
    static constexpr float kTextWidth = 400.f;
    static constexpr float kWidestText = 560.f;

    static PKGuideText* create();
    bool init() override;

    // Shows the text (nothing for a null or empty one).
    void showText(const char* text);
    void hideText();
    void setSide(int side) { m_side = side; }
    int getSide() const { return m_side; }

    cocos2d::CCSprite* getCharacter() const { return m_character; }
    cocos2d::extension::CCScale9Sprite* getBoard() const { return m_board; }
    cocos2d::CCLabelTTF* getTextLabel() const { return m_text; }

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;
    void ccTouchEnded(cocos2d::CCTouch* touch, cocos2d::CCEvent* event) override;

private:
    PKGuideText() = default;

    int m_side = kSideLeft;
    float m_uiScale = 1.f;
    cocos2d::CCSprite* m_character = nullptr;
    cocos2d::extension::CCScale9Sprite* m_board = nullptr;
    cocos2d::extension::CCScale9Sprite* m_innerBoard = nullptr;
    cocos2d::CCLabelTTF* m_text = nullptr;
};
