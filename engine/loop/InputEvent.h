#pragma once

namespace cocos2d {

// What an input source can report. Touch coordinates are in view space: design points
// with y down from the top-left corner, as CCTouchInput and CCTouch keep them.
enum class InputEventType {
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    Back,
    Menu,
    ResignActive,
    BecomeActive,
    EnterBackground,
    EnterForeground,
    MemoryWarning,
    Quit,
};

struct InputEvent {
    InputEventType type = InputEventType::Quit;
    int touchId = 0;
    float x = 0.f;
    float y = 0.f;

    bool isTouch() const
    {
        return type == InputEventType::TouchBegin || type == InputEventType::TouchMove
            || type == InputEventType::TouchEnd || type == InputEventType::TouchCancel;
    }
};

// Returns the word the input script uses for the type ("down", "back", ...).
const char* inputEventTypeName(InputEventType type);

} // namespace cocos2d
