/*
 * Plays one cooking level from set-up to saved result. The constructor and prepareLevel() fill the
 * screen with chef, seats, materials and wares, which has to happen before start() opens the goal
 * and begin() lets the clock run. While m_running is set, update() seats customers; taps send the
 * chef walking, and onRoleReachItem() passes the reached item to the handler of its kind. A
 * leaving customer comes back through onCustomerPaid(), which moves score, love and requirement
 * and books the next arrival. Guides hold the play with pause() and resume(). checkGameOver(),
 * win() and settleLevel() end it.
 */
#include "gameplay/PKGamingMode.h"

#include <algorithm>
#include <cmath>

#include "base/CCLogPriority.h"
#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKMask.h"
#include "core/PKResourcePath.h"
#include "data/PKCookingWareManager.h"
#include "data/PKDataManager.h"
#include "data/PKFoodManager.h"
#include "data/PKGamePlayData.h"
#include "data/PKGuideTarget.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMapDesignDatabase.h"
#include "data/PKSqliteDatabase.h"
#include "data/PKUserDBObject.h"
#include "gameplay/PKCookingWare.h"
#include "gameplay/PKCookingWareFactory.h"
#include "gameplay/PKCookingwareWastageManager.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerAnimate.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerLeftEffect.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerOrderNode.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKGameHud.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingModeServices.h"
#include "gameplay/PKGamingModeUIDelegate.h"
#include "gameplay/PKGuideDelegate.h"
#include "gameplay/PKGuideManager.h"
#include "gameplay/PKIntervalCounter.h"
#include "gameplay/PKLevelFreeze.h"
#include "gameplay/PKMaterial.h"
#include "gameplay/PKOrderGenerator.h"
#include "gameplay/PKRandomSource.h"
#include "gameplay/PKRole.h"
#include "gameplay/PKTableItemNotifications.h"
#include "gameplay/PKTableItem_GiftBox.h"
#include "gameplay/PKTrash.h"
#include "online/CVAnalytics.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "online/PKLevelPlayCounter.h"
#include "ui/PKAsyncLoadingLayer.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

constexpr const char* kNotificationAppInactive = "app_event_become_deactive";
constexpr const char* kNotificationInterstitialDismissed = "cvads_interstitial_dismissed";
constexpr const char* kNotificationReset = "reset";
constexpr const char* kCleanTableFile = "effects/teachCleanTable/teachCleanTable.ExportJson";
constexpr const char* kItemPositionDatabase = "data/GamingScene/itempos.s3db";
// Marks the "New" label on a ware, so markNewWares() can tell that a ware already carries one and
// onNewWareShown() can find it again.
constexpr int kNewLabelTag = 19;
// getSeatGuideRect() answers an empty rectangle for seat numbers above this, even if the screen
// has more seat areas.
constexpr int kMaxSeatArea = 4;

std::map<std::string, std::string>& itemPositions()
{
    // One map for the whole program, slot name to standing point name. It outlives a single mode,
    // so the database is read once and not for each level. findItemRolePoint() hands out pointers
    // into its strings, which are good only until clearItemPositions() runs.
    static std::map<std::string, std::string> positions;
    return positions;
}

// Decides whether a level's requirement names a food or a customer: setUpRequirement() treats a
// name whose food id falls outside this range, both ends included, as a customer key.
bool isRequirementFood(int foodId) { return foodId >= 3001 && foodId <= 3998; }
// Two id ranges, ends included. 4131 and 4201 count, while 4140 lies in the gap between them,
// which is why addSpecialWare() can weigh a drink machine against a ware of family 4140.
bool isDrinkMachineId(int id) { return (id >= 4121 && id <= 4138) || (id >= 4201 && id <= 4218); }

// A node holding a picture and "+amount" side by side, centred on the node.
CCNodeRGBA* createAmountSign(const char* frameName, float pictureScale, int amount)
{
    // Both widths are summed first, then the picture's left edge goes to -width/2 and the label's
    // right edge to +width/2, so the two meet without a gap. A 60 wide picture at scale 0.5 and a
    // 50 wide label at 0.8 give 30 + 40 = 70: the picture spans -35 to -5, the label -5 to 35.
    CCNodeRGBA* sign = CCNodeRGBA::create();
    CCSprite* picture = CCSprite::createWithSpriteFrameName(frameName);
    std::string text = "+" + std::to_string(amount);
    CCLabelTTF* label = PKLabelFactory::createHighlightLabel(text.c_str(), 34);
    float width = 0.0f;
    // A missing picture or label adds no width, so the remaining one is still centred by itself.
    if (picture) {
        picture->setScale(pictureScale);
        picture->setAnchorPoint(ccp(0.0f, 0.5f));
        width += picture->getContentSize().width * pictureScale;
    }
    if (label) {
        label->setScale(0.8f);
        label->setAnchorPoint(ccp(1.0f, 0.5f));
        width += label->getContentSize().width * 0.8f;
    }
    if (picture) {
        picture->setPositionX(-width / 2);
        sign->addChild(picture);
    }
    if (label) {
        label->setPositionX(width / 2);
        sign->addChild(label);
    }
    // Without the cascade a fade run on the sign would leave its children at full opacity;
    // showBoxSign() fades the sign as a whole.
    sign->setCascadeOpacityEnabled(true);
    return sign;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and set-up

PKGamingMode::PKGamingMode(PKGamingModeUIDelegate* ui, PKLevelData* level, int seatCount) : m_ui(ui), m_level(level)
{
    // Held: at shutdown the manager is purged before the scene (and this mode) goes.
    m_guideManager = PKGuideManager::getInstance();
    m_guideManager->retain();
    // The freeze gets a function and not a list, because seats and wares do not exist yet at this
    // point and wares can still be replaced later. It asks levelNodes() for the nodes when it
    // needs them.
    m_freeze = new PKLevelFreeze([this] { return levelNodes(); });
    m_playData = PKLevelPlayCounter::getInstance()->createPlayData(level ? level->level : 0);
    // Without a level both counters get the range 0 to 0; a null level is allowed in this
    // constructor and is tested before use.
    m_muckyCounter = std::make_unique<PKIntervalCounter>(level ? level->muckyMin : 0, level ? level->muckyMax : 0);
    m_wastageManager
        = std::make_unique<PKCookingwareWastageManager>(level ? level->brokenMin : 0, level ? level->brokenMax : 0);
    if (m_level) m_level->retain();

    // One handler per item kind. onRoleReachItem() looks the kind up here and accepts indexes 0 to
    // 9, so a new kind needs an entry here and has to stay inside that range. The handlers cast
    // the item by its kind, so an entry must match the class that reports that kind.
    m_itemHandlers[PKReachableItem::kKindMaterial] = &PKGamingMode::handleMaterial;
    m_itemHandlers[PKReachableItem::kKindSeat] = &PKGamingMode::handleSeat;
    m_itemHandlers[PKReachableItem::kKindCookingWare] = &PKGamingMode::handleCookingWare;
    m_itemHandlers[PKReachableItem::kKindTrash] = &PKGamingMode::handleTrash;
    m_itemHandlers[PKReachableItem::kKindMagicHeart] = &PKGamingMode::handleMagicHeart;
    m_itemHandlers[PKReachableItem::kKindGiftBox] = &PKGamingMode::handleGiftBox;
    m_itemHandlers[PKReachableItem::kKindExtendBox] = &PKGamingMode::handleExtendBox;
    m_itemHandlers[PKReachableItem::kKindDirtyTable] = &PKGamingMode::handleDirtyTable;

    loadSounds();
    // The positions have to be loaded before the trash and the seats below ask for their standing
    // points.
    loadItemPositions();

    m_role = PKRole::create(this);
    if (m_role) {
        m_role->retain();
        m_role->setScale(getScreenScaleFactor());
        m_ui->placeRole(m_role, "rp3");
    }

    m_trash = PKTrash::create();
    m_trash->retain();
    assignStandingPoint(m_trash, "trash");
    m_ui->placeTrash(m_trash);

    m_tipBoard = CCSprite::createWithSpriteFrameName("tip_board.png");
    if (m_tipBoard) m_ui->placeTipBoardImage(m_tipBoard);

    // Seats are named cs1, cs2 and so on. The index in m_seats is also the index given to the
    // screen and the one used with getSeatAreas(), so the order of this vector must not change
    // later.
    for (int i = 0; i < seatCount; ++i) {
        std::string name = "cs" + std::to_string(i + 1);
        PKCustomerSeat* seat = PKCustomerSeat::create(name.c_str(), this);
        seat->retain();
        seat->setSlotName(name);
        assignStandingPoint(seat, name);
        m_seats.push_back(seat);
        m_ui->placeSeat(seat, i);
    }

    PKItemsManager::getInstance()->resetForGame(this);
    setUpRequirement();

    // A copy: updateArrivals() erases entries as customers come, and reset() needs the level's own
    // list intact to fill this one again.
    if (m_level) m_arrivals = m_level->arrivalTimes;
    m_ui->getWalkLine(&m_walkSlope, &m_walkIntercept);
    PKCustomerLeftEffect::preloadResources(getGameLayer());

    if (m_level) {
        PKDataManager* data = PKDataManager::getInstance();
        m_bestScore = data->getLevelScore(m_level->level);
        m_bestStars = data->getLevelStars(m_level->level);
        // Rewards are granted only while the level has no star. The mode keeps its own
        // copy: the record is the level database's shared one.
        m_rewards = m_bestStars >= 1 ? std::vector<PKLevelReward>() : m_level->rewards;
    }
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(PKGamingMode::onAppBecomeInactive), kNotificationAppInactive, nullptr);
}

PKGamingMode::~PKGamingMode()
{
    // Goes first, while the nodes that levelNodes() would list are still held by this mode.
    m_freeze->release();
    // The boosters must not call a mode that is gone (a replay's new mode may have taken over).
    if (PKItemsManager::getInstance()->getMode() == this) PKItemsManager::getInstance()->resetForGame(nullptr);
    // The notification centre keeps plain pointers to its observers, so each name this mode may
    // have registered is removed here, including those that are registered only for a while, such
    // as the tapped table and the dismissed interstitial.
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kNotificationAppInactive);
    center->removeObserver(this, kNotificationInterstitialDismissed);
    center->removeObserver(this, PKGuideManager::kNotificationComplete);
    center->removeObserver(this, kNotificationTappedMucky);
    if (m_cleanTableArmature) {
        m_cleanTableArmature->removeFromParent();
        m_cleanTableArmature->release();
    }
    if (m_playData) m_playData->release();
    if (m_pendingResult) m_pendingResult->release();
    if (m_level) m_level->release();
    // Seats, materials, wares and trash are children of the play screen as well as held here. They
    // are taken off the screen first, then the mode's own reference is given back.
    for (PKCustomerSeat* seat : m_seats) {
        seat->removeFromParentAndCleanup(true);
        seat->release();
    }
    for (auto& [key, material] : m_materials) {
        material->removeFromParentAndCleanup(true);
        material->release();
    }
    for (auto& [id, ware] : m_cookingWares) {
        ware->removeFromParentAndCleanup(true);
        ware->release();
    }
    // Undoes registerWareSounds(). The family id is the sound object's id, and the record of the
    // family's first level, family + 1, names the bank: for family 4130 that is record 4131.
    for (int family : m_wareSoundFamilies) {
        PKGameSound::getInstance()->unregisterGameObject(family);
        const PKCookingWareRecord* record = PKCookingWareManager::getInstance()->getCookingWareById(family + 1);
        if (record && !record->soundBank.empty()) PKGameSound::getInstance()->unloadBank(record->soundBank.c_str());
    }
    if (m_trash) {
        m_trash->removeFromParentAndCleanup(true);
        m_trash->release();
    }
    if (m_role) m_role->release();
    if (m_hud) m_hud->release();
    if (m_tapEffect) m_tapEffect->release();
    unloadSounds();
    m_guideManager->release();
}

