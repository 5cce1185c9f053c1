/*
 * Turns display records into nodes and keeps the shown node of a bone up to date. The add methods
 * store a private copy of the record in the entry and then call the matching create method, which
 * reads the record back from the entry and sets its node. createDisplay() skips the copy and works
 * from the record already there. updateDisplay() then handles whichever node the bone's display
 * manager currently shows. The factory has no state of its own: results live in the
 * CCDecorativeDisplay passed in. When a node can't be made, the entry still remains, so display
 * indices don't shift.
 */
#include "cocostudio/armature/display/CCDisplayFactory.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/display/CCDecorativeDisplay.h"
#include "cocostudio/armature/display/CCSkin.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "nodes/CCNode.h"
#include "particles/CCParticleSystemQuad.h"

namespace cocos2d {
namespace extension {

namespace {

// The result points into the armature's own name, so it is meant for immediate use in a log line.
const char* armatureNameOf(CCBone* bone)
{
    return bone && bone->getArmature() ? bone->getArmature()->getName().c_str() : "?";
}

// How many armatures contain this bone (1 for a bone of a top-level armature).
int nestingDepth(CCBone* bone)
{
    // Climbs from the bone to its armature and on to the bone that armature hangs on. A bone
    // inside an armature nested once gives 2, a bone without an armature 0. The bound on depth
    // ends the walk even if the parent links form a loop.
    int depth = 0;
    for (CCBone* b = bone; b && b->getArmature() && depth <= ARMATURE_MAX_NESTING;
         b = b->getArmature()->getParentBone()) {
        ++depth;
    }
    return depth;
}

} // namespace

// displayData must not be null. Its displayType picks the branch, so the type has to agree with
// the record's real class.
void CCDisplayFactory::addDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay, CCDisplayData* displayData)
{
    switch (displayData->displayType) {
    case CS_DISPLAY_SPRITE: addSpriteDisplay(bone, decoDisplay, displayData); break;
    case CS_DISPLAY_ARMATURE: addArmatureDisplay(bone, decoDisplay, displayData); break;
    case CS_DISPLAY_PARTICLE: addParticleDisplay(bone, decoDisplay, displayData); break;
    default: {
        CCLOG("CCDisplayFactory: armature '%s' bone '%s': display data of unknown type %d", armatureNameOf(bone),
              bone->getName().c_str(), (int)displayData->displayType);
        // The entry may be a reused one, so its old node is cleared along with its old record;
        // otherwise the previous image would stay under the new data.
        auto* copy = CCDisplayData::create();
        copy->copy(displayData);
        decoDisplay->setDisplayData(copy);
        decoDisplay->setDisplay(nullptr);
        break;
    }
    }
}

// Uses the entry's own record without copying it. Kinds without a case, such as plain
// CCDisplayData, get no node here.
void CCDisplayFactory::createDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay)
{
    CCDisplayData* data = decoDisplay->getDisplayData();
    if (!data) return;
    switch (data->displayType) {
    case CS_DISPLAY_SPRITE: createSpriteDisplay(bone, decoDisplay); break;
    case CS_DISPLAY_ARMATURE: createArmatureDisplay(bone, decoDisplay); break;
    case CS_DISPLAY_PARTICLE: createParticleDisplay(bone, decoDisplay); break;
    default: break;
    }
}

// Called with dt 0 and dirty set when a display is switched, which places the new node without
// letting time pass.
void CCDisplayFactory::updateDisplay(CCBone* bone, float dt, bool dirty)
{
    CCDisplayManager* manager = bone->getDisplayManager();
    CCNode* display = manager->getDisplayRenderNode();
    if (!display) return;
    // Skins read the bone transform when drawn.
    if (manager->getRenderSkin()) return;
    // A nested armature is stepped even when the bone has not moved, since its own animation goes
    // on; its placement is refreshed only when dirty.
    if (dynamic_cast<CCArmature*>(display)) {
        if (dirty) display->setAdditionalTransform(bone->nodeToArmatureTransform());
        updateArmatureDisplay(bone, display, dt);
        return;
    }
    if (dirty) display->setAdditionalTransform(bone->nodeToArmatureTransform());
    if (manager->getDisplayRenderNodeType() == CS_DISPLAY_PARTICLE) updateParticleDisplay(bone, display, dt);
}

// ---- sprites ----

void CCDisplayFactory::addSpriteDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay, CCDisplayData* displayData)
{
    // The copy keeps later changes to the caller's record from reaching this entry, and the other
    // way round.
    auto* data = CCSpriteDisplayData::create();
    data->copy(displayData);
    decoDisplay->setDisplayData(data);
    createSpriteDisplay(bone, decoDisplay);
}

