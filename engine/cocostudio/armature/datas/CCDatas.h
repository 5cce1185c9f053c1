#pragma once

#include <string>
#include <vector>

#include "base/CCAffineTransform.h"
#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCGeometry.h"
#include "base/CCObject.h"
#include "base/ccTypes.h"
#include "cocostudio/armature/CCArmatureDefine.h"
#include "cocostudio/armature/utils/CCTweenFunction.h"

namespace cocos2d {
namespace extension {

// The decoded content of an armature file. Plain records with public fields, as the
// armature runtime and its users read them directly; reference counted so armatures keep
// what they use alive when the file is unloaded.

// Transform and tint shared by bones, key frames and skins. Skews are radians; a pure
// clockwise rotation by t is skewX = t, skewY = -t.
class CCBaseData : public CCObject {
public:
    static CCBaseData* create();
    CCBaseData() = default;

    virtual void copy(const CCBaseData* node);
    virtual void setColor(const ccColor4B& color);
    virtual ccColor4B getColor();
    // this = to - from (transform and, when either uses it, colour). With limit the skew
    // difference is wrapped into -pi..pi so tweening takes the short way.
    virtual void subtract(CCBaseData* from, CCBaseData* to, bool limit);

    float x = 0.f;
    float y = 0.f;
    int zOrder = 0;
    float skewX = 0.f;
    float skewY = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float tweenRotate = 0.f;
    bool isUseColorInfo = false;
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

enum DisplayType {
    CS_DISPLAY_SPRITE,
    CS_DISPLAY_ARMATURE,
    CS_DISPLAY_PARTICLE,
    CS_DISPLAY_MAX,
};

// One display a bone can switch to. Plain CCDisplayData describes a node added at run time.
class CCDisplayData : public CCObject {
public:
    static CCDisplayData* create();
    // "bear_body.png" -> "bear_body" (the texture-data key).
    static const char* changeDisplayToTexture(const char* displayName);
    CCDisplayData() = default;
    virtual void copy(CCDisplayData* displayData);

    DisplayType displayType = CS_DISPLAY_MAX;
    std::string displayName;
};

class CCSpriteDisplayData : public CCDisplayData {
public:
    static CCSpriteDisplayData* create();
    CCSpriteDisplayData() { displayType = CS_DISPLAY_SPRITE; }
    void setParam(const char* pszDisplayName) { displayName = pszDisplayName ? pszDisplayName : ""; }
    void copy(CCDisplayData* displayData) override;

    // Placement of the image relative to its bone.
    CCBaseData skinData;
};

class CCArmatureDisplayData : public CCDisplayData {
public:
    static CCArmatureDisplayData* create();
    CCArmatureDisplayData() { displayType = CS_DISPLAY_ARMATURE; }
    void setParam(const char* pszDisplayName) { displayName = pszDisplayName ? pszDisplayName : ""; }
};

// displayName holds the particle plist path (resolved against the file's folder).
class CCParticleDisplayData : public CCDisplayData {
public:
    static CCParticleDisplayData* create();
    CCParticleDisplayData() { displayType = CS_DISPLAY_PARTICLE; }
    void setParam(const char* plist) { displayName = plist ? plist : ""; }
};

// A bone's bind pose and its displays.
class CCBoneData : public CCBaseData {
public:
    static CCBoneData* create();
    CCBoneData();
    ~CCBoneData() override;
    bool init() { return true; }

    void addDisplayData(CCDisplayData* displayData);
    CCDisplayData* getDisplayData(int index);

    std::string name;
    std::string parentName;
    CCArray displayDataList;
    CCAffineTransform boneDataTransform;
};

// A skeleton: bones by name, in file order.
class CCArmatureData : public CCObject {
public:
    static CCArmatureData* create();
    CCArmatureData() = default;
    bool init() { return true; }

    void addBoneData(CCBoneData* boneData);
    CCBoneData* getBoneData(const char* boneName);

    std::string name;
    CCDictionary boneDataDic;
    float dataVersion = 0.1f;
};

// One key frame of a bone track: values are deltas on the bind pose (data version >= 0.3).
class CCFrameData : public CCBaseData {
public:
    static CCFrameData* create();
    CCFrameData();
    void copy(const CCBaseData* baseData) override;

    int frameID = 0;
    // Frames of this key (files older than 0.3 give durations instead of indices).
    int duration = 1;
    CCTweenType tweenEasing = Linear;
    std::vector<float> easingParams;
    // False: no interpolation towards the next key; the values hold.
    bool isTween = true;
    // -1 hides the bone's display.
    int displayIndex = 0;
    ccBlendFunc blendFunc;
    std::string strEvent;
    std::string strMovement;
    std::string strSound;
    std::string strSoundEffect;
};

// The key frames of one bone within one movement.
class CCMovementBoneData : public CCObject {
public:
    static CCMovementBoneData* create();
    CCMovementBoneData() = default;
    bool init() { return true; }

    void addFrameData(CCFrameData* frameData);
    CCFrameData* getFrameData(int index);

    // Fraction of the movement this track is shifted by when looping.
    float delay = 0.f;
    float scale = 1.f;
    float duration = 0.f;
    std::string name;
    CCArray frameList;
};

// A movement: timing defaults and one track per animated bone.
class CCMovementData : public CCObject {
public:
    static CCMovementData* create();
    CCMovementData() = default;

    void addMovementBoneData(CCMovementBoneData* movBoneData);
    CCMovementBoneData* getMovementBoneData(const char* boneName);

    std::string name;
    int duration = 0;
    float scale = 1.f;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    CCTweenType tweenEasing = Linear;
    CCDictionary movBoneDataDic;
};

// Every movement of one armature, by name and in file order.
class CCAnimationData : public CCObject {
public:
    static CCAnimationData* create();
    CCAnimationData() = default;

    void addMovement(CCMovementData* movData);
    CCMovementData* getMovement(const char* movementName);
    int getMovementCount();

    std::string name;
    CCDictionary movementDataDic;
    std::vector<std::string> movementNames;
};

// A collision polygon of a texture.
class CCContourData : public CCObject {
public:
    static CCContourData* create();
    CCContourData() = default;
    bool init() { return true; }
    void addVertex(const CCPoint& vertex) { vertexList.push_back(vertex); }

    std::vector<CCPoint> vertexList;
};

// Size and pivot (anchor, 0..1) of one image of the armature.
class CCTextureData : public CCObject {
public:
    static CCTextureData* create();
    CCTextureData() = default;
    bool init() { return true; }

    void addContourData(CCContourData* contourData);
    CCContourData* getContourData(int index);

    float height = 0.f;
    float width = 0.f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    CCArray contourDataList;
};

} // namespace extension
} // namespace cocos2d