void PKGamingMode::loadSounds()
{
    // Each bank, sound object and music entry loaded here has its counterpart in unloadSounds(); a
    // change in one needs the same change in the other.
    PKGameSound* sound = PKGameSound::getInstance();
    sound->loadBank("gaming_scenes.bnk");
    sound->loadBank("cw_public.bnk");
    sound->loadBank("customer.bnk");
    sound->registerGameObject(kSoundCountdown, "ak_object_game_countdown");
    sound->registerGameObject(kSoundPublic, "ak_object_game_cw_pub");
    sound->registerGameObject(kSoundCustomer, "ak_object_game_customer");
    sound->registerMusic("music_background", 18400970u, 358449616u, 1102651711u, 1914966984u);
}

void PKGamingMode::unloadSounds()
{
    // The sound objects go before the banks, the reverse of loadSounds().
    PKGameSound* sound = PKGameSound::getInstance();
    sound->unregisterGameObject(kSoundCountdown);
    sound->unregisterGameObject(kSoundPublic);
    sound->unregisterGameObject(kSoundCustomer);
    sound->unloadBank("gaming_scenes.bnk");
    sound->unloadBank("cw_public.bnk");
    sound->unloadBank("customer.bnk");
    sound->unregisterMusic("music_background");
}

void PKGamingMode::setUpRequirement()
{
    // A level without a requirement leaves both numbers at 0, and isGoalReached() then passes its
    // second test as 0 >= 0. Otherwise just one of m_requiredFood and m_requiredCustomer is set,
    // chosen by the food id of the name: an id such as 3050 means a food, one outside the range a
    // customer.
    m_requiredCount = m_requiredProgress = 0;
    std::string icon;
    std::string name;
    int count = 0;
    if (m_level) m_level->getRequirement(name, count);
    if (count > 0) {
        int foodId = PKFoodManager::getInstance()->getFoodId(name);
        if (isRequirementFood(foodId)) {
            m_requiredFood = name;
            if (const PKFoodRecord* food = PKFoodManager::getInstance()->getFoodById(foodId)) icon = food->texturePath;
        } else {
            m_requiredCustomer = name;
            // Remembers that the guide for the wanted customer is still to be shown.
            // onCustomerSeated() uses it up at that customer's first visit.
            m_returnedCustomerGuidePending = !PKDataManager::getInstance()->getAchievementFlag("ReturnedCustomer");
            const PKCustomerInfo* info = nullptr;
            if (PKCustomerManager::getInstance()->getCustomerInfoByKey(name.c_str(), info) && info)
                icon = info->iconImage;
        }
        m_requiredCount = static_cast<unsigned int>(count);
    }
    int type = getLevelType();
    // Practice and teaching levels get no HUD, so m_hud stays null there and has to be tested
    // before each use.
    if (type != PKLevelData::kTypePractice && type != PKLevelData::kTypeTeaching) {
        m_hud = PKGameHud::create(m_ui, type, icon);
        if (m_hud) {
            m_hud->retain();
            m_hud->setStarScores(m_level->starScores[0], m_level->starScores[1], m_level->starScores[2]);
        }
    }
}

void PKGamingMode::loadItemPositions()
{
    auto& positions = itemPositions();
    // Already filled by an earlier mode. If the database could not be opened or held no rows the
    // map is still empty, and the next mode tries again.
    if (!positions.empty()) return;
    PKSqliteDatabase db;
    if (db.openReadOnly(PKResourcePath::getInstance()->fullPath(kItemPositionDatabase)) != 0) return;
    PKSqliteStatement rows(db.handle(), "SELECT * FROM pos");
    while (rows.step()) positions[rows.columnText(0)] = rows.columnText(1);
}

const char* PKGamingMode::findItemRolePoint(const std::string& slotName)
{
    auto& positions = itemPositions();
    // Null means that the slot has no row. The returned text belongs to the shared map and not to
    // the caller.
    auto it = positions.find(slotName);
    return it == positions.end() ? nullptr : it->second.c_str();
}

// After this the next mode that is built reads the database again.
void PKGamingMode::clearItemPositions() { itemPositions().clear(); }

void PKGamingMode::assignStandingPoint(PKReachableItem* item, const std::string& slotName)
{
    // Two look-ups in a row: the slot name gives the name of a point, and the point's name gives
    // its place in the screen layout. Either can fail, and the item then keeps no target from
    // here.
    const char* point = findItemRolePoint(slotName);
    PKNodeLayout* layout = point ? m_ui->getRolePoint(point) : nullptr;
    if (!layout) {
        std::string problem = point ? "standing point \"" + std::string(point) + "\" of slot \"" + slotName
                + "\" is not in the play-screen layout"
                                    : "slot \"" + slotName + "\" has no row in " + kItemPositionDatabase;
        CCLOG("play mode: %s", problem.c_str());
        // The first problem is kept, since later ones would hide where the trouble began; each one
        // still goes to the log.
        if (m_loadError.empty()) m_loadError = problem;
        return;
    }
    item->setTarget(layout->position, point);
}

void PKGamingMode::setOrderGenerator(std::unique_ptr<PKOrderGenerator> generator)
{
    // The mode takes over the generator. It has to be set before prepareLevel(), because orders
    // added without a generator are not kept for later: only their figures, materials and wares
    // get prepared.
    m_orderGenerator = std::move(generator);
}

void PKGamingMode::placeLevelBackground()
{
    if (!m_level || m_level->background.empty()) return;
    // The background is opaque: 16 bits are enough and halve its memory.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB565);
    CCSprite* background = CCSprite::create(m_level->background.c_str());
    // The default pixel format is global to the engine. Left at RGB565, textures loaded afterwards
    // with the default format would lose their transparency.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    if (background) m_ui->placeBackground(background);
}

void PKGamingMode::addOrder(const char* foodKey, const char* customerKey, const char* secondFoodKey, int count,
                            float weight)
{
    // Hands the order to the generator and also loads what it needs: the customer's figure and the
    // materials and wares of both foods. The second food may be null, which prepareFood() ignores;
    // a missing first food or customer drops the whole order.
    if (!foodKey || !customerKey) return;
    if (m_orderGenerator) m_orderGenerator->addOrder(foodKey, customerKey, secondFoodKey, count, weight);
    PKCustomer::preloadFigure(customerKey, getGameLayer());
    prepareFood(foodKey);
    prepareFood(secondFoodKey);
}

void PKGamingMode::prepareLevel(PKLevelData* level)
{
    // Runs at set-up and again on each replay, so every step has to bear repetition: prepareFood()
    // skips materials it knows and only adds recipes to wares already there, and addSpecialWare()
    // stops at a family that is present. reset() empties the generator first, or the orders would
    // be added twice.
    if (!level) return;
    PKAsyncLoadingLayer* loader = getGameLayer();
    for (const PKLevelOrder& order : level->orders) {
        const char* second = order.secondFood.empty() ? nullptr : order.secondFood.c_str();
        addOrder(order.food.c_str(), order.customer.c_str(), second, order.count, order.weight);
    }
    // Special orders go to the generator with a first and last value of their range in place of
    // count and weight, so addOrder() cannot be used; the loading it would do is repeated here.
    for (const PKLevelOrder& order : level->specialOrders) {
        const char* second = order.secondFood.empty() ? nullptr : order.secondFood.c_str();
        if (m_orderGenerator)
            m_orderGenerator->addSpecialOrder(order.food.c_str(), order.customer.c_str(), second, order.rangeFirst,
                                              order.rangeLast);
        PKCustomer::preloadFigure(order.customer.c_str(), loader);
        prepareFood(order.food.c_str());
        prepareFood(second);
    }

    PKDataManager* data = PKDataManager::getInstance();
    auto owned = [data](const char* name) { return data->getCookingwareLevel(name); };
    auto flag = [data](const char* name) { return data->getAchievementFlag(name); };
    // True while this level is the player's furthest open one. The wares a level unlocks are lent
    // for trial only then, so playing an older level again does not lend them.
    bool open = level->level == data->getOpenLevel();
    int unlock = level->unlockId;
    int type = level->defaultCookingWareType;

    int blackTea = owned("Black Tea maker");
    // Reads as a condition over the whole test: level 1 is assumed if the level unlocks 4201 and
    // is the open one, otherwise it stays 0.
    if (blackTea == 0) blackTea = unlock == 4201 && open ? 1 : 0;
    if (type == 4210) {
        // The ware level is added to the family's base number, so an owned level of 2 gives ware
        // 4212.
        addSpecialWare(4210 + blackTea);
    } else if (type == 4200) {
        int yerba = owned("Yerba mate maker");
        if (yerba != 0) {
            addSpecialWare(4200 + yerba);
        } else if (unlock == 4211) {
            addSpecialWare(open ? 4201 : 4200);
        } else {
            addSpecialWare(4200);
        }
    } else {
        int juicer = owned("Juicer");
        // An unowned juicer counts as level 1 if this open level unlocks it and its trial guide
        // has not been seen yet: 4130 + 1 = 4131.
        if (juicer == 0) juicer = unlock == 4131 && !flag("TryJuicer") && open ? 1 : 0;
        // addSpecialWare() answers false when the number belongs to no family or when a ware of
        // family 4140 stands in the way. Only then is the ice cream maker tried, so a level gets
        // at most one of the two from here.
        if (!addSpecialWare(4130 + juicer)) {
            int iceCream = owned("Ice cream maker");
            if (iceCream >= 1) {
                addSpecialWare(4120 + iceCream);
            } else if (unlock == 4121 && !flag("TryIceCreamMaker") && open) {
                addSpecialWare(4121);
            }
        }
    }
    // Independent of the drink machines above: the holding plate is added beside them. Owned level
    // 3 gives 4113, and the trial lends 4111.
    int holdingPlate = owned("Holding plate");
    if (holdingPlate >= 1) {
        addSpecialWare(4110 + holdingPlate);
    } else if (unlock == 4111 && !flag("TryHoldingPlate") && open) {
        addSpecialWare(4111);
    }
    // Comes after all wares of the level are in m_cookingWares, since it walks that map.
    registerWareSounds();
}

void PKGamingMode::addGuideOrders(const PKLevelData& level)
{
    // Guide orders go in with count 0 and weight 1. Their foods may bring in wares the ordinary
    // orders do not use, so the sounds are registered once more.
    for (const PKLevelOrder& order : level.guideOrders)
        addOrder(order.food.c_str(), order.customer.c_str(), nullptr, 0, 1.0f);
    registerWareSounds();
}

// Each family's bank and sound object once for the mode's life (a replay prepares the level
// again and must not load them a second time).
void PKGamingMode::registerWareSounds()
{
    for (auto& [id, ware] : m_cookingWares) {
        const PKCookingWareRecord* record = ware->getRecord();
        if (!record || record->soundBank.empty()) continue;
        int family = ware->getFamilyBaseId();
        // insert() tells whether the family is new. Wares of one family, twins included, thus
        // share a single bank and a single sound object, and the destructor undoes each family
        // once.
        if (!m_wareSoundFamilies.insert(family).second) continue;
        PKGameSound::getInstance()->loadBank(record->soundBank.c_str());
        PKGameSound::getInstance()->registerGameObject(family, record->name.c_str());
    }
}

