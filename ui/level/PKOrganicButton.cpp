/*
 * Builds a material button whose badge and check mark follow one stock count. Creation loads the
 * picture, writes the badge and takes the first selection from the count, and later taps toggle
 * that selection only while the count is not 0. A new count redraws the badge alone, so a caller
 * that raises the stock from 0 sets the count first and selects the button afterwards.
 */
#include "ui/level/PKOrganicButton.h"

#include <algorithm>

#include "core/PKLabelFactory.h"
#include "core/PKSprite.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;

namespace {

constexpr float kPictureBox = 60.f;
constexpr float kCheckMarkScale = 0.5f;
// How far the check mark's centre stands inside the picture's corner.
constexpr float kCheckMarkInset = 6.f;

} // namespace

PKOrganicButton* PKOrganicButton::create(const char* texturePath, int count, bool showPlus, CCObject* target,
                                         SEL_MenuHandler selector)
{
    auto* button = new PKOrganicButton(target, selector);
    if (!button->initWithTexture(texturePath, count, showPlus)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool PKOrganicButton::initWithTexture(const char* texturePath, int count, bool showPlus)
{
    if (!PKBaseButton::init()) return false;
    m_board = CCSprite::createWithSpriteFrameName("OrganicBoard.png");
    if (m_board) {
        m_board->setAnchorPoint(ccp(0.39f, 0.48f));
        m_pContentNode->addChild(m_board);
    }
    CCSprite* picture = texturePath ? CCSprite::create(texturePath) : nullptr;
    if (!picture) return false;
    const CCSize& size = picture->getContentSize();
    // The smaller ratio makes both sides fit without distortion: a 120 x 80 picture gets min(0.5,
    // 0.75) = 0.5 and shows at 60 x 40.
    if (size.width > 0 && size.height > 0)
        picture->setScale(std::min(kPictureBox / size.width, kPictureBox / size.height));
    m_pContentNode->addChild(picture);
    m_pNormalFace = m_pPressedFace = picture;
    m_showPlus = showPlus;
    setCount(count);
    m_selected = count != 0;
    showCheckMark(m_selected);
    return true;
}

void PKOrganicButton::setCount(int count)
{
    m_count = count;
    std::string badge = count != 0 ? std::to_string(count) : m_showPlus ? "+" : "0";
    // The label exists only after the first call, which init makes; later calls just replace its
    // text.
    if (!getLabelNode()) {
        CCLabelTTF* label = PKLabelFactory::createButtonLabel(badge.c_str(), 34);
        label->setPosition(ccp(32, 32));
        label->setHorizontalAlignment(kCCTextAlignmentCenter);
        setLabelNode(label, 1.0f);
        return;
    }
    setLabelString(badge.c_str());
}

void PKOrganicButton::showCheckMark(bool on)
{
    if (!on) {
        if (m_checkMark) m_checkMark->setVisible(false);
        return;
    }
    if (!m_checkMark) {
        m_checkMark = PKSprite::createWithSpriteFrameName("yes.png");
        if (!m_checkMark) return;
        // A small badge on the picture's lower right corner: the material stays in view.
        m_checkMark->setBaseScale(kCheckMarkScale);
        // From the button's origin this is 60 / 2 - 6 = 24 points right and 24 down.
        m_checkMark->setPosition(ccp(kPictureBox / 2 - kCheckMarkInset, -(kPictureBox / 2 - kCheckMarkInset)));
        addChild(m_checkMark, 3);
    }
    m_checkMark->setVisible(true);
    m_checkMark->popInElastic();
}

void PKOrganicButton::onReleased()
{
    PKBaseButton::onReleased();
    if (m_count == 0) return;
    m_selected = !m_selected;
    showCheckMark(m_selected);
}

void PKOrganicButton::setSelected(bool selected)
{
    // An unchanged value returns early, so the check mark does not pop in again.
    if (m_count == 0 || selected == m_selected) return;
    m_selected = selected;
    showCheckMark(selected);
}
