/*
 * Creates the three layout parameter kinds through one shared template; each object comes back
 * autoreleased, so a caller that keeps it must retain it.
 */
#include "cocostudio/gui/LayoutParameter.h"

namespace cocos2d::extension {

namespace {
template <typename T>
T* makeParameter()
{
    T* p = new T();
    p->autorelease();
    return p;
}
} // namespace

LayoutParameter* LayoutParameter::create() { return makeParameter<LayoutParameter>(); }

LinearLayoutParameter* LinearLayoutParameter::create() { return makeParameter<LinearLayoutParameter>(); }

RelativeLayoutParameter* RelativeLayoutParameter::create() { return makeParameter<RelativeLayoutParameter>(); }

} // namespace cocos2d::extension
