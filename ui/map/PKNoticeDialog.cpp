/*
 * Gives the small notices their common frame: initNotice puts an empty content node at the screen
 * centre and creates the button layer, which placeButton then fills.
 */
#include "ui/map/PKNoticeDialog.h"

#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "director/CCDirector.h"

using namespace cocos2d;

bool PKNoticeDialog::initNotice()
{
    if (!initDialog(0)) return false;
    CCNodeRGBA* content = CCNodeRGBA::create();
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    setContentNode(content);
    addChild(content);
    // The layer has no parent yet. It belongs on the content node, as in PKRateDialog, because
    // placeButton copies positions from that node's children.
    m_buttons = PKButtonLayer::create(0, true);
    return m_buttons != nullptr;
}

bool PKNoticeDialog::placeButton(PKBaseButton* button, int tag)
{
    CCNode* place = getContentNode() ? getContentNode()->getChildByTag(tag) : nullptr;
    if (!button || !place) return false;
    button->setPosition(place->getPosition());
    place->removeFromParent();
    m_buttons->addChild(button, 0, tag);
    return true;
}
