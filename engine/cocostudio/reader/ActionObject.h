#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "base/CCObject.h"

namespace cocos2d {
class CCCallFunc;
class CCScheduler;
} // namespace cocos2d

namespace cocos2d::extension {

class ActionNode;

// One named UI action of a layout file: a timeline of key frames (unit time seconds per
// frame) over several widgets. play() jumps to the start and then advances with the
// director's scheduler every frame; a looping action starts over at its end, a one-shot
// action holds its last frame, stops and calls its completion callback once.
class ActionObject : public CCObject {
public:
    ActionObject() = default;
    ~ActionObject() override;

    // Reads "name", "loop", "unittime" and "actionnodelist"; root is the layout's root.
    void initWithDictionary(const rapidjson::Value& dic, CCObject* root);
    void setName(const char* name) { m_name = name ? name : ""; }
    const char* getName() const { return m_name.c_str(); }
    void setLoop(bool loop) { m_bLoop = loop; }
    bool getLoop() const { return m_bLoop; }
    void setUnitTime(float time);
    float getUnitTime() const { return m_fUnitTime; }
    void setCurrentTime(float time) { m_fCurrentTime = time; }
    float getCurrentTime() const { return m_fCurrentTime; }
    // Length of the timeline in seconds (last key frame x unit time).
    float getTotalTime() const;
    bool isPlaying() const { return m_bPlaying; }

    // Takes one reference to the node.
    void addActionNode(ActionNode* node);
    void removeActionNode(ActionNode* node);
    const std::vector<ActionNode*>& getActionNodes() const { return m_actionNodes; }

    void play();
    // func is retained until the action completes or is stopped.
    void play(CCCallFunc* func);
    void pause();
    void stop();
    // Sets every widget to its state at time (seconds).
    void updateToFrameByTime(float time);
    // The per-frame step (scheduled while playing).
    void simulationActionUpdate(float dt);
    void update(float dt) override { simulationActionUpdate(dt); }

private:
    std::string m_name;
    bool m_bLoop = false;
    bool m_bPause = false;
    bool m_bPlaying = false;
    CCScheduler* m_pScheduler = nullptr;
    float m_fUnitTime = 0.1f;
    float m_fCurrentTime = 0.f;
    std::vector<ActionNode*> m_actionNodes;
    CCCallFunc* m_pCallback = nullptr;
};

} // namespace cocos2d::extension
