/*
 * Checks CCTouchDispatcher: the order of handlers, claiming and swallowing, changes made while a
 * dispatch is running, and modal barriers in a node tree. TouchRecorder and TouchNode log
 * callbacks as text, and send builds a touch set, runs one phase and returns what that phase
 * logged. A claim made in the began phase lasts until the touch is ended or cancelled, so tests
 * cancel a claimed touch before they reuse it for another case. Actions set on a recorder run
 * inside its callback and so alter the dispatcher in mid-dispatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "base/CCSet.h"
#include "director/CCDirector.h"
#include "events/CCTouchDispatcher.h"
#include "nodes/CCNode.h"

using namespace cocos2d;

namespace {

using Log = std::vector<std::string>;

// A delegate that is also a CCObject, like the layers that register in the game.
// Targeted callbacks log "name:phase:id", standard ones "name:phase:{ids}".
class TouchRecorder : public CCObject, public CCTouchDelegate {
public:
    // claims is the answer given to ccTouchBegan. By default the touch is declined, so a targeted
    // recorder then hears nothing of the later phases.
    TouchRecorder(std::string name, Log* log, bool claims = false) :
        m_claims(claims), m_name(std::move(name)), m_log(log)
    {
    }

    bool ccTouchBegan(CCTouch* t, CCEvent*) override
    {
        note("began", t);
        // Read after note has run the action, so an action meant for the began phase must leave
        // the recorder alive.
        return m_claims;
    }
    void ccTouchMoved(CCTouch* t, CCEvent*) override { note("moved", t); }
    void ccTouchEnded(CCTouch* t, CCEvent*) override { note("ended", t); }
    void ccTouchCancelled(CCTouch* t, CCEvent*) override { note("cancelled", t); }

    void ccTouchesBegan(CCSet* s, CCEvent*) override { noteSet("began", s); }
    void ccTouchesMoved(CCSet* s, CCEvent*) override { noteSet("moved", s); }
    void ccTouchesEnded(CCSet* s, CCEvent*) override { noteSet("ended", s); }
    void ccTouchesCancelled(CCSet* s, CCEvent*) override { noteSet("cancelled", s); }

    // Public, so a test can change the answer after construction.
    bool m_claims;
    std::function<void()> m_action; // run once, after the next callback is logged

private:
    void note(const char* phase, CCTouch* t)
    {
        m_log->push_back(m_name + ":" + phase + ":" + std::to_string(t->getID()));
        runAction();
    }
    void noteSet(const char* phase, CCSet* s)
    {
        std::string ids;
        // The ids are joined in the order the set yields them, so touches 0 and 2 appear as 0,2
        // between the braces.
        for (CCObject* o : *s) ids += (ids.empty() ? "" : ",") + std::to_string(static_cast<CCTouch*>(o)->getID());
        m_log->push_back(m_name + ":" + phase + ":{" + ids + "}");
        runAction();
    }
    void runAction()
    {
        if (!m_action) return;
        // Taking the action out first means that a nested callback cannot run it twice. It also
        // lets the action free the recorder, since the function being run is then a local and no
        // member is used after it.
        auto action = std::move(m_action);
        m_action = nullptr;
        action();
    }

    std::string m_name;
    Log* m_log;
};

class TouchDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatcher = new CCTouchDispatcher();
        ASSERT_TRUE(dispatcher->init());
        event = new CCEvent();
        for (int id = 0; id < 3; ++id) {
            touches[id] = new CCTouch();
            // Each id equals its index in touches, which lets send pick touches by id; valid ids
            // are therefore 0 to 2.
            touches[id]->setTouchInfo(id, 10.0f * id, 20.0f);
        }
    }
    void TearDown() override
    {
        // The dispatcher goes first and gives up the references held by its handlers; the loops
        // then drop the ones that came from new.
        dispatcher->release();
        event->release();
        for (CCTouch* t : touches) t->release();
        for (TouchRecorder* r : recorders) r->release();
    }

    TouchRecorder* recorder(const std::string& name, bool claims = false)
    {
        // The reference from new is kept until TearDown, so a recorder survives its removal from
        // the dispatcher. Tests with several cases can reuse a name, because each call makes
        // another recorder.
        recorders.push_back(new TouchRecorder(name, &log, claims));
        return recorders.back();
    }

    // Sends one phase for the given touch ids and returns what was logged.
    Log send(unsigned int phase, std::vector<int> ids = {0})
    {
        // Clearing first limits the result to this one phase. The caller gets a copy, so a later
        // send does not change it.
        log.clear();
        CCSet* set = new CCSet();
        for (int id : ids) set->addObject(touches[id]);
        switch (phase) {
        case CCTOUCHBEGAN:
            dispatcher->touchesBegan(set, event);
            break;
        case CCTOUCHMOVED:
            dispatcher->touchesMoved(set, event);
            break;
        case CCTOUCHENDED:
            dispatcher->touchesEnded(set, event);
            break;
        // Every value other than the three above is sent as a cancel.
        default:
            dispatcher->touchesCancelled(set, event);
            break;
        }
        // Only the set is given up here; the touches belong to the fixture and are used again in
        // the next phase.
        set->release();
        return log;
    }

    CCTouchDispatcher* dispatcher = nullptr;
    CCEvent* event = nullptr;
    CCTouch* touches[3] = {};
    std::vector<TouchRecorder*> recorders;
    Log log;
};

TEST_F(TouchDispatchTest, LowerPriorityFirstNewestFirstAmongEqual)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> added; // in order of registration
        Log expected;
    };
    const std::vector<Case> cases = {
        {"distinct priorities", {{"a", 3}, {"b", -2}, {"c", 0}}, {"b:began:0", "c:began:0", "a:began:0"}},
        {"equal priorities", {{"a", 0}, {"b", 0}, {"c", 0}}, {"c:began:0", "b:began:0", "a:began:0"}},
        {"mixed",
         {{"a", 0}, {"b", -1}, {"c", 0}, {"d", 5}, {"e", -1}},
         {"e:began:0", "b:began:0", "c:began:0", "a:began:0", "d:began:0"}},
    };
    // In the mixed case e and b share priority -1 and e was added later, so e leads. At 0 the
    // newer c comes before a, and d at 5 is last.
    for (const Case& c : cases) {
        dispatcher->removeAllDelegates();
        for (const auto& [name, priority] : c.added) dispatcher->addTargetedDelegate(recorder(name), priority, false);
        EXPECT_EQ(send(CCTOUCHBEGAN), c.expected) << c.what;
    }
}

TEST_F(TouchDispatchTest, TargetedBeforeStandardWhateverThePriority)
{
    dispatcher->addStandardDelegate(recorder("s2"), -100);
    dispatcher->addTargetedDelegate(recorder("t"), 100, false);
    dispatcher->addStandardDelegate(recorder("s1"), -200);
    // t comes first although its 100 is the highest number, because targeted handlers are served
    // before standard ones. It gets one call per touch, while a standard handler gets one call
    // with the whole set; s1 at -200 precedes s2 at -100.
    EXPECT_EQ(send(CCTOUCHBEGAN, {0, 1}), (Log {"t:began:0", "t:began:1", "s1:began:{0,1}", "s2:began:{0,1}"}));
}

TEST_F(TouchDispatchTest, SwallowingDependsOnClaim)
{
    struct Case {
        const char* what;
        bool claims;
        bool swallows;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"claims and swallows", true, true, {"front:began:0"}},
        {"claims without swallowing", true, false, {"front:began:0", "back:began:0", "std:began:{0}"}},
        {"swallower that declines", false, true, {"front:began:0", "back:began:0", "std:began:{0}"}},
    };
    // Only a claim together with the swallow flag stops the touch. A claim alone, or a swallower
    // that declines, lets it go on to back and then to std.
    for (const Case& c : cases) {
        dispatcher->removeAllDelegates();
        dispatcher->addStandardDelegate(recorder("std"), 0);
        dispatcher->addTargetedDelegate(recorder("back"), 1, false);
        dispatcher->addTargetedDelegate(recorder("front", c.claims), 0, c.swallows);
        EXPECT_EQ(send(CCTOUCHBEGAN), c.expected) << c.what;
        send(CCTOUCHCANCELLED); // release the claim before the next case
    }
}

TEST_F(TouchDispatchTest, LaterPhasesGoOnlyToClaimers)
{
    // Being first in line gives no part in later phases: having declined at began, this recorder
    // is missing from the moves, ends and cancels below.
    dispatcher->addTargetedDelegate(recorder("decliner"), 0, false);
    dispatcher->addTargetedDelegate(recorder("claimer", true), 1, false);

    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"decliner:began:0", "claimer:began:0"}));
    EXPECT_EQ(send(CCTOUCHMOVED), (Log {"claimer:moved:0"}));
    EXPECT_EQ(send(CCTOUCHENDED), (Log {"claimer:ended:0"}));
    // The claim ends with the touch.
    EXPECT_EQ(send(CCTOUCHMOVED), Log {});
    // A new touch asks both handlers again, the decliner included, since an answer holds for one
    // touch only.
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"decliner:began:0", "claimer:began:0"}));
    EXPECT_EQ(send(CCTOUCHCANCELLED), (Log {"claimer:cancelled:0"}));
    EXPECT_EQ(send(CCTOUCHENDED), Log {});
}

TEST_F(TouchDispatchTest, SwallowedTouchStaysSwallowedInLaterPhases)
{
    dispatcher->addStandardDelegate(recorder("std"), 0);
    TouchRecorder* second = recorder("second", true);
    TouchRecorder* first = recorder("first", true);
    dispatcher->addTargetedDelegate(second, 1, false);
    dispatcher->addTargetedDelegate(first, 0, false);
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"first:began:0", "second:began:0", "std:began:{0}"}));

    // Both claimed the touch; once the front one swallows, the rest no longer see it.
    static_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(first))->setSwallowsTouches(true);
    // second and std both saw this touch begin, yet neither is told of the move or the end once
    // first swallows.
    EXPECT_EQ(send(CCTOUCHMOVED), (Log {"first:moved:0"}));
    EXPECT_EQ(send(CCTOUCHENDED), (Log {"first:ended:0"}));
}

TEST_F(TouchDispatchTest, StandardHandlersGetOnlyUnswallowedTouches)
{
    TouchRecorder* picky = recorder("picky");
    picky->m_claims = true;
    dispatcher->addStandardDelegate(recorder("std"), 0);
    dispatcher->addTargetedDelegate(picky, 0, true);

    EXPECT_EQ(send(CCTOUCHBEGAN, {0, 1, 2}),
              (Log {"picky:began:0", "picky:began:1", "picky:began:2"})); // all swallowed: std not called
    // Ends the three claims before picky is replaced by another delegate.
    send(CCTOUCHENDED, {0, 1, 2});

    // Claim only touch 1.
    struct Picky : CCTouchDelegate {
        Log* log;
        bool ccTouchBegan(CCTouch* t, CCEvent*) override { return t->getID() == 1; }
        void ccTouchMoved(CCTouch* t, CCEvent*) override
        {
            log->push_back("picky:moved:" + std::to_string(t->getID()));
        }
    } onlyOne;
    // The pointer has no default value, so it must be set before the first move is dispatched.
    onlyOne.log = &log;
    dispatcher->removeDelegate(picky);
    dispatcher->addTargetedDelegate(&onlyOne, 0, true);
    // Touch 1 is claimed and swallowed without a log entry, because this delegate writes nothing
    // at began. std gets one call with the two touches that are left.
    EXPECT_EQ(send(CCTOUCHBEGAN, {0, 1, 2}), (Log {"std:began:{0,2}"}));
    EXPECT_EQ(send(CCTOUCHMOVED, {0, 1, 2}), (Log {"picky:moved:1", "std:moved:{0,2}"}));
    // The delegate is a local without a reference count, so the dispatcher must let go of it
    // before the function returns.
    dispatcher->removeDelegate(&onlyOne);
}

TEST_F(TouchDispatchTest, ChangesDuringADispatchAreQueuedUntilItEnds)
{
    // "a" (targeted, 0) makes the change from its began callback; "b" is targeted at 1,
    // "s" standard; "c" starts unregistered.
    struct Case {
        const char* name;
        std::function<void(CCTouchDispatcher*, TouchRecorder* b, TouchRecorder* s, TouchRecorder* c)> change;
        Log during;
        Log after;
    };
    // What a dispatch logs while nothing has changed: a at 0, b at 1, then the standard s.
    const Log all = {"a:began:0", "b:began:0", "s:began:{0}"};
    const std::vector<Case> cases = {
        {"removed handlers still get the rest of the dispatch",
         [](CCTouchDispatcher* d, TouchRecorder* b, TouchRecorder* s, TouchRecorder*) {
             // Both b and s are still called in the running dispatch and are gone from the next
             // one.
             d->removeDelegate(b);
             d->removeDelegate(s);
         },
         all,
         {"a:began:0"}},
        {"a removal and an addition cancel out: the handler keeps its place and priority",
         [](CCTouchDispatcher* d, TouchRecorder* b, TouchRecorder*, TouchRecorder*) {
             // Had this add taken effect, b at -1 would come before a at 0. Since the pair cancels
             // out, b stays at 1, behind a.
             d->removeDelegate(b);
             d->addTargetedDelegate(b, -1, false);
         },
         all, all},
        {"an addition and a removal cancel out",
         [](CCTouchDispatcher* d, TouchRecorder*, TouchRecorder*, TouchRecorder* c) {
             d->addTargetedDelegate(c, -5, false);
             d->removeDelegate(c);
         },
         all, all},
        {"an addition applies after the dispatch",
         [](CCTouchDispatcher* d, TouchRecorder*, TouchRecorder*, TouchRecorder* c) {
             // With -5 the newcomer is ahead of a at 0, but only from the second dispatch on.
             d->addTargetedDelegate(c, -5, false);
         },
         all,
         {"c:began:0", "a:began:0", "b:began:0", "s:began:{0}"}},
        {"a priority change applies after the dispatch",
         [](CCTouchDispatcher* d, TouchRecorder* b, TouchRecorder*, TouchRecorder*) { d->setPriority(-5, b); },
         all,
         {"b:began:0", "a:began:0", "s:began:{0}"}},
        {"removing everything applies last, also to what was added meanwhile",
         [](CCTouchDispatcher* d, TouchRecorder*, TouchRecorder*, TouchRecorder* c) {
             // c is added after this call and is removed all the same, so the second dispatch logs
             // nothing.
             d->removeAllDelegates();
             d->addTargetedDelegate(c, 0, false);
         },
         all,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dispatcher->removeAllDelegates();
        TouchRecorder* a = recorder("a");
        TouchRecorder* b = recorder("b");
        TouchRecorder* s = recorder("s");
        TouchRecorder* late = recorder("c");
        dispatcher->addTargetedDelegate(a, 0, false);
        dispatcher->addTargetedDelegate(b, 1, false);
        dispatcher->addStandardDelegate(s, 0);
        // The lambda holds references to the loop's locals, which is sound because it runs within
        // the send that follows. It has been cleared by the second send, so that one shows the
        // settled state and makes no further change.
        a->m_action = [&] { c.change(dispatcher, b, s, late); };
        EXPECT_EQ(send(CCTOUCHBEGAN), c.during);
        EXPECT_EQ(send(CCTOUCHBEGAN), c.after);
    }
}

TEST_F(TouchDispatchTest, HandlerRemovedAndAddedInOneDispatchKeepsItsClaims)
{
    TouchRecorder* a = recorder("a", true);
    TouchRecorder* b = recorder("b", true);
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->addTargetedDelegate(b, 1, false);
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"a:began:0", "b:began:0"}));
    // As a layer leaving and re-entering the scene from inside a touch callback does.
    a->m_action = [&] {
        dispatcher->removeDelegate(b);
        dispatcher->addTargetedDelegate(b, 1, false);
    };
    // The removal and the addition cancel out, so b's handler stays along with the claim it made
    // at began. A handler created anew would have no claimed touches, and b would miss both the
    // move and the end.
    EXPECT_EQ(send(CCTOUCHMOVED), (Log {"a:moved:0", "b:moved:0"}));
    EXPECT_EQ(send(CCTOUCHENDED), (Log {"a:ended:0", "b:ended:0"}));
}

TEST_F(TouchDispatchTest, QueuedDelegatesAreKeptAlive)
{
    TouchRecorder* a = recorder("a");
    dispatcher->addTargetedDelegate(a, 0, false);
    // Not made through recorder, since the test gives away its only reference inside the action.
    auto* queued = new TouchRecorder("queued", &log);
    a->m_action = [&] {
        dispatcher->addTargetedDelegate(queued, 0, false);
        queued->release(); // the queued registration holds it now
    };
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"a:began:0"}));
    // Both have priority 0, and the newer registration goes first.
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"queued:began:0", "a:began:0"}));
    dispatcher->removeDelegate(queued); // frees it
}

TEST_F(TouchDispatchTest, DelegateMayRemoveAndFreeItselfDuringDispatch)
{
    // It has to claim the touch, otherwise it would not get the ended phase in which it removes
    // itself.
    auto* self = new TouchRecorder("self", &log, true);
    TouchRecorder* after = recorder("after");
    dispatcher->addTargetedDelegate(self, 0, false);
    dispatcher->addTargetedDelegate(after, 1, false);
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"self:began:0", "after:began:0"}));
    // Set only after the began phase, so that it runs in the next callback, which is ccTouchEnded.
    self->m_action = [&] {
        dispatcher->removeDelegate(self);
        self->release(); // the dispatcher's handler holds the last reference
    };
    // after declined the touch at began, so it is missing here and turns up again with the next
    // began.
    EXPECT_EQ(send(CCTOUCHENDED), (Log {"self:ended:0"}));
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"after:began:0"}));
}

TEST_F(TouchDispatchTest, AddDuringDispatchTakesEffectAfterIt)
{
    TouchRecorder* a = recorder("a");
    TouchRecorder* late = recorder("late");
    dispatcher->addTargetedDelegate(a, 0, false);
    a->m_action = [&] {
        dispatcher->addTargetedDelegate(late, -10, false);
        // A queued addition cannot be found as a handler until the dispatch has ended.
        EXPECT_EQ(dispatcher->findHandler(late), nullptr);
    };

    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"a:began:0"}));
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"late:began:0", "a:began:0"}));
}

TEST_F(TouchDispatchTest, AddingRegisteredDelegateKeepsItsEntry)
{
    TouchRecorder* a = recorder("a");
    TouchRecorder* b = recorder("b");
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->addTargetedDelegate(b, 0, false);
    // This add and the next one are ignored whatever priority, swallow flag or kind they ask for.
    // The first entry stays, with priority 0 and no swallowing.
    dispatcher->addTargetedDelegate(a, -5, true);
    dispatcher->addStandardDelegate(a, -5);

    CCTouchHandler* h = dispatcher->findHandler(a);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getPriority(), 0);
    EXPECT_FALSE(static_cast<CCTargetedTouchHandler*>(h)->isSwallowsTouches());
    // a also keeps its place: b was registered later at the same priority and still goes first.
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"b:began:0", "a:began:0"}));
}

TEST_F(TouchDispatchTest, SetPriorityReordersKeepingRelativeOrder)
{
    TouchRecorder* a = recorder("a");
    TouchRecorder* b = recorder("b");
    TouchRecorder* c = recorder("c");
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->addTargetedDelegate(b, 0, false);
    dispatcher->addTargetedDelegate(c, 5, false);
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"b:began:0", "a:began:0", "c:began:0"}));

    // Unlike a fresh registration, a priority change does not jump the queue of its
    // new group: handlers keep their current relative order.
    dispatcher->setPriority(0, c);
    // c drops from 5 to 0 and remains last, where a new registration at 0 would have come first.
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"b:began:0", "a:began:0", "c:began:0"}));
    dispatcher->setPriority(-1, c);
    EXPECT_EQ(dispatcher->findHandler(c)->getPriority(), -1);
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"c:began:0", "b:began:0", "a:began:0"}));
    dispatcher->setPriority(0, c);
    // c returns from -1 to 0 and keeps the front place it had just gained.
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"c:began:0", "b:began:0", "a:began:0"}));
    dispatcher->setPriority(1, b);
    // b at 1 now falls behind both handlers at 0, whose own order is unchanged.
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"c:began:0", "a:began:0", "b:began:0"}));
}

TEST_F(TouchDispatchTest, DispatchCanBeSwitchedOff)
{
    dispatcher->addTargetedDelegate(recorder("a"), 0, false);
    EXPECT_TRUE(dispatcher->isDispatchEvents());
    dispatcher->setDispatchEvents(false);
    EXPECT_EQ(send(CCTOUCHBEGAN), Log {});
    dispatcher->setDispatchEvents(true);
    // The touch sent while dispatching was off is dropped, not stored, so only the new one is
    // logged.
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"a:began:0"}));
}

TEST_F(TouchDispatchTest, RegisteredObjectDelegateIsRetainedUntilRemoved)
{
    TouchRecorder* a = recorder("a");
    unsigned int refs = a->retainCount();
    dispatcher->addTargetedDelegate(a, 0, false);
    // A registration holds one reference, given back by removeDelegate.
    EXPECT_EQ(a->retainCount(), refs + 1);
    dispatcher->removeDelegate(a);
    EXPECT_EQ(a->retainCount(), refs);
    EXPECT_EQ(dispatcher->findHandler(a), nullptr);
}

// A node in a scene that takes touches, like a button strip, a dialog's mask or its buttons.
class TouchNode : public CCNode, public CCTouchDelegate {
public:
    TouchNode(std::string name, Log* log, bool barrier) : m_name(std::move(name)), m_log(log), m_barrier(barrier) {}
    bool ccTouchBegan(CCTouch* t, CCEvent*) override
    {
        m_log->push_back(m_name + ":began:" + std::to_string(t->getID()));
        // Each touch offered is claimed, so claimantsOf shows which node took it.
        return true;
    }
    // The braces stay empty because the ids do not matter to the tests that use this class.
    void ccTouchesBegan(CCSet*, CCEvent*) override { m_log->push_back(m_name + ":began:{}"); }
    bool isModalBarrier() override { return m_barrier; }

private:
    std::string m_name;
    Log* m_log;
    bool m_barrier;
};

// Adds a node tree to the dispatcher fixture, so that drawing order can be set against handler
// priority. The tests build the tree under root, and TearDown takes it apart again.
class ModalBarrierTest : public TouchDispatchTest {
protected:
    void TearDown() override
    {
        if (root) {
            // Matches the onEnter that the tests call by hand on root.
            root->onExit();
            root->release();
        }
        // The tree held its own references, so each node still has the one from new, which is
        // dropped here.
        for (TouchNode* n : nodes) n->release();
        TouchDispatchTest::TearDown();
        CCDirector::purgeSharedDirector();
    }

    TouchNode* node(const std::string& name, CCNode* parent, int z, bool barrier = false)
    {
        nodes.push_back(new TouchNode(name, &log, barrier));
        // The parent adds a reference of its own, while nodes keeps the first one until TearDown.
        parent->addChild(nodes.back(), z);
        return nodes.back();
    }

    CCNode* root = nullptr;
    std::vector<TouchNode*> nodes;
};

TEST_F(ModalBarrierTest, NothingDrawnUnderTheTopModalTakesATouchWhateverItsPriority)
{
    // The map scene: a money bar (z 40) whose buttons come first (priority -1), a dialog at
    // z 30 or a question at z 100, each with its mask (a barrier, priority 0) and buttons.
    struct Case {
        const char* what;
        int dialogZ;
        bool maskShown;
        // With 0 the buttons are in the tree but are not registered with the dispatcher.
        int buttonsPriority;
        Log expected;
    };
    const Case cases[] = {
        {"a question over the money bar", 100, true, 0, {"mask:began:0"}},
        {"a dialog under the money bar: the bar is above its dim", 30, true, 0, {"bar:began:0"}},
        {"the question's own buttons, drawn over its mask, at any priority", 100, true, -200, {"buttons:began:0"}},
        {"a hidden mask blocks nothing", 100, false, 0, {"bar:began:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dispatcher->removeAllDelegates();
        // Takes down the tree of the case before; its nodes stay in the fixture's list until
        // TearDown.
        if (root) {
            root->onExit();
            root->release();
        }
        root = new CCNode();
        // Entered by hand, since no director runs this tree. Children added to a running node are
        // entered as they are added.
        root->onEnter();
        TouchNode* bar = node("bar", root, 40);
        CCNode* dialog = CCNode::create();
        root->addChild(dialog, c.dialogZ);
        TouchNode* mask = node("mask", dialog, 0, true);
        mask->setVisible(c.maskShown);
        TouchNode* buttons = node("buttons", dialog, 1);
        dispatcher->addTargetedDelegate(bar, -1, true);
        dispatcher->addTargetedDelegate(mask, 0, true);
        if (c.buttonsPriority != 0) {
            // Buttons that do not cover the touch: only their order matters here.
            dispatcher->addTargetedDelegate(buttons, c.buttonsPriority, true);
        }
        // With the dialog at 100 the bar is asked for nothing, although its -1 comes before the
        // mask's 0, because it is drawn under the mask. With the dialog at 30 the bar at 40 lies
        // above the mask and wins by priority. Buttons at -200 are drawn over their mask and so go
        // first, and a hidden mask does not count, which leaves the touch to the bar.
        EXPECT_EQ(send(CCTOUCHBEGAN), c.expected);
        std::vector<CCTouchDelegate*> claimants = dispatcher->claimantsOf(touches[0]);
        // The nodes are registered as swallowers and claim what they are offered, so exactly one
        // of them holds the touch.
        ASSERT_EQ(claimants.size(), 1u);
        // Ends the claim, so that the next case starts with touch 0 free.
        send(CCTOUCHCANCELLED);
        EXPECT_TRUE(dispatcher->claimantsOf(touches[0]).empty());
    }
}

TEST_F(ModalBarrierTest, TheTopmostOfStackedModalsDecidesAndItsDialogIsNotUnderIt)
{
    root = new CCNode();
    root->onEnter();
    // A first dialog whose own layer takes touches (it is the mask's parent), a second one over
    // it, and a standard delegate under both.
    TouchNode* first = node("first", root, 30);
    TouchNode* firstMask = node("firstMask", first, 0, true);
    CCNode* second = CCNode::create();
    root->addChild(second, 31);
    TouchNode* secondMask = node("secondMask", second, 0, true);
    TouchNode* plain = node("plain", root, 0);
    // None of these targeted handlers swallows, so it is the barrier alone that keeps the others
    // from the touch.
    dispatcher->addTargetedDelegate(firstMask, -10, false);
    dispatcher->addTargetedDelegate(first, -5, false);
    dispatcher->addTargetedDelegate(secondMask, 0, false);
    dispatcher->addStandardDelegate(plain, 0);
    EXPECT_EQ(dispatcher->topModalBarrier(), secondMask);
    // firstMask at -10 and first at -5 would both come before secondMask at 0, but they lie under
    // it and are passed over. The standard delegate plain is under it too and gets nothing.
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"secondMask:began:0"}));
    send(CCTOUCHCANCELLED);

    // Hiding the parent is enough: the mask's own visible flag is not touched, yet it no longer
    // counts as the top barrier.
    second->setVisible(false);
    EXPECT_EQ(dispatcher->topModalBarrier(), firstMask);
    // Hiding does not unregister the mask, so it is taken out to leave the first dialog's handlers
    // and plain.
    dispatcher->removeDelegate(secondMask);
    // first is the parent of the barrier and belongs to the same dialog, so it still gets the
    // touch after its mask. plain remains blocked.
    EXPECT_EQ(send(CCTOUCHBEGAN), (Log {"firstMask:began:0", "first:began:0"}));
    send(CCTOUCHCANCELLED);
}

TEST(TouchHandler, CreationAndAccessors)
{
    CCTouchDelegate plain;
    // Without a delegate no handler is made, and the result is null.
    EXPECT_EQ(CCTargetedTouchHandler::handlerWithDelegate(nullptr, 0, true), nullptr);
    CCTargetedTouchHandler* h = CCTargetedTouchHandler::handlerWithDelegate(&plain, 7, true);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getDelegate(), &plain);
    EXPECT_EQ(h->getPriority(), 7);
    EXPECT_TRUE(h->isSwallowsTouches());
    // The set of claimed touches exists from the start and is empty.
    EXPECT_EQ(h->getClaimedTouches()->count(), 0);
    CCStandardTouchHandler* s = CCStandardTouchHandler::handlerWithDelegate(&plain, -3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPriority(), -3);
    // Drain while the delegate is still alive.
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(TouchObject, TracksViewPoints)
{
    CCTouch touch;
    touch.setTouchInfo(2, 10, 20);
    touch.setTouchInfo(2, 15, 18);
    // The start point stays at the first call, 10,20. The previous point is the one from the call
    // before the last, 15,18, and the current one is 30,5.
    touch.setTouchInfo(2, 30, 5);
    EXPECT_EQ(touch.getID(), 2);
    EXPECT_EQ(touch.getStartLocationInView(), CCPoint(10, 20));
    EXPECT_EQ(touch.getPreviousLocationInView(), CCPoint(15, 18));
    EXPECT_EQ(touch.getLocationInView(), CCPoint(30, 5));
}

} // namespace
