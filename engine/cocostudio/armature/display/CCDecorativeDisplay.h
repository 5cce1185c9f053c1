#pragma once

#include "base/CCObject.h"
#include "cocostudio/armature/datas/CCDatas.h"

namespace cocos2d {
class CCNode;
namespace extension {

// One entry of a bone's display list: what it was made from and the node that shows it.
class CCDecorativeDisplay : public CCObject {
public:
    static CCDecorativeDisplay* create();
    CCDecorativeDisplay() = default;
    ~CCDecorativeDisplay() override;
    virtual bool init() { return true; }

    void setDisplay(CCNode* display);
    CCNode* getDisplay() const { return m_pDisplay; }
    void setDisplayData(CCDisplayData* data);
    CCDisplayData* getDisplayData() const { return m_pDisplayData; }

protected:
    CCNode* m_pDisplay = nullptr;
    CCDisplayData* m_pDisplayData = nullptr;
};

} // namespace extension
} // namespace cocos2d
