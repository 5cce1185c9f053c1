/*
 * Decides on the extension box before the base leave runs.
 */
#include "gameplay/PKCustomer_Nation.h"

#include "gameplay/PKCustomerDelegate.h"
#include "gameplay/PKRandomSource.h"
#include "gameplay/PKTableItem_ExtendBox.h"

void PKCustomer_Nation::leave()
{
    if (leavesTypeItem() && isInLevelRange(m_delegate->getLevelNumber())) {
        // A draw of 0.5 leaves the box at patience 0.7 but not at 0.4.
        if (PKRandomSource::shared().nextFloat(0.0f, 1.0f) <= m_patience) dropItem(PKTableItem_ExtendBox::create());
    }
    PKCustomer::leave();
}
