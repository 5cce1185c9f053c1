/*
 * Builds a customer figure from sprite-frame cache pictures and plays one numbered animation at a
 * time. create refuses a kind whose first patient picture is missing, then starts the patient
 * animation; later playAnimation calls swap the running action for another slot of the copied
 * m_info.
 */
#include "gameplay/PKCustomerFrameSprite.h"

#include <cstdio>

using namespace cocos2d;

namespace {

std::string frameFileName(const std::string& frameName, int number)
{
    // Numbers are padded to four digits: "cook" and 7 give "cook_0007.png".
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%04d.png", number);
    return frameName + suffix;
}

} // namespace

PKCustomerFrameSprite* PKCustomerFrameSprite::create(const PKCustomerInfo& info)
{
    auto* figure = new PKCustomerFrameSprite();
    if (!figure->initWithInfo(info)) {
        figure->release();
        return nullptr;
    }
    figure->autorelease();
    return figure;
}

bool PKCustomerFrameSprite::initWithInfo(const PKCustomerInfo& info)
{
    const PKCustomerAnimation& first = info.animations[PKCustomerInfo::kAnimationPatient];
    std::string name = frameFileName(info.frameName, first.firstFrame);
    // Looked up first because initWithSpriteFrameName asserts on a missing frame in debug builds.
    if (!CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str())) return false;
    if (!initWithSpriteFrameName(name.c_str())) return false;
    // No slot has index -1, so the playAnimation call below is not taken for a repeat; it also
    // needs m_info filled in first.
    m_currentAnimation = -1;
    m_info = info;
    playAnimation(PKCustomerInfo::kAnimationPatient);
    return true;
}

void PKCustomerFrameSprite::playAnimation(int index)
{
    if (index == m_currentAnimation || index < 0 || index >= PKCustomerInfo::kAnimationCount) return;
    stopAllActions();
    m_currentAnimation = index;
    const PKCustomerAnimation& animation = m_info.animations[index];
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCArray* frames = CCArray::create();
    // lastFrame is included, and a number missing from the cache is skipped, which shortens the
    // animation.
    for (int n = animation.firstFrame; n <= animation.lastFrame; ++n) {
        if (CCSpriteFrame* frame = cache->spriteFrameByName(frameFileName(m_info.frameName, n).c_str())) {
            frames->addObject(frame);
        }
    }
    if (frames->count() == 0) return;
    // A rate of 0 would give frames without end; content is checked, this keeps a bad row visible.
    float delay = 1.0f / (animation.frameRate > 0 ? animation.frameRate : 12);
    CCAnimation* frameAnimation = CCAnimation::createWithSpriteFrames(frames, delay);
    if (animation.loops == -1) {
        runAction(CCRepeatForever::create(CCAnimate::create(frameAnimation)));
    } else {
        // -1 repeats forever above; 0 and other negative counts play once.
        frameAnimation->setLoops(animation.loops > 0 ? animation.loops : 1);
        runAction(CCAnimate::create(frameAnimation));
    }
}
