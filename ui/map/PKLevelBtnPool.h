#pragma once

#include "ui/map/PKLevelButton.h"

#include "base/CCObject.h"
#include "ui/map/PKPoolDelegate.h"

namespace cocos2d {
class CCArray;
}

// The level buttons of one map. A button handed out leaves the pool (autoreleased: whoever
// adds it owns it) and comes back through recycle when it leaves the scene graph, so it is
// never owned twice by the pool. The pool only grows.
class PKLevelBtnPool : public cocos2d::CCObject, public PKPoolDelegate {
public:
    static constexpr unsigned int kInitialButtons = 60;
    static constexpr unsigned int kGrowth = 6;

    static PKLevelBtnPool* create();

    // A button set up for the level (stars as PKLevelButton::setup takes them); the pool grows
    // when it is empty. Null only when no button can be made.
    PKLevelButton* getButton(int level, cocos2d::CCObject* target, cocos2d::SEL_MenuHandler selector,
                             int stars = PKLevelButton::kRecordStars);
    // A yes/no for the stars would be taken for a count.
    PKLevelButton* getButton(int, cocos2d::CCObject*, cocos2d::SEL_MenuHandler, bool) = delete;
    // Takes a button back; one already in the pool is left alone.
    void recycle(cocos2d::CCObject* object) override;

    unsigned int getFreeCount() const;

private:
    PKLevelBtnPool() = default;
    ~PKLevelBtnPool() override;
    bool init();
    void grow(unsigned int count);

    cocos2d::CCArray* m_buttons = nullptr;
};
