/*
 * Builds the panel from layout files by swapping tagged placeholders for labels, buttons and the
 * wheel, then runs one spin at a time. A tap in onButton commits a new spin, takes the gems if it
 * is not free and reaches startSpin, directly or through the delegate's flying icon. From there
 * update steps the wheel each frame, calling drawPrize at full speed and finishSpin at rest. The
 * order of m_prizes is shared by the sector nodes, the draw and the closing pop-up, so it must not
 * change once buildWheel has run. commitSpin and drawPrize write the saved spin count and pending
 * mark, and refreshFace turns them into a price or a free caption.
 */
#include "ui/dialogs/PKAwardDialog.h"

#include <algorithm>
#include <cmath>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "cocostudio/gui/ImageView.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKLevelDatabase.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKWidgetLayout.h"
#include "ui/dialogs/PKLanguageScale.h"
#include "ui/dialogs/PKPlaceholder.h"
#include "ui/dialogs/PKRewardCredit.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/store/PKPanelLayout.h"
#include "ui/store/PKShopPrompt.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kAwardDialogLayout = "uiPanels/AwardDialog.ExportJson";
// The spin button's face: a fifth wider than the picture's.
constexpr float kSpinButtonWidth = 240.f;
const char* const kWheelLayout = "effects/luckSpin/LuckSpin.ExportJson";
const char* const kWheelFrames = "effects/luckSpin/luckSpinTexture.plist";
const char* const kPointerFile = "effects/luckSpin/awardPoint.ExportJson";
const char* const kLightFile = "effects/luckSpin/awardLight.ExportJson";
// Distance from the wheel's middle to a sector node's origin. createSector places things relative
// to that origin, so the wheel's middle lies at y = -150 in a sector's own space.
constexpr float kSectorRadius = 150.f;
// Room around the wheel's middle star, and the prize amounts' sizes on their sectors (four-digit
// amounts a little smaller: their neighbours come close near the middle).
constexpr float kHubRadius = 56.f;
constexpr float kCountScale = 0.8f;
constexpr float kLongCountScale = 0.75f;
constexpr size_t kAwardMaterialPrizes = 5;
// Pairs of prize id and count, 6001 for coins and 6002 for gems. These seven and the five
// materials fill the twelve sectors: a shorter list is padded with coins, while a longer one would
// show sectors that drawPrize never picks.
const PKRewardItem kFixedPrizes[]
    = {{6001, 1000}, {6001, 2500}, {6001, 5000}, {6001, 9999}, {6002, 1}, {6002, 2}, {6002, 3}};

// The armature is looked up under the file's base name, so file and armature must share it. The
// result can be null, which playArmatures checks for. Movement 0 is the resting one; startSpin
// switches to movement 1.
CCArmature* loadArmature(const char* file)
{
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(file);
    PKArmatureFileRegistry::addFile(file);
    CCArmature* armature = CCArmature::create(getFileBaseName(file).c_str());
    if (armature) armature->getAnimation()->playWithIndex(0);
    return armature;
}

// The gem icon and the price side by side, centred on the node.
CCNode* createPriceNode(int price)
{
    CCNode* node = CCNode::create();
    CCSprite* gem = CCSprite::createWithSpriteFrameName("diamondIcon.png");
    if (!gem) gem = CCSprite::create();
    gem->setScale(0.7f);
    gem->setAnchorPoint(ccp(0, 0.5f));
    CCLabelTTF* label
        = PKLabelFactory::createButtonLabel(getLocalizedStringWithNumber("lucky_price", price).c_str(), 34);
    label->setAnchorPoint(ccp(1, 0.5f));
    // Both widths are taken as drawn, scale included. With a gem drawn 42 wide and a label 58 wide
    // the total is 100: the gem's left edge goes to -50 and the label's right edge to 50, so they
    // meet without a gap.
    float width = gem->getContentSize().width * gem->getScaleX() + label->getContentSize().width * label->getScaleX();
    gem->setPosition(ccp(-width / 2, 0));
    label->setPosition(ccp(width / 2, 0));
    node->addChild(gem);
    node->addChild(label);
    // Shrinks the whole node, so gem and price keep their proportions and stay centred.
    switch (getGameLanguage()) {
    case kGameLanguageFrench: node->setScale(0.8f); break;
    case kGameLanguageGerman: node->setScale(0.9f); break;
    case kGameLanguageItalian:
    case kGameLanguagePortuguese: node->setScale(0.65f); break;
    default: break;
    }
    return node;
}