void PKGamingMode::prepareFood(const char* foodKey)
{
    // Builds the food for a moment only to read its recipe, then puts on the screen each material
    // and ware the steps name that is not there yet. A null or empty key does nothing, which lets
    // callers pass an optional second food unchecked.
    if (!foodKey || !*foodKey) return;
    auto* food = new PKFood(std::string(foodKey));
    const PKRecipeStepList* steps = food->getRecipeSteps();
    int mapId = m_level ? m_level->mapId : 0;
    if (steps) {
        for (const PKRecipeStep& step : *steps) {
            for (PKReachableItem* input : step.getInputs()) {
                // Inputs that are not materials, such as the result of an earlier step, need no
                // place on the table. A material used by several foods is placed once.
                if (input->getKind() != PKReachableItem::kKindMaterial || m_materials.count(input->getKeyName()))
                    continue;
                auto* material = new PKMaterial(input->getKeyName(), true, true, mapId);
                // The map takes over the reference that comes with new, so there is no retain; the
                // destructor releases it.
                m_materials[input->getKeyName()] = material;
                const std::string& slot = material->getSlotName(mapId);
                material->setSlotName(slot);
                assignStandingPoint(material, slot);
                m_ui->placeMaterial(material, slot);
            }
            // Type 0 marks a step that needs no cooking ware.
            if (step.cookingWareType == 0) continue;
            int family = step.cookingWareType;
            const PKCookingWareRecord* first = PKCookingWareManager::getInstance()->getCookingWareById(family + 1);
            int level = first ? PKDataManager::getInstance()->getCookingwareLevel(first->keyName.c_str()) : 0;
            // An unowned ware is supplied at level 1, so each recipe can be cooked: family 4110
            // gives 4111 at level 0 as well as at level 1, and 4113 at level 3.
            int id = family + std::max(1, level);
            auto present = m_cookingWares.find(id);
            if (present != m_cookingWares.end()) {
                // The ware is there already and only learns one more recipe. Its twin has to learn
                // it too, otherwise the same food would work in one of the pair and not in the
                // other.
                present->second->addRecipe(step.foodId);
                int twin = present->second->getTwinId();
                if (twin != 0 && m_cookingWares.count(twin)) m_cookingWares[twin]->addRecipe(step.foodId);
                continue;
            }
            // Follows the twin ids and creates each ware of the chain. The chain has to end in 0
            // or in a ware that names itself; apart from a failed create() nothing else stops the
            // loop.
            for (int wareId = id; wareId != 0;) {
                PKCookingWare* ware = PKCookingWareFactory::create(wareId, this, true);
                if (!ware) break;
                std::string slot = ware->getRecord() ? ware->getRecord()->position : std::string();
                // Map 17 puts family 4140 on slot cw4 instead of the position in its record.
                if (mapId == 17 && ware->getFamilyBaseId() == 4140) slot = "cw4";
                ware->addRecipe(step.foodId);
                addWare(ware, slot);
                int next = ware->getTwinId();
                wareId = next == wareId ? 0 : next;
            }
        }
    }
    // Gives back the temporary food and with it the recipe list that steps points to, so nothing
    // from the list may be used after this.
    food->release();
}

void PKGamingMode::addWare(PKCookingWare* ware, const std::string& slotName)
{
    // Wares are kept by item id, and each entry holds one reference. A ware already stored under
    // the id is taken off the screen and released before the new one takes its place, so its
    // pointer must not be kept elsewhere.
    int id = ware->getItemId();
    auto present = m_cookingWares.find(id);
    if (present != m_cookingWares.end()) {
        present->second->removeFromParentAndCleanup(true);
        present->second->release();
    }
    ware->retain();
    m_cookingWares[id] = ware;
    ware->setSlotName(slotName);
    assignStandingPoint(ware, slotName);
    m_ui->placeCookingWare(ware, slotName);
}

bool PKGamingMode::addSpecialWare(int wareId)
{
    // Adds a ware that no recipe asked for, together with its twins. The answer tells
    // prepareLevel() whether to try another machine: false for a number without a family or a
    // blocked drink machine, true if the family is already there or has just been handled.
    int family = PKCookingWareManager::getInstance()->getFamilyBaseId(wareId);
    if (family < 1) return false;
    int mapId = m_level ? m_level->mapId : 0;
    for (auto& [id, ware] : m_cookingWares) {
        if (ware->getFamilyBaseId() == family) return true;
        // Outside map 17 a ware of family 4140 keeps drink machines out of the level. The walk
        // goes by rising id, so a ware of the wanted family with a lower id is met first and
        // answers true.
        if (mapId != 17 && isDrinkMachineId(wareId) && ware->getFamilyBaseId() == 4140) return false;
    }
    for (int id = wareId; id != 0;) {
        PKCookingWare* ware = PKCookingWareFactory::create(id, this, true);
        if (!ware) break;
        std::string slot = ware->getRecord() ? ware->getRecord()->position : std::string();
        // On map 17 the slot for family 4140 differs by route: cw5 for a ware added here, cw4 for
        // one that a recipe asked for in prepareFood().
        if (mapId == 17 && ware->getFamilyBaseId() == 4140 && !isDrinkMachineId(id)) slot = "cw5";
        addWare(ware, slot);
        int next = ware->getTwinId();
        id = next == id ? 0 : next;
    }
    return true;
}

bool PKGamingMode::isSecretCustomer(const std::string& customerKey) const
{
    if (!m_level) return false;
    const auto& secret = m_level->secretCustomers;
    return std::find(secret.begin(), secret.end(), customerKey) != secret.end();
}

PKCustomerSeat* PKGamingMode::findSeatOfCustomer(PKCustomer* customer) const
{
    // Null once the seat has let the customer go, which the callers take as nothing left to do for
    // this customer.
    for (PKCustomerSeat* seat : m_seats)
        if (seat->isCustomer(customer)) return seat;
    return nullptr;
}

