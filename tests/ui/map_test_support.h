#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/launch_test_support.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "cocostudio/reader/GUIReader.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKKeyHandler.h"
#include "data/PKCookingWareManager.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapDesignDatabase.h"
#include "data/PKUserDBObject.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKGuideManager.h"
#include "nodes/CCScene.h"
#include "online/AppPromotion.h"
#include "online/CVSNSController.h"
#include "renderer/CCTextureCache.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/level/PKStartDialog.h"
#include "ui/map/PKMap.h"
#include "ui/map/PKMapDialogs.h"
#include "ui/map/PKMapScene.h"

// The world map on the built content, headless at 1280x720: the content databases open, the
// map's sheets loaded at once (no loading layer), a fresh documents folder per test. The
// player's progress is set through the data manager before the map scene is made.
class MapFixture : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        if (HasFatalFailure()) return;
        useSearchPathsOf1280x720();
        cocos2d::CCTextureCache::purgeSharedTextureCache();
        cocos2d::CCDirector::sharedDirector()->runWithScene(cocos2d::CCScene::create());
        ASSERT_EQ(runFrames(1), 1u);
        resetGame();
        ASSERT_TRUE(PKLevelDatabase::getInstance()->openDatabase("data/GameConfig/GameConfig.s3db"));
        PKMapDesignDatabase::getInstance()->loadDatabase("data/GameConfig/MapDesign.s3db");
        PKCookingWareManager::getInstance()->loadData("data/CookingWare/CookingWareInfo.s3db");
        loadSheets();
    }

    // What the map scene's loader would load (a map scene unloads them when it goes).
    static void loadSheets()
    {
        cocos2d::CCSpriteFrameCache* frames = cocos2d::CCSpriteFrameCache::sharedSpriteFrameCache();
        for (const char* sheet : {"MapRes.plist", "PublicRes.plist", "LevelRes.plist", "FriendRes.plist",
                                  "ChrisRes.plist", "maps/animations/mapDesignRes.plist", "uiPanels/MoneyBar.plist"})
            frames->addSpriteFramesWithFile(sheet);
        for (const char* stars :
             {"effects/levelStar/levelStar.ExportJson", "effects/levelStar_chris/levelStar_chris.ExportJson"}) {
            PKArmatureFileRegistry::addFile(stars); // unloaded with the rest at the end
            cocos2d::extension::CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(stars);
        }
    }

    void TearDown() override
    {
        if (glReady()) {
            cocos2d::CCDirector::sharedDirector()->replaceScene(cocos2d::CCScene::create());
            runFrames(2);
        }
        resetGame();
        LaunchTest::TearDown();
    }

    // Every singleton the map touches, and the player's records, as at the first start.
    void resetGame()
    {
        PKMapScene::resetRun();
        PKMapDialogs::clearMissing();
        PKMapDesignDatabase::purge();
        PKLevelDatabase::purge();
        PKCookingWareManager::purge();
        PKEnergyManager::purge();
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        if (!m_documents.empty()) std::filesystem::remove_all(m_documents + "UserDB");
        CVSNSController::purge();
        AppPromotion::purge();
        PKKeyHandler::purge();
        PKGuideManager::purge();
        PKArmatureFileRegistry::unloadAll();
        cocos2d::extension::GUIReader::purge();
    }

    // Between the cases of a table: the shown map goes, then the game starts afresh.
    void nextCase()
    {
        cocos2d::CCDirector::sharedDirector()->replaceScene(cocos2d::CCScene::create());
        runFrames(2);
        resetGame();
        ASSERT_TRUE(PKLevelDatabase::getInstance()->openDatabase("data/GameConfig/GameConfig.s3db"));
        PKMapDesignDatabase::getInstance()->loadDatabase("data/GameConfig/MapDesign.s3db");
        PKCookingWareManager::getInstance()->loadData("data/CookingWare/CookingWareInfo.s3db");
        loadSheets();
    }

    // The player's progress on a map: levels 1 to open - 1 won with the given stars.
    static void setProgress(int openLevel, int mapType = PKDataManager::kMapMain, int stars = 3)
    {
        PKDataManager* data = PKDataManager::getInstance();
        for (int level = 1; level < openLevel; ++level) data->setLevelStars(level, stars, mapType);
        data->setOpenLevel(openLevel, mapType);
    }

    // A map scene of the current map type in a running scene, after its entry transition.
    PKMapScene* showMap()
    {
        cocos2d::CCDirector::sharedDirector()->replaceScene(cocos2d::CCScene::create());
        runFrames(2);
        loadSheets();
        cocos2d::CCScene* scene = cocos2d::CCScene::create();
        PKMapScene* map = PKMapScene::create(scene, nullptr, nullptr);
        if (!map) return nullptr;
        cocos2d::CCDirector::sharedDirector()->replaceScene(scene);
        runFrames(2);
        return map;
    }

    // <build>/screens/<name>
    static std::string screenPath(const std::string& name)
    {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return (exe.parent_path().parent_path() / "screens" / name).string();
    }

    // Whether the scene shows a level start dialog.
    static bool showsLevelStart(cocos2d::CCNode* scene)
    {
        cocos2d::CCArray* children = scene ? scene->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (dynamic_cast<PKStartDialog*>(children->objectAtIndex(i))) return true;
        }
        return false;
    }

    static std::vector<cocos2d::CCNode*> childrenOf(cocos2d::CCNode* node)
    {
        std::vector<cocos2d::CCNode*> nodes;
        if (cocos2d::CCArray* children = node ? node->getChildren() : nullptr) {
            for (cocos2d::CCObject* child : *children) nodes.push_back(static_cast<cocos2d::CCNode*>(child));
        }
        return nodes;
    }

    // The first node of that tag under root, depth first.
    static cocos2d::CCNode* findTagged(cocos2d::CCNode* root, int tag)
    {
        for (cocos2d::CCNode* node : childrenOf(root)) {
            if (node->getTag() == tag) return node;
            if (cocos2d::CCNode* found = findTagged(node, tag)) return found;
        }
        return nullptr;
    }

    static bool asked(const char* dialog)
    {
        const std::vector<std::string>& missing = PKMapDialogs::missingRequests();
        return std::find(missing.begin(), missing.end(), dialog) != missing.end();
    }

    // Counts the posts of one notification and keeps the last object's integer.
    struct Posts : cocos2d::CCObject {
        int count = 0;
        int last = -1;
        void onPost(cocos2d::CCObject* object)
        {
            ++count;
            if (auto* value = dynamic_cast<cocos2d::CCInteger*>(object)) last = value->getValue();
        }
        void watch(const char* name)
        {
            cocos2d::CCNotificationCenter::sharedNotificationCenter()->addObserver(
                this, callfuncO_selector(Posts::onPost), name, nullptr);
        }
        ~Posts() override { cocos2d::CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    };
};