CCNode* createSector(const PKRewardItem& prize)
{
    CCNode* sector = CCNode::create();
    CCNode* icon = PKRewardsDialog::createIcon(prize.id);
    if (icon) {
        float scale = 0.55f;
        if (prize.id == 6001 || prize.id == 6002) scale = 0.7f;
        if (prize.id >= 5001 && prize.id <= 5003) scale = 0.65f;
        icon->setScale(scale);
        icon->setPosition(ccp(0, 10));
        sector->addChild(icon);
    }
    CCLabelTTF* count = PKLabelFactory::createContentLabel(("x" + std::to_string(prize.count)).c_str(), 30);
    // Large enough to read at the smallest screen class. Four-digit amounts would reach into
    // the next sectors across the wheel: they run along the radius, from the hub outwards.
    if (prize.count >= 1000) {
        count->setScale(kLongCountScale);
        count->setRotation(-90.f);
        // Starts at the rim of the hub, 150 - 56 = 94 below the origin, and moves out by half the
        // drawn text length. A label 80 wide is drawn 60 long, so its middle lands at -94 + 30 =
        // -64 and it covers radii 56 to 116.
        count->setPosition(ccp(0, -kSectorRadius + kHubRadius + count->getContentSize().width * kLongCountScale / 2));
    } else {
        count->setScale(kCountScale);
        count->setPosition(ccp(0, -25));
    }
    sector->addChild(count, 1);
    return sector;
}

} // namespace

