#include "ui/store/PKWareDisplay.h"

#include <algorithm>

#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCookingWareFactory.h"

using namespace cocos2d;

CCNode* PKWareDisplay::create(int wareId, float boxWidth, float boxHeight, float maxScale)
{
    PKCookingWare* ware = PKCookingWareFactory::create(wareId, nullptr, false);
    if (!ware) return nullptr;
    ware->setCascadeColorEnabled(true);
    // Its picture is made when it enters; the box needs its size now.
    ware->onEnter();
    ware->onExit();
    CCSize size = ware->getContentSize();
    if (size.width > 0 && size.height > 0) {
        ware->setScale(std::min({boxWidth / size.width, boxHeight / size.height, maxScale}));
    }
    return ware;
}
