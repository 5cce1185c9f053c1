/*
 * Turns animation plists into CCAnimation objects and keeps them in one dictionary keyed by name,
 * behind a singleton built on first use. A file is read into a dictionary, its sprite sheets are
 * loaded, and the format number picks one of two parsers; both hand their results to addAnimation,
 * the same entry point used for animations built by hand. The sheets have to load before parsing,
 * because the parsers resolve frame names through the shared sprite frame cache. The loading
 * methods return no status, so problems show up only in the log or as missing entries.
 */
#include "sprites/CCAnimationCache.h"

#include "base/CCArray.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCAnimation.h"
#include "sprites/CCSpriteFrame.h"
#include "sprites/CCSpriteFrameCache.h"

namespace cocos2d {

namespace {

// Holds the reference that came from new; null before the first use and again after a purge.
CCAnimationCache* s_sharedAnimationCache = nullptr;

// A missing key and a value of another type both come back as null, so callers need a single
// check. The result still belongs to dict and is not retained here.
template <typename T>
T* child(CCDictionary* dict, const char* key)
{
    return dynamic_cast<T*>(dict->objectForKey(std::string(key)));
}

} // namespace

CCAnimationCache* CCAnimationCache::sharedAnimationCache()
{
    // init has to run before the cache is handed out, since it creates the dictionary that the
    // other methods use without a null check.
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new CCAnimationCache();
        s_sharedAnimationCache->init();
    }
    return s_sharedAnimationCache;
}

// Resetting the pointer as well as releasing it lets the next sharedAnimationCache call build a
// new, empty cache instead of returning the released one.
void CCAnimationCache::purgeSharedAnimationCache() { CC_SAFE_RELEASE_NULL(s_sharedAnimationCache); }

CCAnimationCache::~CCAnimationCache() { CC_SAFE_RELEASE(m_pAnimations); }

bool CCAnimationCache::init()
{
    // A repeated init keeps the dictionary and the animations already in it.
    if (!m_pAnimations) {
        m_pAnimations = new CCDictionary();
    }
    return true;
}

void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name)
{
    if (!animation || !name) {
        return;
    }
    m_pAnimations->setObject(animation, std::string(name));
}

void CCAnimationCache::removeAnimationByName(const char* name)
{
    // The dictionary gives up its reference here, so an animation that nobody else retains is
    // destroyed.
    if (name) {
        m_pAnimations->removeObjectForKey(std::string(name));
    }
}

CCAnimation* CCAnimationCache::animationByName(const char* name)
{
    if (!name) {
        return nullptr;
    }
    // The static_cast relies on addAnimation being the one place that stores into this dictionary.
    // The pointer is not retained for the caller, who must retain it to keep it past a removal or
    // a purge.
    auto* animation = static_cast<CCAnimation*>(m_pAnimations->objectForKey(std::string(name)));
    if (!animation) {
        CCLOG("CCAnimationCache: animation '%s' not found", name);
    }
    return animation;
}

void CCAnimationCache::parseVersion1(CCDictionary* animations)
{
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animations, element)
    {
        const char* name = element->getStrKey();
        auto* animationDict = dynamic_cast<CCDictionary*>(element->getObject());
        CCArray* frameNames = animationDict ? child<CCArray>(animationDict, "frames") : nullptr;
        if (!frameNames) {
            CCLOG("CCAnimationCache: animation '%s' has no frames, not added", name);
            continue;
        }
        // Every frame gets one delay unit below, so this is the time per frame in seconds: three
        // frames with a delay of 0.2 give a loop of 0.6 seconds.
        float delay = animationDict->valueForKey(std::string("delay"))->floatValue();
        CCArray* frames = CCArray::createWithCapacity(frameNames->count());
        CCObject* item = nullptr;
        CCARRAY_FOREACH(frameNames, item)
        {
            auto* frameName = dynamic_cast<CCString*>(item);
            CCSpriteFrame* spriteFrame = frameName ? frameCache->spriteFrameByName(frameName->getCString()) : nullptr;
            // An unknown frame is dropped and the rest are kept, so the animation gets shorter
            // rather than being rejected.
            if (!spriteFrame) {
                CCLOG("CCAnimationCache: animation '%s' refers to frame '%s' which is not in the frame cache", name,
                      frameName ? frameName->getCString() : "?");
                continue;
            }
            auto* frame = new CCAnimationFrame();
            frame->initWithSpriteFrame(spriteFrame, 1.f, nullptr);
            frames->addObject(frame);
            // The array holds its own reference after addObject, so the one from new is given up
            // to avoid a leak.
            frame->release();
        }
        if (frames->count() == 0) {
            CCLOG("CCAnimationCache: none of the frames of animation '%s' are known, not added", name);
            continue;
        }
        addAnimation(CCAnimation::create(frames, delay, 1), name);
    }
}

