#include "gameplay/PKCustomer_Friend.h"

#include "core/PKLabelFactory.h"
#include "gameplay/PKCustomerDelegate.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKTableItem_LikeHeart.h"

using namespace cocos2d;

void PKCustomer_Friend::startWaiting()
{
    PKCustomer::startWaiting();
    m_friendName = m_delegate->popRandomFriendId();
    if (m_friendName.empty() || !m_orderNode) return;
    if (CCLabelTTF* label = CCLabelTTF::create(m_friendName.c_str(), "Arial", 24)) {
        // The name stands above the bubble, on the wall or a window: an outline reads on both.
        PKLabelFactory::addDarkOutline(label);
        label->setPosition(ccp(0.0f, m_orderNode->getContentSize().height * 0.7f));
        m_orderNode->addChild(label, 3);
    }
}

void PKCustomer_Friend::leave()
{
    if (leavesTypeItem()) dropItem(PKTableItem_LikeHeart::create());
    PKCustomer::leave();
}
