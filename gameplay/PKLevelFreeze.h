#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "base/CCObject.h"

namespace cocos2d {
class CCNode;
}

// Holds the nodes of a level still while its play is paused: the timers, actions and armature
// animations of every node under the roots stop, and only those this freeze stopped start again
// when it thaws (a ware clock the game paused itself stays paused). What a node of the level
// starts while held (a seat's fade begun by the very call that paused the play, a new customer's
// update) is stopped at the end of the frame it started in, before it takes a step.
class PKLevelFreeze : public cocos2d::CCObject {
public:
    // The level's nodes, asked again on every walk: seats, items, wares, chef, shelves...
    using Roots = std::function<std::vector<cocos2d::CCNode*>()>;

    explicit PKLevelFreeze(Roots roots);
    ~PKLevelFreeze() override;

    void freeze();
    void thaw();
    bool isFrozen() const { return m_frozen; }

private:
    // Stops what runs under the roots now; observer of the end of every frame while frozen.
    void holdStill(cocos2d::CCObject* = nullptr);
    void holdNode(cocos2d::CCNode* node);

    struct Held {
        cocos2d::CCNode* node; // retained
        bool timers;
        bool actions;
    };
    Roots m_roots;
    std::vector<Held> m_held;
    std::unordered_map<const cocos2d::CCNode*, size_t> m_heldIndex; // node -> its place in m_held
    bool m_frozen = false;
};
