/*
 * Drives a state machine with states that write each enter, exit, event and deletion into a shared
 * log, then compares the whole log, so the order of calls is tested as well as the result. The
 * machine owns the states it is given. On a change it exits the current state, keeps it as the
 * previous one and enters the new one; the kept state is deleted at the next operation, unless
 * that operation returns to it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CCString.h"
#include "core/PKStateMachine.h"

using namespace cocos2d;

namespace {

// A state that logs its life into a shared list and answers events with a scripted next
// state.
class LoggedState : public PKStateBase {
public:
    LoggedState(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    // Runs when the machine deletes the state, so the log must outlive the machine. The tests
    // declare the log first, because locals are destroyed in reverse order.
    ~LoggedState() override { m_log->push_back(m_name + ".deleted"); }

    void enter() override { m_log->push_back(m_name + ".enter"); }
    void exit() override { m_log->push_back(m_name + ".exit"); }
    PKStateBase* handleEvent(CCObject* event) override
    {
        m_log->push_back(m_name + ".event");
        if (onEvent) return onEvent();
        return nullptr;
    }

    // The scripted answer to an event: a state to move to, or null to stay. Left unset, the state
    // stays too.
    std::function<PKStateBase*()> onEvent;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

using Log = std::vector<std::string>;

TEST(StateMachine, StartsEmptyAndKeepsItsOwner)
{
    int owner = 0;
    PKStateMachine machine(&owner);
    EXPECT_EQ(machine.getOwner(), &owner);
    EXPECT_EQ(machine.getCurrentState(), nullptr);
    machine.handleEvent(nullptr); // nothing to ask
    machine.changeState(nullptr);
}

TEST(StateMachine, TheLeftStateLivesUntilTheNextOperation)
{
    Log log;
    PKStateMachine machine(nullptr);
    auto* a = new LoggedState("a", &log);
    auto* b = new LoggedState("b", &log);
    machine.changeState(a);
    machine.changeState(b);
    EXPECT_EQ(log, (Log {"a.enter", "a.exit", "b.enter"}));
    EXPECT_EQ(machine.getPreviousState(), a);
    EXPECT_EQ(machine.getCurrentState(), b);

    log.clear();
    machine.changeState(nullptr); // deletes the kept state, nothing else
    EXPECT_EQ(log, (Log {"a.deleted"}));
    EXPECT_EQ(machine.getCurrentState(), b);
    EXPECT_EQ(machine.getPreviousState(), nullptr);
}

TEST(StateMachine, EventsMoveToTheAnsweredStateOrStay)
{
    Log log;
    PKStateMachine machine(nullptr);
    auto* idle = new LoggedState("idle", &log);
    machine.changeState(idle);
    machine.handleEvent(CCString::create("tap")); // answers null: stays
    EXPECT_EQ(machine.getCurrentState(), idle);

    auto* busy = new LoggedState("busy", &log);
    idle->onEvent = [busy] { return busy; };
    machine.handleEvent(nullptr);
    EXPECT_EQ(machine.getCurrentState(), busy);
    EXPECT_EQ(machine.getPreviousState(), idle);
    // The new event deletes idle before busy is asked, hence "idle.deleted" ahead of "busy.event"
    // in the log.
    machine.handleEvent(nullptr); // the kept idle state goes first
    EXPECT_EQ(log, (Log {"idle.enter", "idle.event", "idle.event", "idle.exit", "busy.enter", "idle.deleted",
                         "busy.event"}));
}

TEST(StateMachine, AStateMayReplaceItselfFromItsOwnCode)
{
    Log log;
    PKStateMachine machine(nullptr);
    auto* work = new LoggedState("work", &log);
    machine.changeState(work);
    auto* ready = new LoggedState("ready", &log);
    // This closure is stored in work itself, so deleting work inside changeState() would destroy
    // the closure and its captures while it runs. The null it returns afterwards must leave the
    // machine in ready.
    work->onEvent = [&machine, ready, &log] {
        machine.changeState(ready);
        log.push_back("work still running"); // still alive as the kept state
        return nullptr;
    };
    machine.handleEvent(nullptr);
    EXPECT_EQ(machine.getCurrentState(), ready);
    // There is no "work.deleted" here: the deletion waits for an operation after this event.
    EXPECT_EQ(log, (Log {"work.enter", "work.event", "work.exit", "ready.enter", "work still running"}));
}

TEST(StateMachine, AnsweringItselfOrReturningToTheKeptStateIsSafe)
{
    Log log;
    {
        PKStateMachine machine(nullptr);
        auto* a = new LoggedState("a", &log);
        auto* b = new LoggedState("b", &log);
        machine.changeState(a);
        a->onEvent = [a] { return a; };
        machine.handleEvent(nullptr); // itself: stays, no re-entry
        EXPECT_EQ(machine.getCurrentState(), a);
        machine.changeState(a); // already current: nothing
        machine.changeState(b);
        // Were a deleted as the kept state first, the machine would enter a dead object. The log
        // below shows a second "a.enter" and no deletion.
        machine.changeState(a); // back to the kept state: it is taken back, not deleted
        EXPECT_EQ(machine.getCurrentState(), a);
        EXPECT_EQ(machine.getPreviousState(), b);
        EXPECT_EQ(log, (Log {"a.enter", "a.event", "a.exit", "b.enter", "b.exit", "a.enter"}));
        // Leaves only what the machine's destructor writes at the end of this block for the last
        // check.
        log.clear();
    }
    // Destruction: the kept state is deleted, the current one exits first.
    EXPECT_EQ(log, (Log {"b.deleted", "a.exit", "a.deleted"}));
}

} // namespace
