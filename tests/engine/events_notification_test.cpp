/*
 * Checks CCNotificationCenter: who receives a post, in which order and with which argument, and
 * what happens when observers are added, removed or deleted while a post is running. A Listener
 * logs its name and argument and may then run an action, through which the tests call back into
 * the center in mid-post. The fixture makes its own center with new, so registrations do not pass
 * between tests; tests that use the shared center purge it at their end. The center does not
 * retain its targets, so a listener lives as long as the fixture or the test keeps it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/CCString.h"
#include "events/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

// (observer name, argument received)
using NoticeLog = std::vector<std::pair<std::string, CCObject*>>;

class Listener : public CCObject {
public:
    Listener(std::string name, NoticeLog* log) : m_name(std::move(name)), m_log(log) {}
    void onNote(CCObject* obj)
    {
        m_log->emplace_back(m_name, obj);
        // The action stays set and runs again on each onNote until the test replaces it. It comes
        // after the log entry, so whatever a nested post logs follows this one.
        if (m_action) m_action();
    }
    void onOther(CCObject* obj) { m_log->emplace_back(m_name + "/other", obj); }
    std::function<void()> m_action;

private:
    std::string m_name;
    NoticeLog* m_log;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { center = new CCNotificationCenter(); }
    void TearDown() override
    {
        // The center goes before the listeners, which then lose the reference they got from new in
        // listener.
        center->release();
        for (Listener* l : listeners) l->release();
    }
    Listener* listener(const std::string& name)
    {
        listeners.push_back(new Listener(name, &log));
        return listeners.back();
    }
    // Registers onNote; with obj left null the listener takes the name whatever object is posted.
    void observe(Listener* l, const char* name, CCObject* obj = nullptr)
    {
        center->addObserver(l, callfuncO_selector(Listener::onNote), name, obj);
    }
    // Drops the arguments, for tests where only the receivers and their order matter.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& entry : log) out.push_back(entry.first);
        return out;
    }

    CCNotificationCenter* center = nullptr;
    std::vector<Listener*> listeners;
    NoticeLog log;
};

using Names = std::vector<std::string>;

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderToMatchingNameOnly)
{
    Listener* c = listener("c");
    Listener* a = listener("a");
    Listener* b = listener("b");
    observe(c, "tick");
    observe(a, "tick");
    observe(b, "other");
    observe(b, "tick");

    center->postNotification("tick");
    // b registered for another name before, but its place here comes from its registration for
    // tick, which was the last of the three.
    EXPECT_EQ(names(), (Names {"c", "a", "b"}));
    log.clear();
    center->postNotification("nobody");
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationCenterTest, DuplicateTargetAndNameIsIgnoredEvenWithAnotherSelector)
{
    Listener* a = listener("a");
    CCString* obj = CCString::create("o");
    observe(a, "tick");
    // Target and name match the registration above, so this one is dropped together with its
    // selector and its object filter. The post of tick is therefore logged as a, not as a/other.
    center->addObserver(a, callfuncO_selector(Listener::onOther), "tick", obj);
    observe(a, "tock");

    center->postNotification("tick", obj);
    center->postNotification("tock");
    // One entry from tick and one from tock: the same target may register once under each name.
    EXPECT_EQ(names(), (Names {"a", "a"}));
    // Only one registration per name, so one removal clears it.
    center->removeObserver(a, "tick");
    log.clear();
    center->postNotification("tick");
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationCenterTest, ObjectFilterAndArgumentRule)
{
    CCString* o1 = CCString::create("o1");
    CCString* o2 = CCString::create("o2");
    CCString* o3 = CCString::create("o3");
    observe(listener("any"), "n");
    observe(listener("only1"), "n", o1);
    observe(listener("only2"), "n", o2);

    struct Case {
        CCObject* posted;
        NoticeLog expected;
    };
    const std::vector<Case> cases = {
        {o1, {{"any", o1}, {"only1", o1}}},
        {o2, {{"any", o2}, {"only2", o2}}},
        {o3, {{"any", o3}}},
        // A post without an object reaches everyone; filtered observers get their own object.
        {nullptr, {{"any", nullptr}, {"only1", o1}, {"only2", o2}}},
    };
    // The expected lists follow the registration order any, only1, only2. Posting o2 reaches any
    // and only2 but passes over only1, whose filter is o1.
    for (const Case& c : cases) {
        log.clear();
        if (c.posted) {
            center->postNotification("n", c.posted);
        } else {
            // The null case uses the form without an object argument, so that form is covered too.
            center->postNotification("n");
        }
        EXPECT_EQ(log, c.expected) << "posted " << (c.posted ? static_cast<CCString*>(c.posted)->getCString() : "null");
    }
}

TEST_F(NotificationCenterTest, ObserverMayRemoveItselfDuringPost)
{
    Listener* a = listener("a");
    Listener* b = listener("b");
    observe(a, "n");
    observe(b, "n");
    a->m_action = [&] { center->removeObserver(a, "n"); };

    center->postNotification("n");
    // Removing itself does not make a's removal skip b, the next in line.
    EXPECT_EQ(names(), (Names {"a", "b"}));
    log.clear();
    center->postNotification("n");
    EXPECT_EQ(names(), (Names {"b"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedAndFreedDuringPostIsNotCalled)
{
    Listener* a = listener("a");
    // Made outside listener, because a's action gives up the only reference and TearDown must not
    // release it a second time.
    auto* doomed = new Listener("doomed", &log);
    Listener* c = listener("c");
    observe(a, "n");
    observe(doomed, "n");
    observe(c, "n");
    // The usual pattern: an observer unregisters in its destructor path, then goes away.
    a->m_action = [&] {
        // The result is the number of registrations dropped, and doomed has one.
        EXPECT_EQ(center->removeAllObservers(doomed), 1);
        doomed->release();
    };

    center->postNotification("n");
    // doomed was due between a and c when the post began. It is passed over because it no longer
    // exists by its turn, and c is still reached.
    EXPECT_EQ(names(), (Names {"a", "c"}));
}

// A target deleted without unregistering (a node made and dropped without entering the
// stage, a test fixture torn down early) takes its registrations with it, in every centre.
TEST_F(NotificationCenterTest, ATargetDeletedWhileRegisteredIsNeverCalledAgain)
{
    Listener* a = listener("a");
    auto* forgetful = new Listener("forgetful", &log);
    observe(forgetful, "n");
    // A second registration, in the shared center, shows that deletion is noticed there as well as
    // in the fixture's center.
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        forgetful, callfuncO_selector(Listener::onNote), "n", nullptr);
    observe(a, "n");
    auto* deletedDuringPost = new Listener("deletedDuringPost", &log);
    observe(deletedDuringPost, "n");
    a->m_action = [&] { deletedDuringPost->release(); };

    // forgetful dies before the post starts; deletedDuringPost dies inside it, from a's callback
    // and ahead of its own turn.
    forgetful->release();
    center->postNotification("n");
    CCNotificationCenter::sharedNotificationCenter()->postNotification("n");
    EXPECT_EQ(names(), (Names {"a"}));
    // Zero, because the registration already ended with the object.
    EXPECT_EQ(center->removeAllObservers(forgetful), 0);
    // The shared center outlives the fixture, so the test discards it here.
    CCNotificationCenter::purgeNotificationCenter();
}

TEST_F(NotificationCenterTest, ObserverAddedDuringPostWaitsForNextPost)
{
    Listener* a = listener("a");
    Listener* late = listener("late");
    observe(a, "n");
    a->m_action = [&] { observe(late, "n"); };

    center->postNotification("n");
    EXPECT_EQ(names(), (Names {"a"}));
    log.clear();
    center->postNotification("n");
    // a's action runs again in this post, but late is already registered for n, so the repeated
    // add changes nothing.
    EXPECT_EQ(names(), (Names {"a", "late"}));
}

TEST_F(NotificationCenterTest, NestedPostFromCallback)
{
    Listener* a = listener("a");
    Listener* b = listener("b");
    observe(a, "outer");
    observe(b, "inner");
    observe(b, "outer");
    a->m_action = [&] {
        a->m_action = nullptr;
        center->postNotification("inner");
    };

    center->postNotification("outer");
    // The inner post is completed inside a's callback, before the outer one goes on: the first b
    // comes from inner, the second from outer.
    EXPECT_EQ(names(), (Names {"a", "b", "b"}));
}

TEST_F(NotificationCenterTest, RemoveAllObserversCountsOnlyThatTarget)
{
    Listener* a = listener("a");
    Listener* b = listener("b");
    observe(a, "x");
    observe(a, "y");
    observe(a, "z");
    observe(b, "x");

    center->removeObserver(a, "y");
    // Three registrations less the removed y leave x and z, hence 2; the next call finds none
    // left.
    EXPECT_EQ(center->removeAllObservers(a), 2);
    EXPECT_EQ(center->removeAllObservers(a), 0);
    center->postNotification("x");
    center->postNotification("z");
    // Only b's registration for x remains, and nobody is left to receive z.
    EXPECT_EQ(names(), (Names {"b"}));
}

TEST_F(NotificationCenterTest, TargetIsNotRetained)
{
    Listener* a = listener("a");
    CCString* obj = CCString::create("o");
    unsigned int targetRefs = a->retainCount();
    unsigned int objRefs = obj->retainCount();
    // Neither count moves, so a registration keeps neither its target nor its filter object alive.
    observe(a, "n", obj);
    EXPECT_EQ(a->retainCount(), targetRefs);
    EXPECT_EQ(obj->retainCount(), objRefs);
}

TEST(NotificationCenterShared, PurgeDropsObservers)
{
    NoticeLog log;
    Listener a("a", &log);
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(center, CCNotificationCenter::sharedNotificationCenter());
    center->addObserver(&a, callfuncO_selector(Listener::onNote), "shared", nullptr);
    CCNotificationCenter::purgeNotificationCenter();
    // Asking for the shared center after a purge gives one without the old observers. The pointer
    // in center must not be used from here on.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("shared");
    EXPECT_TRUE(log.empty());
    CCNotificationCenter::purgeNotificationCenter();
}

TEST(NotificationObserver, Accessors)
{
    NoticeLog log;
    Listener target("t", &log);
    CCString* obj = CCString::create("o");
    auto* observer = new CCNotificationObserver(&target, callfuncO_selector(Listener::onNote), "name", obj);
    EXPECT_EQ(observer->getTarget(), &target);
    EXPECT_EQ(observer->getSelector(), callfuncO_selector(Listener::onNote));
    EXPECT_STREQ(observer->getName(), "name");
    EXPECT_EQ(observer->getObject(), obj);
    // A null argument is replaced by the observer's own object, so obj is logged. A post without
    // an object follows the same rule.
    observer->performSelector(nullptr);
    EXPECT_EQ(log, (NoticeLog {{"t", obj}}));
    observer->release();
}

} // namespace