PKCustomerSeat* PKGamingMode::seatHolding(PKReachableItem* item) const
{
    // Null means the item was already taken off its seat; the box handlers use this to keep a box
    // from paying out twice.
    for (PKCustomerSeat* seat : m_seats)
        if (seat->isItem(item)) return seat;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Running the level

void PKGamingMode::start()
{
    // Does nothing while the play runs, so a caller that wants a replay has to stop the play
    // first. Practice and teaching levels skip the goal dialog, the organics, the music and the
    // analytics and begin at once.
    if (m_running) return;
    m_elapsed = 0.0f;
    // Hides the new wares before anything is shown; begin() pops them in once the goal dialog is
    // closed.
    markNewWares();
    int type = getLevelType();
    if (type == PKLevelData::kTypePractice || type == PKLevelData::kTypeTeaching) {
        begin();
        return;
    }
    PKDataManager* data = PKDataManager::getInstance();
    // Taken before the level is played, because settleLevel() may raise the open level and the two
    // can then be compared.
    data->setPreviousOpenLevel(data->getOpenLevel());
    PKGameSound::getInstance()->playMusic("music_background");
    // The used organics are counted down before the goal opens, and the two saves below write that
    // to the records.
    useChosenOrganics();
    data->saveAchievements();
    data->saveOrganicCount();
    CVAnalytics::getInstance()->startLevel(getLevelNumber());
    CCLogInfo("play: level %d of map %d opens", getLevelNumber(), data->getMapType());
    openLevelGoal();
}

void PKGamingMode::useChosenOrganics()
{
    if (!m_level) return;
    PKDataManager* data = PKDataManager::getInstance();
    // Works on the level's own list: an item that has run out is removed from it, and what remains
    // is what begin() and serveInstantDish() treat as organic. With one piece left, this start
    // takes it and leaves 0; the start of a replay then drops the item.
    auto& chosen = m_level->selectedItems;
    for (auto it = chosen.begin(); it != chosen.end();) {
        if (data->getOrganicCount(it->c_str()) <= 0) {
            // erase() returns the next element, so the iterator must not be advanced as well.
            it = chosen.erase(it);
            continue;
        }
        int left = data->addOrganicCount(it->c_str(), -1);
        m_playData->addPremiumMaterialUsed(*it);
        CVEventTracker::getInstance()->trackItemUsed(CVSNSController::getInstance()->getUserId(), it->c_str(), 1, left);
        ++it;
    }
}

void PKGamingMode::openLevelGoal()
{
    auto& create = PKGamingModeServices::shared().createGoalDialog;
    // The dialog calls begin() when it is done. If no service is set or it gives no dialog, the
    // level begins right away and cannot get stuck before its start.
    CCNode* dialog = create ? create(m_level, this, callfunc_selector(PKGamingMode::begin)) : nullptr;
    if (dialog) {
        m_ui->addHudNode(dialog);
    } else {
        begin();
    }
}

void PKGamingMode::begin()
{
    CCLogInfo("play: level %d begins", getLevelNumber());
    // Has to be cleared before any resume(), which leaves customers, ware clocks and chef paused
    // while m_stopped is set.
    m_stopped = false;
    if (m_hud) {
        // The HUD is attached at the first start. On a replay it still has its parent and only
        // slides back in; reset() has already put the requirement display to zero.
        if (!m_hud->getParent()) {
            m_ui->setGameControl(m_hud);
            if (m_requiredCount != 0) m_hud->setExtraProgress(0, static_cast<int>(m_requiredCount), true);
        }
        m_hud->slideIn();
    }
    if (m_level) {
        for (const std::string& name : m_level->selectedItems) {
            // A chosen item without a material in this level is passed over.
            auto it = m_materials.find(name);
            if (it != m_materials.end()) it->second->setOrganic(true);
        }
    }
    if (!m_newWareMarkers.empty()) popInNewWares();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // begin() runs again on a replay. Removing first keeps a single registration and also replaces
    // a handler set through observeGuideCompletion().
    center->removeObserver(this, PKGuideManager::kNotificationComplete);
    center->addObserver(this, callfuncO_selector(PKGamingMode::onGuideComplete), PKGuideManager::kNotificationComplete,
                        nullptr);

    // The first-time guides of the level's start hold the play until they complete.
    PKDataManager* data = PKDataManager::getInstance();
    bool shown = false;
    if (!m_guideManager->isGuideRunning() && getLevelType() == PKLevelData::kTypeLostCustomer
        && !data->getAchievementFlag("LostCustomerMode")) {
        // The manager needs its screen before a guide starts, so lendGuideScreen() comes first
        // here and at the other starts.
        lendGuideScreen();
        if (m_guideManager->startGuide("LostCustomerMode", nullptr)) {
            m_guideManager->showStep();
            shown = true;
        }
    }
    PKItemsManager* items = PKItemsManager::getInstance();
    // Shown from level 9 on to a player who owns the booster, has not used it yet and has not seen
    // its guide.
    if (getLevelNumber() >= 9 && items->getItemCount(PKItemsManager::kNeverBurn) >= 1
        && data->getItemUsedCount(items->getItemKey(PKItemsManager::kNeverBurn).c_str()) == 0
        && !data->getAchievementFlag("Prop_neverBurn") && !m_guideManager->isGuideRunning()) {
        lendGuideScreen();
        if (m_guideManager->startGuide("Prop_neverBurn", nullptr)) {
            m_guideManager->setCurrentTarget(propTarget(PKItemsManager::kNeverBurn));
            m_guideManager->showStep();
            shown = true;
        }
    }
    if (m_guideManager->isGuideRunning()) {
        // A guide that was already running from elsewhere does not stop the level, while one
        // opened just above does: the play then stays unstarted until onGuideComplete() calls
        // resume().
        if (!shown) resume();
        return;
    }
    if (m_level && getLevelNumber() == data->getOpenLevel()) {
        // The trial guides for lent wares, matched by the level's unlock id. A ware the player
        // already owns, or whose guide was seen, is skipped.
        static const std::pair<int, const char*> kTrials[]
            = {{4111, "TryHoldingPlate"}, {4121, "TryIceCreamMaker"}, {4131, "TryJuicer"}};
        for (const auto& [wareId, name] : kTrials) {
            if (m_level->unlockId != wareId || data->getAchievementFlag(name)) continue;
            const PKCookingWareRecord* record = PKCookingWareManager::getInstance()->getCookingWareById(wareId);
            if (!record || data->getCookingwareLevel(record->keyName.c_str()) != 0) continue;
            lendGuideScreen();
            if (!m_guideManager->startGuide(name, nullptr)) continue;
            auto ware = m_cookingWares.find(wareId);
            PKGuideStepList* steps = m_guideManager->getSteps();
            // The second step of the guide points at the ware itself. Its place depends on the
            // level, so the target is set here and not in the guide's data.
            if (ware != m_cookingWares.end() && steps->size() >= 2)
                (*steps)[1]->target = std::make_unique<PKGuideTarget>(PKGuideManager::makeTarget(ware->second));
            m_guideManager->showStep();
            pause();
            shown = true;
            break;
        }
    }
    if (!shown) resume();
}

void PKGamingMode::onGuideComplete(CCObject*)
{
    // The hand shown by onMuckyTapped() belongs to this guide and is taken down with it. The
    // pointer is cleared so that the destructor does not release it a second time.
    if (m_guideManager->getGuideName() == "IntroMucky" && m_cleanTableArmature) {
        m_cleanTableArmature->removeFromParent();
        m_cleanTableArmature->release();
        m_cleanTableArmature = nullptr;
    }
    // A level that has ended (a guide of its result dialog) stays ended.
    if (!m_stopped) resume();
    // The end the guide held back comes now that the player has finished it.
    if (m_endAwaitsGuide && !m_guideManager->isGuideRunning()) {
        // Cleared before the call, because checkGameOver() sets it again if another guide has
        // opened in the meantime.
        m_endAwaitsGuide = false;
        checkGameOver();
    }
}

// A guide running after win() belongs to the result and not to the play, so it does not count and
// cannot hold back the end of the level.
bool PKGamingMode::isGuideOverPlay() const { return !m_stopped && m_guideManager->isGuideRunning(); }

std::unique_ptr<PKGuideStep> PKGamingMode::createGuideStep(const std::string& text, int kind,
                                                           std::unique_ptr<PKGuideTarget> target)
{
    auto step = std::make_unique<PKGuideStep>();
    step->kind = kind;
    step->text = text;
    step->target = std::move(target);
    return step;
}

void PKGamingMode::lendGuideScreen()
{
    PKDialogDelegate* dialogs = m_ui->getDialogDelegate();
    m_guideManager->setGuideDelegate(dialogs ? dialogs->getGuideDelegate() : nullptr);
}

bool PKGamingMode::startFirstTimeGuide(const char* name, const PKGuideTarget* target)
{
    // Returns true only if the guide is really on the screen, and then the play is paused until
    // onGuideComplete(). A running guide, a flag already set or a failed start change nothing. The
    // target is set after startGuide() and before showStep(), since it belongs to the step about
    // to be shown.
    if (m_guideManager->isGuideRunning() || PKDataManager::getInstance()->getAchievementFlag(name)) return false;
    lendGuideScreen();
    if (!m_guideManager->startGuide(name, nullptr)) return false;
    if (target) m_guideManager->setCurrentTarget(*target);
    m_guideManager->showStep();
    pause();
    return true;
}

PKGuideTarget PKGamingMode::customerTarget(PKCustomer* customer)
{
    PKGuideTarget target;
    target.itemKind = PKReachableItem::kKindSeat;
    target.keyName = "customer";
    // Seat numbers for the guide rectangle count from 1, the vector from 0.
    for (size_t i = 0; i < m_seats.size(); ++i)
        if (m_seats[i]->isCustomer(customer)) target.touchRect = getSeatGuideRect(static_cast<int>(i) + 1);
    if (customer) {
        target.position = worldPositionOf(customer);
        // The spotlight shows the whole customer: the figure and the order bubble reach
        // beyond the seat's tap area.
        for (CCNode* part :
             {static_cast<CCNode*>(customer->getFigure()), static_cast<CCNode*>(customer->getOrderNode())}) {
            if (!part || !part->isVisible()) continue;
            CCRect box
                = CCRectApplyAffineTransform(CCRect(0, 0, part->getContentSize().width, part->getContentSize().height),
                                             part->nodeToWorldTransform());
            // While no seat rectangle was found the box is taken alone. A union with the empty
            // rectangle would reach back to the screen's origin: (300, 200) sized 80 by 120 would
            // grow to 380 by 320 from (0, 0).
            target.touchRect = target.touchRect.size.width > 0 ? target.touchRect.unionWithRect(box) : box;
        }
    }
    return target;
}

PKGuideTarget PKGamingMode::propTarget(int itemId)
{
    PKGuideTarget target;
    target.itemKind = PKReachableItem::kKindSeat;
    target.keyName = "prop";
    // Without a HUD there is no button to point at, and the target keeps its default rectangle and
    // position.
    if (m_hud) {
        target.touchRect = m_hud->getItemButtonRect(itemId);
        target.position = m_hud->getItemButtonPosition(itemId);
    }
    return target;
}

bool PKGamingMode::walkToTakenSeat(const CCPoint& point)
{
    std::vector<PKQuadArea> areas = m_ui->getSeatAreas();
    for (size_t i = 0; i < m_seats.size() && i < areas.size(); ++i) {
        PKCustomerSeat* seat = m_seats[i];
        // Only seats that cannot take a new customer count here. The test is canSeat() and not
        // isFree(), the one onTap() uses.
        if (seat->canSeat() || !areas[i].containsPoint(point)) continue;
        if (m_role) m_role->moveTo(seat);
        PKCustomer* customer = seat->getCustomer();
        // The tap counts as handled even if no tip appears. A secret customer's order is not given
        // away.
        if (customer && customer->isWaiting() && !customer->isSecret())
            m_ui->showFoodTip(customer->getMainFoodKey(), nullptr);
        return true;
    }
    return false;
}

void PKGamingMode::observeGuideCompletion(SEL_CallFuncO handler)
{
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    // The old registration goes first so that only the given handler runs. The mode's own
    // onGuideComplete() is replaced as well, until begin() registers it again.
    center->removeObserver(this, PKGuideManager::kNotificationComplete);
    center->addObserver(this, handler, PKGuideManager::kNotificationComplete, nullptr);
}

bool PKGamingMode::isMakeFoodGuideRunning()
{
    return m_guideManager->isGuideRunning() && m_guideManager->getGuideName() == "MakeFood";
}

void PKGamingMode::update(float dt)
{
    if (!m_running) return;
    // Time counts only while the play runs, so the arrival times and the Insta-cook time below are
    // measured in played seconds and a pause does not use them up.
    m_elapsed += dt;
    ++m_frameCount;
    PKItemsManager* items = PKItemsManager::getInstance();
    if (items->isItemActive(PKItemsManager::kInstaCook)) {
        m_instaCookTime += dt;
        if (m_instaCookTime >= kInstaCookSeconds) {
            m_instaCookTime = 0.0f;
            // The items manager and the wares hold this state separately, so both have to be told
            // when the time is over.
            items->deactivateItem(PKItemsManager::kInstaCook);
            setInstaCook(false);
        }
    }
    updateArrivals();
    updateHeartMode();
}

void PKGamingMode::updateArrivals()
{
    // Goes through the whole list, which need not be sorted. An entry that is due but finds no
    // free seat stays and is tried again on the next frame, so no customer is lost, only delayed.
    for (size_t i = 0; i < m_arrivals.size();) {
        // Something that paused the play while seating (a guide) holds every later arrival too.
        if (!m_running) return;
        if (m_elapsed < m_arrivals[i]) {
            ++i;
            continue;
        }
        PKCustomerSeat* seat = pickFreeSeat();
        if (!seat) {
            ++i;
            continue;
        }
        spawnCustomer(seat);
        // Someone arriving while the love bar drains is frozen like those already seated;
        // setHeartMode(false) releases them all together.
        if (m_heartDrain && seat->getCustomer()) seat->getCustomer()->setFrozen(true);
        // The index stays where it is, because erasing moves the next entry into this place.
        m_arrivals.erase(m_arrivals.begin() + static_cast<long>(i));
    }
}

PKCustomerSeat* PKGamingMode::pickFreeSeat()
{
    std::vector<PKCustomerSeat*> free;
    for (PKCustomerSeat* seat : m_seats)
        if (seat->isFree() && seat->canSeat()) free.push_back(seat);
    if (free.empty()) return nullptr;
    // The upper bound is the last index, so the empty list has to be answered before this line.
    int index = PKRandomSource::shared().nextInt(0, static_cast<int>(free.size()) - 1);
    return free[static_cast<size_t>(index)];
}

bool PKGamingMode::hasBusySeat() const
{
    return std::any_of(m_seats.begin(), m_seats.end(), [](PKCustomerSeat* seat) { return !seat->isFree(); });
}

std::vector<CCNode*> PKGamingMode::levelNodes() const
{
    // What the freeze stops and starts again. A new kind of node on the play screen has to be
    // added here, or its actions and timers go on during a pause.
    std::vector<CCNode*> nodes;
    for (PKCustomerSeat* seat : m_seats) {
        nodes.push_back(seat);
        // A table item lies on the play screen beside its seat, not under it.
        if (PKReachableItem* item = seat->getItem()) nodes.push_back(item);
    }
    for (const auto& [id, ware] : m_cookingWares) nodes.push_back(ware);
    for (const auto& [key, material] : m_materials) nodes.push_back(material);
    nodes.push_back(m_role);
    nodes.push_back(m_trash);
    return nodes;
}

void PKGamingMode::pause()
{
    // With the flag down update() returns at once, so arrivals, booster time and love bar stand
    // still; the lines below stop what runs outside update().
    m_running = false;
    PKGameSound::getInstance()->pauseAll();
    for (PKCustomer* customer : getAllCustomers()) customer->setPaused(true);
    for (auto& [id, ware] : m_cookingWares) ware->pauseClock();
    if (m_role) m_role->pause();
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationGamePause);
    // Nothing of the level moves on while the play is paused: a seat's fade, a ware's delayed
    // start, an item's timer; what they start meanwhile is held too.
    m_freeze->freeze();
}

void PKGamingMode::resume()
{
    // Undoes pause(). After win() the m_stopped flag keeps customers, ware clocks and chef as they
    // are, and only the freeze, the running flag, the notification and the sound come back.
    m_freeze->thaw();
    m_running = true;
    if (!m_stopped) {
        for (PKCustomer* customer : getAllCustomers()) customer->setPaused(false);
        for (auto& [id, ware] : m_cookingWares) ware->resumeClock();
        if (m_role) m_role->resume();
    }
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationGameResume);
    PKGameSound::getInstance()->resumeAll();
}

void PKGamingMode::reset()
{
    // The replay sends the level's customers away while its mask covers the screen.
    m_freeze->thaw();
    m_endAwaitsGuide = false;
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationReset);
    // Has to be set before the customers are sent away: leaving ends in onCustomerPaid(), which
    // under this flag only frees the seat and touches neither score, love nor arrivals. restart()
    // clears it. The play should be paused when a replay is asked for, since start() does nothing
    // while m_running is set.
    m_resetting = true;
    for (PKCustomerSeat* seat : m_seats) {
        if (PKReachableItem* item = seat->getItem()) {
            item->removeFromParentAndCleanup(true);
            seat->setItem(nullptr);
        }
        if (PKCustomer* customer = seat->getCustomer()) customer->leave();
    }
    for (auto& [id, ware] : m_cookingWares) {
        ware->resetToIdle();
        ware->hideAcceptedMark();
    }
    if (m_trash) m_trash->reset();
    if (m_hud) {
        m_hud->slideOut();
        if (m_requiredCount != 0) m_hud->setExtraProgress(0, static_cast<int>(m_requiredCount), true);
    }
    m_requiredProgress = 0;
    m_score = m_shownScore = 0;
    // setHeartMode(false) also unfreezes the customers and the HUD; the drain flag and the love
    // value are then cleared whatever the mode was.
    if (m_heartMode) setHeartMode(false);
    m_heartDrain = false;
    m_love = 0.0f;
    PKItemsManager::getInstance()->resetForGame(this);
    // The manager's reset above is not relied on for the wares: their overrides and the waiting
    // instant dish are switched off here one by one.
    setInstaCook(false);
    setNeverBurn(false);
    setInstantDishActive(false);
    if (m_level) m_arrivals = m_level->arrivalTimes;
    m_tipQueue.clear();
    for (auto& [key, material] : m_materials) material->setOrganic(false);
    // Emptied just before prepareLevel() puts the same orders in again.
    if (m_orderGenerator) m_orderGenerator->reset();
    prepareLevel(m_level);
    m_wastageManager->reset();
    m_muckyCounter->reroll();

    CCSize window = CCDirector::sharedDirector()->getWinSize();
    PKMask* mask = PKMask::create("rect.png", 0);
    if (mask) {
        CCSize size = mask->getContentSize();
        if (size.width > 0 && size.height > 0) {
            // Stretches the small picture over the window: a mask 2 points wide becomes 960 wide
            // with a scale of 480. An empty size is left alone, as it would divide by zero.
            mask->setScaleX(window.width / size.width);
            mask->setScaleY(window.height / size.height);
        }
        mask->setPosition(ccp(window.width / 2, window.height / 2));
        mask->setOpacity(0);
        m_ui->addHudNode(mask);
        // The mask fades in and out for 1.5 seconds each, so restart() comes after 3 seconds and
        // gets the mask to remove it.
        mask->runAction(CCSequence::create(CCFadeIn::create(1.5f), CCFadeOut::create(1.5f),
                                           CCCallFuncO::create(this, callfuncO_selector(PKGamingMode::restart), mask),
                                           nullptr));
    } else {
        restart(nullptr);
    }
    // A replay is reported as a failed attempt at the level.
    CVAnalytics::getInstance()->failLevel(getLevelNumber());
}

