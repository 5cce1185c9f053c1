#pragma once

#include "base/CCAffineTransform.h"
#include "base/CCArray.h"
#include "base/CCGeometry.h"
#include "base/CCObject.h"
#include "base/ccTypes.h"

namespace cocos2d {

class CCAction;
class CCActionManager;
class CCScheduler;
class CCGLProgram;
class CCTouch;

enum {
    kCCNodeTagInvalid = -1,
};

enum {
    kCCNodeOnEnter,
    kCCNodeOnExit,
    kCCNodeOnEnterTransitionDidFinish,
    kCCNodeOnExitTransitionDidStart,
    kCCNodeOnCleanup,
};

// Base of everything in the scene graph: transform, children ordered by z then order of
// arrival, enter/exit life cycle, actions and timers. While a node is not running (off the
// running scene) its timers and actions are held paused; onEnter resumes them.
class CCNode : public CCObject {
public:
    CCNode();
    ~CCNode() override;

    static CCNode* create();
    virtual bool init();

    // Transform properties.
    virtual void setZOrder(int zOrder);
    virtual void _setZOrder(int z) { m_nZOrder = z; }
    virtual int getZOrder() const { return m_nZOrder; }
    virtual void setVertexZ(float vertexZ) { m_fVertexZ = vertexZ; }
    virtual float getVertexZ() const { return m_fVertexZ; }
    virtual void setScaleX(float fScaleX);
    virtual float getScaleX() const { return m_fScaleX; }
    virtual void setScaleY(float fScaleY);
    virtual float getScaleY() const { return m_fScaleY; }
    virtual void setScale(float scale);
    virtual void setScale(float fScaleX, float fScaleY);
    // Meaningful only when scaleX == scaleY.
    virtual float getScale() const { return m_fScaleX; }
    virtual void setPosition(const CCPoint& position);
    void setPosition(float x, float y) { setPosition(CCPoint(x, y)); }
    virtual const CCPoint& getPosition() const { return m_obPosition; }
    void getPosition(float* x, float* y) const;
    void setPositionX(float x) { setPosition(CCPoint(x, m_obPosition.y)); }
    float getPositionX() const { return m_obPosition.x; }
    void setPositionY(float y) { setPosition(CCPoint(m_obPosition.x, y)); }
    float getPositionY() const { return m_obPosition.y; }
    virtual void setSkewX(float fSkewX);
    virtual float getSkewX() const { return m_fSkewX; }
    virtual void setSkewY(float fSkewY);
    virtual float getSkewY() const { return m_fSkewY; }
    virtual void setAnchorPoint(const CCPoint& anchorPoint);
    virtual const CCPoint& getAnchorPoint() const { return m_obAnchorPoint; }
    virtual const CCPoint& getAnchorPointInPoints() const { return m_obAnchorPointInPoints; }
    virtual void setContentSize(const CCSize& contentSize);
    virtual const CCSize& getContentSize() const { return m_obContentSize; }
    virtual void setVisible(bool visible) { m_bVisible = visible; }
    virtual bool isVisible() const { return m_bVisible; }
    // Degrees, clockwise.
    virtual void setRotation(float fRotation);
    virtual float getRotation() const { return m_fRotationX; }
    virtual void setRotationX(float fRotaionX);
    virtual float getRotationX() const { return m_fRotationX; }
    virtual void setRotationY(float fRotationY);
    virtual float getRotationY() const { return m_fRotationY; }
    virtual void setOrderOfArrival(unsigned int uOrderOfArrival) { m_uOrderOfArrival = uOrderOfArrival; }
    virtual unsigned int getOrderOfArrival() const { return m_uOrderOfArrival; }
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return m_bIgnoreAnchorPointForPosition; }

