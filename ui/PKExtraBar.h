#pragma once

#include <string>

#include "nodes/CCNode.h"

namespace cocos2d {
class CCLabelTTF;
class CCSprite;
} // namespace cocos2d

// The HUD's extra-goal bar (bottom centre), shown in levels that ask for a number of one
// dish or one customer: the picture of the dish or customer and a current/target counter
// with a mark while the goal is reached.
class PKExtraBar : public cocos2d::CCNode {
public:
    enum Tag { kTagSize = 431, kTagPicture = 432, kTagReached = 99 };
    static constexpr const char* kLayoutFile = "uiPanels/Gaming_requireBar.ExportJson";

    // Null when the layout cannot be read; a missing picture leaves the counter alone.
    static PKExtraBar* create(const std::string& imageFile);

    void setProgress(int current, int target, bool immediate);
    void refreshLabel();

    cocos2d::CCLabelTTF* getLabel() const { return m_label; }
    cocos2d::CCSprite* getPicture() const { return m_picture; }

private:
    PKExtraBar() = default;
    bool init(const std::string& imageFile);

    cocos2d::CCSprite* m_picture = nullptr;
    cocos2d::CCLabelTTF* m_label = nullptr;
    int m_current = 0;
    int m_target = 0;
};
