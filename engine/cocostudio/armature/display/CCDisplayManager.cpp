/*
 * Keeps a bone's list of displays and decides which one is shown. Entries come from the bone data
 * through initDisplayList() or are added later as records or ready nodes; CCDisplayFactory makes
 * the nodes for records. Switching by index or name ends in setCurrentDecorativeDisplay(), which
 * caches the entry, its node and its skin and tells the bone. These cached pointers are not
 * retained: the list owns the entries, so the shown entry must be dropped or refreshed whenever
 * its place in the list changes. An index of -1 means nothing is shown.
 */
#include "cocostudio/armature/display/CCDisplayManager.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/display/CCDisplayFactory.h"
#include "cocostudio/armature/display/CCSkin.h"
#include "particles/CCParticleSystem.h"

namespace cocos2d {
namespace extension {

CCDisplayManager* CCDisplayManager::create(CCBone* bone)
{
    auto* manager = new CCDisplayManager();
    if (manager->init(bone)) {
        manager->autorelease();
        return manager;
    }
    delete manager;
    return nullptr;
}

CCDisplayManager::~CCDisplayManager() { CC_SAFE_RELEASE(m_pDecoDisplayList); }

// Has to run before any other method, as they use the bone and the list unchecked. The list's one
// reference belongs to the manager and is released in the destructor.
bool CCDisplayManager::init(CCBone* bone)
{
    m_pBone = bone;
    m_pDecoDisplayList = new CCArray();
    return true;
}

void CCDisplayManager::initDisplayList(CCBoneData* boneData)
{
    // The shown entry is let go while it is still alive; emptying the list first would leave the
    // cached pointers dangling. Nothing is shown afterwards until an index is chosen.
    setCurrentDecorativeDisplay(nullptr);
    m_iDisplayIndex = -1;
    m_pDecoDisplayList->removeAllObjects();
    if (!boneData) return;
    for (CCObject* o : boneData->displayDataList) {
        auto* displayData = static_cast<CCDisplayData*>(o);
        CCDecorativeDisplay* decoDisplay = CCDecorativeDisplay::create();
        // The bone data's record is shared here, not copied as in addDisplay(), so several bones
        // made from the same data refer to the same records.
        decoDisplay->setDisplayData(displayData);
        CCDisplayFactory::createDisplay(m_pBone, decoDisplay);
        m_pDecoDisplayList->addObject(decoDisplay);
    }
}

void CCDisplayManager::addDisplay(CCDisplayData* displayData, int index)
{
    if (!displayData) {
        CCLOG("CCDisplayManager: bone '%s': addDisplay without display data", m_pBone->getName().c_str());
        return;
    }
    CCDecorativeDisplay* decoDisplay = nullptr;
    // A valid index replaces that entry's content in place. Any other index appends: with three
    // entries, -1 or 7 both create entry 3.
    if (index >= 0 && index < (int)m_pDecoDisplayList->count()) {
        decoDisplay = static_cast<CCDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex((unsigned int)index));
    } else {
        decoDisplay = CCDecorativeDisplay::create();
        m_pDecoDisplayList->addObject(decoDisplay);
    }
    CCDisplayFactory::addDisplay(m_pBone, decoDisplay, displayData);

    // Replacing the shown entry shows the new display at once.
    if (index == m_iDisplayIndex) {
        // changeDisplayByIndex() returns early for the index already shown, so the index is
        // cleared to make it pick up the new node.
        m_iDisplayIndex = -1;
        changeDisplayByIndex(index, m_bForceChangeDisplay);
    }
}

void CCDisplayManager::addDisplay(CCNode* display, int index)
{
    if (!display) {
        CCLOG("CCDisplayManager: bone '%s': addDisplay without a node", m_pBone->getName().c_str());
        return;
    }
    CCDecorativeDisplay* decoDisplay = nullptr;
    if (index >= 0 && index < (int)m_pDecoDisplayList->count()) {
        decoDisplay = static_cast<CCDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex((unsigned int)index));
    } else {
        decoDisplay = CCDecorativeDisplay::create();
        m_pDecoDisplayList->addObject(decoDisplay);
    }

