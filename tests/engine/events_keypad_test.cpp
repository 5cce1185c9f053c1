/*
 * Checks how CCKeypadDispatcher passes the back and menu keys to its delegates: in registration
 * order, once each, and with delegates coming and going while a key is being delivered.
 * KeyRecorder logs the key and can run one action from inside the callback, which is how the tests
 * change the dispatcher in mid-dispatch. Because send clears the log first, each comparison covers
 * a single key.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/CCKeypadDispatcher.h"

using namespace cocos2d;

namespace {

using Log = std::vector<std::string>;

class KeyRecorder : public CCObject, public CCKeypadDelegate {
public:
    KeyRecorder(std::string name, Log* log) : m_name(std::move(name)), m_log(log) {}
    void keyBackClicked() override { note("back"); }
    void keyMenuClicked() override { note("menu"); }
    std::function<void()> m_action;

private:
    void note(const char* key)
    {
        m_log->push_back(m_name + ":" + key);
        if (m_action) {
            // Moved to a local and cleared before the call, so the action runs once and may free
            // the recorder: the running function is not destroyed with it, and no member is
            // touched afterwards.
            auto action = std::move(m_action);
            m_action = nullptr;
            action();
        }
    }
    std::string m_name;
    Log* m_log;
};

class KeypadTest : public ::testing::Test {
protected:
    void SetUp() override { dispatcher = new CCKeypadDispatcher(); }
    void TearDown() override
    {
        // The dispatcher goes first and gives up its references; the loop then drops the ones that
        // came from new.
        dispatcher->release();
        for (KeyRecorder* r : recorders) r->release();
    }
    KeyRecorder* recorder(const std::string& name)
    {
        recorders.push_back(new KeyRecorder(name, &log));
        return recorders.back();
    }
    Log send(ccKeypadMSGType type)
    {
        log.clear();
        EXPECT_TRUE(dispatcher->dispatchKeypadMSG(type));
        return log;
    }

    CCKeypadDispatcher* dispatcher = nullptr;
    std::vector<KeyRecorder*> recorders;
    Log log;
};

TEST_F(KeypadTest, EveryDelegateInRegistrationOrderOnce)
{
    KeyRecorder* a = recorder("a");
    KeyRecorder* b = recorder("b");
    KeyRecorder* c = recorder("c");
    dispatcher->addDelegate(b);
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(c);
    // The repeated add neither doubles b nor moves it from first place.
    dispatcher->addDelegate(b);

    EXPECT_EQ(send(kTypeBackClicked), (Log {"b:back", "a:back", "c:back"}));
    EXPECT_EQ(send(kTypeMenuClicked), (Log {"b:menu", "a:menu", "c:menu"}));
    dispatcher->removeDelegate(a);
    EXPECT_EQ(send(kTypeBackClicked), (Log {"b:back", "c:back"}));
    // Sent directly, because send expects true and an unknown message type returns false.
    EXPECT_FALSE(dispatcher->dispatchKeypadMSG(static_cast<ccKeypadMSGType>(99)));
}

TEST_F(KeypadTest, ChangesDuringDispatchApplyAfterIt)
{
    KeyRecorder* a = recorder("a");
    KeyRecorder* b = recorder("b");
    KeyRecorder* c = recorder("c");
    KeyRecorder* late = recorder("late");
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(b);
    dispatcher->addDelegate(c);
    // a closes its own dialog and the one behind it (b), and opens another.
    a->m_action = [&] {
        dispatcher->removeDelegate(a);
        dispatcher->removeDelegate(b);
        dispatcher->addDelegate(late);
    };

    // b is removed before its turn and skipped in this same dispatch, while late has to wait for
    // the next key.
    EXPECT_EQ(send(kTypeBackClicked), (Log {"a:back", "c:back"}));
    EXPECT_EQ(send(kTypeBackClicked), (Log {"c:back", "late:back"}));
}

TEST_F(KeypadTest, DelegateMayRemoveAndFreeItself)
{
    // Kept out of recorders, since the action below drops the reference from new and TearDown
    // would drop it again.
    auto* self = new KeyRecorder("self", &log);
    KeyRecorder* other = recorder("other");
    dispatcher->addDelegate(self);
    dispatcher->addDelegate(other);
    self->m_action = [&] {
        dispatcher->forceRemoveDelegate(self);
        self->release();
    };
    EXPECT_EQ(send(kTypeBackClicked), (Log {"self:back", "other:back"}));
    EXPECT_EQ(send(kTypeBackClicked), (Log {"other:back"}));
}

TEST_F(KeypadTest, RegisteredObjectIsRetained)
{
    KeyRecorder* a = recorder("a");
    unsigned int refs = a->retainCount();
    dispatcher->addDelegate(a);
    EXPECT_EQ(a->retainCount(), refs + 1);
    dispatcher->removeDelegate(a);
    EXPECT_EQ(a->retainCount(), refs);
}

} // namespace
