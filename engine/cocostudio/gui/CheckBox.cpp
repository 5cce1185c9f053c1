/*
 * Builds a check box from up to five stacked images: a plain, a pressed and a disabled background,
 * and a normal and a disabled cross. The selected flag, brightness and press style together decide
 * which are visible, and loading an image or changing the flag recomputes that. A completed touch
 * flips the flag and then tells the listener. The images stay centred and are refitted when the
 * size changes.
 */
#include "cocostudio/gui/CheckBox.h"

#include "cocostudio/gui/UIImageRenderer.h"

namespace cocos2d::extension {

namespace {
// Crosses lie above the backgrounds regardless of the order in which the images are loaded.
constexpr int kBackGroundZ = -2;
constexpr int kFrontCrossZ = -1;
} // namespace

// Returns an autoreleased widget, or null after deleting it when init fails.
CheckBox* CheckBox::create()
{
    auto* widget = new CheckBox();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* CheckBox::createInstance() { return create(); }

bool CheckBox::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    setSelectedState(false);
    return true;
}

// Each name is optional: a null or empty one leaves that part as it was.
void CheckBox::loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                            const char* backGroundDisabled, const char* frontCrossDisabled, TextureResType texType)
{
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

void CheckBox::loadTextureBackGround(const char* file, TextureResType type) { loadPart(kBackGround, file, type); }

void CheckBox::loadTextureBackGroundSelected(const char* file, TextureResType type)
{
    loadPart(kBackGroundSelected, file, type);
}

void CheckBox::loadTextureFrontCross(const char* file, TextureResType type) { loadPart(kFrontCross, file, type); }

void CheckBox::loadTextureBackGroundDisabled(const char* file, TextureResType type)
{
    loadPart(kBackGroundDisabled, file, type);
}

void CheckBox::loadTextureFrontCrossDisabled(const char* file, TextureResType type)
{
    loadPart(kFrontCrossDisabled, file, type);
}

void CheckBox::loadPart(Part part, const char* file, TextureResType type)
{
    if (!file || !*file) return;
    if (m_pRenderers[part]) removeProtectedChild(m_pRenderers[part], true);
    // The parts are plain images, so Scale9 is off and the insets are zero.
    m_pRenderers[part] = UIImageRenderer::create(file, type, false, CCRectZero);
    m_partSizes[part] = UIImageRenderer::textureSize(m_pRenderers[part]);
    if (m_pRenderers[part]) {
        bool cross = part == kFrontCross || part == kFrontCrossDisabled;
        addProtectedChild(m_pRenderers[part], cross ? kFrontCrossZ : kBackGroundZ, -1);
        UIImageRenderer::setFlip(m_pRenderers[part], m_bFlipX, m_bFlipY);
    }
    // Only the plain background can set the widget's size; the other parts are fitted to it.
    if (part == kBackGround)
        updateContentSizeWithTextureSize(m_partSizes[part]);
    else
        onSizeChanged();
    // Without this a newly created part could show at the wrong time, such as a cross on an
    // unselected box.
    refreshParts();
}

// Changes the state silently: the listener is called only from releaseUpEvent, so setting the
// state from code sends no event.
void CheckBox::setSelectedState(bool selected)
{
    if (selected == m_bIsSelected) return;
    m_bIsSelected = selected;
    refreshParts();
}

// Holds a single listener, so a later call replaces the earlier one; a null target or selector
// turns the events off.
void CheckBox::addEventListenerCheckBox(CCObject* target, SEL_SelectedStateEvent selector)
{
    m_pSelectedStateEventListener = target;
    m_pfnSelectedStateEventSelector = selector;
}

void CheckBox::releaseUpEvent()
{
    Widget::releaseUpEvent();
    // The flag flips before the listener is called, so isolated handlers and the event value both
    // see the new state: an unselected box reports CHECKBOX_STATE_EVENT_SELECTED.
    setSelectedState(!m_bIsSelected);
    if (m_pSelectedStateEventListener && m_pfnSelectedStateEventSelector) {
        (m_pSelectedStateEventListener->*m_pfnSelectedStateEventSelector)(
            this, m_bIsSelected ? CHECKBOX_STATE_EVENT_SELECTED : CHECKBOX_STATE_EVENT_UNSELECTED);
    }
}

void CheckBox::showParts(bool bg, bool bgSelected, bool cross, bool bgDisabled, bool crossDisabled)
{
    // Indexed by Part, so the order here has to match that enum.
    const bool shown[kPartCount] = {bg, bgSelected, cross, bgDisabled, crossDisabled};
    for (int i = 0; i < kPartCount; ++i) {
        if (m_pRenderers[i]) m_pRenderers[i]->setVisible(shown[i]);
    }
}

// Reapplies the current look after a change that is not itself a press event. Disabled takes
// precedence over pressed.
void CheckBox::refreshParts()
{
    if (!m_bBright)
        onPressStateChangedToDisabled();
    else if (m_eBrightStyle == BRIGHT_HIGHLIGHT)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

// The cross follows the selected flag alone; the pressed and disabled images are hidden.
void CheckBox::onPressStateChangedToNormal() { showParts(true, false, m_bIsSelected, false, false); }

void CheckBox::onPressStateChangedToPressed()
{
    // Without a pressed image the plain background stays.
    bool haveSelected = m_pRenderers[kBackGroundSelected] != nullptr;
    showParts(!haveSelected, haveSelected, m_bIsSelected, false, false);
}

void CheckBox::onPressStateChangedToDisabled()
{
    bool haveDisabled = m_pRenderers[kBackGroundDisabled] != nullptr;
    bool haveCrossDisabled = m_pRenderers[kFrontCrossDisabled] != nullptr;
    // Background and cross fall back separately. A selected box with a disabled background but no
    // disabled cross shows that background under the normal cross.
    showParts(!haveDisabled, false, m_bIsSelected && !haveCrossDisabled, haveDisabled,
              m_bIsSelected && haveCrossDisabled);
}

void CheckBox::setFlipX(bool flipX)
{
    Widget::setFlipX(flipX);
    // Every part is flipped, hidden ones included, so a later state change needs no flip; loadPart
    // does the same for images loaded afterwards.
    for (CCNode* r : m_pRenderers) UIImageRenderer::setFlip(r, m_bFlipX, m_bFlipY);
}

void CheckBox::setFlipY(bool flipY)
{
    Widget::setFlipY(flipY);
    for (CCNode* r : m_pRenderers) UIImageRenderer::setFlip(r, m_bFlipX, m_bFlipY);
}

void CheckBox::onSizeChanged()
{
    Widget::onSizeChanged();
    for (int i = 0; i < kPartCount; ++i) {
        if (!m_pRenderers[i]) continue;
        m_pRenderers[i]->setPosition(CCPoint(m_size.width / 2.f, m_size.height / 2.f));
        // Each part is fitted from its own texture size, since a cross may be smaller than its
        // background.
        UIImageRenderer::fitToSize(m_pRenderers[i], m_partSizes[i], m_size, m_bIgnoreSize);
    }
}

} // namespace cocos2d::extension