// Returns null when init fails. The dialog is autoreleased, so the caller has to add it to a
// parent or retain it before the pool drains.
PKAwardDialog* PKAwardDialog::create(PKDialogDelegate* delegate)
{
    auto* dialog = new PKAwardDialog(delegate);
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// After one spin 3 * 1 - 3 gives 0, and the floor of 1 keeps that second spin from being free. Two
// spins give 3, three give 6.
int PKAwardDialog::priceAfter(int spinsToday) { return spinsToday <= 0 ? 0 : std::max(3 * spinsToday - 3, 1); }

void PKAwardDialog::prizeLevels(int openLevel, int maxLevel, int& first, int& last)
{
    // A window of up to 21 levels reaching ten past the open one. Open level 50 of 200 gives 40 to
    // 60; level 5 gives 1 to 15; level 195 gives 180 to 200, as the lower end follows the capped
    // upper one.
    last = std::min(openLevel + 10, maxLevel);
    first = std::max(last - 20, 1);
}

std::vector<PKRewardItem> PKAwardDialog::buildPrizeList()
{
    std::vector<PKRewardItem> prizes(std::begin(kFixedPrizes), std::end(kFixedPrizes));
    int first = 1;
    int last = 0;
    prizeLevels(PKDataManager::getInstance()->getOpenLevel(), PKLevelDatabase::getInstance()->getMaxLevel(), first,
                last);
    std::vector<int> materials = PKRewardCredit::mostUsedMaterials(first, last, kAwardMaterialPrizes);
    // Levels around the player without enough premium materials: those of every level up to
    // there, then coins.
    for (int id : PKRewardCredit::mostUsedMaterials(1, last, kAwardMaterialPrizes)) {
        // Materials already chosen keep their place and duplicates are skipped: with A and B found
        // nearby and B, C, D, E, F over the wider range, C, D and E are added and F is left out.
        if (materials.size() >= kAwardMaterialPrizes) break;
        if (std::find(materials.begin(), materials.end(), id) == materials.end()) materials.push_back(id);
    }
    for (int id : materials) prizes.push_back({id, 1});
    while (prizes.size() < static_cast<size_t>(PKLuckyWheel::kSectors)) prizes.push_back({6001, 1000});
    // The shuffled index becomes the sector number, used alike by buildWheel, drawPrize and
    // finishSpin.
    PKRewardCredit::shuffle(prizes);
    return prizes;
}

bool PKAwardDialog::init()
{
    if (!initDialog(0)) return false;
    PKDataManager* data = PKDataManager::getInstance();
    // A stamp older than today means the saved count belongs to an earlier day, so counting starts
    // again at zero. The pending mark below is read whatever the day, so an unfinished spin
    // outlives midnight.
    m_spinsToday = data->getLoginStamp() < getDayNumber() ? 0 : data->getSpinTimes();
    m_pendingSpin = data->isSpinPending();

    m_content = PKWidgetLayout::addCentredContent(this);
    PKPanelLayout layout(kAwardDialogLayout, this);
    layout.moveAll(m_content);

    if (CCNode* board = m_content->getChildByTag(kTagLabelBoard)) {
        const bool wide = PKLanguageScale::isOneOf({kGameLanguageFrench, kGameLanguageSpanish, kGameLanguageItalian});
        // A 300 by 50 board becomes 390 by 50 in the wide languages and 300 by 45 in the others.
        const float sx = wide ? 1.3f : 1.0f, sy = wide ? 1.0f : 0.9f;
        // A nine-slice board is resized, not stretched: a scaled one warps its corners.
        if (auto* image = dynamic_cast<ImageView*>(board)) {
            const CCSize size = image->getSize();
            image->setSize(CCSize(size.width * sx, size.height * sy));
        } else {
            board->setScale(sx, sy);
        }
    }

    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kWheelFrames);
    CCNode* container = CCNode::create();
    PKWidgetLayout::adoptChildren(container, kWheelLayout);
    PKPlaceholder::replace(m_content, kTagWheelPlace, container);
    m_pointer = loadArmature(kPointerFile);
    m_light = loadArmature(kLightFile);
    PKPlaceholder::replace(container, kTagPointer, m_pointer);
    PKPlaceholder::replace(container, kTagLight, m_light);
    // The prizes must be listed before buildWheel, which makes one sector node for each entry.
    m_prizes = buildPrizeList();
    buildWheel(container);

    CCLabelTTF* title = PKLabelFactory::createTitleLabel(getLocalizedString("lucky_title"), 54);
    title->setScale(PKLanguageScale::isOneOf({kGameLanguagePortuguese, kGameLanguageJapanese}) ? 0.65f : 0.7f);
    // Fitted before the swap, while the layout's own title is still there to measure against.
    PKLabelFit::fitToPlace(title, m_content->getChildByTag(kTagTitle));
    PKPlaceholder::replace(m_content, kTagTitle, title);
    CCLabelTTF* tryLabel = PKLabelFactory::createContentLabel(getLocalizedString("lucky_try"), 30);
    if (PKLanguageScale::hasLongWords()) {
        tryLabel->setScale(0.8f);
        // The box is in unscaled units: text wraps at 360 and is drawn 288 wide at the 0.8 scale.
        tryLabel->setDimensions(CCSize(360, 100));
        tryLabel->setHorizontalAlignment(kCCTextAlignmentCenter);
        tryLabel->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    } else if (getGameLanguage() == kGameLanguageThai) {
        tryLabel->setScale(0.75f);
    } else if (getGameLanguage() == kGameLanguageJapanese) {
        tryLabel->setScale(0.85f);
    }
    PKPlaceholder::replace(m_content, kTagTry, tryLabel);
    // The line stays on its board in every language.
    if (auto* board = dynamic_cast<ImageView*>(m_content->getChildByTag(kTagLabelBoard)))
        PKLabelFit::fitWidth(tryLabel, board->getSize().width * board->getScaleX() * PKLabelFit::kCaptionShare);
    if (CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("boardIn1.png")) {
        board->setPreferredSize(CCSize(350, PKLanguageScale::hasLongWords() ? 100 : 64));
        PKPlaceholder::replace(m_content, kTagBoard, board);
    }

    auto* buttons = PKButtonLayer::create(0, true);
    m_content->addChild(buttons, 4, kTagButtons);
    // A face wide enough for the caption on one line at the size it reads at ("Gratis drehen":
    // on two lines it runs into the face's rim).
    if (CCScale9Sprite* face = CCScale9Sprite::createWithSpriteFrameName("dialogBtn3.png")) {
        face->setPreferredSize(CCSize(kSpinButtonWidth, face->getContentSize().height));
        m_spinButton = PKButtonImage::createFromArmature(face, this, menu_selector(PKAwardDialog::onButton));
    }
    if (m_spinButton && PKPlaceholder::replace(m_content, kTagSpin, m_spinButton, false, buttons)) {
        m_spinButton->popInElastic();
        m_spinButton->pulse(1.0f, 1.1f);
    }
    CCLabelTTF* tomorrow = PKLabelFactory::createContentLabel("", 30);
    tomorrow->setScale(0.6f);
    // Kept only if the label found its place; otherwise the pointer stays null and refreshFace
    // skips the note and its board.
    if (PKPlaceholder::replace(m_content, kTagFreeTomorrow, tomorrow)) m_freeTomorrow = tomorrow;
    m_closeButton = PKButtonImage::create("closeBtn.png", this, menu_selector(PKAwardDialog::onButton));
    if (m_closeButton) PKPlaceholder::replace(m_content, kTagClose, m_closeButton, false, buttons);
    // Has to come last: it fills the button and the note made above, and returns without a caption
    // while m_spinButton is null.
    refreshFace();
    return true;
}

