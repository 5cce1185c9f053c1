#include "ui/PKWidgetLayout.h"

#include "base/CCArray.h"
#include "cocostudio/gui/Widget.h"
#include "cocostudio/reader/GUIReader.h"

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
    CCArray* children = root->getChildren() ? CCArray::createWithArray(root->getChildren()) : CCArray::create();
    for (int i = static_cast<int>(children->count()) - 1; i >= 0; --i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(static_cast<unsigned>(i)));
        child->retain();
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
