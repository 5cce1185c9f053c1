#pragma once

#include "nodes/CCNode.h"

#ifndef NS_CC_EXT_BEGIN
#define NS_CC_EXT_BEGIN \
    namespace cocos2d { \
    namespace extension {
#define NS_CC_EXT_END \
    }                 \
    }
#define USING_NS_CC_EXT using namespace cocos2d::extension
#endif

#ifndef CC_INVALID_INDEX
#define CC_INVALID_INDEX 0xffffffffu
#endif

namespace cocos2d::extension {

// One row (or column) of a CCTableView. The table sets its index when it places the cell
// and resets it to CC_INVALID_INDEX when the cell goes back to the reuse queue.
class CCTableViewCell : public CCNode {
public:
    CCTableViewCell() = default;
    CREATE_FUNC(CCTableViewCell)

    unsigned int getIdx() const { return m_uIdx; }
    void setIdx(unsigned int uIdx) { m_uIdx = uIdx; }
    // Called when the cell leaves the table (reuse queue); clears the index.
    virtual void reset() { m_uIdx = CC_INVALID_INDEX; }

    // The table orders its cells by this id, which is the index.
    void setObjectID(unsigned int uIdx) { m_uIdx = uIdx; }
    unsigned int getObjectID() const { return m_uIdx; }

private:
    unsigned int m_uIdx = CC_INVALID_INDEX;
};

} // namespace cocos2d::extension
