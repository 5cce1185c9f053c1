/*
 * Checks the scene graph's rules about order and state: sibling sorting, draw order across
 * branches, coordinate conversion, enter and exit callbacks, cascaded colour and opacity, and
 * touch registration by layers. The tests build small trees from autoreleased nodes and call the
 * life-cycle or dispatch entry points by hand, so no window or main loop is needed. The fixture
 * drains the pool and purges the director after each test, which keeps retain counts and
 * dispatcher state from carrying over. Several expectations count references exactly and rely on
 * the pool holding one until the test has ended.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "cocostudio/gui/Widget.h"
#include "director/CCDirector.h"
#include "events/CCTouchDispatcher.h"
#include "events/CCTouchHandler.h"
#include "nodes/CCLayer.h"
#include "nodes/CCNode.h"
#include "nodes/CCNodeRGBA.h"

using namespace cocos2d;

namespace {

class NodeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The pool goes first, so that autoreleased nodes and layers are let go before the
        // director singleton is purged.
        CCPoolManager::sharedPoolManager()->pop();
        CCDirector::purgeSharedDirector();
    }
};

// Appends a line to a shared log on each life-cycle call. The log is borrowed, so it must outlive
// every call that writes to it.
class LifeCycleNode : public CCNode {
public:
    explicit LifeCycleNode(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    static LifeCycleNode* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* n = new LifeCycleNode(log, name);
        n->init();
        // Hands the reference from new to the pool, so the caller owns nothing and a parent's
        // retain is what keeps the node past the drain.
        n->autorelease();
        return n;
    }
    void onEnter() override
    {
        // Logged before the base call, because the base call is what reaches the children. That
        // puts a parent's entry ahead of its children's in the log; the other three overrides do
        // the same.
        m_log->push_back(m_name + ".enter");
        CCNode::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        m_log->push_back(m_name + ".enterDone");
        CCNode::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        m_log->push_back(m_name + ".exitStart");
        CCNode::onExitTransitionDidStart();
    }
    void onExit() override
    {
        m_log->push_back(m_name + ".exit");
        CCNode::onExit();
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

std::vector<int> childTags(CCNode* parent)
{
    // Sorted explicitly, so the result doesn't depend on whether something else has already put
    // the array in order after an add or reorder.
    parent->sortAllChildren();
    std::vector<int> tags;
    for (CCObject* o : *parent->getChildren()) tags.push_back(static_cast<CCNode*>(o)->getTag());
    return tags;
}

TEST_F(NodeTest, ChildrenSortByZThenOrderOfArrival)
{
    CCNode* parent = CCNode::create();
    parent->addChild(CCNode::create(), 1, 10);
    parent->addChild(CCNode::create(), 0, 11);
    parent->addChild(CCNode::create(), 1, 12);
    parent->addChild(CCNode::create(), -1, 13);
    // By z the order is -1 (13), 0 (11), then 1, where 10 was added before 12.
    EXPECT_EQ(childTags(parent), (std::vector<int>{13, 11, 10, 12}));

    // Reordering to an equal z moves the child behind the others of that z.
    parent->reorderChild(parent->getChildByTag(10), 1);
    EXPECT_EQ(childTags(parent), (std::vector<int>{13, 11, 12, 10}));
    parent->getChildByTag(13)->setZOrder(5);
    EXPECT_EQ(childTags(parent), (std::vector<int>{11, 12, 10, 13}));
}

// Checks isDrawnBefore against the order in which a visit would draw. For this tree that is back,
// root, badge, panel, face, shielded, under, widget, top.
TEST_F(NodeTest, DrawOrderFollowsZOrderArrivalAndParents)
{
    // root: back(z -1), panel(z 0: face(z 0), badge(z -2)), top(z 5); widget(z 1) with a
    // protected child of z 9 and a child of z -3; another tree apart.
    CCNode* root = CCNode::create();
    CCNode* back = CCNode::create();
    CCNode* panel = CCNode::create();
    CCNode* face = CCNode::create();
    CCNode* badge = CCNode::create();
    CCNode* top = CCNode::create();
    root->addChild(top, 5);
    root->addChild(panel, 0);
    root->addChild(back, -1);
    panel->addChild(face, 0);
    panel->addChild(badge, -2);
    auto* widget = extension::Widget::create();
    CCNode* shielded = CCNode::create();
    CCNode* under = CCNode::create();
    root->addChild(widget, 1);
    widget->addProtectedChild(shielded, 9);
    widget->addChild(under, -3);
    CCNode* stranger = CCNode::create();

    struct Case {
        const char* what;
        CCNode* first;
        CCNode* second;
        // The expected answer for (first, second). Nodes of two trees have no order between them,
        // so both directions expect false.
        bool before;
    };
    const Case cases[] = {
        {"lower z first", back, panel, true},
        {"higher z later", top, panel, false},
        {"a parent before its children of z 0 and more", panel, face, true},
        {"a parent after its children of negative z", panel, badge, false},
        {"the root before what is on it", root, top, true},
        {"a nested child by its branch", badge, top, true},
        {"a widget's protected children before its own, whatever their z", shielded, under, true},
        {"a widget's protected children before the widget", widget, shielded, false},
        {"nodes of two trees", stranger, root, false},
        {"nodes of two trees, the other way", root, stranger, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CCNode::isDrawnBefore(c.first, c.second), c.before) << c.what;

    CCNode* first = CCNode::create();
    CCNode* second = CCNode::create();
    root->addChild(first, 2);
    root->addChild(second, 2);
    EXPECT_TRUE(CCNode::isDrawnBefore(first, second)) << "equal z: the child added first";
    root->reorderChild(first, 2);
    EXPECT_TRUE(CCNode::isDrawnBefore(second, first)) << "reordered to its own z: behind the others of that z";

    // The face's own visible flag isn't touched here; hiding its parent is enough to change the
    // answer.
    EXPECT_TRUE(face->isShownInTree());
    panel->setVisible(false);
    EXPECT_FALSE(face->isShownInTree());
}

TEST_F(NodeTest, TransformsAndSpaceConversions)
{
    CCNode* parent = CCNode::create();
    parent->setPosition(ccp(100, 50));
    parent->setScale(2.0f);
    CCNode* child = CCNode::create();
    child->setContentSize(CCSizeMake(40, 20));
    child->setAnchorPoint(ccp(0.5f, 0.5f));
    child->setPosition(ccp(10, 10));
    parent->addChild(child);

    // The box is in the parent's space: the anchor takes half the size off the position, so x is
    // 10 - 40/2 = -10 and y is 10 - 20/2 = 0.
    CCRect box = child->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, -10);
    EXPECT_FLOAT_EQ(box.origin.y, 0);
    EXPECT_FLOAT_EQ(box.size.width, 40);

    // Converts the child's lower-left corner, (-10, 0) in the parent, which the parent scales by 2
    // and moves by (100, 50) to give (80, 50).
    CCPoint world = child->convertToWorldSpace(ccp(0, 0));
    EXPECT_FLOAT_EQ(world.x, 100 + 2 * -10);
    EXPECT_FLOAT_EQ(world.y, 50 + 2 * 0);
    CCPoint back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // The AR variants measure from the anchor point instead of the corner. The anchor sits at (10,
    // 10) in the parent, hence 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70.
    CCPoint ar = child->convertToWorldSpaceAR(ccp(0, 0));
    EXPECT_FLOAT_EQ(ar.x, 120);
    EXPECT_FLOAT_EQ(ar.y, 70);
    CCPoint nodeAR = child->convertToNodeSpaceAR(ccp(120, 70));
    EXPECT_NEAR(nodeAR.x, 0, 1e-4);

    // 90 degrees clockwise turns +x into -y.
    child->setAnchorPoint(ccp(0, 0));
    child->setPosition(ccp(0, 0));
    child->setRotation(90);
    CCPoint turned = CCPointApplyAffineTransform(ccp(1, 0), child->nodeToParentTransform());
    EXPECT_NEAR(turned.x, 0, 1e-5);
    EXPECT_NEAR(turned.y, -1, 1e-5);
}

TEST_F(NodeTest, LifeCycleOrderAndRemovalDuringExit)
{
    std::vector<std::string> log;
    CCNode* root = CCNode::create();
    LifeCycleNode* a = LifeCycleNode::create(&log, "a");
    LifeCycleNode* b = LifeCycleNode::create(&log, "b");
    a->addChild(b);
    root->addChild(a);
    root->onEnter();
    root->onEnterTransitionDidFinish();
    // Each phase runs through the whole branch, parent first, before the next phase starts. The
    // root is a plain node and logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter", "a.enterDone", "b.enterDone"}));
    EXPECT_TRUE(b->isRunning());

    log.clear();
    // Removal from a running parent sends both exit phases down the branch. The pool still holds a
    // and b, so b can be asked for its state afterwards.
    a->removeFromParentAndCleanup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "b.exitStart", "a.exit", "b.exit"}));
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(root->getChildrenCount(), 0u);
    // Balances the onEnter above, so the root isn't running when the pool releases it. The branch
    // is already detached and adds nothing to the log.
    root->onExit();
}

TEST_F(NodeTest, CascadingOpacityAndColour)
{
    CCNodeRGBA* parent = CCNodeRGBA::create();
    CCNodeRGBA* child = CCNodeRGBA::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    // The displayed value is the product of both opacities, 128 * 128 / 255 = 64 rounded down,
    // while the child's own value stays 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setColor(ccc3(255, 0, 128));
    // The child keeps its default white, so what it displays is the parent's colour unchanged.
    EXPECT_EQ(child->getDisplayedColor().r, 255);
    EXPECT_EQ(child->getDisplayedColor().g, 0);
    EXPECT_EQ(child->getDisplayedColor().b, 128);
}

TEST_F(NodeTest, UserObjectAndTagLookups)
{
    CCNode* n = CCNode::create();
    CCNode* user = CCNode::create();
    n->setUserObject(user);
    // One reference belongs to the pool and one to n; clearing the user object must give back only
    // the second.
    EXPECT_EQ(user->retainCount(), 2u);
    n->setUserObject(nullptr);
    EXPECT_EQ(user->retainCount(), 1u);
    EXPECT_EQ(n->getChildByTag(3), nullptr);
    n->removeChildByTag(3); // logs, no crash
}

} // namespace

namespace {

// A layer that claims each touch by returning true and first runs an optional callback, which lets
// a test act in the middle of a dispatch.
class TouchLayer : public CCLayer {
public:
    CREATE_FUNC(TouchLayer);
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        if (began) began();
        return true;
    }
    std::function<void()> began;
};

TEST_F(NodeTest, LayerRegistersTouchOnceAndUnregistersOnExit)
{
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    TouchLayer* layer = TouchLayer::create();
    layer->setTouchMode(kCCTouchesOneByOne);
    layer->setTouchPriority(-5);
    layer->setTouchEnabled(true);
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr); // not running yet

    layer->onEnter();
    layer->onEnter(); // a second enter must not register twice
    CCTouchHandler* handler = dispatcher->findHandler(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -5);
    EXPECT_EQ(layer->retainCount(), 2u); // pool + dispatcher, once

    layer->onExit();
    EXPECT_EQ(dispatcher->findHandler(layer), nullptr);
    EXPECT_EQ(layer->retainCount(), 1u);
}

// A priority set while touches are being delivered must not disturb the handler list in use. The
// handler keeps its old priority until the dispatch ends, then takes the new one.
TEST_F(NodeTest, LayerPriorityChangedInsideATouchAppliesAfterTheDispatch)
{
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    TouchLayer* layer = TouchLayer::create();
    layer->setTouchMode(kCCTouchesOneByOne);
    layer->setTouchEnabled(true);
    layer->onEnter();
    // Starts at a value that is neither the old priority 0 nor the new -7, so the check for 0 also
    // proves that the callback ran.
    int during = 1;
    layer->began = [&] {
        layer->setTouchPriority(-7);
        during = dispatcher->findHandler(layer)->getPriority();
    };
    // The touch and the set are made with new and not autoreleased, so the test owns both and
    // releases them at the end.
    auto* touch = new CCTouch();
    touch->setTouchInfo(0, 1, 1);
    auto* touches = new CCSet();
    touches->addObject(touch);
    dispatcher->touchesBegan(touches, nullptr);
    EXPECT_EQ(during, 0);
    EXPECT_EQ(dispatcher->findHandler(layer)->getPriority(), -7);
    EXPECT_EQ(layer->getTouchPriority(), -7);

    // Outside a dispatch it applies at once.
    layer->began = nullptr;
    layer->setTouchPriority(3);
    EXPECT_EQ(dispatcher->findHandler(layer)->getPriority(), 3);
    layer->onExit();
    touches->release();
    touch->release();
}

} // namespace
