#include "ui/map/PKLevelBtnPool.h"

#include "base/CCArray.h"
#include "ui/map/PKLevelButton.h"

using namespace cocos2d;

PKLevelBtnPool* PKLevelBtnPool::create()
{
    auto* pool = new PKLevelBtnPool();
    if (!pool->init()) {
        delete pool;
        return nullptr;
    }
    pool->autorelease();
    return pool;
}

PKLevelBtnPool::~PKLevelBtnPool() { CC_SAFE_RELEASE(m_buttons); }

bool PKLevelBtnPool::init()
{
    m_buttons = CCArray::createWithCapacity(kInitialButtons);
    m_buttons->retain();
    grow(kInitialButtons);
    return true;
}

void PKLevelBtnPool::grow(unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i) {
        if (PKLevelButton* button = PKLevelButton::create(this)) m_buttons->addObject(button);
    }
}

unsigned int PKLevelBtnPool::getFreeCount() const { return m_buttons->count(); }

PKLevelButton* PKLevelBtnPool::getButton(int level, CCObject* target, SEL_MenuHandler selector, int stars)
{
    if (m_buttons->count() == 0) grow(kGrowth);
    CCObject* last = m_buttons->lastObject();
    if (!last) return nullptr;
    // Out of the pool the button belongs to whoever adds it; recycle takes it back.
    last->retain();
    m_buttons->removeLastObject();
    auto* button = dynamic_cast<PKLevelButton*>(last);
    if (!button) {
        last->release();
        return nullptr;
    }
    // A button left in a layer that did not run when its map went (nothing recycled it
    // then) comes away from it first.
    if (button->getParent()) button->removeFromParent();
    button->setup(level, target, selector, stars);
    button->autorelease();
    return button;
}

void PKLevelBtnPool::recycle(CCObject* object)
{
    if (!object || m_buttons->containsObject(object)) return;
    m_buttons->addObject(object);
}
