/*
 * Fills an ingredient from its catalogue record and gives it a picture, shadow, organic effect and
 * tap feedback. The constructors set data only; the picture is built on the first onEnter, which
 * then lets the base class fit the node and takes the touch rectangle from the result. Later calls
 * find the picture, check mark and organic effect by child tag, so no child pointers are stored
 * and a missing child is skipped.
 */
#include "gameplay/PKMaterial.h"

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "cocostudio/armature/CCArmature.h"
#include "core/PKArmatureEffects.h"
#include "core/PKGameUtils.h"
#include "data/PKMaterialManager.h"
#include "misc_nodes/CCRenderTexture.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

const int kPictureTag = 1;
const int kCheckMarkTag = 2;
const int kOrganicTag = 3;
const char* const kOrganicEffectFile = "effects/organicEffect/organicEffect.ExportJson";

} // namespace

PKMaterial::PKMaterial(const std::string& key, bool organicAllowed, bool shadowed, int mapId) :
    PKReachableItem(kKindMaterial), m_organicAllowed(organicAllowed), m_shadowed(shadowed)
{
    // Stored before the lookup, so a key the catalogue lacks stays on the item; adopt overwrites
    // it only when a record is found.
    m_keyName = key;
    adopt(PKMaterialManager::getInstance()->findByKey(key), key.c_str(), mapId);
}

PKMaterial::PKMaterial(int materialId, bool organicAllowed, bool shadowed, int mapId) :
    PKReachableItem(kKindMaterial), m_organicAllowed(organicAllowed), m_shadowed(shadowed)
{
    m_itemId = materialId;
    adopt(PKMaterialManager::getInstance()->findById(materialId), std::to_string(materialId).c_str(), mapId);
}

PKMaterial::PKMaterial(const PKReachableItem& source, bool organicAllowed, bool shadowed) :
    PKReachableItem(kKindMaterial), m_organicAllowed(organicAllowed), m_shadowed(shadowed)
{
    // A source that is not a PKMaterial has no organic mark to pass on, and its record is looked
    // up by id. The slot is copied as it stands, not worked out again for a map.
    const auto* material = dynamic_cast<const PKMaterial*>(&source);
    m_organic = material && material->m_organic;
    m_itemId = source.getItemId();
    m_keyName = source.getKeyName();
    m_slotName = source.getSlotName();
    m_displayName = source.getDisplayName();
    m_record = material ? material->m_record : PKMaterialManager::getInstance()->findById(m_itemId);
}

PKMaterial* PKMaterial::create(const std::string& key, bool organicAllowed, bool shadowed, int mapId)
{
    PKMaterial* material = new PKMaterial(key, organicAllowed, shadowed, mapId);
    material->autorelease();
    return material;
}

void PKMaterial::adopt(const PKMaterialRecord* record, const char* lookup, int mapId)
{
    m_record = record;
    if (!record) {
        CCLOG("PKMaterial: no material '%s' in the material catalogue", lookup);
        m_slotName = "m1";
        return;
    }
    m_itemId = record->id;
    m_keyName = record->keyName;
    m_displayName = record->name;
    m_slotName = record->slotForEpisode(mapId);
}

const std::string& PKMaterial::getSlotName(int mapId)
{
    // The returned reference is to the member, so a later call with another map id changes what an
    // earlier caller's reference reads.
    m_slotName = m_record ? m_record->slotForEpisode(mapId) : std::string("m1");
    return m_slotName;
}

int PKMaterial::getFoodId() const { return PKMaterialManager::getInstance()->getFoodId(m_itemId); }

CCSize PKMaterial::touchSizeForShadowAngle(int angle)
{
    // The upper bounds are inclusive: 119 gives 130 x 80, 120 to 220 gives 80 x 90, and 221 gives
    // 88 x 120.
    if (angle <= 119) return CCSize(130, 80);
    if (angle <= 220) return CCSize(80, 90);
    return CCSize(88, 120);
}

