#include "platform/shell/AlertOverlay.h"

#include <algorithm>

#include "director/CCDirector.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayerColor.h"

using namespace cocos2d;

namespace kitchen {

namespace {

const char* const kAlertFont = "Microsoft YaHei";
const float kPad = 24.f;
const float kButtonHeight = 64.f;
const ccColor4B kDim = {0, 0, 0, 110};
const ccColor4B kPanel = {246, 246, 246, 250};
const ccColor4B kAlertButton = {246, 246, 246, 255};
const ccColor4B kButtonPressed = {214, 214, 220, 255};
const ccColor4B kSeparator = {196, 196, 200, 255};
const ccColor3B kTitleColor = {20, 20, 20};
const ccColor3B kMessageColor = {60, 60, 60};
const ccColor3B kButtonText = {0, 110, 230};

// A label of the given width, or null when no label can be made (it is then left out).
CCLabelTTF* makeAlertLabel(const std::string& text, float size, float width, const ccColor3B& color)
{
    if (text.empty()) return nullptr;
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), kAlertFont, size, CCSize(width, 0), kCCTextAlignmentCenter);
    if (label) label->setColor(color);
    return label;
}

} // namespace

AlertOverlay* AlertOverlay::create(const AlertRequest& request, ButtonHandler handler)
{
    AlertOverlay* overlay = new AlertOverlay();
    if (!overlay->initWithRequest(request, std::move(handler))) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

bool AlertOverlay::initWithRequest(const AlertRequest& request, ButtonHandler handler)
{
    if (!CCNode::init()) return false;
    m_request = request;
    m_handler = std::move(handler);

    CCSize win = CCDirector::sharedDirector()->getWinSize();
    setContentSize(win);

    CCLayerColor* dim = CCLayerColor::create(kDim, win.width, win.height);
    if (dim) addChild(dim, 0);

    float panelW = std::min(540.f, win.width * 0.8f);
    float textW = panelW - 2 * kPad;
    CCLabelTTF* title = makeAlertLabel(request.title, 30.f, textW, kTitleColor);
    CCLabelTTF* message = makeAlertLabel(request.message, 24.f, textW, kMessageColor);
    float titleH = title ? title->getContentSize().height : 0.f;
    float messageH = message ? message->getContentSize().height : 0.f;
    float gap = title && message ? 12.f : 0.f;
    // A message too long for the screen is cut to the room there is.
    float room = win.height * 0.9f - (kPad + titleH + gap + kPad + kButtonHeight);
    if (message && messageH > room && room > 0) {
        message = CCLabelTTF::create(request.message.c_str(), kAlertFont, 24.f, CCSize(textW, room),
                                     kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
        if (message) message->setColor(kMessageColor);
        messageH = message ? room : 0.f;
    }
    float panelH = kPad + titleH + gap + messageH + kPad + kButtonHeight;
    float x0 = (win.width - panelW) / 2;
    float y0 = (win.height - panelH) / 2;
    m_panelRect = CCRect(x0, y0, panelW, panelH);

    CCLayerColor* panel = CCLayerColor::create(kPanel, panelW, panelH);
    if (panel) {
        panel->setPosition(CCPoint(x0, y0));
        addChild(panel, 1);
    }
    float top = y0 + panelH - kPad;
    if (title) {
        title->setPosition(CCPoint(win.width / 2, top - titleH / 2));
        addChild(title, 2);
    }
    if (message) {
        message->setPosition(CCPoint(win.width / 2, top - titleH - gap - messageH / 2));
        addChild(message, 2);
    }

    int count = request.buttonCount();
    float buttonW = panelW / count;
    for (int i = 0; i < count; ++i) {
        m_buttonRects[i] = CCRect(x0 + i * buttonW, y0, buttonW, kButtonHeight);
        CCLayerColor* button = CCLayerColor::create(kAlertButton, buttonW, kButtonHeight);
        if (button) {
            button->setPosition(m_buttonRects[i].origin);
            addChild(button, 2);
            m_buttons[i] = button;
        }
        const std::string& text = i == 0 ? request.cancelTitle : *request.otherTitle;
        if (CCLabelTTF* label = makeAlertLabel(text, 26.f, buttonW - 16.f, kButtonText)) {
            label->setPosition(CCPoint(x0 + (i + 0.5f) * buttonW, y0 + kButtonHeight / 2));
            addChild(label, 3);
        }
    }
    if (CCLayerColor* line = CCLayerColor::create(kSeparator, panelW, 1.f)) {
        line->setPosition(CCPoint(x0, y0 + kButtonHeight));
        addChild(line, 3);
    }
    if (count == 2) {
        if (CCLayerColor* line = CCLayerColor::create(kSeparator, 1.f, kButtonHeight)) {
            line->setPosition(CCPoint(x0 + buttonW, y0));
            addChild(line, 3);
        }
    }
    return true;
}

CCRect AlertOverlay::buttonRect(int index) const
{
    if (index < 0 || index >= m_request.buttonCount()) return CCRect();
    return m_buttonRects[index];
}

int AlertOverlay::buttonAt(const CCPoint& point) const
{
    for (int i = 0; i < m_request.buttonCount(); ++i)
        if (m_buttonRects[i].containsPoint(point)) return i;
    return -1;
}

void AlertOverlay::highlight(int index)
{
    for (int i = 0; i < 2; ++i) {
        if (!m_buttons[i]) continue;
        const ccColor4B& c = i == index ? kButtonPressed : kAlertButton;
        m_buttons[i]->setColor(ccc3(c.r, c.g, c.b));
    }
}

void AlertOverlay::attachTouch()
{
    if (m_touchAttached) return;
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, kTouchPriority, true);
        m_touchAttached = true;
    }
}

void AlertOverlay::detachTouch()
{
    if (!m_touchAttached) return;
    m_touchAttached = false;
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher())
        dispatcher->removeDelegate(this);
}

bool AlertOverlay::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // Modal: every touch is ours, on a button or not.
    m_pressed = m_done ? -1 : buttonAt(touch->getLocation());
    highlight(m_pressed);
    return true;
}

void AlertOverlay::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    if (m_pressed < 0) return;
    highlight(buttonAt(touch->getLocation()) == m_pressed ? m_pressed : -1);
}

void AlertOverlay::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    int pressed = m_pressed;
    m_pressed = -1;
    highlight(-1);
    if (m_done || pressed < 0 || buttonAt(touch->getLocation()) != pressed) return;
    m_done = true;
    // The handler may remove and release this overlay: keep it alive until we return.
    retain();
    if (m_handler) m_handler(this, pressed);
    release();
}

void AlertOverlay::ccTouchCancelled(CCTouch*, CCEvent*)
{
    m_pressed = -1;
    highlight(-1);
}

} // namespace kitchen
