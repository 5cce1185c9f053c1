/*
 * Chooses the ware class by id range and returns the ware autoreleased, so the caller has to add
 * or retain it. Ids outside the special ranges fall through to the plain class.
 */
#include "gameplay/PKCookingWareFactory.h"

#include "gameplay/PKDrinkMachine.h"
#include "gameplay/PKGlassPlate.h"
#include "gameplay/PKRiceCooker.h"

PKCookingWare* PKCookingWareFactory::create(int wareId, PKCookingWareDelegate* delegate, bool interactive)
{
    PKCookingWare* ware = nullptr;
    if ((wareId >= 4121 && wareId <= 4138) || (wareId >= 4201 && wareId <= 4218)) {
        ware = new PKDrinkMachine(wareId, delegate, interactive);
    } else if (wareId >= 4111 && wareId <= 4118) {
        ware = new PKGlassPlate(wareId, delegate, interactive);
    } else if (wareId >= 4151 && wareId <= 4158 && interactive) {
        ware = new PKRiceCooker(wareId, delegate, interactive);
    } else {
        ware = new PKCookingWare(wareId, delegate, interactive);
    }
    // A constructor cannot return failure, so a missing record is the sign of an unknown id.
    if (!ware->getRecord()) {
        delete ware;
        return nullptr;
    }
    ware->autorelease();
    return ware;
}
