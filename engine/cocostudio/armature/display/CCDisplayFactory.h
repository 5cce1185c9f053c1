#pragma once

#include "cocostudio/armature/datas/CCDatas.h"

namespace cocos2d {
class CCNode;
namespace extension {

class CCArmature;
class CCBone;
class CCDecorativeDisplay;
class CCSkin;

// Makes the node of each display kind and keeps it placed on its bone.
class CCDisplayFactory {
public:
    // Stores a copy of displayData in decoDisplay and makes its node.
    static void addDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay, CCDisplayData* displayData);
    static void createDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay);
    // Per tick: nested armatures advance; other non-skin nodes follow the bone when dirty.
    static void updateDisplay(CCBone* bone, float dt, bool dirty);

    static void addSpriteDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay, CCDisplayData* displayData);
    // The skin of sprite frame "<name without extension>.png"; an empty skin (logged) when
    // the frame is unknown.
    static void createSpriteDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay);
    // Anchor from the texture data of the image, when there is one.
    static void initSpriteDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay, const char* displayName,
                                  CCSkin* skin);

    static void addArmatureDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay, CCDisplayData* displayData);
    static void createArmatureDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay);
    static void updateArmatureDisplay(CCBone* bone, CCNode* display, float dt);

    static void addParticleDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay, CCDisplayData* displayData);
    static void createParticleDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay);
    static void updateParticleDisplay(CCBone* bone, CCNode* display, float dt);
};

} // namespace extension
} // namespace cocos2d
