#include "gameplay/PKCustomer_Generous.h"

#include "gameplay/PKTableItem_GiftBox.h"

int PKCustomer_Generous::giftCoins(int tip, int tips, int priceTotal)
{
    // A kind without a tip for the dish gives nothing rather than dividing by zero.
    float ratio = tips > 0 ? static_cast<float>(tip) / static_cast<float>(tips) : 0.0f;
    if (ratio < 0.1f) ratio = 0.0f;
    return static_cast<int>(ratio * priceTotal * 4);
}

void PKCustomer_Generous::leave()
{
    if (leavesTypeItem()) dropItem(PKTableItem_GiftBox::create(giftCoins(m_tip, m_tips, m_priceTotal)));
    PKCustomer::leave();
}
