/*
 * Makes image buttons from a sprite frame, an image file or a ready node. Each factory allocates
 * the button and passes its init step to one helper, which deletes the button on failure or
 * autoreleases it. The init steps add their picture under the content node and record it in the
 * two face pointers, which are equal when one picture serves both states. setImage later swaps the
 * pictures through the same pointers.
 */
#include "core/PKButtonImage.h"

#include <algorithm>

#include "core/PKLabelFit.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

// Runs the init step on a fresh button. On failure the button is deleted directly, as it was not
// autoreleased yet, and the caller gets null.
template <typename Init>
PKButtonImage* finish(PKButtonImage* button, Init init)
{
    if (!init(button)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

} // namespace

PKButtonImage* PKButtonImage::create(const char* frameName, CCObject* target, SEL_MenuHandler callback)
{
    return finish(new PKButtonImage(target, callback),
                  [&](PKButtonImage* b) { return b->initFaces(frameName, frameName); });
}

PKButtonImage* PKButtonImage::createForCaption(const char* frameName, CCNode* caption, CCObject* target,
                                               SEL_MenuHandler callback)
{
    CCSprite* picture = CCSprite::createWithSpriteFrameName(frameName);
    // Without a caption there is nothing to measure, and without the frame create gives null
    // itself, so both cases go there.
    if (!picture || !caption) return create(frameName, target, callback);
    const CCSize size = picture->getContentSize();
    auto* label = dynamic_cast<CCLabelTTF*>(caption);
    const float wanted = label ? PKLabelFit::faceWidthFor(label, size) : PKLabelFit::faceWidthForRow(caption, size);
    if (wanted <= size.width) return create(frameName, target, callback);
    auto* face = extension::CCScale9Sprite::createWithSpriteFrameName(frameName);
    if (!face) return create(frameName, target, callback);
    // Only the width grows, and the cap holds even if the caption wants more: for a picture 100
    // wide, a wanted width of 110 gives 110, while 150 gives 120.
    face->setPreferredSize(CCSize(std::min(wanted, size.width * kMostCaptionStretch), size.height));
    return createFromArmature(face, target, callback);
}

PKButtonImage* PKButtonImage::createFromFile(const char* file, CCObject* target, SEL_MenuHandler callback)
{
    return finish(new PKButtonImage(target, callback), [&](PKButtonImage* b) { return b->initWithFile(file); });
}

PKButtonImage* PKButtonImage::createFromArmature(CCNode* armature, CCObject* target, SEL_MenuHandler callback)
{
    return finish(new PKButtonImage(target, callback), [&](PKButtonImage* b) { return b->initWithArmature(armature); });
}

bool PKButtonImage::init()
{
    if (!PKBaseButton::init()) return false;
    m_pNormalFace = m_pPressedFace = nullptr;
    return true;
}

void PKButtonImage::setTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }

bool PKButtonImage::initFaces(const char* normalFrame, const char* selectedFrame)
{
    if (!init()) return false;
    CCSprite* normal = CCSprite::createWithSpriteFrameName(normalFrame);
    if (!normal) return false;
    // The names are compared as text, so equal names held at different addresses still give one
    // face. A null selected name also gives one face.
    bool twoFaces = normalFrame && selectedFrame && std::string(normalFrame) != selectedFrame;
    if (!twoFaces) {
        m_pContentNode->addChild(normal);
        m_pNormalFace = m_pPressedFace = normal;
        return true;
    }
    CCSprite* selected = CCSprite::createWithSpriteFrameName(selectedFrame);
    // Both sprites exist before either is added, so a missing selected frame fails with the
    // content node still empty.
    if (!selected) return false;
    m_pContentNode->addChild(normal);
    selected->setVisible(false);
    m_pContentNode->addChild(selected);
    m_pNormalFace = normal;
    m_pPressedFace = selected;
    return true;
}

bool PKButtonImage::initWithFile(const char* file)
{
    if (!init()) return false;
    CCSprite* sprite = CCSprite::create(file);
    if (!sprite) return false;
    m_pContentNode->addChild(sprite);
    m_pNormalFace = m_pPressedFace = sprite;
    return true;
}

bool PKButtonImage::initWithArmature(CCNode* armature)
{
    if (!init() || !armature) return false;
    armature->setPosition(CCPointZero);
    m_pContentNode->addChild(armature);
    m_pNormalFace = m_pPressedFace = armature;
    return true;
}

void PKButtonImage::setImage(const char* frameName)
{
    // The new sprite is made before the old faces go, so an unknown frame name leaves the button
    // as it was.
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(frameName);
    if (!sprite) return;
    // A shared face must be removed once only: the first removal may delete it, and the second
    // would then use a dead pointer.
    if (m_pPressedFace && m_pPressedFace != m_pNormalFace) m_pPressedFace->removeFromParent();
    if (m_pNormalFace) m_pNormalFace->removeFromParent();
    m_pContentNode->addChild(sprite);
    m_pNormalFace = m_pPressedFace = sprite;
}