void PKAwardDialog::buildWheel(CCNode* container)
{
    m_wheelNode = CCNode::create();
    for (size_t i = 0; i < m_prizes.size(); ++i) {
        // Sector i is centred half a sector past its start, counted counterclockwise from the top;
        // the 90 degrees added below turn that into the angle cos and sin expect. Node rotation
        // runs clockwise, hence the minus sign in setRotation, which points each sector's upper
        // side away from the middle.
        float degrees = static_cast<float>(PKLuckyWheel::kSectorDegrees * i) + PKLuckyWheel::kSectorDegrees / 2.f;
        float radians = CC_DEGREES_TO_RADIANS(degrees + 90.f);
        CCNode* sector = createSector(m_prizes[i]);
        sector->setRotation(-degrees);
        sector->setPosition(ccp(kSectorRadius * std::cos(radians), kSectorRadius * std::sin(radians)));
        m_wheelNode->addChild(sector, 1);
    }
    CCNode* background = container->getChildByTag(kTagWheel);
    int z = 0;
    if (background) {
        // The new node takes over the picture's position, depth and tag, and the picture becomes
        // its child, so that turning m_wheelNode turns picture and prizes together.
        m_wheelNode->setPosition(background->getPosition());
        z = background->getZOrder();
        // Removal drops the parent's reference; without this retain the picture could be freed
        // before it is added again.
        background->retain();
        background->removeFromParentAndCleanup(false);
        background->setPosition(CCPointZero);
        m_wheelNode->addChild(background, 0);
        background->release();
    }
    container->addChild(m_wheelNode, z, kTagWheel);
}

// The spin button's face and the note under it, for the spins of the day so far.
void PKAwardDialog::refreshFace()
{
    m_price = priceAfter(m_spinsToday);
    if (m_freeTomorrow) {
        static_cast<CCLabelTTF*>(m_freeTomorrow)
            ->setString(m_spinsToday > 0 ? getLocalizedString("lucky_free_tomorrow") : "");
        // The note's board comes with the note: before the day's first spin it would be an
        // empty box.
        if (CCNode* board = m_content ? m_content->getChildByTag(kTagBoard) : nullptr)
            board->setVisible(m_spinsToday > 0);
    }
    if (!m_spinButton) return;
    // Runs again after every spin, so the old caption has to go before the new one is added.
    m_spinButton->removeAllDisplayChildren();
    if (isFreeSpin()) {
        CCLabelTTF* free = PKLabelFactory::createContentLabel(getLocalizedString("lucky_spin"), 30);
        if (PKLanguageScale::isOneOf({kGameLanguageFrench, kGameLanguageGerman}))
            free->setScale(0.8f);
        else if (PKLanguageScale::isOneOf({kGameLanguageItalian, kGameLanguagePortuguese}))
            free->setScale(0.75f);
        m_spinButton->addDisplayChild(free, 1, kTagFreeLabel);
    } else {
        m_spinButton->addDisplayChild(createPriceNode(m_price), 1, kTagPriceNode);
    }
}

void PKAwardDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
}

// Counts a new spin in memory and in the saved data together. A resumed spin must not come through
// here, or it would be counted twice. drawPrize clears the pending mark again.
void PKAwardDialog::commitSpin()
{
    PKDataManager* data = PKDataManager::getInstance();
    data->setLoginStamp(getDayNumber());
    ++m_spinsToday;
    data->setSpinState(m_spinsToday, true);
    m_pendingSpin = true;
}

void PKAwardDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (!button || isBusy()) return;
    if (button->getTag() == kTagClose) {
        hideToTop();
        return;
    }
    if (button->getTag() != kTagSpin) return;
    PKDialogDelegate* delegate = getDelegate();
    if (isFreeSpin()) {
        // A spin left pending by a stopped game is the one offered again; it is counted already.
        if (!m_pendingSpin) commitSpin();
        m_busy = true;
        if (m_closeButton) m_closeButton->setTouchEnabled(false);
        startSpin(nullptr);
        return;
    }
    PKDataManager* data = PKDataManager::getInstance();
    int gems = data->getCash();
    // Nothing has been written yet, so being sent to the shop costs neither a spin nor gems.
    if (gems < m_price || m_price < 0) {
        PKShopPrompt::show(this, delegate, PKShopPrompt::kGemPage);
        return;
    }
    // Written down before the gems go: a stop in between leaves a free spin, never a paid
    // spin without its prize.
    const int price = m_price;
    commitSpin();
    data->spendCash(price);
    CVEventTracker::getInstance()->trackCashSpent(CVSNSController::getInstance()->getUserId(), kReason, price, gems,
                                                  data->getCash());
    // The wheel is still idle while the gems fly, so this flag alone keeps isBusy() true and holds
    // off a second tap or the back key until finishSpin clears it.
    m_busy = true;
    m_spinButton->setTouchEnabled(false);
    if (m_closeButton) m_closeButton->setTouchEnabled(false);
    if (delegate) {
        delegate->refreshMoney();
        // The button's position is in its parent's space, so the parent does the conversion. The
        // wheel starts only when the delegate calls startSpin back; until then the dialog stays
        // busy.
        delegate->flyRewardIcon(1, m_spinButton->getParent()->convertToWorldSpace(m_spinButton->getPosition()), this,
                                callfuncO_selector(PKAwardDialog::startSpin));
    } else {
        startSpin(nullptr);
    }
}

