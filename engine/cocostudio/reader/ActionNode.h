#pragma once

#include <rapidjson/document.h>

#include <vector>

#include "base/CCObject.h"
#include "cocostudio/reader/ActionFrame.h"

namespace cocos2d {
class CCNode;
}

namespace cocos2d::extension {

// The key frames one UI action applies to one widget (found by its action tag), one
// track per property. At a time on the timeline each track sets its property: the first
// key's value before it, the value eased between the two keys around the time, the last
// key's value after it. The widget is retained while the node refers to it.
class ActionNode : public CCObject {
public:
    ActionNode() = default;
    ~ActionNode() override;

    // Reads "ActionTag" and "actionframelist"; root is the layout's root widget.
    void initWithDictionary(const rapidjson::Value& dic, CCObject* root);
    void setUnitTime(float unitTime) { m_fUnitTime = unitTime; }
    float getUnitTime() const { return m_fUnitTime; }
    void setActionTag(int tag) { m_nActionTag = tag; }
    int getActionTag() const { return m_nActionTag; }
    void setObject(CCObject* node);
    CCObject* getObject() { return m_pObject; }
    CCNode* getActionNode();

    // Takes one reference to the frame.
    void addFrame(ActionFrame* frame);
    void deleteFrame(ActionFrame* frame);
    void clearAllFrame();
    // -1 when there are no frames.
    int getFirstFrameIndex() const;
    int getLastFrameIndex() const;
    // Applies every track at time (seconds from the start of the timeline).
    void updateActionToTimeLine(float time);

private:
    std::vector<ActionFrame*> m_frames[kKeyframeMax];
    float m_fUnitTime = 0.1f;
    int m_nActionTag = 0;
    CCObject* m_pObject = nullptr;
};

} // namespace cocos2d::extension
