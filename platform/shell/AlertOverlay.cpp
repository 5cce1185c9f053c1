/*
 * Builds one modal alert and turns touches into a single answer. create() lays everything out once
 * from the request and the process-wide look, and the same button rectangles then serve both
 * drawing and hit testing. The overlay gets touches only after attachTouch(), which nothing here
 * calls, so the code that shows an alert must pair it with detachTouch(). Between the touch
 * callbacks, m_pressed remembers the button the touch began on, and m_done makes sure the handler
 * runs at most once.
 */
#include "platform/shell/AlertOverlay.h"

#include <algorithm>

#include "director/CCDirector.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCRGBAProtocol.h"
#include "sprites/CCSpriteFrameCache.h"

using namespace cocos2d;
using cocos2d::extension::CCScale9Sprite;

namespace kitchen {

namespace {

const float kPad = 24.f;
const float kButtonHeight = 64.f;
// Around and between the art's buttons, inside the board.
const float kButtonGap = 18.f;
const ccColor4B kDim = {0, 0, 0, 110};
const ccColor4B kPanel = {246, 246, 246, 250};
const ccColor4B kAlertButton = {246, 246, 246, 255};
const ccColor3B kButtonPressed = {214, 214, 220};
// A pressed face of the art darkens a little.
const ccColor3B kArtPressed = {200, 200, 200};
const ccColor4B kSeparator = {196, 196, 200, 255};

// The look sits in a function-local static, made on the first call, so setLook() works at any
// point of startup. An overlay reads it only while it is being built; a later change does not
// restyle an alert already made.
AlertOverlay::Look& currentLook()
{
    static AlertOverlay::Look look;
    return look;
}

AlertOverlay::Covering& currentCovering()
{
    static AlertOverlay::Covering covering;
    return covering;
}

// The loaded sprite frame of that name as a nine-slice picture, or null (no name, not loaded).
CCScale9Sprite* artPiece(const std::string& frame)
{
    if (frame.empty() || !CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
        return nullptr;
    return CCScale9Sprite::createWithSpriteFrameName(frame.c_str());
}

// A label of the given width, or null when no label can be made (it is then left out).
CCLabelTTF* makeAlertLabel(const std::string& text, float size, float width, const ccColor3B& color)
{
    if (text.empty()) return nullptr;
    // Height 0 leaves the height open: the text wraps at the given width and the label grows as
    // tall as it needs, which the layout then measures.
    CCLabelTTF* label
        = CCLabelTTF::create(text.c_str(), currentLook().font.c_str(), size, CCSize(width, 0), kCCTextAlignmentCenter);
    if (label) label->setColor(color);
    return label;
}

} // namespace

void AlertOverlay::setLook(const Look& look) { currentLook() = look; }

void AlertOverlay::setCovering(Covering covering) { currentCovering() = std::move(covering); }

const AlertOverlay::Look& AlertOverlay::getLook() { return currentLook(); }

// The result is autoreleased, so the caller has to retain it or add it to a parent before the
// current pool is drained. Null means that the initialisation failed.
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
    // The request is copied because hit testing asks it for the button count long after this call.
    m_request = request;
    m_handler = std::move(handler);
    const Look& look = currentLook();

    CCSize win = CCDirector::sharedDirector()->getWinSize();
    setContentSize(win);

    CCLayerColor* dim = CCLayerColor::create(kDim, win.width, win.height);
    if (dim) addChild(dim, 0);

