#pragma once

#include "nodes/CCNodeRGBA.h"

namespace cocos2d {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCArmature;
}
} // namespace cocos2d

// A full-screen busy indicator with a line of text: an animated "connecting" effect that,
// once stopped, turns into a success or failure mark and goes one second later. It swallows
// touches while it lives.
class PKMsgProcIndicator : public cocos2d::CCNodeRGBA {
public:
    static PKMsgProcIndicator* create(const char* text);
    // Shows the mark (and the text when given) and removes the indicator after 1 s.
    void stop(const char* text, bool success);

    cocos2d::CCLabelTTF* getLabel() const { return m_label; }

private:
    PKMsgProcIndicator() = default;
    ~PKMsgProcIndicator() override;
    bool initWithText(const char* text);

    cocos2d::CCLabelTTF* m_label = nullptr;
    cocos2d::extension::CCArmature* m_effect = nullptr;
    cocos2d::CCSprite* m_successMark = nullptr;
    cocos2d::CCSprite* m_failureMark = nullptr;
};