    // Children.
    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    virtual void addChild(CCNode* child, int zOrder, int tag);
    virtual CCNode* getChildByTag(int tag);
    virtual CCArray* getChildren() { return m_pChildren; }
    unsigned int getChildrenCount() const;
    virtual void setParent(CCNode* parent) { m_pParent = parent; }
    virtual CCNode* getParent() { return m_pParent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(CCNode* child);
    virtual void removeChild(CCNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(CCNode* child, int zOrder);
    // Sorts by z, then by order of arrival; only when something changed.
    virtual void sortAllChildren();

    virtual int getTag() const { return m_nTag; }
    virtual void setTag(int nTag) { m_nTag = nTag; }
    virtual void* getUserData() { return m_pUserData; }
    virtual void setUserData(void* pUserData) { m_pUserData = pUserData; }
    virtual CCObject* getUserObject() { return m_pUserObject; }
    virtual void setUserObject(CCObject* pUserObject);
    virtual CCGLProgram* getShaderProgram() { return m_pShaderProgram; }
    virtual void setShaderProgram(CCGLProgram* pShaderProgram);

    // Life cycle.
    virtual bool isRunning() const { return m_bRunning; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops all actions and timers of this node and its children.
    virtual void cleanup();

    // Drawing.
    virtual void draw() {}
    virtual void visit();
    // Multiplies the current model-view matrix by this node's transform.
    void transform();
    void transformAncestors();
    // Axis-aligned rectangle in the parent's coordinates.
    virtual CCRect boundingBox();
    // Whether `first` is drawn before `second` (under it where they meet), as visit() orders
    // them: by z-order, then order of arrival, a parent between its negative and other
    // children. False for the same node and for nodes of different trees.
    static bool isDrawnBefore(CCNode* first, CCNode* second);
    // The node and every ancestor are visible.
    bool isShownInTree();

    // Actions.
    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCActionManager* getActionManager() { return m_pActionManager; }
    CCAction* runAction(CCAction* action);
    void stopAllActions();
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    // Timers.
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCScheduler* getScheduler() { return m_pScheduler; }
    bool isScheduled(SEL_SCHEDULE selector);
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void schedule(SEL_SCHEDULE selector, float interval);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void schedule(SEL_SCHEDULE selector);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();
    void update(float delta) override {}

    // Transforms and coordinate conversion.
    virtual CCAffineTransform nodeToParentTransform();
    virtual CCAffineTransform parentToNodeTransform();
    virtual CCAffineTransform nodeToWorldTransform();
    virtual CCAffineTransform worldToNodeTransform();
    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
    CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);
    CCPoint convertTouchToNodeSpace(CCTouch* touch);
    CCPoint convertTouchToNodeSpaceAR(CCTouch* touch);
    void setAdditionalTransform(const CCAffineTransform& additionalTransform);

    // Colour hooks overridden by CCNodeRGBA; plain nodes have none.
    virtual void updateDisplayedOpacity(GLubyte parentOpacity) {}
    virtual void updateDisplayedColor(const ccColor3B& parentColor) {}

protected:
    // Children drawn before everything else of this node, whatever their z-order (a
    // widget's protected children).
    virtual bool drawsChildFirst(const CCNode* child) const { return false; }

    void detachChild(CCNode* child, bool doCleanup);
    void insertChild(CCNode* child, int z);
    void setDirtyTransform();

    float m_fRotationX = 0.f;
    float m_fRotationY = 0.f;
    float m_fScaleX = 1.f;
    float m_fScaleY = 1.f;
    float m_fVertexZ = 0.f;
    CCPoint m_obPosition;
    float m_fSkewX = 0.f;
    float m_fSkewY = 0.f;
    CCPoint m_obAnchorPointInPoints;
    CCPoint m_obAnchorPoint;
    CCSize m_obContentSize;
    CCAffineTransform m_sAdditionalTransform;
    CCAffineTransform m_sTransform;
    CCAffineTransform m_sInverse;
    CCArray* m_pChildren = nullptr;
    CCNode* m_pParent = nullptr;
    int m_nTag = kCCNodeTagInvalid;
    void* m_pUserData = nullptr;
    CCObject* m_pUserObject = nullptr;
    CCGLProgram* m_pShaderProgram = nullptr;
    int m_nZOrder = 0;
    unsigned int m_uOrderOfArrival = 0;
    CCScheduler* m_pScheduler = nullptr;
    CCActionManager* m_pActionManager = nullptr;
    bool m_bRunning = false;
    bool m_bTransformDirty = true;
    bool m_bInverseDirty = true;
    bool m_bAdditionalTransformDirty = false;
    bool m_bVisible = true;
    bool m_bIgnoreAnchorPointForPosition = false;
    bool m_bReorderChildDirty = false;
};

} // namespace cocos2d
