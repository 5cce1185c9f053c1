/*
 * Pairs a display record with the node made from it and retains both until they are replaced or
 * the entry dies.
 */
#include "cocostudio/armature/display/CCDecorativeDisplay.h"

#include "nodes/CCNode.h"

namespace cocos2d {
namespace extension {

CCDecorativeDisplay* CCDecorativeDisplay::create()
{
    auto* display = new CCDecorativeDisplay();
    display->autorelease();
    return display;
}

CCDecorativeDisplay::~CCDecorativeDisplay()
{
    CC_SAFE_RELEASE(m_pDisplay);
    CC_SAFE_RELEASE(m_pDisplayData);
}

void CCDecorativeDisplay::setDisplay(CCNode* display)
{
    if (display == m_pDisplay) return;
    // Retained before the old node is released, in case that release would drop the last other
    // reference to the new one.
    CC_SAFE_RETAIN(display);
    CC_SAFE_RELEASE(m_pDisplay);
    m_pDisplay = display;
}

void CCDecorativeDisplay::setDisplayData(CCDisplayData* data)
{
    if (data == m_pDisplayData) return;
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(m_pDisplayData);
    m_pDisplayData = data;
}

} // namespace extension
} // namespace cocos2d