void CCAnimationCache::parseVersion2(CCDictionary* animations)
{
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animations, element)
    {
        const char* name = element->getStrKey();
        auto* animationDict = dynamic_cast<CCDictionary*>(element->getObject());
        CCArray* frameArray = animationDict ? child<CCArray>(animationDict, "frames") : nullptr;
        if (!frameArray) {
            CCLOG("CCAnimationCache: animation '%s' has no frames, not added", name);
            continue;
        }
        // Kept as a string so that an absent value can be told apart from a written 0; a plain
        // number conversion would give 0 for both.
        const CCString* loops = animationDict->valueForKey(std::string("loops"));
        bool restoreOriginalFrame = animationDict->valueForKey(std::string("restoreOriginalFrame"))->boolValue();
        // Length of one unit in seconds. With 0.1 here and two frames of 1 and 3 units, one loop
        // lasts 4 x 0.1 = 0.4 seconds.
        float delayPerUnit = animationDict->valueForKey(std::string("delayPerUnit"))->floatValue();

        CCArray* frames = CCArray::createWithCapacity(frameArray->count());
        CCObject* item = nullptr;
        CCARRAY_FOREACH(frameArray, item)
        {
            auto* entry = dynamic_cast<CCDictionary*>(item);
            if (!entry) {
                continue;
            }
            const char* frameName = entry->valueForKey(std::string("spriteframe"))->getCString();
            CCSpriteFrame* spriteFrame = frameCache->spriteFrameByName(frameName);
            if (!spriteFrame) {
                CCLOG("CCAnimationCache: animation '%s' refers to frame '%s' which is not in the frame cache", name,
                      frameName);
                continue;
            }
            float delayUnits = entry->valueForKey(std::string("delayUnits"))->floatValue();
            auto* frame = new CCAnimationFrame();
            // The notification dictionary is optional; without one the frame gets null user info.
            frame->initWithSpriteFrame(spriteFrame, delayUnits, child<CCDictionary>(entry, "notification"));
            frames->addObject(frame);
            frame->release();
        }
        // With no loops value the animation plays once, while a written number is passed on
        // unchanged, 0 included.
        auto* animation = CCAnimation::create(frames, delayPerUnit, loops->length() ? loops->uintValue() : 1);
        animation->setRestoreOriginalFrame(restoreOriginalFrame);
        addAnimation(animation, name);
    }
}

void CCAnimationCache::addAnimationsWithDictionary(CCDictionary* dictionary)
{
    if (!dictionary) {
        return;
    }
    auto* animations = child<CCDictionary>(dictionary, "animations");
    if (!animations) {
        CCLOG("CCAnimationCache: no animations found in the dictionary");
        return;
    }
    // Stands when the dictionary has no properties section, so such a plist is read as format 1.
    int version = 1;
    if (auto* properties = child<CCDictionary>(dictionary, "properties")) {
        version = properties->valueForKey(std::string("format"))->intValue();
        CCObject* item = nullptr;
        // These sheets supply the frames that the parsers look up by name, so this loop must stay
        // ahead of the switch. Entries that are not strings are passed over.
        CCARRAY_FOREACH(child<CCArray>(properties, "spritesheets"), item)
        {
            if (auto* sheet = dynamic_cast<CCString*>(item)) {
                CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet->getCString());
            }
        }
    }
    switch (version) {
    case 1: parseVersion1(animations); break;
    case 2: parseVersion2(animations); break;
    default: CCLOG("CCAnimationCache: unsupported animation format %d", version); break;
    }
}

void CCAnimationCache::addAnimationsWithFile(const char* plist)
{
    if (!plist || !*plist) {
        CCLOG("CCAnimationCache: empty plist name");
        return;
    }
    std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dict = CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(path);
    if (!dict) {
        CCLOG("CCAnimationCache: cannot read '%s'", plist);
        return;
    }
    // The dictionary was created for this call and is released right after parsing; the animations
    // live on through the cache's own references.
    addAnimationsWithDictionary(dict);
    dict->release();
}

} // namespace cocos2d
