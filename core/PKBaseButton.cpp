/*
 * Implements the state, captions, press feedback and click dispatch shared by the buttons.
 * Feedback depends on the two face pointers: equal ones scale the content node, different ones
 * swap visibility. Two separate captions can exist, a bitmap-font label and a free label node, and
 * both write the same stored text and scale. The content node must exist before a caption is added
 * or feedback runs.
 */
#include "core/PKBaseButton.h"

#include <cmath>

#include "actions/CCActionEase.h"
#include "actions/CCActionInterval.h"
#include "core/PKGameSound.h"
#include "core/PKLabelFit.h"
#include "label/CCLabelBMFont.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCRGBAProtocol.h"

using namespace cocos2d;

namespace {

const float kElasticPeriod = 0.3f;
const int kLabelZOrder = 1;

} // namespace

PKBaseButton::PKBaseButton(CCObject* target, SEL_MenuHandler callback) : m_pCallback(callback)
{
    m_target.reset(target);
}

bool PKBaseButton::init()
{
    if (!PKDisplayNode::init()) return false;
    m_pLabel = nullptr;
    return true;
}

void PKBaseButton::setTarget(CCObject* target, SEL_MenuHandler callback)
{
    // Target and callback change together because the callback is a member function pointer that
    // is called on this target.
    m_target.reset(target);
    m_pCallback = callback;
}

bool PKBaseButton::isTouchEnabled() { return m_bTouchEnabled; }

void PKBaseButton::setEnabled(bool enabled) { m_bEnabled = enabled; }

bool PKBaseButton::isEnabled() { return m_bEnabled; }

void PKBaseButton::setLabelScale(float scale)
{
    if (scale == m_fLabelScale) return;
    if (m_pLabel) m_pLabel->setScale(scale);
    m_fLabelScale = scale;
}

void PKBaseButton::setLabelFntFile(const char* fntFile)
{
    // The font is compared by its text, not its pointer, so naming the current font again costs no
    // reload; null keeps the present font.
    if (!m_pLabel || !fntFile || m_sLabelFntFile == fntFile) return;
    m_pLabel->setFntFile(fntFile);
    m_sLabelFntFile = fntFile;
}

void PKBaseButton::setLabel(const char* text, const char* fntFile, float scale)
{
    // Later calls update the existing label in place, so its position and parent are kept.
    if (m_pLabel) {
        m_pLabel->setString(text ? text : "");
        m_sLabelText = text ? text : "";
        setLabelFntFile(fntFile);
        setLabelScale(scale);
        return;
    }
    m_pLabel = CCLabelBMFont::create(text ? text : "", fntFile);
    // Nothing has been stored yet, so m_pLabel stays null and the next setLabel tries to create
    // the label again.
    if (!m_pLabel) {
        CCLOG("PKBaseButton: cannot make a label with the font '%s'", fntFile ? fntFile : "");
        return;
    }
    m_pLabel->setLineBreakWithoutSpace(true);
    m_pLabel->setScale(scale);
    m_pContentNode->addChild(m_pLabel, kLabelZOrder);
    m_sLabelText = text ? text : "";
    m_sLabelFntFile = fntFile ? fntFile : "";
    m_fLabelScale = scale;
}

void PKBaseButton::setLabelNode(CCNode* node, float scale)
{
    // The old node leaves the content node before its pointer is replaced; passing null therefore
    // just removes the caption.
    if (m_pLabelNode) m_pLabelNode->removeFromParent();
    m_pLabelNode = node;
    if (!node) return;
    // The requested scale goes on before fitCaption, so the fit starts from it.
    node->setScale(scale);
    PKLabelFit::fitCaption(m_pContentNode, node);
    m_pContentNode->addChild(node, kLabelZOrder);
    if (auto* label = dynamic_cast<CCLabelProtocol*>(node)) {
        const char* s = label->getString();
        m_sLabelText = s ? s : "";
    }
    // Keeps the requested scale, not the fitted one, so that setLabelString can start a new fit
    // from it.
    m_fLabelScale = scale;
}

CCNode* PKBaseButton::getLabelNode() { return m_pLabelNode; }

void PKBaseButton::setLabelString(const char* text)
{
    if (auto* label = dynamic_cast<CCLabelProtocol*>(m_pLabelNode)) label->setString(text ? text : "");
    m_sLabelText = text ? text : "";
    // A caption on the face's middle is fitted to the face again, from its own size.
    auto* caption = dynamic_cast<CCLabelTTF*>(m_pLabelNode);
    // A caption moved sideways beyond the slack was placed on purpose and keeps its scale and
    // position.
    if (caption && std::abs(caption->getPositionX()) <= PKLabelFit::kCentredSlack) {
        // Undoes the previous fit first; otherwise a short text following a long one would keep
        // the scale of the long one.
        caption->setScale(m_fLabelScale);
        caption->setPosition(CCPointZero);
        PKLabelFit::fitCaption(m_pContentNode, caption);
    }
}

void PKBaseButton::setLabelPosition(const CCPoint& position)
{
    if (m_pLabel) m_pLabel->setPosition(position);
}

void PKBaseButton::onPressed()
{
    if (!m_bEnabled) return;
    // Two null faces also compare equal, so a button without faces still scales its content.
    if (m_pNormalFace == m_pPressedFace) {
        if (m_pendingPulse) stopAllActions();
        // Starts from full size even if an earlier release is still animating, so the content goes
        // from 1.0 to 0.9 each time.
        m_pContentNode->setScale(1.0f);
        m_pContentNode->runAction(
            CCEaseElasticOut::create(CCScaleTo::create(kPressDuration, kPressedScale), kElasticPeriod));
    } else {
        if (m_pNormalFace) m_pNormalFace->setVisible(false);
        if (m_pPressedFace) m_pPressedFace->setVisible(true);
    }
}

void PKBaseButton::onReleased()
{
    if (!m_bEnabled) return;
    if (m_pNormalFace == m_pPressedFace) {
        if (m_pendingPulse) stopAllActions();
        // Starts at the pressed size even after a quick tap that never let the press animation
        // settle, then springs from 0.9 back to 1.0.
        m_pContentNode->setScale(kPressedScale);
        m_pContentNode->runAction(CCEaseElasticOut::create(CCScaleTo::create(kPressDuration, 1.0f), kElasticPeriod));
    } else {
        if (m_pNormalFace) m_pNormalFace->setVisible(true);
        if (m_pPressedFace) m_pPressedFace->setVisible(false);
    }
}

void PKBaseButton::onClicked()
{
    // The weak reference gives null once the target is deleted, which ends the click before any
    // sound or call through the member pointer.
    CCObject* target = m_target.get();
    if (!target) return;
    PKGameSound::getInstance()->playButtonSound();
    // Comes last, so nothing here uses the button after the callback, which may remove it.
    if (m_pCallback) (target->*m_pCallback)(this);
}
