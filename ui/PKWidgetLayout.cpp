/*
 * Moves the nodes of a CocoStudio layout under the program's own nodes, or swaps them for others,
 * so that z-orders and positions stay as the layout has them. The methods share no state: a layout
 * or tag that isn't found gives false or null. moveIntoContent needs the dialog's content node to
 * be set already, which addCentredContent does.
 */
#include "ui/PKWidgetLayout.h"

#include "base/CCArray.h"
#include "cocostudio/gui/UIHelper.h"
#include "cocostudio/gui/Widget.h"
#include "cocostudio/reader/GUIReader.h"
#include "core/PKBaseDialog.h"
#include "director/CCDirector.h"

using namespace cocos2d;
using namespace cocos2d::extension;

Widget* PKWidgetLayout::read(const char* file)
{
    Widget* root = file ? GUIReader::shareReader()->widgetFromJsonFile(file) : nullptr;
    if (!root) CCLOG("layout '%s' cannot be read", file ? file : "(null)");
    return root;
}

bool PKWidgetLayout::adoptChildren(CCNode* target, const char* file)
{
    Widget* root = read(file);
    if (!root || !target) return false;
    // The loop walks a copy, because each removal below shrinks the root's own child array.
    CCArray* children = root->getChildren() ? CCArray::createWithArray(root->getChildren()) : CCArray::create();
    for (int i = static_cast<int>(children->count()) - 1; i >= 0; --i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(static_cast<unsigned>(i)));
        child->retain();
        // Without cleanup the child's running actions and schedules survive the move.
        child->removeFromParentAndCleanup(false);
        target->addChild(child, child->getZOrder(), child->getTag());
        child->release();
    }
    return true;
}

bool PKWidgetLayout::replace(CCNode* target, int tag, CCNode* node, int newTag)
{
    CCNode* place = target ? target->getChildByTag(tag) : nullptr;
    if (!place || !node) {
        if (!place) CCLOG("layout placeholder %d is missing", tag);
        return false;
    }
    node->setPosition(place->getPosition());
    // The placeholder goes last: its z-order is still read here, and its removal may free it.
    target->addChild(node, place->getZOrder(), newTag == kKeepTag ? tag : newTag);
    place->removeFromParent();
    return true;
}

bool PKWidgetLayout::remove(CCNode* target, int tag)
{
    CCNode* place = target ? target->getChildByTag(tag) : nullptr;
    if (!place) return false;
    place->removeFromParent();
    return true;
}

CCNode* PKWidgetLayout::addCentredContent(PKBaseDialog* dialog)
{
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    CCNode* content = CCNode::create();
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    dialog->setContentNode(content);
    dialog->addChild(content);
    return content;
}

Widget* PKWidgetLayout::moveIntoContent(PKBaseDialog* dialog, Widget* layout, int tag)
{
    Widget* widget = layout ? UIHelper::seekWidgetByTag(layout, tag) : nullptr;
    if (!widget || !dialog->getContentNode()) return nullptr;
    // Leaving the parent may drop the last reference; this one keeps the widget alive until the
    // content node holds it.
    widget->retain();
    widget->removeFromParentAndCleanup(false);
    dialog->addContentOffset(widget);
    dialog->getContentNode()->addChild(widget, widget->getZOrder(), tag);
    widget->release();
    return widget;
}

void PKWidgetLayout::placeAfterText(CCNode* mark, const CCNode* count, float drop)
{
    if (!mark || !count) return;
    const CCSize& text = count->getContentSize();
    // Right edge of the scaled text: x 100, width 40, scale 0.5 and anchor 0.5 give 110. A mark 20
    // wide, unscaled and anchored at its middle, then stands at 110 + 2 + 10 = 122.
    const float right = count->getPositionX() + text.width * count->getScaleX() * (1.f - count->getAnchorPoint().x);
    const float half = mark->getContentSize().width * mark->getScaleX() * mark->getAnchorPoint().x;
    mark->setPosition(ccp(right + kMarkGap + half, count->getPositionY() - drop));
}
