#pragma once

// The level entry on the real map scene: the level book, barrier and ware dialogs, rewards,
// and the map's progress, on the built content with the catalogues the start-up loads.

#include "core/core_test_support.h"
#include "map_test_support.h"

#include <filesystem>

#include "base/CCString.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/CCBone.h"
#include "cocostudio/armature/display/CCDisplayManager.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "core/PKSprite.h"
#include "data/PKFoodManager.h"
#include "data/PKLevelData.h"
#include "data/PKMaterialManager.h"
#include "data/PKRecipeStep.h"
#include "data/PKStoreManager.h"
#include "extensions/CCTableView.h"
#include "gameplay/PKCustomerManager.h"
#include "label/CCLabelTTF.h"
#include "platform/CCEGLView.h"
#include "platform/shell/ScriptedShell.h"
#include "ui/PKLoadingGameScene.h"
#include "ui/level/PKFoodItemTableCell.h"
#include "ui/level/PKOrganicButton.h"
#include "ui/level/PKPageSprite.h"
#include "ui/level/PKStartDialog.h"
#include "ui/level/PKTurnPageAnimation.h"
#include "ui/store/PKAddEnergyDialog.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKSingleGoodDialog.h"

class LevelFixture : public MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        if (HasFatalFailure()) return;
        loadCatalogues();
    }
    void TearDown() override
    {
        if (glReady()) {
            cocos2d::CCDirector::sharedDirector()->replaceScene(cocos2d::CCScene::create());
            runFrames(2);
        }
        PKStoreManager::purge();
        PKFoodManager::purge();
        PKMaterialManager::purge();
        PKCustomerManager::purge();
        MapFixture::TearDown();
    }
    static void loadCatalogues()
    {
        PKCustomerManager::getInstance()->loadDatabase("data/Customer/customer.s3db");
        PKMaterialManager::getInstance()->loadData("data/Material/MaterialInfo.s3db");
        PKFoodManager::getInstance()->loadData("data/Food/FoodInfo.s3db");
        PKStoreManager::getInstance()->loadDatabase("data/Store/Store.s3db");
    }

    // The first child of that class, or null.
    template <class T>
    static T* childOf(cocos2d::CCNode* parent)
    {
        cocos2d::CCArray* children = parent ? parent->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (auto* found = dynamic_cast<T*>(children->objectAtIndex(i))) return found;
        }
        return nullptr;
    }

    // The start dialog of a level of the current map, over a map scene, shown.
    PKStartDialog* openStart(int level)
    {
        PKMapScene* scene = PKMapScene::getRunningMap();
        if (!scene) {
            scene = showMap();
            if (!scene) return nullptr;
            // The first map of a run opens under the title panel, which would cover the dialog
            // in the screenshots.
            for (cocos2d::CCNode* child : childrenOf(scene))
                if (child->getZOrder() == PKMapScene::kTitlePanelZ) child->removeFromParent();
        }
        // Only a level the player has reached opens its book.
        PKDataManager* data = PKDataManager::getInstance();
        if (level > data->getOpenLevel()) data->setOpenLevel(level);
        PKMapScene::setCurrentLevelOfRun(level);
        scene->openLevelStart();
        PKStartDialog* dialog = childOf<PKStartDialog>(scene);
        runFrames(40);
        return dialog;
    }
    // Removes the dialogs from the map scene.
    void closeAll()
    {
        PKMapScene* scene = PKMapScene::getRunningMap();
        while (PKBaseDialog* dialog = scene ? childOf<PKBaseDialog>(scene) : nullptr) dialog->removeFromParent();
        runFrames(2);
    }

    static PKBaseButton* pageButton(PKStartDialog* dialog, int tag)
    {
        PKButtonLayer* buttons = dialog->getPageButtons();
        return buttons ? dynamic_cast<PKBaseButton*>(buttons->getChildByTag(tag)) : nullptr;
    }
    // Clicks a button of the level page as its layer would.
    static void clickPage(PKStartDialog* dialog, int tag)
    {
        PKBaseButton* button = pageButton(dialog, tag);
        ASSERT_NE(button, nullptr) << "no button " << tag;
        if (button->isTouchEnabled()) button->onClicked();
    }
    static PKOrganicButton* organicButton(PKStartDialog* dialog, const char* material)
    {
        int id = PKMaterialManager::getInstance()->getMaterialId(material);
        PKButtonLayer* buttons = dialog->getPageButtons();
        return buttons ? dynamic_cast<PKOrganicButton*>(buttons->getChildByTag(id)) : nullptr;
    }

    // The game language from the scripted shell's languages, anew.
    static void resetLanguage() { forgetLanguageCaches(); }
};
