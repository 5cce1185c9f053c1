/*
 * Draws a check mark over a background and flips its state when the button is released. The state
 * lives in a flag, and the mark's scale shows it: 1 when checked, 0 when not. setChecked sets both
 * at once without a callback, while onReleased animates the mark, flips the flag and then calls
 * the target. The target is held weakly, so a deleted one is skipped.
 */
#include "core/PKCheckBox.h"

#include "core/PKGameSound.h"
#include "core/PKSprite.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;

namespace {

bool frameFileExists(const char* name)
{
    // A null or empty name counts as no file, which sends the background to the frame cache.
    if (!name || !*name) return false;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    return files->isFileExist(files->fullPathForFilename(name));
}

bool frameExists(const char* name)
{
    return name && *name && CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

} // namespace

PKCheckBox::PKCheckBox(CCObject* target, SEL_MenuHandler callback)
    : PKBaseButton(nullptr, nullptr), m_pCheckCallback(callback)
{
    m_checkTarget.reset(target);
}

PKCheckBox* PKCheckBox::create(const char* background, const char* check)
{
    return create(background, check, nullptr, nullptr);
}

PKCheckBox* PKCheckBox::create(const char* background, const char* check, CCObject* target, SEL_MenuHandler callback)
{
    auto* box = new PKCheckBox(target, callback);
    if (!box->initWithImages(background, check)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool PKCheckBox::initWithImages(const char* background, const char* check)
{
    if (!init()) return false;
    CCSprite* bg
        = frameFileExists(background) ? CCSprite::create(background) : CCSprite::createWithSpriteFrameName(background);
    if (!bg) return false;
    m_pContentNode->addChild(bg, 0, kTagBackground);
    m_pNormalFace = m_pPressedFace = bg;

    m_pCheckMark = frameExists(check) ? PKSprite::createWithSpriteFrameName(check) : PKSprite::create(check);
    if (!m_pCheckMark) return false;
    // Order 1 draws the mark above the background, which has order 0.
    m_pContentNode->addChild(m_pCheckMark, 1, kTagCheckMark);
    return true;
}

void PKCheckBox::setTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }

void PKCheckBox::setChecked(bool checked)
{
    m_bChecked = checked;
    if (m_pCheckMark) m_pCheckMark->setScale(checked ? 1.0f : 0.0f);
}

void PKCheckBox::onPressed() { PKGameSound::getInstance()->playButtonSound(); }

void PKCheckBox::onReleased()
{
    if (m_pCheckMark) {
        // The flag still holds the old state here: a checked box pops its mark out, an unchecked
        // one pops it in.
        if (m_bChecked) {
            m_pCheckMark->popOut();
        } else {
            m_pCheckMark->popInElastic();
        }
    }
    m_bChecked = !m_bChecked;
    CCObject* target = m_checkTarget.get();
    if (target && m_pCheckCallback) (target->*m_pCheckCallback)(this);
}