void PKGamingMode::restart(CCObject* sender)
{
    // The sender is the mask, or null if none could be made; the cast turns both into a safe test.
    if (auto* node = dynamic_cast<CCNode*>(sender)) node->removeFromParentAndCleanup(true);
    // Must be cleared before start(), otherwise the callbacks of the new play would still be
    // ignored.
    m_resetting = false;
    if (m_role) m_role->reset();
    start();
}

void PKGamingMode::onAppBecomeInactive(CCObject*)
{
    // Asks for the running play only, so leaving the app during a pause, a guide or the level's
    // end does not put a pause dialog on top.
    if (m_running && m_hud) m_hud->showPauseDialog();
}

void PKGamingMode::markNewWares()
{
    PKDataManager* data = PKDataManager::getInstance();
    for (auto& [id, ware] : m_cookingWares) {
        // The "new" flag and the owned level are kept under the key of the family's first ware,
        // family + 1, whatever level stands on the table. A ware lent for trial has owned level 0
        // and gets no label.
        const PKCookingWareRecord* first
            = PKCookingWareManager::getInstance()->getCookingWareById(ware->getFamilyBaseId() + 1);
        if (!first || !data->isCookingwareNew(first->keyName.c_str())
            || data->getCookingwareLevel(first->keyName.c_str()) == 0)
            continue;
        // A labelled ware is skipped. Marking it again would store its current scale of 0 as the
        // size to return to, and it would stay invisible.
        if (ware->getChildByTag(kNewLabelTag)) continue;
        CCLabelTTF* label = PKLabelFactory::createHighlightLabel("New", 34);
        if (label) {
            label->setRotation(30.0f);
            CCSize size = ware->getContentSize();
            label->setPosition(ccp(size.width / 4, size.height / 4));
            ware->addChild(label, 10, kNewLabelTag);
        }
        m_newWareMarkers.push_back({ware, ware->getScale()});
        ware->setScale(0.0f);
    }
}

void PKGamingMode::popInNewWares()
{
    for (const NewWareMarker& marker : m_newWareMarkers) {
        marker.ware->runAction(
            CCSequence::create(CCEaseBounceOut::create(CCScaleTo::create(1.2f, marker.scale)),
                               CCCallFuncN::create(this, callfuncN_selector(PKGamingMode::onNewWareShown)), nullptr));
        // Gets the first ware of the family from any of its levels: 4123 / 10 * 10 + 1 = 4121.
        // Clearing the flag there keeps the label from coming back at the next start.
        int firstLevel = marker.ware->getItemId() / 10 * 10 + 1;
        if (const PKCookingWareRecord* record = PKCookingWareManager::getInstance()->getCookingWareById(firstLevel))
            PKDataManager::getInstance()->setCookingwareNew(record->keyName.c_str(), false);
    }
    m_newWareMarkers.clear();
}

void PKGamingMode::onNewWareShown(CCNode* ware)
{
    CCNode* label = ware ? ware->getChildByTag(kNewLabelTag) : nullptr;
    if (!label) return;
    label->runAction(
        CCSequence::create(CCEaseBackIn::create(CCScaleTo::create(1.0f, 0.0f)), CCRemoveSelf::create(), nullptr));
}

// ---------------------------------------------------------------------------------------------
// Love bar and heart mode

void PKGamingMode::setHeartMode(bool on)
{
    // Switching on fills the bar, freezes the patience of all seated customers and sets both
    // flags: m_heartMode for the mode itself, m_heartDrain for the bar running down. Doing it
    // again while it is on fills the bar once more and counts once more. Switching off does
    // nothing unless the mode is on.
    if (on) {
        m_love = kLoveFull;
        m_playData->addFullPatienceCount();
        PKGameSound::getInstance()->postEvent(kEventHeartMode, kSoundCustomer);
        m_heartMode = m_heartDrain = true;
        for (PKCustomer* customer : getAllCustomers()) customer->setFrozen(true);
        if (m_hud) m_hud->setPEFull(true);
        return;
    }
    if (!m_heartMode) return;
    m_heartMode = m_heartDrain = false;
    for (PKCustomer* customer : getAllCustomers()) customer->setFrozen(false);
    if (m_hud) m_hud->setPEFull(false);
}

void PKGamingMode::addLove(float patience)
{
    // While the bar drains nothing is added. Otherwise patience is worth up to five points: 0.7
    // gives round(3.5) = 4. The bar on the screen is not redrawn here but when the flying smile
    // lands in onSmileArrived().
    if (m_heartDrain) return;
    if (m_love < kLoveFull) m_love += std::round(patience * 5.0f);
    if (m_love >= kLoveFull) {
        m_love = kLoveFull;
        setHeartMode(true);
    }
}

void PKGamingMode::loseLove()
{
    if (m_heartDrain) return;
    // A customer who leaves without paying costs 5 points, with 0 as the floor: 3 points become 0.
    // No smile flies in this case, so the bar is redrawn at once.
    if (m_love > 0.0f) m_love = std::max(0.0f, m_love - 5.0f);
    refreshLoveBar();
}

void PKGamingMode::refreshLoveBar()
{
    if (m_hud) m_hud->setPEPercent(m_love / kLoveFull * 100.0f);
}

void PKGamingMode::onSmileArrived()
{
    // While heart mode drains the bar, a late smile must not redraw it.
    if (!m_heartDrain) refreshLoveBar();
}

