#pragma once

#include "data/PKDataManager.h"
#include "ui/map/PKMainDialog.h"
#include "ui/map/PKMapScene.h"

// The first map entry of a run opens the title panel over the map. Scenarios about what lies
// behind it leave it with "play" at once; those of an advanced player have seen the map's tip
// guides already.

// The title panel over the map scene, or null.
inline PKMainDialog* titlePanelOf(PKMapScene* scene)
{
    cocos2d::CCArray* children = scene ? scene->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (auto* panel = dynamic_cast<PKMainDialog*>(children->objectAtIndex(i))) return panel;
    }
    return nullptr;
}

// Presses "play" on the title panel when it is up; false when there was none.
inline bool leaveTitlePanel(PKMapScene* scene)
{
    PKMainDialog* panel = titlePanelOf(scene);
    if (!panel) return false;
    panel->onButton(panel->getButtons()->getChildByTag(PKMainDialog::kPlacePlay));
    return true;
}

inline void markMapTipGuidesSeen()
{
    PKDataManager::getInstance()->setAchievementFlag("TipForChristmasMap", true);
    PKDataManager::getInstance()->setAchievementFlag("TipForFestora", true);
}
