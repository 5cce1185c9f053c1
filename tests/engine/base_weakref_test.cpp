/*
 * Checks that a CCWeakRef hands out its object only while that object lives, even when another
 * thread deletes it. The reference adds no count of its own, so the test's last release ends the
 * object and turns the references to it null.
 */
#include <gtest/gtest.h>

#include <thread>

#include "base/CCObject.h"
#include "base/CCWeakRef.h"

using namespace cocos2d;

TEST(WeakRefTest, ReadsNullOnceTheObjectIsDeleted)
{
    auto* object = new CCObject();
    CCWeakRef a(object);
    CCWeakRef b(object);
    EXPECT_EQ(a.get(), object);
    object->retain();
    object->release();
    EXPECT_EQ(b.get(), object);
    object->release();
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), nullptr);
    // isSet stays true after the object has died, which tells a dead reference from an empty one.
    EXPECT_TRUE(a.isSet());

    // A new object at the same address is another object.
    auto* next = new CCObject();
    CCWeakRef c(next);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(c.get(), next);
    next->release();
    EXPECT_EQ(c.get(), nullptr);
}

TEST(WeakRefTest, ResetAndEmpty)
{
    CCWeakRef empty;
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_FALSE(empty.isSet());
    auto* object = new CCObject();
    CCWeakRef r(object);
    r.reset();
    EXPECT_FALSE(r.isSet());
    EXPECT_EQ(r.get(), nullptr);
    r.reset(object);
    EXPECT_EQ(r.get(), object);
    object->release();
    EXPECT_EQ(r.get(), nullptr);
}

TEST(WeakRefTest, ObjectsDeletedOnAnotherThread)
{
    auto* object = new CCObject();
    CCWeakRef r(object);
    // The join makes sure the deletion is finished before the reference is read.
    std::thread([object] { object->release(); }).join();
    EXPECT_EQ(r.get(), nullptr);
}
