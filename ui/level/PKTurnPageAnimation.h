#pragma once

#include "base/CCWeakRef.h"
#include "nodes/CCNodeRGBA.h"

class PKPageSprite;

// A book's page turning about the spine: pictures of both pages are taken, the real pages
// hidden, and over the duration the right page folds into the spine and the left page
// unfolds from it (forward), or the other way (backward). At the end the real pages show
// as before, the target is called with this node and the node removes itself.
class PKTurnPageAnimation : public cocos2d::CCNodeRGBA {
public:
    static PKTurnPageAnimation* create(cocos2d::CCNode* rightPage, const cocos2d::CCSize& rightSize,
                                       cocos2d::CCNode* leftPage, const cocos2d::CCSize& leftSize, bool forward,
                                       float duration, cocos2d::CCObject* target, cocos2d::SEL_CallFuncO selector);
    ~PKTurnPageAnimation() override;
    void update(float dt) override;

    // The fold at a moment of the turn: cos(t / duration * pi), the other way backward.
    static float foldAt(float elapsed, float duration, bool forward);

    PKPageSprite* getRightImage() const { return m_rightImage; }
    PKPageSprite* getLeftImage() const { return m_leftImage; }
    float getElapsed() const { return m_elapsed; }

private:
    bool init(cocos2d::CCNode* rightPage, const cocos2d::CCSize& rightSize, cocos2d::CCNode* leftPage,
              const cocos2d::CCSize& leftSize, bool forward, float duration, cocos2d::CCObject* target,
              cocos2d::SEL_CallFuncO selector);
    void restorePages();

    cocos2d::CCWeakRef m_target;
    cocos2d::SEL_CallFuncO m_selector = nullptr;
    float m_duration = 0.f;
    float m_elapsed = 0.f;
    bool m_forward = true;
    PKPageSprite* m_rightImage = nullptr;
    PKPageSprite* m_leftImage = nullptr;
    bool m_rightWasVisible = true;
    bool m_leftWasVisible = true;
    cocos2d::CCNode* m_rightPage = nullptr;
    cocos2d::CCNode* m_leftPage = nullptr;
};
