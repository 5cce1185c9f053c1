/*
 * Creates, copies and looks up the records of a decoded armature: bones with their displays,
 * movements with their tracks and key frames, and textures with their contours. The create()
 * methods return autoreleased objects; the add methods put them into an array by position or a
 * dictionary by name, which then keeps them alive. A record filed by name needs that name set
 * before it is added. Lookups return borrowed pointers, or null for a bad index or an unknown
 * name. For tweening, subtract() turns two poses into a difference that can be scaled and added
 * back.
 */
#include "cocostudio/armature/datas/CCDatas.h"

#include "base/ccMath.h"

#include <cmath>

namespace cocos2d {
namespace extension {

namespace {

// A new object starts with one reference, which autorelease() hands to the pool. Unless a caller
// or container retains the result, it is gone once the pool is drained.
template <typename T>
T* makeData()
{
    T* data = new T();
    data->autorelease();
    return data;
}

} // namespace

// ---- CCBaseData ----

CCBaseData* CCBaseData::create() { return makeData<CCBaseData>(); }

// Null leaves the fields as they were. The reference count is not copied, so the two objects keep
// separate lifetimes.
void CCBaseData::copy(const CCBaseData* node)
{
    if (!node) return;
    x = node->x;
    y = node->y;
    zOrder = node->zOrder;
    scaleX = node->scaleX;
    scaleY = node->scaleY;
    skewX = node->skewX;
    skewY = node->skewY;
    tweenRotate = node->tweenRotate;
    isUseColorInfo = node->isUseColorInfo;
    a = node->a;
    r = node->r;
    g = node->g;
    b = node->b;
}

// Leaves isUseColorInfo alone; subtract() ignores colour unless that flag is set on one of its
// three objects.
void CCBaseData::setColor(const ccColor4B& color)
{
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

// Channels are ints because subtract() stores signed differences in them. The casts keep just the
// low 8 bits, so the values must be 0..255 here: 256 would read as 0.
ccColor4B CCBaseData::getColor() { return ccc4((GLubyte)r, (GLubyte)g, (GLubyte)b, (GLubyte)a); }

// Plain differences come first, then the wrap of the skews, then whole turns. Both poses must be
// non-null; zOrder and tweenRotate of this object are not written.
void CCBaseData::subtract(CCBaseData* from, CCBaseData* to, bool limit)
{
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;

    // This object's own flag counts too, so a reused object goes on computing colour until the
    // flag is reset, for instance by copy(). Without colour the differences are 0 rather than the
    // default 255, so adding them changes nothing.
    if (isUseColorInfo || from->isUseColorInfo || to->isUseColorInfo) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        isUseColorInfo = true;
    } else {
        a = r = g = b = 0;
        isUseColorInfo = false;
    }

    // At most one turn is corrected, which is enough when both skews lie within -pi..pi. From 3.0
    // to -3.0 the plain difference is -6.0; adding 2 pi gives about 0.28, the short way across pi.
    if (limit) {
        if (skewX > kPi) skewX -= 2 * kPi;
        if (skewX < -kPi) skewX += 2 * kPi;
        if (skewY > kPi) skewY -= 2 * kPi;
        if (skewY < -kPi) skewY += 2 * kPi;
    }

    // Added after the wrap, which could otherwise take the turn away again. A tweenRotate of 1
    // adds about 6.28 to skewX and takes as much from skewY.
    if (to->tweenRotate != 0.f) {
        skewX += to->tweenRotate * 2 * kPi;
        skewY -= to->tweenRotate * 2 * kPi;
    }
}

// ---- displays ----

CCDisplayData* CCDisplayData::create() { return makeData<CCDisplayData>(); }

const char* CCDisplayData::changeDisplayToTexture(const char* displayName)
{
    // Returned storage lives until the next call on this thread.
    static thread_local std::string textureName;
    // Null becomes an empty name. The cut is at the last dot, so "a.b.png" gives "a.b", and a name
    // without a dot stays whole.
    textureName = displayName ? displayName : "";
    size_t dot = textureName.find_last_of('.');
    if (dot != std::string::npos) textureName.erase(dot);
    return textureName.c_str();
}

void CCDisplayData::copy(CCDisplayData* displayData)
{
    if (!displayData) return;
    displayName = displayData->displayName;
    displayType = displayData->displayType;
}

CCSpriteDisplayData* CCSpriteDisplayData::create() { return makeData<CCSpriteDisplayData>(); }

void CCSpriteDisplayData::copy(CCDisplayData* displayData)
{
    CCDisplayData::copy(displayData);
    // The signature accepts any display kind; if the source is null or not a sprite record,
    // skinData stays as it is.
    if (auto* sprite = dynamic_cast<CCSpriteDisplayData*>(displayData)) skinData.copy(&sprite->skinData);
}

CCArmatureDisplayData* CCArmatureDisplayData::create() { return makeData<CCArmatureDisplayData>(); }

CCParticleDisplayData* CCParticleDisplayData::create() { return makeData<CCParticleDisplayData>(); }

// ---- CCBoneData ----

CCBoneData* CCBoneData::create() { return makeData<CCBoneData>(); }

// Starts as identity, so a bone whose transform has not been set adds no offset, turn or scale.
CCBoneData::CCBoneData() : boneDataTransform(CCAffineTransformIdentity) {}

CCBoneData::~CCBoneData() = default;

void CCBoneData::addDisplayData(CCDisplayData* displayData)
{
    if (displayData) displayDataList.addObject(displayData);
}

CCDisplayData* CCBoneData::getDisplayData(int index)
{
    // The hidden-display index -1 of a key frame also ends here as null.
    if (index < 0 || index >= (int)displayDataList.count()) return nullptr;
    return static_cast<CCDisplayData*>(displayDataList.objectAtIndex((unsigned int)index));
}

// ---- CCArmatureData ----

CCArmatureData* CCArmatureData::create() { return makeData<CCArmatureData>(); }

// Files the bone under the name it has now. A later rename does not move it, and a second bone
// with the same name replaces the first.
void CCArmatureData::addBoneData(CCBoneData* boneData)
{
    if (boneData) boneDataDic.setObject(boneData, boneData->name);
}

CCBoneData* CCArmatureData::getBoneData(const char* boneName)
{
    // Null is caught first because a std::string cannot be built from a null pointer.
    return boneName ? static_cast<CCBoneData*>(boneDataDic.objectForKey(std::string(boneName))) : nullptr;
}

// ---- CCFrameData ----

CCFrameData* CCFrameData::create() { return makeData<CCFrameData>(); }

CCFrameData::CCFrameData()
{
    blendFunc.src = CC_BLEND_SRC;
    blendFunc.dst = CC_BLEND_DST;
}

// From a plain CCBaseData only the transform and tint are taken, and the timing, display and event
// fields keep their values.
void CCFrameData::copy(const CCBaseData* baseData)
{
    CCBaseData::copy(baseData);
    if (const auto* frame = dynamic_cast<const CCFrameData*>(baseData)) {
        frameID = frame->frameID;
        duration = frame->duration;
        tweenEasing = frame->tweenEasing;
        easingParams = frame->easingParams;
        isTween = frame->isTween;
        displayIndex = frame->displayIndex;
        blendFunc = frame->blendFunc;
        strEvent = frame->strEvent;
        strMovement = frame->strMovement;
        strSound = frame->strSound;
        strSoundEffect = frame->strSoundEffect;
    }
}

// ---- movements ----

CCMovementBoneData* CCMovementBoneData::create() { return makeData<CCMovementBoneData>(); }

void CCMovementBoneData::addFrameData(CCFrameData* frameData)
{
    if (frameData) frameList.addObject(frameData);
}

CCFrameData* CCMovementBoneData::getFrameData(int index)
{
    if (index < 0 || index >= (int)frameList.count()) return nullptr;
    return static_cast<CCFrameData*>(frameList.objectAtIndex((unsigned int)index));
}

CCMovementData* CCMovementData::create() { return makeData<CCMovementData>(); }

void CCMovementData::addMovementBoneData(CCMovementBoneData* movBoneData)
{
    if (movBoneData) movBoneDataDic.setObject(movBoneData, movBoneData->name);
}

CCMovementBoneData* CCMovementData::getMovementBoneData(const char* boneName)
{
    return boneName ? static_cast<CCMovementBoneData*>(movBoneDataDic.objectForKey(std::string(boneName))) : nullptr;
}

CCAnimationData* CCAnimationData::create() { return makeData<CCAnimationData>(); }

void CCAnimationData::addMovement(CCMovementData* movData)
{
    if (!movData) return;
    // Must be tested before setObject(), after which the name would always be found. A movement
    // that replaces another of the same name thus keeps the old place in movementNames.
    if (!movementDataDic.objectForKey(movData->name)) movementNames.push_back(movData->name);
    movementDataDic.setObject(movData, movData->name);
}

CCMovementData* CCAnimationData::getMovement(const char* movementName)
{
    return movementName ? static_cast<CCMovementData*>(movementDataDic.objectForKey(std::string(movementName)))
                        : nullptr;
}

int CCAnimationData::getMovementCount() { return (int)movementNames.size(); }

// ---- textures ----

CCContourData* CCContourData::create() { return makeData<CCContourData>(); }

CCTextureData* CCTextureData::create() { return makeData<CCTextureData>(); }

void CCTextureData::addContourData(CCContourData* contourData)
{
    if (contourData) contourDataList.addObject(contourData);
}

// A contour has no name, so its position in the list is its identity. An index past the end gives
// null, so a caller can loop until null.
CCContourData* CCTextureData::getContourData(int index)
{
    if (index < 0 || index >= (int)contourDataList.count()) return nullptr;
    return static_cast<CCContourData*>(contourDataList.objectAtIndex((unsigned int)index));
}

} // namespace extension
} // namespace cocos2d