    CCDisplayData* displayData = nullptr;
    // The record is derived from the node's class, so that type queries and lookups by name work
    // as for displays from a file.
    if (auto* skin = dynamic_cast<CCSkin*>(display)) {
        skin->setBone(m_pBone);
        auto* spriteData = CCSpriteDisplayData::create();
        spriteData->displayName = skin->getDisplayName();
        // A skin keeps the placement of the display it replaces.
        if (auto* old = dynamic_cast<CCSpriteDisplayData*>(decoDisplay->getDisplayData())) {
            spriteData->skinData.copy(&old->skinData);
        }
        // Takes the anchor from the texture data of the new skin's own image; the placement from
        // the old record is applied after it.
        CCDisplayFactory::initSpriteDisplay(m_pBone, decoDisplay, skin->getDisplayName().c_str(), skin);
        skin->setSkinData(spriteData->skinData);
        displayData = spriteData;
    } else if (dynamic_cast<CCParticleSystem*>(display)) {
        // No name is set, so such a display can't be found by a non-empty name. The type alone
        // makes updateDisplay() step the particles.
        displayData = CCParticleDisplayData::create();
    } else if (auto* armature = dynamic_cast<CCArmature*>(display)) {
        auto* armatureData = CCArmatureDisplayData::create();
        armatureData->displayName = armature->getName();
        armature->setParentBone(m_pBone);
        displayData = armatureData;
    } else {
        displayData = CCDisplayData::create();
    }
    decoDisplay->setDisplay(display);
    // Stored last, because the skin branch above still reads the placement from the entry's old
    // record.
    decoDisplay->setDisplayData(displayData);

    // With index -1 while nothing is shown, the call below finds -1 already current and returns,
    // so the appended entry stays hidden.
    if (index == m_iDisplayIndex) {
        m_iDisplayIndex = -1;
        changeDisplayByIndex(index, m_bForceChangeDisplay);
    }
}

void CCDisplayManager::removeDisplay(int index)
{
    if (index < 0 || index >= (int)m_pDecoDisplayList->count()) return;
    // Dropped before the entry leaves the list, since the list may hold its last reference.
    if (index == m_iDisplayIndex) {
        setCurrentDecorativeDisplay(nullptr);
        m_iDisplayIndex = -1;
    } else if (index < m_iDisplayIndex) {
        // Later entries move down by one. With entry 2 shown, removing entry 0 makes it entry 1;
        // the node stays the same, so no switch is needed.
        --m_iDisplayIndex;
    }
    m_pDecoDisplayList->removeObjectAtIndex((unsigned int)index);
}

void CCDisplayManager::changeDisplayByIndex(int index, bool force)
{
    // With three displays, -1 to 2 are accepted. Anything else leaves the shown display and the
    // force flag unchanged.
    if (index < -1 || index >= (int)m_pDecoDisplayList->count()) {
        // Key frames repeat every loop; one line per bone is enough.
        if (force || !m_bLoggedBadIndex) {
            CCLOG("CCDisplayManager: bone '%s' has no display %d (it has %u); ignored", m_pBone->getName().c_str(),
                  index, m_pDecoDisplayList->count());
            m_bLoggedBadIndex = true;
        }
        return;
    }
    // Stored before the early return, so asking again for the shown index can still change the
    // flag.
    m_bForceChangeDisplay = force;
    // Repeated key frames with the same display stop here; going on would restart a particle
    // display each time.
    if (m_iDisplayIndex == index) return;
    m_iDisplayIndex = index;
    if (index < 0) {
        setCurrentDecorativeDisplay(nullptr);
        return;
    }
    setCurrentDecorativeDisplay(
        static_cast<CCDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex((unsigned int)index)));
}

