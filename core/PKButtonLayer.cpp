/*
 * Routes touches to the buttons that are children of one layer. A touch begin looks up the button
 * under the finger and keeps it in a weak reference; moves and the end look it up again and
 * compare it with that reference to decide between release and click. The listener and the button
 * callbacks may remove buttons, so the handlers hold the pressed button during these calls, and
 * some read the weak reference again afterwards.
 */
#include "core/PKButtonLayer.h"

#include "core/PKBaseButton.h"
#include "director/CCDirector.h"
#include "events/CCTouch.h"
#include "events/CCTouchDispatcher.h"

using namespace cocos2d;

namespace {

// Keeps a node alive across a call that may remove it (a click closing its dialog).
class Hold {
public:
    explicit Hold(CCObject* object) : m_object(object) { CC_SAFE_RETAIN(m_object); }
    ~Hold() { CC_SAFE_RELEASE(m_object); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    CCObject* m_object;
};

} // namespace

PKButtonLayer* PKButtonLayer::create(int touchPriority, bool swallowTouches)
{
    auto* layer = new PKButtonLayer();
    if (!layer->init(touchPriority, swallowTouches)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool PKButtonLayer::init(int touchPriority, bool swallowTouches)
{
    if (!CCLayerRGBA::init()) return false;
    setTouchPriority(touchPriority);
    setTouchEnabled(true);
    // Set in time although touch is already enabled: a layer registers with the dispatcher when it
    // enters the scene, and the flag is read there.
    m_bSwallowTouches = swallowTouches;
    return true;
}

void PKButtonLayer::setTouchListener(CCObject* target, SEL_PKTouchListener listener)
{
    m_listenerTarget.reset(target);
    m_pListener = listener;
}

PKBaseButton* PKButtonLayer::getPressedButton() const { return static_cast<PKBaseButton*>(m_pressedButton.get()); }

void PKButtonLayer::removeChild(CCNode* child, bool cleanup)
{
    if (child && child == m_pressedButton.get()) m_pressedButton.reset();
    CCLayerRGBA::removeChild(child, cleanup);
}

void PKButtonLayer::removeAllChildrenWithCleanup(bool cleanup)
{
    m_pressedButton.reset();
    CCLayerRGBA::removeAllChildrenWithCleanup(cleanup);
}

void PKButtonLayer::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                            m_bSwallowTouches);
}

PKBaseButton* PKButtonLayer::buttonAt(const CCPoint& location)
{
    CCArray* children = getChildren();
    if (!children) return nullptr;
    // Relative to the layer's position, then into each button's space from the world: right
    // for layers at their parent's origin, which is where every screen puts them.
    CCPoint point = ccpSub(location, getPosition());
    for (int i = static_cast<int>(children->count()) - 1; i >= 0; --i) {
        CCObject* object = children->objectAtIndex(static_cast<unsigned>(i));
        if (!object) break;
        auto* button = dynamic_cast<PKBaseButton*>(object);
        if (!button || !button->isTouchEnabled() || !button->isVisible()) continue;
        if (hitArea(button).containsPoint(button->convertToNodeSpace(point))) return button;
    }
    return nullptr;
}

CCRect PKButtonLayer::hitArea(PKBaseButton* button)
{
    // Its own size, unscaled: the tap is brought into the button's space, which takes the
    // button's scale off (its bounding box has that scale on already).
    CCSize size = button->getDisplaySize();
    // A 100 x 40 button accepts x from -50 to 50 and y from -20 to 20. Drawn at scale 2, a tap 80
    // to the right of its centre converts to x = 40 and hits.
    return CCRect(-size.width / 2, -size.height / 2, size.width, size.height);
}

void PKButtonLayer::notifyListener(CCTouch* touch, int phase)
{
    CCObject* target = m_listenerTarget.get();
    if (target && m_pListener) (target->*m_pListener)(touch, phase);
}

bool PKButtonLayer::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    if (!m_bEnabled) return false;
    // The width alone tells whether a region is set; at zero width the test is skipped.
    if (m_touchRegion.size.width > 0 && !m_touchRegion.containsPoint(pTouch->getLocation())) return false;
    PKBaseButton* button = buttonAt(pTouch->getLocation());
    // Stored even when null, so a press left from an earlier touch is dropped.
    m_pressedButton.reset(button);
    if (!button) return false;
    Hold hold(button);
    notifyListener(pTouch, kPKTouchBegan);
    m_bMoved = false;
    // Read again because the listener may have removed the button, which clears the reference. The
    // touch stays claimed even then.
    if (PKBaseButton* pressed = getPressedButton()) pressed->onPressed();
    return true;
}

void PKButtonLayer::ccTouchMoved(CCTouch* pTouch, CCEvent*)
{
    if (!m_bEnabled) return;
    // Once the finger has left the button, the rest of the touch only feeds the listener. Coming
    // back does not press the button again, as the flag is cleared at the next begin only.
    if (m_bMoved) {
        notifyListener(pTouch, kPKTouchMoved);
        return;
    }
    PKBaseButton* pressed = getPressedButton();
    // Moves that stay on the pressed button end here and are not reported to the listener.
    if (!pressed || buttonAt(pTouch->getLocation()) == pressed) return;
    {
        Hold hold(pressed);
        pressed->onReleased();
    }
    m_pressedButton.reset();
    m_bMoved = true;
    notifyListener(pTouch, kPKTouchMoved);
}

void PKButtonLayer::ccTouchEnded(CCTouch* pTouch, CCEvent*)
{
    if (!m_bEnabled) return;
    PKBaseButton* pressed = getPressedButton();
    if (pressed && buttonAt(pTouch->getLocation()) == pressed) {
        Hold hold(pressed);
        // Release comes before click, so the button has left its pressed state when its action
        // runs. The listener hears of the end last, also when no button was clicked.
        pressed->onReleased();
        pressed->onClicked();
        m_pressedButton.reset();
    }
    notifyListener(pTouch, kPKTouchEnded);
}

void PKButtonLayer::ccTouchCancelled(CCTouch* pTouch, CCEvent*)
{
    if (!m_bEnabled) return;
    PKBaseButton* pressed = getPressedButton();
    if (!pressed) return;
    Hold hold(pressed);
    notifyListener(pTouch, kPKTouchCancelled);
    // The listener was told first here and may have removed the button, so it is released only if
    // it is still the pressed one.
    if (PKBaseButton* still = getPressedButton()) still->onReleased();
}