void PKMaterial::onEnter()
{
    // Built once: recipe boards enter an icon by hand to size it before adding it, and the
    // later real entry neither rebuilds nor refits it (it still enters as a node).
    if (m_displayBuilt) {
        CCNodeRGBA::onEnter();
        return;
    }
    // Set before the picture is loaded, so a missing picture is not tried again on the next entry.
    m_displayBuilt = true;

    std::string texture = PKMaterialManager::getInstance()->getTexturePath(m_itemId);
    CCSprite* picture = texture.empty() ? nullptr : CCSprite::create(texture.c_str());
    if (!picture) {
        CCLOG("PKMaterial: no picture for material %d ('%s')", m_itemId, texture.c_str());
    } else {
        CCNode* holder = CCNode::create();
        addChild(holder, 0, kPictureTag);
        m_touchWidth = 0;
        m_touchHeight = 0;
        // The pictures are drawn for the 1280 x 720 kitchen: a shelf material on a smaller
        // screen class is drawn and touched at that class's scale, like everything around it.
        float scale = 1.f;
        if (m_shadowed) {
            scale = getScreenScaleFactor();
            int angle = PKMaterialManager::getInstance()->getShadowType(getSlotName());
            // The shadow is rendered while the picture is still at scale 1, then both get the same
            // scale; scaling the picture first would shrink its shadow twice. Added first at the
            // same z-order, the shadow lies beneath the picture.
            if (CCRenderTexture* shadow = createSpriteShadow(picture, 10, angle, ccBLACK, 60)) {
                shadow->setScale(scale);
                holder->addChild(shadow);
            }
            CCSize touch = touchSizeForShadowAngle(angle);
            // Without a shadow both touch sizes stay 0. For angle 200 and a factor of 0.5, the 80
            // x 90 size becomes 40 x 45.
            m_touchWidth = static_cast<int>(touch.width * scale);
            m_touchHeight = static_cast<int>(touch.height * scale);
        }
        picture->setScale(scale);
        holder->addChild(picture);
        // Has to be set before the base onEnter below, which divides by the content size to fit
        // the item.
        setContentSize(CCSize(picture->getContentSize().width * scale, picture->getContentSize().height * scale));
        if (m_organic && m_organicAllowed) addOrganicEffect();
    }

    PKReachableItem::onEnter();
    // Read after the base onEnter, because fitting can move the item vertically. At (100, 200)
    // with a 130 x 80 touch size, the rectangle starts at (35, 160).
    const CCPoint& at = getPosition();
    m_touchRect = CCRect(at.x - m_touchWidth / 2.f, at.y - m_touchHeight / 2.f, static_cast<float>(m_touchWidth),
                         static_cast<float>(m_touchHeight));
}

void PKMaterial::setOrganic(bool organic)
{
    m_organic = organic;
    if (organic) {
        addOrganicEffect();
    } else if (CCNode* effect = getChildByTag(kOrganicTag)) {
        effect->removeFromParent();
    }
}

void PKMaterial::addOrganicEffect()
{
    if (getChildByTag(kOrganicTag)) return;
    if (CCNode* effect = PKArmatureEffects::createPlaying(kOrganicEffectFile)) addChild(effect, 0, kOrganicTag);
}

void PKMaterial::playTapEffect()
{
    if (CCNode* holder = getChildByTag(kPictureTag)) {
        // A second tap drops the unfinished bounce and starts anew; as the sequence ends at 1.0,
        // the holder returns to normal size. Scaling the holder leaves the item's own fitted scale
        // alone.
        holder->stopAllActions();
        holder->runAction(CCSequence::create(CCScaleTo::create(0.1f, 1.8f), CCScaleTo::create(0.1f, 0.7f),
                                             CCScaleTo::create(0.05f, 1.0f), nullptr));
    }
    if (CCNode* mark = getChildByTag(kCheckMarkTag)) {
        // Cancels a hide still pending from hideCheckMarkLater, which would otherwise take the
        // mark away just after this tap.
        mark->stopAllActions();
        mark->setVisible(true);
        return;
    }
    CCSprite* mark = CCSprite::createWithSpriteFrameName("yes.png");
    if (!mark) {
        CCLOG("PKMaterial: no sprite frame 'yes.png'");
        return;
    }
    addChild(mark, 0, kCheckMarkTag);
}

void PKMaterial::hideCheckMark()
{
    if (CCNode* mark = getChildByTag(kCheckMarkTag)) mark->setVisible(false);
}

void PKMaterial::hideCheckMarkLater()
{
    if (CCNode* mark = getChildByTag(kCheckMarkTag))
        mark->runAction(CCSequence::createWithTwoActions(CCDelayTime::create(0.2f), CCHide::create()));
}
