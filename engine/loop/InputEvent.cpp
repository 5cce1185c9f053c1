/*
 * Gives each input event type its fixed script word through a switch, returning string literals
 * that callers need not free.
 */
#include "loop/InputEvent.h"

namespace cocos2d {

const char* inputEventTypeName(InputEventType type)
{
    switch (type) {
    case InputEventType::TouchBegin: return "down";
    case InputEventType::TouchMove: return "move";
    case InputEventType::TouchEnd: return "up";
    case InputEventType::TouchCancel: return "cancel";
    case InputEventType::Back: return "back";
    case InputEventType::Menu: return "menu";
    case InputEventType::ResignActive: return "resign";
    case InputEventType::BecomeActive: return "active";
    case InputEventType::EnterBackground: return "background";
    case InputEventType::EnterForeground: return "foreground";
    case InputEventType::MemoryWarning: return "memory";
    case InputEventType::Quit: return "quit";
    }
    // Reached only by a value outside the enumerators, such as a cast integer, so the caller still
    // gets a printable string and not null.
    return "?";
}

} // namespace cocos2d