// The entry must already hold a CCSpriteDisplayData, because the cast below is unchecked.
void CCDisplayFactory::createSpriteDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay)
{
    auto* data = static_cast<CCSpriteDisplayData*>(decoDisplay->getDisplayData());
    // Copied into a string at once, since initSpriteDisplay() calls changeDisplayToTexture() again
    // and overwrites the shared storage.
    std::string textureName = CCDisplayData::changeDisplayToTexture(data->displayName.c_str());
    CCSkin* skin = nullptr;
    if (!textureName.empty()) {
        std::string frameName = textureName + ".png";
        skin = CCSkin::createWithSpriteFrameName(frameName.c_str());
        if (!skin) {
            CCLOG("CCDisplayFactory: armature '%s' bone '%s': sprite frame '%s' not found; the display stays empty",
                  armatureNameOf(bone), bone->getName().c_str(), frameName.c_str());
        }
    }
    // An empty name arrives here too, without a log line. The empty skin still carries the bone
    // and placement, so the steps below need no special case.
    if (!skin) skin = CCSkin::create();
    decoDisplay->setDisplay(skin);
    // CCDisplayManager treats a skin as the bone's render skin only if getBone() returns that
    // bone.
    skin->setBone(bone);
    initSpriteDisplay(bone, decoDisplay, data->displayName.c_str(), skin);
    skin->setSkinData(data->skinData);
}

void CCDisplayFactory::initSpriteDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay, const char* displayName,
                                         CCSkin* skin)
{
    std::string textureName = CCDisplayData::changeDisplayToTexture(displayName);
    if (textureName.empty()) return;
    CCTextureData* textureData
        = CCArmatureDataManager::sharedArmatureDataManager()->getTextureData(textureName.c_str());
    // Without texture data the skin keeps the anchor it has. CCDisplayManager also comes through
    // here for skins supplied as nodes.
    if (textureData) skin->setAnchorPoint(CCPoint(textureData->pivotX, textureData->pivotY));
}

// ---- nested armatures ----

void CCDisplayFactory::addArmatureDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay, CCDisplayData* displayData)
{
    auto* data = CCArmatureDisplayData::create();
    data->copy(displayData);
    decoDisplay->setDisplayData(data);
    createArmatureDisplay(bone, decoDisplay);
}

void CCDisplayFactory::createArmatureDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay)
{
    CCDisplayData* data = decoDisplay->getDisplayData();
    // Checked before the nested armature is made. At the limit the entry keeps its record and its
    // index but has no node.
    if (nestingDepth(bone) >= ARMATURE_MAX_NESTING) {
        CCLOG("CCDisplayFactory: armature '%s' bone '%s': armatures nested deeper than %d (a file that contains "
              "itself?); display '%s' left empty",
              armatureNameOf(bone), bone->getName().c_str(), ARMATURE_MAX_NESTING, data->displayName.c_str());
        decoDisplay->setDisplay(nullptr);
        return;
    }
    // The bone is passed along as parent, the link that nestingDepth() follows upwards. A null
    // result is stored as it is, and the entry shows nothing.
    CCArmature* armature = CCArmature::create(data->displayName.c_str(), bone);
    if (!armature) {
        CCLOG("CCDisplayFactory: armature '%s' bone '%s': nested armature '%s' could not be made", armatureNameOf(bone),
              bone->getName().c_str(), data->displayName.c_str());
    }
    decoDisplay->setDisplay(armature);
}

void CCDisplayFactory::updateArmatureDisplay(CCBone* bone, CCNode* display, float dt)
{
    if (auto* armature = dynamic_cast<CCArmature*>(display)) armature->update(dt);
}

// ---- particles ----

void CCDisplayFactory::addParticleDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay, CCDisplayData* displayData)
{
    auto* data = CCParticleDisplayData::create();
    data->copy(displayData);
    decoDisplay->setDisplayData(data);
    createParticleDisplay(bone, decoDisplay);
}

void CCDisplayFactory::createParticleDisplay(CCBone* bone, CCDecorativeDisplay* decoDisplay)
{
    // An empty path is not tried at all and takes the same route as a file that can't be read. The
    // plain node made there fails the cast in updateParticleDisplay(), so it is placed on the bone
    // but never stepped.
    const std::string& plist = decoDisplay->getDisplayData()->displayName;
    CCParticleSystemQuad* system = plist.empty() ? nullptr : CCParticleSystemQuad::create(plist.c_str());
    if (!system) {
        // An empty node keeps the bone's display indices in step with the file.
        CCLOG("CCDisplayFactory: armature '%s' bone '%s': particle file '%s' could not be read; shown as empty",
              armatureNameOf(bone), bone->getName().c_str(), plist.c_str());
        decoDisplay->setDisplay(CCNode::create());
        return;
    }
    // Particles stay with the bone: the display is drawn in armature space, not the world.
    system->setPositionType(kCCPositionTypeGrouped);
    decoDisplay->setDisplay(system);
}

void CCDisplayFactory::updateParticleDisplay(CCBone* bone, CCNode* display, float dt)
{
    // The system is not on the scene, so its bone steps it.
    if (auto* system = dynamic_cast<CCParticleSystem*>(display)) system->update(dt);
}

} // namespace extension
} // namespace cocos2d
