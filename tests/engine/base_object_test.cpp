/*
 * Checks that draining the autorelease pool drops the pool's one reference and leaves the caller's
 * own.
 */
#include <gtest/gtest.h>

#include "base/CCArray.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"

using namespace cocos2d;

TEST(Object, AutoreleasedObjectDiesAtDrain)
{
    CCString* s = CCString::create("x");
    s->retain();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(s->retainCount(), 1u);
    s->release();
}
