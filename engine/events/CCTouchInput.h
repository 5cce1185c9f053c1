#pragma once

#include <functional>

#include "base/CCGeometry.h"
#include "base/CCObject.h"

#define CC_MAX_TOUCHES 5

namespace cocos2d {

class CCEvent;
class CCSet;
class CCTouch;
class CCTouchDispatcher;

// Turns the platform's pointer events into CCTouch objects and hands them to the touch
// dispatcher. Keeps one CCTouch per active platform id (at most CC_MAX_TOUCHES at once);
// a touch's getID() is its slot number, like the engine's EGL view. Coordinates pass
// through the view converter (identity unless set, so callers may pass view coordinates).
class CCTouchInput : public CCObject {
public:
    typedef std::function<CCPoint(float x, float y)> ViewConverter;

    CCTouchInput();
    ~CCTouchInput() override;

    static CCTouchInput* sharedTouchInput();
    static void purgeTouchInput();

    // Window -> view conversion, e.g. the EGL view's convertWindowToView.
    void setViewConverter(ViewConverter converter);
    // Null (the default) means the director's dispatcher, looked up on every event.
    void setTouchDispatcher(CCTouchDispatcher* dispatcher);

    void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);

    // Cancels every active touch at its last position (focus lost, app paused).
    void cancelAllTouches();

    int getActiveTouchCount() const;
    // The active touch of a platform id, or null.
    CCTouch* getTouch(int id) const;

private:
    struct Slot {
        int platformId = 0;
        CCTouch* touch = nullptr; // retained; null when free
    };

    int findSlot(int id) const;
    CCPoint toView(float x, float y) const;
    void finishTouches(int num, int ids[], float xs[], float ys[], bool cancelled);
    void dispatch(CCSet* touches, unsigned int phase);

    Slot m_slots[CC_MAX_TOUCHES];
    ViewConverter m_converter;
    CCTouchDispatcher* m_pDispatcher = nullptr; // retained
    CCEvent* m_pEvent;
};

} // namespace cocos2d
