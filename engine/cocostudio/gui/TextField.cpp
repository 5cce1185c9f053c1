/*
 * Holds the text and place holder of an entry field and shows one of them through a label kept as
 * a protected child. Setters store a value or pass it to the label, then run refreshLabel, which
 * picks the string and reports the label's new size to Widget; onSizeChanged then centres and fits
 * the label. A touch released on the field leads to attachWithIME, and edits come through
 * insertText and deleteBackward. These report to the listener through event, while the setters
 * change the field without a report.
 */
#include "cocostudio/gui/TextField.h"

#include "cocostudio/gui/UIImageRenderer.h"
#include "label/CCLabelTTF.h"

namespace cocos2d::extension {

namespace {

constexpr int kTextZ = -1;

// UTF-8 helpers: lengths and cuts are in characters.
size_t charCount(const std::string& s)
{
    // UTF-8 continuation bytes look like 10xxxxxx, so counting the other bytes counts characters:
    // "é" is C3 A9 and counts as one.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Cuts just before the lead byte of the next character, so no character is split. "aéb" with count
// 2 stops at index 3 and returns three bytes. A count of 0 gives an empty string, and a count
// beyond the length gives the whole string.
std::string firstChars(const std::string& s, size_t count)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == count) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

} // namespace

TextField* TextField::create()
{
    auto* widget = new TextField();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CCObject* TextField::createInstance() { return create(); }

bool TextField::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

// Runs inside Widget::init, before the size is first computed. The protected child list holds the
// reference to the label; the member is a plain pointer to it.
void TextField::initRenderer()
{
    m_pTextFieldRenderer = CCLabelTTF::create();
    if (m_pTextFieldRenderer) addProtectedChild(m_pTextFieldRenderer, kTextZ, -1);
}

CCNode* TextField::getVirtualRenderer() { return m_pTextFieldRenderer; }

void TextField::setText(const std::string& text)
{
    // A negative maximum means no limit even when the limit is on, while 0 cuts the text to
    // nothing.
    m_strText = m_bMaxLengthEnabled && m_nMaxLength >= 0 ? firstChars(text, (size_t)m_nMaxLength) : text;
    refreshLabel();
}

void TextField::setPlaceHolder(const std::string& value)
{
    m_strPlaceHolder = value;
    refreshLabel();
}

void TextField::setFontSize(int size)
{
    if (m_pTextFieldRenderer) m_pTextFieldRenderer->setFontSize((float)size);
    refreshLabel();
}

void TextField::setFontName(const std::string& name)
{
    if (m_pTextFieldRenderer && !name.empty()) m_pTextFieldRenderer->setFontName(name.c_str());
    refreshLabel();
}

void TextField::setTouchSize(const CCSize& size)
{
    // From here on hitTest uses the touch area instead of the field's own rectangle.
    m_bUseTouchArea = true;
    m_touchSize = size;
}

bool TextField::hitTest(const CCPoint& pt)
{
    if (!m_bUseTouchArea) return Widget::hitTest(pt);
    // The touch area is centred on the field.
    CCPoint local = convertToNodeSpace(pt);
    // A 100x40 field with a 200x80 touch area gives x0 = 50 - 100 = -50 and y0 = 20 - 40 = -20, so
    // x from -50 to 150 and y from -20 to 60 count as hits, edges included.
    float x0 = m_size.width / 2.f - m_touchSize.width / 2.f, y0 = m_size.height / 2.f - m_touchSize.height / 2.f;
    return local.x >= x0 && local.y >= y0 && local.x <= x0 + m_touchSize.width && local.y <= y0 + m_touchSize.height;
}

void TextField::setMaxLengthEnabled(bool enable)
{
    m_bMaxLengthEnabled = enable;
    // Runs the stored text through the limit again. Characters cut here are lost, so turning the
    // limit off later does not bring them back.
    setText(m_strText);
}

void TextField::setMaxLength(int length)
{
    m_nMaxLength = length;
    setText(m_strText);
}

void TextField::setPasswordEnabled(bool enable)
{
    // Changes the display only; getStringValue still returns the real text.
    m_bPasswordEnabled = enable;
    refreshLabel();
}

void TextField::setPasswordStyleText(const char* styleText)
{
    // One character stands for each character of the text.
    if (!styleText || !*styleText) return;
    // A null or empty style has already returned, so the previous mask stays in use.
    m_strPasswordStyleText = firstChars(styleText, 1);
    refreshLabel();
}

void TextField::setTextAreaSize(const CCSize& size)
{
    if (m_pTextFieldRenderer) m_pTextFieldRenderer->setDimensions(size);
    refreshLabel();
}

void TextField::setTextHorizontalAlignment(CCTextAlignment alignment)
{
    if (m_pTextFieldRenderer) m_pTextFieldRenderer->setHorizontalAlignment(alignment);
    refreshLabel();
}

void TextField::setTextVerticalAlignment(CCVerticalTextAlignment alignment)
{
    if (m_pTextFieldRenderer) m_pTextFieldRenderer->setVerticalAlignment(alignment);
    refreshLabel();
}

void TextField::attachWithIME()
{
    if (m_bAttached) return;
    // Set before the event, so a listener that asks isAttached sees the new state, and a second
    // release on an attached field reports nothing.
    m_bAttached = true;
    event(TEXTFIELD_EVENT_ATTACH_WITH_IME);
}

void TextField::didNotSelectSelf()
{
    if (!m_bAttached) return;
    m_bAttached = false;
    event(TEXTFIELD_EVENT_DETACH_WITH_IME);
}

void TextField::insertText(const char* text)
{
    if (!text || !*text) return;
    std::string next = m_strText + text;
    // With a maximum of 5, "abcd" plus "xy" becomes "abcdx" and is reported; "abcde" plus "f" is
    // cut back to the same text and returns without an event.
    if (m_bMaxLengthEnabled && m_nMaxLength >= 0 && charCount(next) > (size_t)m_nMaxLength) {
        next = firstChars(next, (size_t)m_nMaxLength);
        if (next == m_strText) return;
    }
    m_strText = next;
    refreshLabel();
    event(TEXTFIELD_EVENT_INSERT_TEXT);
}

void TextField::deleteBackward()
{
    if (m_strText.empty()) return;
    size_t n = charCount(m_strText);
    // Drops the last character with all its bytes: "aé" is two characters in three bytes and
    // becomes "a".
    m_strText = firstChars(m_strText, n - 1);
    refreshLabel();
    event(TEXTFIELD_EVENT_DELETE_BACKWARD);
}

void TextField::addEventListenerTextField(CCObject* target, SEL_TextFieldEvent selector)
{
    m_pTextFieldEventListener = target;
    m_pfnTextFieldEventSelector = selector;
}

void TextField::event(TextFiledEventType type)
{
    if (m_pTextFieldEventListener && m_pfnTextFieldEventSelector)
        (m_pTextFieldEventListener->*m_pfnTextFieldEventSelector)(this, type);
}

void TextField::releaseUpEvent()
{
    // The touch listener hears of the release first, then the text field listener of the attach.
    Widget::releaseUpEvent();
    attachWithIME();
}

void TextField::refreshLabel()
{
    if (!m_pTextFieldRenderer) return;
    std::string shown;
    if (m_strText.empty()) {
        shown = m_strPlaceHolder;
    } else if (m_bPasswordEnabled) {
        // Adds one mask per character, not per byte, so "añb" shows as "***". The place holder is
        // never masked.
        for (size_t i = charCount(m_strText); i > 0; --i) shown += m_strPasswordStyleText;
    } else {
        shown = m_strText;
    }
    m_pTextFieldRenderer->setString(shown.c_str());
    // The label's size depends on its string, so it is read after setString.
    updateContentSizeWithTextureSize(m_pTextFieldRenderer->getContentSize());
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    if (!m_pTextFieldRenderer) return;
    m_pTextFieldRenderer->setPosition(CCPoint(m_size.width / 2.f, m_size.height / 2.f));
    // With a custom size the label is scaled to fill it: an 80x20 label in a 160x20 field gets
    // scale 2 across and 1 down.
    UIImageRenderer::fitToSize(m_pTextFieldRenderer, m_textureSize, m_size, m_bIgnoreSize);
}

} // namespace cocos2d::extension
