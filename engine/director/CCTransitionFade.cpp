/*
 * Covers the switch between two scenes with one coloured layer whose opacity rises and then falls;
 * onEnter builds it and starts the action sequence that drives the whole transition.
 */
#include "director/CCTransitionFade.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "nodes/CCLayerColor.h"

namespace cocos2d {

static const int kSceneFadeTag = 0xFADEFADE;

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene)
{
    return create(duration, scene, ccBLACK);
}

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene, const ccColor3B& color)
{
    auto* transition = new CCTransitionFade();
    if (transition->initWithDuration(duration, scene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool CCTransitionFade::initWithDuration(float t, CCScene* scene, const ccColor3B& color)
{
    if (!CCTransitionScene::initWithDuration(t, scene)) return false;
    // Alpha 0 lets the outgoing scene show through unchanged when the layer is first added.
    m_tColor = ccc4(color.r, color.g, color.b, 0);
    return true;
}

bool CCTransitionFade::initWithDuration(float t, CCScene* scene)
{
    return initWithDuration(t, scene, ccBLACK);
}

void CCTransitionFade::onEnter()
{
    CCTransitionScene::onEnter();
    CCLayerColor* layer = CCLayerColor::create(m_tColor);
    // The base class draws the incoming scene over the outgoing one, so it must stay hidden until
    // the layer is opaque.
    m_pInScene->setVisible(false);
    addChild(layer, 2, kSceneFadeTag);
    // With a duration of 1 second, the scenes swap at 0.5 under the opaque layer, and finish runs
    // at 1 when it is clear again.
    CCActionInterval* fade = static_cast<CCActionInterval*>(CCSequence::create(
        CCFadeIn::create(m_fDuration / 2),
        CCCallFunc::create(this, callfunc_selector(CCTransitionScene::hideOutShowIn)),
        CCFadeOut::create(m_fDuration / 2),
        CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)), nullptr));
    layer->runAction(fade);
}

void CCTransitionFade::onExit()
{
    CCTransitionScene::onExit();
    removeChildByTag(kSceneFadeTag, false);
}

} // namespace cocos2d