void PKAwardDialog::startSpin(CCObject* flownIcon)
{
    if (auto* icon = dynamic_cast<CCNode*>(flownIcon)) icon->removeFromParent();
    // A wheel already turning is not started again, so a repeated callback does no harm to the
    // running spin.
    if (m_wheel.state() != PKLuckyWheel::kIdle) return;
    playArmatures(1);
    m_wheel.start();
    scheduleUpdate();
    if (m_spinButton) {
        m_spinButton->setTouchEnabled(false);
        m_spinButton->popOut();
    }
}

void PKAwardDialog::playArmatures(int index)
{
    for (CCArmature* armature : {m_pointer, m_light}) {
        // An armature without that movement keeps playing what it has.
        if (armature && armature->getAnimation()->getMovementCount() > index)
            armature->getAnimation()->playWithIndex(index);
    }
}

void PKAwardDialog::update(float)
{
    // One step per frame, whatever time has passed, so a spin's length depends on the frame rate.
    PKLuckyWheel::Step step = m_wheel.step();
    if (step == PKLuckyWheel::kFullSpeed) {
        seedRandom();
        // Sets m_drawnSector, which steer needs on the next line. It pays out on each call, so
        // step() must report full speed just once per spin.
        drawPrize();
        m_wheel.steer(m_drawnSector);
    }
    if (m_wheelNode) m_wheelNode->setRotation(static_cast<float>(m_wheel.rotation()));
    if (step == PKLuckyWheel::kStopped) finishSpin();
}

// Drawn and credited at full speed: leaving the game while the wheel brakes keeps the prize.
void PKAwardDialog::drawPrize()
{
    PKDataManager* data = PKDataManager::getInstance();
    // Stamped here as well because a resumed spin does not pass through commitSpin.
    data->setLoginStamp(getDayNumber());
    m_drawnSector = randomInt(0, PKLuckyWheel::kSectors - 1);
    // The prize is credited before the pending mark is cleared; the other way round, a stop in
    // between would lose it.
    PKRewardCredit::credit(m_prizes[static_cast<size_t>(m_drawnSector)], kReason);
    m_pendingSpin = false;
    data->setSpinState(m_spinsToday, false);
}

void PKAwardDialog::finishSpin()
{
    unscheduleUpdate();
    playArmatures(0);
    m_busy = false;
    if (m_spinButton) m_spinButton->setColor(ccc3(166, 166, 166));
    if (m_closeButton) m_closeButton->setTouchEnabled(true);
    // Read from the angle at rest, not from m_drawnSector: the pop-up matches the credited prize
    // only because steer brings the wheel to the drawn sector.
    int sector = PKLuckyWheel::sectorAt(m_wheel.rotation());
    if (PKRewardsDialog* rewards = PKRewardsDialog::create(new PKRewardItem(m_prizes[static_cast<size_t>(sector)]))) {
        rewards->setCallback(this, callfunc_selector(PKAwardDialog::onRewardsClosed));
        addChild(rewards, 10);
    }
    // The count went up in commitSpin but the face still shows the old price; it is renewed before
    // the button pops back in.
    refreshFace();
    if (m_spinButton) {
        m_spinButton->setTouchEnabled(true);
        m_spinButton->popInElastic();
    }
}

// The prize was credited back in drawPrize; the delegate's money display is refreshed once the
// pop-up has closed.
void PKAwardDialog::onRewardsClosed()
{
    if (PKDialogDelegate* delegate = getDelegate()) delegate->refreshMoney();
}

void PKAwardDialog::hideToTop()
{
    // The back key waits for the wheel: a paid spin and its prize stay with the dialog.
    if (isBusy()) return;
    PKBaseDialog::hideToTop();
}

void PKAwardDialog::onHideFinished()
{
    // Posted before the removal, which may destroy this dialog.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("award_close", nullptr);
    removeFromParent();
}
