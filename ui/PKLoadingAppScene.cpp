/*
 * Opens the content databases while the loading layer initialises, brings a few saved values up to
 * date, and then prepares the map in steps. The map is created only after the enter transition has
 * finished; from then on the inherited update asks it to load the next piece, and its progress
 * reports drive the bar and finally the change of scene.
 */
#include "ui/PKLoadingAppScene.h"

#include "data/PKCookingWareManager.h"
#include "data/PKDataManager.h"
#include "data/PKFoodManager.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapDesignDatabase.h"
#include "data/PKMaterialManager.h"
#include "data/PKStoreManager.h"
#include "gameplay/PKCustomerManager.h"
#include "nodes/CCScene.h"
#include "ui/map/PKMapScene.h"

using namespace cocos2d;

PKMapScene* PKLoadingAppScene::getMapScene() const { return static_cast<PKMapScene*>(getPreparedLayer()); }

CCScene* PKLoadingAppScene::scene()
{
    CCScene* scene = CCScene::create();
    if (!scene) return nullptr;
    // If the layer cannot be created, the caller still gets a scene, but an empty one.
    if (PKLoadingAppScene* layer = create()) scene->addChild(layer, 0, kTag);
    return scene;
}

PKLoadingAppScene* PKLoadingAppScene::create()
{
    PKLoadingAppScene* layer = new PKLoadingAppScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool PKLoadingAppScene::init()
{
    if (!PKLoadingScene::init()) return false;
    // Each catalogue reports its own failures; the game runs with whatever loaded.
    PKLevelDatabase::getInstance()->openDatabase("data/GameConfig/GameConfig.s3db");
    PKMapDesignDatabase::getInstance()->loadDatabase("data/GameConfig/MapDesign.s3db");
    PKCustomerManager::getInstance()->loadDatabase("data/Customer/customer.s3db");
    PKMaterialManager::getInstance()->loadData("data/Material/MaterialInfo.s3db");
    PKFoodManager::getInstance()->loadData("data/Food/FoodInfo.s3db");
    PKCookingWareManager::getInstance()->loadData("data/CookingWare/CookingWareInfo.s3db");
    PKStoreManager::getInstance()->loadDatabase("data/Store/Store.s3db");
    setProgress(0);

    PKDataManager* data = PKDataManager::getInstance();
    // A stored level of 0 becomes 1; a higher level is left alone.
    if (data->getCookingwareLevel("Frying pan") == 0) data->setCookingwareLevel("Frying pan", 1);
    int mapType = data->getMapType();
    int open = data->getOpenLevel(mapType);
    // Start-up moves the latest level to the open one: with open level 12 and latest level 9, the
    // latest becomes 12.
    if (data->getLatestLevel(mapType) != open) data->setLatestLevel(open, mapType);
    return true;
}

void PKLoadingAppScene::onEnterTransitionDidFinish()
{
    PKLoadingScene::onEnterTransitionDidFinish();
    CCScene* next = createNextScene();
    // The next scene has to exist first because the map is created for it; updates start last,
    // when there is a layer to load.
    setPreparedLayer(PKMapScene::create(next, this, pk_progress_selector(PKLoadingScene::onProgress)));
    scheduleUpdate();
}
