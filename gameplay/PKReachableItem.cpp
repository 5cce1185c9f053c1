#include "gameplay/PKReachableItem.h"

#include <algorithm>

using namespace cocos2d;

PKReachableItem::PKReachableItem(int kind)
    : m_kind(kind)
    , m_targetPoint(0, 0)
    , m_touchRect(0, 0, 0, 0)
    , m_fitRect(0, 0, 0, 0)
{
    CCNodeRGBA::init();
    setCascadeOpacityEnabled(true);
}

PKReachableItem* PKReachableItem::create(int kind)
{
    PKReachableItem* item = new PKReachableItem(kind);
    item->autorelease();
    return item;
}

void PKReachableItem::setTarget(const CCPoint& point, const std::string& name)
{
    m_targetPoint = point;
    m_targetName = name;
}

void PKReachableItem::onEnter()
{
    CCNodeRGBA::onEnter();
    double fitWidth = m_fitRect.size.width;
    double fitHeight = m_fitRect.size.height;
    const CCSize& content = getContentSize();
    if (fitWidth > 1e-6 && fitHeight > 1e-6 && content.width > 0 && content.height > 0) {
        float scale = std::min(m_fitRect.size.width / content.width, m_fitRect.size.height / content.height);
        setScale(scale);
        setPositionY(getPositionY() - (m_fitRect.size.height - content.height * scale) / 2);
    }
}