void PKGamingMode::updateHeartMode()
{
    if (!m_heartDrain) return;
    if (m_love > 0.0f) {
        // The drain counts frames and not seconds, so how long heart mode lasts depends on the
        // frame rate. The end is noticed on the frame after the value has reached 0 or less.
        m_love -= kLoveDrainPerFrame;
        return;
    }
    m_heartDrain = false;
    m_love = 0.0f;
    refreshLoveBar();
    if (m_heartMode) {
        m_heartDrain = true; // setHeartMode(false) clears both together
        setHeartMode(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Taps

bool PKGamingMode::onTouchBegan(const CCPoint& point)
{
    // With an instant dish waiting, a tap can only choose its customer: one who waits and is not
    // done gets everything ordered and the state ends. A tap elsewhere is refused and leaves the
    // state on.
    if (m_instantDishActive) {
        std::vector<PKQuadArea> areas = m_ui->getSeatAreas();
        for (size_t i = 0; i < m_seats.size() && i < areas.size(); ++i) {
            PKCustomer* customer = m_seats[i]->getCustomer();
            if (!customer || !customer->isWaiting() || customer->isDone()) continue;
            if (!areas[i].containsPoint(point)) continue;
            serveInstantDish(customer);
            setInstantDishActive(false);
            return true;
        }
        return false;
    }
    // Sound and sparkle are given only for a tap that hit something.
    if (!onTap(point)) return false;
    PKGameSound::getInstance()->postEvent(kEventClick, kSoundPublic);
    playTapEffect(point);
    return true;
}

void PKGamingMode::playTapEffect(const CCPoint& point)
{
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(kTapEffectFile);
    PKArmatureFileRegistry::addFile(kTapEffectFile);
    // Null means that the armature file did not load, and there is nothing to build the effect
    // from.
    if (!CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData("clickEffect")) return;
    CCArmature* effect = CCArmature::create("clickEffect");
    if (!effect) return;
    effect->setPosition(point);
    effect->getAnimation()->setMovementEventCallFunc(this, movementEvent_selector(PKGamingMode::onTapEffectMovement));
    effect->getAnimation()->playByIndex(0);
    // The previous effect may still be playing. Its reference is given back and the new one kept,
    // so that onTapEffectMovement() can tell them apart.
    if (m_tapEffect) m_tapEffect->release();
    m_tapEffect = effect;
    m_tapEffect->retain();
    m_ui->setTapEffect(effect);
}

void PKGamingMode::onTapEffectMovement(CCArmature* armature, MovementEventType type, const char*)
{
    // The end of an effect that a newer tap has replaced is ignored; clearing the screen then
    // would cut the newer one short.
    if (type != COMPLETE || armature != m_tapEffect) return;
    m_ui->setTapEffect(nullptr);
    m_tapEffect->release();
    m_tapEffect = nullptr;
}

void PKGamingMode::serveInstantDish(PKCustomer* customer)
{
    std::vector<std::string> organics = m_level ? m_level->selectedItems : std::vector<std::string>();
    customer->serveAllDishes(organics);
}

void PKGamingMode::onTouchEnded(const CCPoint& point) { dispatchTouchToWares(point); }

bool PKGamingMode::dispatchTouchToWares(const CCPoint& point)
{
    // Every ware gets the point in its own coordinates and decides for itself whether it was hit;
    // no hit test is made here.
    for (auto& [id, ware] : m_cookingWares) ware->onTouchAt(ware->convertToNodeSpace(point));
    return true;
}

bool PKGamingMode::onTap(const CCPoint& point)
{
    // The first hit wins, in the order wares, materials, trash, seats. Within the wares the map's
    // order decides, so of two overlapping ones the lower id gets the tap.
    for (auto& [id, ware] : m_cookingWares) {
        if (!ware->getTouchRect().containsPoint(point)) continue;
        ware->showAccepted();
        if (m_role) m_role->moveTo(ware);
        return true;
    }
    for (auto& [key, material] : m_materials) {
        if (!material->getTouchRect().containsPoint(point)) continue;
        material->playTapEffect();
        if (m_role) m_role->moveTo(material);
        return true;
    }
    if (m_trash && m_trash->getTouchRect().containsPoint(point)) {
        m_trash->playTapEffect();
        if (m_role) m_role->moveTo(m_trash);
        return true;
    }
    std::vector<PKQuadArea> areas = m_ui->getSeatAreas();
    for (size_t i = 0; i < m_seats.size(); ++i) {
        PKCustomerSeat* seat = m_seats[i];
        PKReachableItem* item = seat->getItem();
        // What lies at a seat comes before the customer and can be tapped even if the seat itself
        // is free.
        if (item && item->getTouchRect().containsPoint(point)) {
            const std::string& guide = m_guideManager->getGuideName();
            if (m_guideManager->isGuideRunning()
                && (guide == "IntroGiftBox" || guide == "IntroMagicHeart" || guide == "IntroExtendBox")) {
                // These guides paused the play when the item appeared. It has to run again before
                // the guide moves on, or the chef could not walk to the item.
                resume();
                m_guideManager->nextStep();
            }
            if (m_role) m_role->moveTo(item);
            return true;
        }
        // Seats beyond the number of areas cannot be tapped, and the index test has to stand
        // before the access.
        if (seat->isFree() || i >= areas.size() || !areas[i].containsPoint(point)) continue;
        if (m_role) m_role->moveTo(seat);
        PKCustomer* customer = seat->getCustomer();
        if (customer && customer->isWaiting() && !customer->isSecret()) showOrderTip(customer);
        return true;
    }
    return false;
}

void PKGamingMode::showOrderTip(PKCustomer* customer)
{
    // Shows the next dish to be served, or the main food if the customer names none.
    const char* key = customer->getNextDishKey();
    if (!key) key = customer->getMainFoodKey();
    m_ui->showFoodTip(key, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The chef at an item

void PKGamingMode::onRoleReachItem(PKReachableItem* item)
{
    if (!item) return;
    int kind = item->getKind();
    // An unknown kind gets no handler and ends like a refusal, with the sound below.
    ItemHandler handler = kind >= 0 && kind < 10 ? m_itemHandlers[kind] : nullptr;
    // The handler may take the item off its seat; keep it until it is consumed.
    item->retain();
    bool done = handler && (this->*handler)(item);
    // The item is consumed whether or not the handler succeeded. The retain above keeps it alive
    // if the handler took it off its seat.
    item->consume();
    item->release();
    if (!done) PKGameSound::getInstance()->postEvent(kEventRefuse, kSoundPublic);
}

bool PKGamingMode::handleMaterial(PKReachableItem* item)
{
    // The cast relies on the handler table: only items that report this kind arrive here. The same
    // holds for the handlers that follow.
    return m_role && m_role->pickUpMaterial(static_cast<PKMaterial*>(item));
}

bool PKGamingMode::handleCookingWare(PKReachableItem* item)
{
    return m_role && m_role->exchangeWithWare(static_cast<PKCookingWare*>(item));
}

bool PKGamingMode::handleTrash(PKReachableItem* item)
{
    return m_role && m_role->throwIntoTrash(static_cast<PKTrash*>(item));
}

bool PKGamingMode::handleSeat(PKReachableItem* item)
{
    auto* seat = static_cast<PKCustomerSeat*>(item);
    // Something lying at the seat is dealt with before the customer. The nested call plays its own
    // refusal sound if needed, so this one answers true and no second sound follows.
    if (PKReachableItem* onSeat = seat->getItem()) {
        onRoleReachItem(onSeat);
        return true;
    }
    PKCustomer* customer = seat->getCustomer();
    if (!customer || customer->isDone() || !m_role) return false;
    // Serving may finish the customer and make the seat let go, while the customer is still asked
    // questions on the next line.
    customer->retain();
    int answer = m_role->serveWith([customer](PKFood* dish) { return customer->serve(dish); });
    // The tip moves on to the next dish only while something of the order is still open.
    if (answer == 1 && !customer->isDone() && !customer->isFullyServed()) showOrderTip(customer);
    customer->release();
    if (answer != 0) return true;
    // Nothing was served. The chef gets the refusal sound only if he carries a finished dish with
    // a price, one that somebody could have ordered; with bare materials or empty hands the visit
    // passes in silence.
    for (PKReachableItem* carried : m_role->getCarriedItems()) {
        auto* dish = dynamic_cast<PKFood*>(carried);
        if (!dish) continue;
        const PKFoodRecord* record = PKFoodManager::getInstance()->getFoodByKey(dish->getKeyName());
        if (record && record->price > 0) return false;
    }
    return true;
}

bool PKGamingMode::handleMagicHeart(PKReachableItem* item)
{
    setHeartMode(true);
    if (PKCustomerSeat* seat = seatHolding(item)) seat->setItem(nullptr);
    return true;
}

bool PKGamingMode::handleGiftBox(PKReachableItem* item)
{
    PKCustomerSeat* seat = seatHolding(item);
    // A box that is no longer at a seat has been used already. It answers true without paying
    // again.
    if (!seat) return true;
    seat->setItem(nullptr);
    auto* box = static_cast<PKTableItem_GiftBox*>(item);
    int coins = box->getCoins();
    // The real score grows at once, the displayed one only when the coin lands in
    // onCoinsArrived(). The end of the level can thus be judged while coins are still flying.
    m_score += coins;
    CCPoint at = worldPositionOf(item);
    showBoxSign(item, "coinIcon.png", 0.5f, coins, 1.3f);
    CCSprite* coin = CCSprite::createWithSpriteFrameName("coinIcon.png");
    if (coin) {
        coin->setScale(0.6f);
        coin->setPosition(at);
        m_ui->addHudNode(coin);
        CCPoint medal = m_hud ? m_hud->getMedalPosition() : at;
        coin->runAction(CCSequence::create(
            CCEaseSineIn::create(CCJumpTo::create(0.7f, medal, 100.0f, 1)), CCRemoveSelf::create(),
            CCCallFuncO::create(this, callfuncO_selector(PKGamingMode::onCoinsArrived), CCInteger::create(coins)),
            nullptr));
    } else {
        // Without the picture there is no flight to wait for, and the coins are shown right away.
        onCoinsArrived(CCInteger::create(coins));
    }
    return true;
}

bool PKGamingMode::handleExtendBox(PKReachableItem* item)
{
    PKCustomerSeat* seat = seatHolding(item);
    // Only a box still at a seat extends the level, so the same box cannot do it twice.
    if (!seat) return true;
    applyExtension(item);
    seat->setItem(nullptr);
    return true;
}

// Nothing is changed here. Answering true keeps the refusal sound away, and onRoleReachItem()
// still consumes the item.
bool PKGamingMode::handleDirtyTable(PKReachableItem*) { return true; }

CCPoint PKGamingMode::worldPositionOf(CCNode* node)
{
    // A node's position is given in its parent's coordinates; one without a parent is taken to be
    // in world coordinates already.
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

void PKGamingMode::showBoxSign(CCNode* box, const char* frameName, float pictureScale, int amount, float endScale)
{
    CCPoint worldPoint = worldPositionOf(box);
    CCNodeRGBA* sign = createAmountSign(frameName, pictureScale, amount);
    // Starts 20 points above the box and rises to 70 above it in 0.8 seconds while it fades in and
    // grows, then stays for 0.3 seconds and removes itself.
    CCPoint start = ccp(worldPoint.x, worldPoint.y + 20.0f);
    sign->setPosition(start);
    sign->setOpacity(0);
    m_ui->addHudNode(sign);
    sign->runAction(
        CCSequence::create(CCSpawn::create(CCMoveTo::create(0.8f, ccp(worldPoint.x, worldPoint.y + 70.0f)),
                                           CCFadeIn::create(0.8f), CCScaleTo::create(0.8f, endScale), nullptr),
                           CCDelayTime::create(0.3f), CCRemoveSelf::create(), nullptr));
}

int PKGamingMode::starsForScore(int score) const
{
    // The thresholds have to rise, as they are tested from the third down: with 100, 200 and 300 a
    // score of 250 gives 2 stars. Without a level all three are 0, and any score from 0 up gives
    // 3.
    const auto& thresholds = m_level ? m_level->starScores : std::array<int, 3> {0, 0, 0};
    return score >= thresholds[2] ? 3 : score >= thresholds[1] ? 2 : score >= thresholds[0] ? 1 : 0;
}

void PKGamingMode::showFinalScore()
{
    // Jumps over coins still in flight, so the display and the real score agree at the end.
    m_shownScore = m_score;
    if (m_hud) m_hud->showFinalScore(m_score);
}

void PKGamingMode::onCoinsArrived(CCObject* amount)
{
    auto* value = dynamic_cast<CCInteger*>(amount);
    if (value && value->getValue() != 0) {
        // The display never passes the real score: 100 shown of 150 becomes 130 with 30 coins, and
        // another 30 stop at 150. An amount that is missing or 0 shows the full score at once.
        m_shownScore = std::min(m_score, m_shownScore + value->getValue());
    } else {
        m_shownScore = m_score;
    }
    m_ui->setScore(m_shownScore);
    // The sound plays if more than 90 frames have passed since the last arrival. Each arrival
    // restarts the count, so a steady stream of coins sounds once, at its beginning.
    if (m_frameCount - m_lastCoinFrame > 90) PKGameSound::getInstance()->postEvent(kEventCoin, kSoundPublic);
    m_lastCoinFrame = m_frameCount;
}

int PKGamingMode::useLeftoverBox()
{
    // Opens one box and returns its kind, or 0 if none is left. It stops after the first because
    // the handler changes what lies at the seats; useLeftoverBoxes() calls it until it answers 0.
    for (PKCustomerSeat* seat : m_seats) {
        PKReachableItem* item = seat->getItem();
        if (!item) continue;
        int kind = item->getKind();
        if (kind != PKReachableItem::kKindGiftBox && kind != PKReachableItem::kKindExtendBox) continue;
        onRoleReachItem(item);
        // A box its handler could not take off the seat would be offered for ever.
        if (seat->getItem() == item) seat->setItem(nullptr);
        return kind;
    }
    return 0;
}

bool PKGamingMode::useLeftoverBoxes()
{
    bool extended = false;
    for (int kind = useLeftoverBox(); kind != 0; kind = useLeftoverBox())
        if (kind == PKReachableItem::kKindExtendBox) extended = true;
    return extended;
}

// ---------------------------------------------------------------------------------------------
// Customers

void PKGamingMode::seatOrder(PKCustomerSeat* seat, PKCustomerOrder* order)
{
    bool secret = isSecretCustomer(order->customerKey);
    bool mucky = false;
    // tick() stands first so that each seated order is counted, even at a seat where something
    // lies and the customer cannot be a mucky one. A new interval is drawn only when the mucky
    // customer really comes.
    if (m_muckyCounter->tick() && !seat->getItem()) {
        m_muckyCounter->reroll();
        mucky = true;
    }
    seat->seatCustomer(order, secret, mucky);
}

void PKGamingMode::onCustomerSeated(PKCustomer* customer)
{
    // Shows at most one first-time guide for a new customer, in fixed order: the wanted customer,
    // the Insta-cook booster, then the customer's type. Customers that appear during a replay's
    // clearing are ignored.
    if (!customer || m_resetting) return;
    const std::string& key = customer->getOrder() ? customer->getOrder()->customerKey : std::string();
    if (m_returnedCustomerGuidePending && key == m_requiredCustomer) {
        PKGuideTarget target = customerTarget(customer);
        startFirstTimeGuide("ReturnedCustomer", &target);
        // Used up even if the guide could not start, so it is tried for one visit only.
        m_returnedCustomerGuidePending = false;
    }
    // Also catches the guide that was started just above.
    if (m_guideManager->isGuideRunning()) return;
    PKDataManager* data = PKDataManager::getInstance();
    PKItemsManager* items = PKItemsManager::getInstance();
    if (getLevelNumber() > 16 && items->getItemCount(PKItemsManager::kInstaCook) > 0
        && data->getItemUsedCount(items->getItemKey(PKItemsManager::kInstaCook).c_str()) == 0
        && !data->getAchievementFlag("Prop_InstaCook")) {
        PKGuideTarget target = propTarget(PKItemsManager::kInstaCook);
        startFirstTimeGuide("Prop_InstaCook", &target);
        return;
    }
    const PKCustomerInfo* info = customer->getInfo();
    const std::string type = info ? info->typeKey : std::string();
    const char* guide = nullptr;
    if (type == "friend") guide = "Customer_Friend";
    if (type == "generous") guide = "Customer_Generous";
    if (type == "irritable") guide = "Customer_Irritable";
    if (type == "nation") {
        // Each nation has its own flag, built from the customer's key. info is not null here,
        // because the type "nation" can only have come from it.
        const std::string flag = "nation_" + key + "_guide";
        const int level = getLevelNumber();
        bool inRange = std::any_of(info->levelRanges.begin(), info->levelRanges.end(),
                                   [level](const PKLevelRange& r) { return level >= r.first && level <= r.last; });
        if (!data->getAchievementFlag(flag.c_str()) && inRange) {
            PKGuideTarget target = customerTarget(customer);
            // The guide is shared by every nation; each customer's own flag says it was seen.
            lendGuideScreen();
            // startFirstTimeGuide() cannot be used: it would check the flag of the shared guide
            // name and not this customer's own. The customer's flag is set only once the guide has
            // started.
            if (!m_guideManager->startGuide("Nation_Customer", nullptr)) return;
            data->setAchievementFlag(flag.c_str(), true);
            m_guideManager->setCurrentTarget(target);
            m_guideManager->showStep();
            pause();
            return;
        }
    }
    if (!guide) return;
    PKGuideTarget target = customerTarget(customer);
    startFirstTimeGuide(guide, &target);
}

void PKGamingMode::onOrderPlaced(PKCustomer* customer)
{
    // Customers wait here in the order in which they ordered, and the tip board belongs to the
    // first. The queue holds plain pointers, so onCustomerPaid() has to take each one out again.
    m_tipQueue.push_back(customer);
    if (m_tipQueue.size() == 1 && !customer->isSecret()) showOrderTip(customer);
    if (m_guideManager->isGuideRunning() || m_resetting) return;
    PKDataManager* data = PKDataManager::getInstance();
    PKItemsManager* items = PKItemsManager::getInstance();
    // One guide at most, by rank: a secret customer, then the unused instant dish from level 13
    // on, then an order of two foods.
    if (customer->isSecret()) {
        PKGuideTarget target = customerTarget(customer);
        startFirstTimeGuide("Customer_Secret", &target);
    } else if (getLevelNumber() > 12 && items->getItemCount(PKItemsManager::kInstantDish) > 0
               && data->getItemUsedCount(items->getItemKey(PKItemsManager::kInstantDish).c_str()) == 0
               && !data->getAchievementFlag("Prop_InstantDish")) {
        PKGuideTarget target = propTarget(PKItemsManager::kInstantDish);
        startFirstTimeGuide("Prop_InstantDish", &target);
    } else if (customer->getOrder() && customer->getOrder()->hasSecondFood()) {
        PKGuideTarget target = customerTarget(customer);
        startFirstTimeGuide("Intro2Orders", &target);
    }
}

void PKGamingMode::onCustomerPaid(PKCustomer* customer)
{
    PKCustomerSeat* seat = findSeatOfCustomer(customer);
    // Customers sent away by a replay neither pay nor touch the love bar.
    if (seat && !m_resetting) {
        // A price of 0 means that the customer left without being served: no statistics, no
        // effect, and love is lost instead of won.
        int price = customer->getPriceTotal();
        int tip = customer->getTip();
        int bonus = customer->getOrganicBonus();
        m_score = std::max(0, m_score + price + tip + bonus);
        // Patience rounded to a mark from 0 to 5: 0.72 gives 3.6 + 0.5 = 4.1, so 4, and 0.95 gives
        // 5.25, so 5. The full mark is thus reached a little below full patience.
        int patienceMark = static_cast<int>(customer->getPatience() * 5.0f + 0.5f);
        int dishCount = 1;
        const PKCustomerInfo* info = customer->getInfo();
        const std::string typeKey = info ? info->typeKey : std::string();
        if (price != 0) {
            if (typeKey == "friend" && !customer->getFriendName().empty())
                m_servedFriends.push_back(customer->getFriendName());
            m_playData->setTotalMoney(m_score);
            m_playData->addEarnedTip(tip);
            m_playData->addEarnedPremiumBounus(bonus);
            if (info) m_playData->addCustomerCount(std::to_string(info->id));
            PKFoodManager* foods = PKFoodManager::getInstance();
            std::string first = std::to_string(foods->getFoodId(customer->getMainFoodKey()));
            const char* secondKey = customer->getSecondFoodKey();
            std::string second = secondKey ? std::to_string(foods->getFoodId(secondKey)) : std::string();
            // A "double" customer counts two dishes: one of each food if there are two, otherwise
            // the same food twice. "triple" counts three of the first food. dishCount carries the
            // number on to countRequirement().
            if (typeKey == "double") {
                if (secondKey) {
                    m_playData->addDishCount(first);
                    m_playData->addDishCount(second);
                } else {
                    m_playData->addDishCount(first, 2);
                }
                dishCount = 2;
            } else if (typeKey == "triple") {
                m_playData->addDishCount(first, 3);
                dishCount = 3;
            } else {
                m_playData->addDishCount(first);
                if (secondKey) m_playData->addDishCount(second);
            }
            if (patienceMark == 5) m_playData->addFullPatienceCustomer(customer->getOrder()->customerKey);

            PKCustomerLeftEffectInfo effectInfo;
            effectInfo.price = price;
            effectInfo.tip = tip;
            effectInfo.organicBonus = bonus;
            if (m_hud) {
                effectInfo.coinTarget = m_hud->getMedalPosition();
                effectInfo.smileTarget = m_hud->getPEBarPosition();
            }
            if (PKCustomerLeftEffect* effect = PKCustomerLeftEffect::create(effectInfo, true, true)) {
                // The callback brings the whole sum, so the display catches up with m_score when
                // the coins land.
                effect->setCoinCallback(this, callfuncO_selector(PKGamingMode::onCoinsArrived), price + tip + bonus);
                effect->setSmileCallback(this, callfunc_selector(PKGamingMode::onSmileArrived));
                m_ui->addNodeAtNode(effect, seat, false);
            }
            countRequirement(customer, dishCount, patienceMark);
        }
        seat->releaseCustomer();
        if (price != 0) {
            addLove(customer->getPatience());
        } else {
            loseLove();
        }
        // Each customer who leaves, paid or not, brings in a new arrival. Seats freed by a replay
        // do not, since reset() fills the list anew.
        scheduleNextArrival();
    } else if (seat) {
        seat->releaseCustomer();
    }

    // Runs in each case, also for a customer without a seat, so that no old pointer stays in the
    // queue. When the first one goes, the tip of the next appears; an empty queue clears the
    // board.
    auto queued = std::find(m_tipQueue.begin(), m_tipQueue.end(), customer);
    if (queued == m_tipQueue.end()) return;
    m_tipQueue.erase(queued);
    if (m_tipQueue.empty()) {
        m_ui->showFoodTip(nullptr, nullptr);
    } else if (m_tipQueue.front()->isWaiting() && !m_tipQueue.front()->isSecret()) {
        showOrderTip(m_tipQueue.front());
    }
}

void PKGamingMode::countRequirement(PKCustomer* customer, int dishCount, int patienceMark)
{
    if (m_requiredCount == 0) return;
    if (!m_requiredFood.empty()) {
        for (const char* key : {customer->getMainFoodKey(), customer->getSecondFoodKey()}) {
            if (!key || m_requiredFood != key || m_requiredProgress >= m_requiredCount) continue;
            // Capped at the goal: at 9 of 10, three dishes give 10 and not 12.
            m_requiredProgress = std::min(m_requiredCount, m_requiredProgress + static_cast<unsigned>(dishCount));
            if (m_hud)
                m_hud->setExtraProgress(static_cast<int>(m_requiredProgress), static_cast<int>(m_requiredCount), false);
        }
    }
    const std::string& key = customer->getOrder()->customerKey;
    if (m_requiredCustomer.empty() || key != m_requiredCustomer) return;
    if (m_requiredProgress < m_requiredCount) {
        ++m_requiredProgress;
        if (m_hud)
            m_hud->setExtraProgress(static_cast<int>(m_requiredProgress), static_cast<int>(m_requiredCount), false);
        // A wanted customer who was treated well comes more often, a badly treated one less: mark
        // 4 changes the weight by +0.2, mark 2 by -0.06. Once the goal is reached each further
        // visit takes 0.1 away.
        float change = patienceMark >= 3 ? patienceMark * 0.05f : -patienceMark * 0.03f;
        if (m_orderGenerator) m_orderGenerator->changeWeight(key.c_str(), change);
    } else if (m_orderGenerator) {
        m_orderGenerator->changeWeight(key.c_str(), -0.1f);
    }
}

void PKGamingMode::scheduleNextArrival()
{
    float low = m_level ? m_level->orderIntervalMin : 0.0f;
    float high = m_level ? m_level->orderIntervalMax : 0.0f;
    float t = m_elapsed + PKRandomSource::shared().nextFloat(low, high);
    // Keeps a second between this arrival and the last one booked. At 40 seconds a draw of 3 gives
    // 43; if the last entry is 42.5, the new one moves to 43.5. Only the last entry is compared.
    if (!m_arrivals.empty() && std::fabs(t - m_arrivals.back()) < 1.0f) t = m_arrivals.back() + 1.0f;
    m_arrivals.push_back(t);
}

void PKGamingMode::onCustomerDropItem(PKCustomer* customer, PKReachableItem* item)
{
    if (!customer || !item || m_resetting) return;
    PKCustomerSeat* seat = findSeatOfCustomer(customer);
    // A seat holds one item at a time, and a second one dropped there is ignored. The customer
    // must still be at the seat, so the drop has to come before the seat is released.
    if (!seat || seat->getItem()) return;
    seat->setItem(item);
    m_ui->addNodeAtNode(item, seat, item->getKind() == PKReachableItem::kKindDirtyTable);
    if (m_guideManager->isGuideRunning()) return;
    const char* guide = nullptr;
    switch (item->getKind()) {
    case PKReachableItem::kKindGiftBox: guide = "IntroGiftBox"; break;
    case PKReachableItem::kKindExtendBox: guide = "IntroExtendBox"; break;
    case PKReachableItem::kKindMagicHeart: guide = "IntroMagicHeart"; break;
    case PKReachableItem::kKindDirtyTable: guide = "IntroMucky"; break;
    default: return;
    }
    PKGuideTarget target = PKGuideManager::makeTarget(item);
    // Only a dirty table whose guide has really started waits for the tap that moves the guide on.
    if (!startFirstTimeGuide(guide, &target) || item->getKind() != PKReachableItem::kKindDirtyTable) return;
    CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(PKGamingMode::onMuckyTapped),
                                                                  kNotificationTappedMucky, nullptr);
}

void PKGamingMode::onMuckyTapped(CCObject*)
{
    // Listens once. The observer goes before the guide moves on, so a second tap cannot skip a
    // step.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kNotificationTappedMucky);
    m_guideManager->nextStep();
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(kCleanTableFile);
    PKArmatureFileRegistry::addFile(kCleanTableFile);
    CCArmature* hand = CCArmature::create(getFileBaseName(kCleanTableFile).c_str());
    CCScene* running = CCDirector::sharedDirector()->getRunningScene();
    if (!hand || !running) return;
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    hand->setPosition(ccp(window.width / 2.f, window.height / 2.f));
    hand->getAnimation()->playWithIndex(0);
    running->addChild(hand, 100);
    // A hand from an earlier showing is taken down first. The new one is retained and released by
    // onGuideComplete() or the destructor.
    if (m_cleanTableArmature) {
        m_cleanTableArmature->removeFromParent();
        m_cleanTableArmature->release();
    }
    m_cleanTableArmature = hand;
    hand->retain();
}

void PKGamingMode::onWareBroken(PKCookingWare* ware, bool breaksNow)
{
    // Ignores a ware that does not break at this moment, so the guide points at one that is really
    // broken.
    if (!breaksNow || !ware || m_resetting) return;
    PKGuideTarget target = PKGuideManager::makeTarget(ware);
    startFirstTimeGuide("IntroBroken", &target);
}

void PKGamingMode::onCustomerLeftEffect(PKReachableItem* seat)
{
    if (!dynamic_cast<PKCustomerSeat*>(seat) || m_resetting) return;
    // Five points of love without any payment. The effect carries a smile but no coins, and the
    // bar follows when the smile arrives.
    m_love += 5.0f;
    PKCustomerLeftEffectInfo info;
    if (m_hud) info.smileTarget = m_hud->getPEBarPosition();
    if (PKCustomerLeftEffect* effect = PKCustomerLeftEffect::create(info, false, true)) {
        effect->setSmileCallback(this, callfunc_selector(PKGamingMode::onSmileArrived));
        m_ui->addNodeAtNode(effect, seat, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

int PKGamingMode::getLevelNumber() { return m_level ? m_level->level : 0; }
int PKGamingMode::getLevelType() { return m_level ? m_level->type : 0; }
std::string PKGamingMode::getRoleStartPoint() { return m_ui->getRoleStartPoint(); }
PKAsyncLoadingLayer* PKGamingMode::getGameLayer() { return m_ui->getGameLayer(); }

std::vector<PKCustomer*> PKGamingMode::getAllCustomers()
{
    std::vector<PKCustomer*> customers;
    for (PKCustomerSeat* seat : m_seats)
        if (PKCustomer* customer = seat->getCustomer()) customers.push_back(customer);
    return customers;
}

std::string PKGamingMode::popRandomFriendId()
{
    // Filled again only when it is empty, so a name does not repeat until all friends have had
    // their turn. Without friends the answer is an empty text.
    if (m_friendNamePool.empty())
        for (const auto& friendInfo : CVSNSController::getInstance()->getFriends())
            m_friendNamePool.push_back(friendInfo.name);
    if (m_friendNamePool.empty()) return "";
    int index = PKRandomSource::shared().nextInt(0, static_cast<int>(m_friendNamePool.size()) - 1);
    std::string name = m_friendNamePool[static_cast<size_t>(index)];
    m_friendNamePool.erase(m_friendNamePool.begin() + index);
    return name;
}

unsigned int PKGamingMode::getRemainingCookTime(int familyId)
{
    if (familyId == 0) return 0;
    // Ids of a family lie between its base number and base + 9, and the map is sorted, so the
    // first id not below the base is the family's lowest ware: 4130 finds 4132, while 4141 is past
    // 4139 and means there is none.
    auto it = m_cookingWares.lower_bound(familyId);
    if (it == m_cookingWares.end() || it->first > familyId + 9) return 0;
    PKCookingWare* ware = it->second;
    if (!ware || ware->getStateCode() != kWareWorking) return 0;
    // Seconds become whole milliseconds, 2.5 giving 2500. A negative rest counts as 0, since it
    // would not fit the unsigned result.
    return static_cast<unsigned int>(std::max(0.0f, ware->remainingCookTime()) * 1000.0f);
}

int PKGamingMode::getWareLevel(int familyId)
{
    if (familyId == 0) return 100;
    auto it = m_cookingWares.lower_bound(familyId);
    if (it == m_cookingWares.end() || it->first > familyId + 9 || !it->second) return 100;
    PKCookingWare* ware = it->second;
    // An override of 0 or more wins over the record, and Insta-cook sets 0. Without a family, a
    // ware or a record the answer is 100.
    if (ware->getCookTimeOverride() >= 0) return ware->getCookTimeOverride();
    return ware->getRecord() ? ware->getRecord()->workSpeed : 100;
}

std::vector<PKCustomerOrder*> PKGamingMode::getSeatedCustomers()
{
    std::vector<PKCustomerOrder*> orders;
    for (PKCustomerSeat* seat : m_seats)
        if (PKCustomerOrder* order = seat->getOrder()) orders.push_back(order);
    return orders;
}

int PKGamingMode::getSeatedCustomerCount() { return static_cast<int>(getSeatedCustomers().size()); }

const char* PKGamingMode::getRequiredCustomerName()
{
    // Null if the level asks for a food or for nothing.
    return m_requiredCustomer.empty() ? nullptr : m_requiredCustomer.c_str();
}

CCRect PKGamingMode::getSeatGuideRect(int seatNumber)
{
    std::vector<PKQuadArea> areas = m_ui->getSeatAreas();
    if (seatNumber < 1 || seatNumber > static_cast<int>(areas.size()) || seatNumber > kMaxSeatArea) return CCRectZero;
    const PKQuadArea& area = areas[static_cast<size_t>(seatNumber - 1)];
    // The upright rectangle that fits inside a slanted area. Corners run top left, bottom left,
    // bottom right, top right. With (10,100), (0,0), (90,5) and (80,95) left is 10, bottom 5,
    // width 80 - 10 = 70 and height 95 - 5 = 90.
    float left = std::max(area.corner(0).x, area.corner(1).x);
    float bottom = std::max(area.corner(1).y, area.corner(2).y);
    float width = std::min(area.corner(2).x - left, area.corner(3).x - left);
    float height = std::min(area.corner(0).y - bottom, area.corner(3).y - bottom);
    return CCRect(left, bottom, width, height);
}

// ---------------------------------------------------------------------------------------------
// Boosters

void PKGamingMode::addItemUseCount(int itemId) { m_playData->addItemUseCount(itemId); }
CCPoint PKGamingMode::getTopBarPoint(int kind) { return m_ui->getTopBarPoint(kind); }
void PKGamingMode::addEffectNode(CCNode* node) { m_ui->addEffectNode(node); }

void PKGamingMode::setNeverBurn(bool on)
{
    // 0 sets the override and -1 takes it away. It reaches the wares present now; one added later
    // starts without it.
    for (auto& [id, ware] : m_cookingWares) ware->setBurnTimeOverride(on ? 0 : -1);
}

void PKGamingMode::setInstaCook(bool on)
{
    for (auto& [id, ware] : m_cookingWares) ware->setCookTimeOverride(on ? 0 : -1);
}

void PKGamingMode::setInstantDishActive(bool on)
{
    if (on == m_instantDishActive) return;
    m_instantDishActive = on;
    // Switching off also tells the items manager, whichever side ended it; switching on only sets
    // the flag here. A call that changes nothing returns above.
    if (!on) PKItemsManager::getInstance()->setInstantDishActive(false);
}

// ---------------------------------------------------------------------------------------------
// Level end

bool PKGamingMode::isGoalReached() const
{
    int firstStar = m_level ? m_level->starScores[0] : 0;
    return m_score >= firstStar && m_requiredProgress >= m_requiredCount;
}

PKGameResultInfo* PKGamingMode::buildResult(int stars) const
{
    PKGameResultInfo* result = PKGameResultInfo::create();
    result->level = m_level ? m_level->level : 0;
    result->firstStarScore = m_level ? m_level->starScores[0] : 0;
    result->score = m_score;
    // The best score and stars were read when the mode was built, so the result still shows what
    // stood before settleLevel() wrote the new record.
    result->bestScore = m_bestScore;
    result->bestStars = m_bestStars;
    result->stars = stars;
    result->levelType = m_level ? m_level->type : 0;
    result->requirementKey = !m_requiredFood.empty() ? m_requiredFood : m_requiredCustomer;
    result->requiredCount = m_requiredCount;
    result->requiredProgress = m_requiredProgress;
    result->rewards = m_rewards;
    result->servedFriends = m_servedFriends;
    return result;
}

void PKGamingMode::checkGameOver()
{
    if (m_resetting) return;
    // No result or continue offer opens under a guide, and a guide is not cut short: the end
    // waits until the player has finished it (onGuideComplete).
    if (isGuideOverPlay()) {
        m_endAwaitsGuide = true;
        return;
    }
    if (isGoalReached()) {
        win();
        return;
    }
    // Goal missed: the play is held while the player is asked whether to go on. If no dialog can
    // be made, the question counts as answered with no.
    pause();
    PKGameResultInfo* result = buildResult(0);
    auto& create = PKGamingModeServices::shared().createContinueDialog;
    CCNode* dialog = create
        ? create(m_ui->getDialogDelegate(), result, this, callfuncO_selector(PKGamingMode::continueGame))
        : nullptr;
    if (dialog) {
        m_ui->addHudNode(dialog);
    } else {
        continueGame(CCBool::create(false));
    }
}

void PKGamingMode::continueGame(CCObject* choice)
{
    auto* answer = dynamic_cast<CCBool*>(choice);
    // Anything other than a boolean object is ignored. No ends the level through win() too, which
    // passes on whether the goal was reached.
    if (!answer) return;
    if (!answer->getValue()) {
        win();
        return;
    }
    scheduleArrivalsAfterContinue();
}

void PKGamingMode::scheduleArrivalsAfterContinue()
{
    // The first customer is due at once, so the level goes on without a wait, and the list is
    // filled up to the level's maximum number of orders. There is one arrival even if that maximum
    // is 0.
    m_arrivals.assign(1, m_elapsed);
    int maxOrder = m_level ? m_level->maxOrder : 0;
    float low = m_level ? m_level->orderIntervalMin : 0.0f;
    float high = m_level ? m_level->orderIntervalMax : 0.0f;
    while (static_cast<int>(m_arrivals.size()) < maxOrder) {
        float last = m_arrivals.back();
        // Half the usual interval, but at least a second: at 60 a draw of 5 gives 62.5, while 1.6
        // would give 60.8 and is moved to 61.
        float t = last + PKRandomSource::shared().nextFloat(low, high) * 0.5f;
        if (std::fabs(t - last) < 1.0f) t = last + 1.0f;
        m_arrivals.push_back(t);
    }
}

void PKGamingMode::win()
{
    // Ends the level whether it is won or lost. pause() stops everything, m_stopped keeps a later
    // resume() from waking customers and wares, and only then is the freeze lifted. The chef's
    // animation leads on to onRoleEndFinished(); without a chef it is called directly.
    pause();
    m_running = false;
    m_stopped = true;
    // The level's end plays out: the chef's end animation, the last effects.
    m_freeze->thaw();
    PKGameSound::getInstance()->stopLevelSounds();
    if (m_role) {
        m_role->endLevel(isGoalReached());
    } else {
        onRoleEndFinished();
    }
}

void PKGamingMode::onRoleEndFinished()
{
    // A replay may have begun during the chef's end animation; its level must not be settled.
    if (m_resetting) return;
    for (auto& [id, ware] : m_cookingWares) ware->pauseClock();
    settleLevel();
}

void PKGamingMode::settleLevel()
{
    PKGameSound::getInstance()->stopMusic();
    if (m_hud) m_hud->slideOut();
    // Every value below is written as it changes; the batch writes the changed records
    // together, so the disk is waited for once.
    int stars = 0;
    bool won = false;
    {
        PKUserDBObject::SaveBatch batch;
        PKDataManager* data = PKDataManager::getInstance();
        const int level = getLevelNumber();
        stars = starsForScore(m_score);
        // The same two conditions as isGoalReached(), with stars in place of the score.
        won = stars >= 1 && m_requiredProgress >= m_requiredCount;
        const char* userId = CVSNSController::getInstance()->getUserId();
        if (!won) {
            CVAnalytics::getInstance()->failLevel(level);
        } else {
            // The records of the current map; the map shows the stars that improved.
            data->setPreviousLevelStars(data->getLevelStars(level));
            // The stars from before are set aside first; after this line the old value is gone.
            // Neither stars nor score are ever lowered by a worse play.
            if (stars > data->getLevelStars(level)) data->setLevelStars(level, stars);
            if (m_score > m_bestScore) data->setLevelScore(level, m_score);
            // Only winning the furthest open level moves the player on, and not past the last
            // level. If that level is a barrier, the open level stays where it is and the barrier
            // is noted with its time, once, while none is noted yet.
            if (level == data->getOpenLevel() && level < PKLevelDatabase::getInstance()->getMaxLevel()) {
                const auto& barriers = PKMapDesignDatabase::getInstance()->getBarrierLevels(data->getMapType());
                if (std::find(barriers.begin(), barriers.end(), level) != barriers.end()) {
                    if (data->getBarrierLevel() == 0) {
                        data->setBarrierLevel(level);
                        data->setReachBarrierTimeStamp(getCurrentTime());
                    }
                } else {
                    data->setOpenLevel(level + 1);
                }
            }
            CVAnalytics::getInstance()->finishLevel(level);
            CVEventTracker::getInstance()->trackLevelEnd(userId, level, m_score);
        }

        int before = data->getCoin();
        // The score is paid out as coins even if the level was lost. The amount before is read
        // first for the report.
        data->addCoin(m_score);
        CVEventTracker::getInstance()->trackCoinsEarned(userId, "level earned", m_score, before, data->getCoin());

        PKFoodManager* foods = PKFoodManager::getInstance();
        // The play counts dishes by food id as text, the records keep them by food key. Each count
        // is added to the total so far, and an id without a record is skipped.
        for (const auto& [foodId, count] : m_playData->getDishCounts()) {
            const PKFoodRecord* food = foods->getFoodById(std::atoi(foodId.c_str()));
            if (!food) continue;
            const char* key = food->keyName.c_str();
            data->setAchievementInt(key, data->getAchievementInt(key) + count);
        }
        PKUserDBObject::saveAll();
    }

    CCLogInfo("play: level %d ends with %d points and %d star%s", getLevelNumber(), m_score, stars,
              stars == 1 ? "" : "s");
    PKGameResultInfo* result = buildResult(stars);
    PKGamingModeServices& services = PKGamingModeServices::shared();
    // The services are optional; one that is not set is passed over.
    if (services.countRatePrompt) services.countRatePrompt();
    // When the rating prompt is due the result appears at once and no interstitial is asked for.
    if (won && services.shouldPromptRate && services.shouldPromptRate()) {
        m_ui->showLevelEnd(result);
        return;
    }
    if (services.showInterstitialIfDue && services.showInterstitialIfDue()) {
        if (m_pendingResult) m_pendingResult->release();
        // The result has to outlive this call until the interstitial is closed, so it is retained;
        // onInterstitialDismissed() or the destructor releases it.
        m_pendingResult = result;
        m_pendingResult->retain();
        CCNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(PKGamingMode::onInterstitialDismissed), kNotificationInterstitialDismissed,
            nullptr);
        return;
    }
    m_ui->showLevelEnd(result);
}

void PKGamingMode::onInterstitialDismissed(CCObject*)
{
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kNotificationInterstitialDismissed);
    PKGameResultInfo* result = m_pendingResult;
    // Cleared before the result is shown, so a second notification finds nothing and the result
    // opens once. The reference taken in settleLevel() is given back after the screen has received
    // it.
    m_pendingResult = nullptr;
    if (!result) return;
    m_ui->showLevelEnd(result);
    result->release();
}
