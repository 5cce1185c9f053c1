/*
 * Keeps a loop of single customers going for one dish: spawnCustomer seats one, onCustomerPaid
 * sends them off, onCustomerLeft adds to the dish's stored counter and opens the finish dialog,
 * and its callback retry seats the next. The constructor takes the dish from the level's first
 * order, and quit leaves through the map loading scene.
 */
#include "gameplay/PKGamingModePractice.h"

#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKLevelData.h"
#include "director/CCDirector.h"
#include "director/CCTransitionFade.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGamingModeUIDelegate.h"
#include "gameplay/PKOrderGenerator.h"
#include "gameplay/PKOrderGenerator_TimeScore.h"
#include "label/CCLabelTTF.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKPracticeFinishDialog.h"

using namespace cocos2d;

PKGamingModePractice::PKGamingModePractice(PKGamingModeUIDelegate* ui, PKLevelData* level) : PKGamingMode(ui, level, 4)
{
    setOrderGenerator(std::make_unique<PKOrderGenerator_TimeScore>(this, 1u, kTotalSeconds));
    placeLevelBackground();
    // Only the first order of the level is used; without one m_dish stays empty and onCustomerLeft
    // counts nothing.
    if (level && !level->orders.empty()) {
        const PKLevelOrder& order = level->orders.front();
        m_dish = order.food;
        addOrder(order.food.c_str(), order.customer.c_str(), nullptr, 0, order.weight);
        registerWareSounds();
    } else {
        CCLOG("practice: the level record names no dish");
    }
}

void PKGamingModePractice::start()
{
    PKGamingMode::start();
    // start may run again when the play screen is entered again; one quit button is enough.
    if (m_quitButton) return;
    PKButtonImage* button = PKButtonImage::create("dialogBtn2.png", this, menu_selector(PKGamingModePractice::quit));
    if (!button) return;
    button->addDisplayChild(PKLabelFactory::createContentLabel(getLocalizedString("Quit"), 30.f), 0, -1);
    const CCSize size = button->getDisplaySize();
    const float width = CCDirector::sharedDirector()->getVisibleSize().width;
    // On a screen 960 wide a 100 by 50 button goes to (890, 45), which leaves 20 points to the
    // right and bottom edges.
    button->setPosition(ccp(width - size.width / 2 - 20, size.height / 2 + 20));
    PKButtonLayer* layer = PKButtonLayer::create(0, true);
    layer->addChild(button);
    m_ui->addHudNode(layer);
    m_quitButton = button;
}

void PKGamingModePractice::quit(CCObject*)
{
    CCScene* scene = CCScene::create();
    PKLoadingMapScene::create(scene, PKLoadingMapScene::kReturnLevelStart);
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, scene));
}

void PKGamingModePractice::spawnCustomer(PKCustomerSeat* seat)
{
    if (!seat) return;
    PKCustomerOrder* order = m_orderGenerator ? m_orderGenerator->nextOrder() : nullptr;
    if (!order) return;
    seat->seatCustomer(order, false, false);
    // The customer is read back from the seat and tested, as the frozen state and the short
    // consider time are set on it directly.
    if (PKCustomer* customer = seat->getCustomer()) {
        customer->setFrozen(true);
        customer->setConsiderTime(kConsiderSeconds);
    }
}

void PKGamingModePractice::onCustomerPaid(PKCustomer* customer)
{
    // Practice books nothing: the customer just goes.
    if (PKCustomerSeat* seat = findSeatOfCustomer(customer)) seat->releaseCustomer();
}

void PKGamingModePractice::onCustomerLeft(PKCustomer*)
{
    // A customer taken away by a reset has not finished a practice, so it must neither count nor
    // open the dialog.
    if (isResetting()) return;
    if (!m_dish.empty()) {
        PKDataManager* data = PKDataManager::getInstance();
        data->setAchievementInt(m_dish.c_str(), data->getAchievementInt(m_dish.c_str()) + 1);
    }
    PKPracticeFinishDialog* dialog = PKPracticeFinishDialog::create();
    if (!dialog) {
        // Without the dialog the practice goes on at once.
        retry();
        return;
    }
    dialog->setCallback(this, callfunc_selector(PKGamingModePractice::retry));
    m_ui->addHudNode(dialog);
}

void PKGamingModePractice::retry()
{
    // With no free seat nobody is seated, and the loop rests until retry is called again.
    PKCustomerSeat* seat = pickFreeSeat();
    if (!seat) {
        CCLOG("practice: no free seat for the next customer");
        return;
    }
    spawnCustomer(seat);
}