// The first entry with the name wins, and an unknown name leaves the shown display as it is.
void CCDisplayManager::changeDisplayByName(const char* name, bool force)
{
    if (!name) return;
    for (unsigned int i = 0; i < m_pDecoDisplayList->count(); ++i) {
        auto* deco = static_cast<CCDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex(i));
        if (deco->getDisplayData() && deco->getDisplayData()->displayName == name) {
            changeDisplayByIndex((int)i, force);
            return;
        }
    }
    CCLOG("CCDisplayManager: bone '%s' has no display named '%s'", m_pBone->getName().c_str(), name);
}

// CS_DISPLAY_MAX stands both for nothing shown and for a node of no special kind, whose plain
// record has that type by default.
DisplayType CCDisplayManager::getDisplayRenderNodeType()
{
    if (!m_pCurrentDecoDisplay || !m_pCurrentDecoDisplay->getDisplayData()) return CS_DISPLAY_MAX;
    return m_pCurrentDecoDisplay->getDisplayData()->displayType;
}

// Null is valid and clears everything, because the casts below also give null. The caller sets
// m_iDisplayIndex itself.
void CCDisplayManager::setCurrentDecorativeDisplay(CCDecorativeDisplay* decoDisplay)
{
    m_pCurrentDecoDisplay = decoDisplay;
    CCNode* node = decoDisplay ? decoDisplay->getDisplay() : nullptr;
    m_pDisplayRenderNode = node;
    m_pRenderSkin = nullptr;
    if (auto* skin = dynamic_cast<CCSkin*>(node)) {
        // A skin tied to another bone is not cached, and updateDisplay() then places it like an
        // ordinary node.
        if (skin->getBone() == m_pBone) m_pRenderSkin = skin;
    }
    auto* armature = dynamic_cast<CCArmature*>(node);
    if (armature) armature->setParentBone(m_pBone);
    // Also called with null, so that the bone forgets a nested armature shown before.
    m_pBone->setChildArmature(armature);
    // Applies the setting last given to setVisible(), which reached just the node shown at that
    // time.
    if (node) node->setVisible(m_bVisible);
    // A particle display starts emitting afresh each time it is shown.
    if (auto* system = dynamic_cast<CCParticleSystem*>(node)) system->resetSystem();
    // The new node takes the bone's transform and colour at once.
    m_pBone->setTransformDirty(true);
    m_pBone->updateColor();
    CCDisplayFactory::updateDisplay(m_pBone, 0, true);
}

CCDecorativeDisplay* CCDisplayManager::getDecorativeDisplayByIndex(int index)
{
    if (index < 0 || index >= (int)m_pDecoDisplayList->count()) return nullptr;
    return static_cast<CCDecorativeDisplay*>(m_pDecoDisplayList->objectAtIndex((unsigned int)index));
}

void CCDisplayManager::setVisible(bool visible)
{
    m_bVisible = visible;
    if (m_pDisplayRenderNode) m_pDisplayRenderNode->setVisible(visible);
}

CCSize CCDisplayManager::getContentSize()
{
    return m_pDisplayRenderNode ? m_pDisplayRenderNode->getContentSize() : CCSizeZero;
}

CCRect CCDisplayManager::getBoundingBox()
{
    if (!m_pDisplayRenderNode) return CCRectZero;
    // A skin gets no additional transform from CCDisplayFactory, so its box comes from its own
    // method instead of boundingBox().
    if (m_pRenderSkin) return m_pRenderSkin->getArmatureBoundingBox();
    return m_pDisplayRenderNode->boundingBox();
}

CCPoint CCDisplayManager::getAnchorPoint()
{
    return m_pDisplayRenderNode ? m_pDisplayRenderNode->getAnchorPoint() : CCPointZero;
}

CCPoint CCDisplayManager::getAnchorPointInPoints()
{
    return m_pDisplayRenderNode ? m_pDisplayRenderNode->getAnchorPointInPoints() : CCPointZero;
}

// Tests against the bounding rectangle, not the contour, so transparent corners count as hits. The
// point must be in the same space as getBoundingBox().
bool CCDisplayManager::containPoint(const CCPoint& point)
{
    if (!m_bVisible || m_iDisplayIndex < 0 || !m_pDisplayRenderNode) return false;
    return getBoundingBox().containsPoint(point);
}

} // namespace extension
} // namespace cocos2d