    // The art's sheet before its frames are asked for: an alert may come before any screen has
    // read it (over the launch's loading); a sheet already read is not read again.
    if (!look.sheet.empty()) CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(look.sheet.c_str());
    CCScale9Sprite* board = artPiece(look.boardFrame);
    // The art's board has a rim: the text keeps further in.
    const float pad = board ? kPad * 1.5f : kPad;
    // The panel takes 80% of the window's width up to 540: a window 960 wide gives 540, one 600
    // wide gives 480.
    float panelW = std::min(540.f, win.width * 0.8f);
    float textW = panelW - 2 * pad;
    CCLabelTTF* title = makeAlertLabel(request.title, 30.f, textW, look.titleColour);
    CCLabelTTF* message = makeAlertLabel(request.message, 24.f, textW, look.messageColour);
    float titleH = title ? title->getContentSize().height : 0.f;
    float messageH = message ? message->getContentSize().height : 0.f;
    float gap = title && message ? 12.f : 0.f;
    // The art's buttons stand inside the board, with room around them.
    const float buttonBand = board ? kButtonHeight + 2 * kButtonGap : kButtonHeight;
    // A message too long for the screen is cut to the room there is.
    float room = win.height * 0.9f - (pad + titleH + gap + kPad + buttonBand);
    // Example on the plain panel: with a window 640 high, a title of 36 and a message of 500, room
    // is 576 - (24 + 36 + 12 + 24 + 64) = 416. The message is made again in a box of that height,
    // aligned to the top so that its beginning stays readable, and the panel comes out at 576,
    // exactly 90% of the window. Without room > 0 a tiny window would ask for a label of negative
    // height.
    if (message && messageH > room && room > 0) {
        message = CCLabelTTF::create(request.message.c_str(), look.font.c_str(), 24.f, CCSize(textW, room),
                                     kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
        if (message) message->setColor(look.messageColour);
        messageH = message ? room : 0.f;
    }
    float panelH = pad + titleH + gap + messageH + kPad + buttonBand;
    float x0 = (win.width - panelW) / 2;
    float y0 = (win.height - panelH) / 2;
    m_panelRect = CCRect(x0, y0, panelW, panelH);

    if (board) {
        board->setPreferredSize(CCSize(panelW, panelH));
        board->setAnchorPoint(CCPointZero);
        board->setPosition(CCPoint(x0, y0));
        addChild(board, 1);
    } else if (CCLayerColor* panel = CCLayerColor::create(kPanel, panelW, panelH)) {
        panel->setPosition(CCPoint(x0, y0));
        addChild(panel, 1);
    }
    // Layout runs downwards from here in coordinates that grow upwards. Labels are placed by their
    // centre, hence the half heights.
    float top = y0 + panelH - pad;
    if (title) {
        title->setPosition(CCPoint(win.width / 2, top - titleH / 2));
        addChild(title, 2);
    }
    if (message) {
        message->setPosition(CCPoint(win.width / 2, top - titleH - gap - messageH / 2));
        addChild(message, 2);
    }

    // The button arrays have two places and the width is divided by this count, so a request must
    // have one or two buttons.
    int count = request.buttonCount();
    const bool art = board != nullptr;
    const float inset = art ? kButtonGap : 0.f;
    // With the art and two buttons on a 540 panel, each is (540 - 3 * 18) / 2 = 243 wide, and they
    // start 18 and 279 from the panel's left edge. On the plain panel inset is 0, so two buttons
    // of 270 touch each other.
    float buttonW = (panelW - inset * (count + 1)) / count;
    for (int i = 0; i < count; ++i) {
        m_buttonRects[i] = CCRect(x0 + inset + i * (buttonW + inset), y0 + inset, buttonW, kButtonHeight);
        // Button 0 is the cancel button at the left. Button 1 reads otherTitle, which must be set
        // whenever the count is 2.
        const std::string& text = i == 0 ? request.cancelTitle : *request.otherTitle;
        CCScale9Sprite* face
            = art ? artPiece(i == request.mainButton ? look.mainButtonFrame : look.otherButtonFrame) : nullptr;
        // A face can be missing even when the board is there; that button then gets the plain fill
        // in the same rectangle.
        if (face) {
            face->setPreferredSize(m_buttonRects[i].size);
            face->setAnchorPoint(CCPointZero);
            face->setPosition(m_buttonRects[i].origin);
            addChild(face, 2);
            // Not an owning pointer: the child list keeps the face alive.
            m_buttons[i] = face;
            m_artButtons = true;
            // White tints nothing, so setting it back after a press shows the art in its own
            // colours.
            m_buttonColours[i] = ccc3(255, 255, 255);
        } else if (CCLayerColor* button = CCLayerColor::create(kAlertButton, buttonW, kButtonHeight)) {
            button->setPosition(m_buttonRects[i].origin);
            addChild(button, 2);
            m_buttons[i] = button;
            m_buttonColours[i] = ccc3(kAlertButton.r, kAlertButton.g, kAlertButton.b);
        }
        if (CCLabelTTF* label = makeAlertLabel(text, 26.f, buttonW - 16.f, look.captionColour)) {
            if (face && look.captionOutlineSize > 0.f)
                label->enableStroke(look.captionOutline, look.captionOutlineSize, true);
            label->setPosition(CCPoint(m_buttonRects[i].getMidX(), m_buttonRects[i].getMidY()));
            addChild(label, 3);
        }
    }
    // The hairlines below belong to the plain panel, where the buttons touch the message area and
    // each other; the art's buttons have gaps instead.
    if (art) return true;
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

// The rectangles are in this node's own space. They match touch locations only while the overlay
// stands unscaled at the origin.
int AlertOverlay::buttonAt(const CCPoint& point) const
{
    for (int i = 0; i < m_request.buttonCount(); ++i)
        if (m_buttonRects[i].containsPoint(point)) return i;
    return -1;
}

// Repaints both buttons on each call, so passing -1 clears any highlight. A button that could not
// be made is skipped.
void AlertOverlay::highlight(int index)
{
    for (int i = 0; i < 2; ++i) {
        if (!m_buttons[i]) continue;
        m_buttons[i]->setColor(i != index ? m_buttonColours[i] : m_artButtons ? kArtPressed : kButtonPressed);
    }
}

void AlertOverlay::attachTouch()
{
    if (m_touchAttached) return;
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, kTouchPriority, true);
        m_touchAttached = true;
    }
    // Testing m_uncover keeps a repeated attach from covering twice, which would lose the first
    // way of uncovering.
    if (currentCovering() && !m_uncover) m_uncover = currentCovering()(m_panelRect);
}

void AlertOverlay::detachTouch()
{
    if (m_uncover) {
        // The callback is moved out and the member cleared before it runs, so a detachTouch() made
        // from inside it does not run it again. The explicit null is needed because a moved-from
        // std::function has no specified state.
        std::function<void()> uncover = std::move(m_uncover);
        m_uncover = nullptr;
        uncover();
    }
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
    // A touch that began off the buttons can never press one by sliding onto it. One that slides
    // off its button loses the highlight but gets it back on return, since m_pressed is kept.
    if (m_pressed < 0) return;
    highlight(buttonAt(touch->getLocation()) == m_pressed ? m_pressed : -1);
}

void AlertOverlay::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    // The press is taken into a local and reset first, so the state is already clean if the
    // handler starts something new.
    int pressed = m_pressed;
    m_pressed = -1;
    highlight(-1);
    if (m_done || pressed < 0 || buttonAt(touch->getLocation()) != pressed) return;
    // Set before the handler runs: any touch that arrives during or after it is still swallowed
    // but can no longer answer.
    m_done = true;
    // The handler may remove and release this overlay: keep it alive until we return.
    retain();
    if (m_handler) m_handler(this, pressed);
    release();
}

// A cancelled touch answers nothing and leaves m_done unset, so the alert can still be answered by
// the next touch.
void AlertOverlay::ccTouchCancelled(CCTouch*, CCEvent*)
{
    m_pressed = -1;
    highlight(-1);
}

} // namespace kitchen
