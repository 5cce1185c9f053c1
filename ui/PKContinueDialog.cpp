/*
 * Offers to continue a play for a price in gems and passes the answer to a callback as a CCBool.
 * buildContent reads a layout file and uses its widgets partly as visible parts and partly as
 * placeholders that give labels and buttons their position, depth and tag. Those tags tie the rest
 * together: onButton tells the buttons apart by them, and the text getters find their labels by
 * them. A tap only records m_pendingChoice and starts the closing, at once or after a gem has
 * flown; onHideFinished then turns the record into the answer, and m_answered keeps that to one
 * time.
 */
#include "ui/PKContinueDialog.h"

#include <algorithm>
#include <cstring>

#include "base/CCString.h"
#include "cocostudio/gui/CheckBox.h"
#include "cocostudio/gui/UIHelper.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKFoodManager.h"
#include "data/PKLevelData.h"
#include "director/CCDirector.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKFood.h"
#include "gameplay/PKGameResultInfo.h"
#include "label/CCLabelTTF.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "sprites/CCSprite.h"
#include "ui/PKPlayDialogs.h"
#include "ui/PKWidgetLayout.h"
#include "ui/store/PKPriceFace.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

constexpr int kTagRibbon = 1361;
const int kContinueBackgroundTags[] = {1351, kTagRibbon};
constexpr int kKoreanLanguage = 10;

// A label at a placeholder's place (content offset applied); the placeholder stays in the
// unused layout.
void placeAt(PKBaseDialog* dialog, Widget* layout, int tag, CCNode* node, int newTag = 0)
{
    Widget* place = UIHelper::seekWidgetByTag(layout, tag);
    // Without its placeholder the node is not attached at all, so that text is simply missing from
    // the dialog.
    if (!place || !node) return;
    node->setPosition(place->getPosition());
    dialog->addContentOffset(node);
    // With newTag left at 0 the node takes over the placeholder's tag, which is how the text
    // getters find it later.
    dialog->getContentNode()->addChild(node, place->getZOrder(), newTag ? newTag : tag);
}

// The cast lets a null widget, or one that is not a check box, pass without effect.
void setChecked(Widget* widget, bool checked)
{
    if (auto* box = dynamic_cast<CheckBox*>(widget)) box->setSelectedState(checked);
}

// Width and height apply before the label's own scale: 250 at scale 0.8 covers 200 units on the
// dialog. A height of 0 sets no limit, so the label grows with its lines.
void boxed(CCLabelTTF* label, float width, float height)
{
    label->setDimensions(CCSize(width, height));
    label->setHorizontalAlignment(kCCTextAlignmentLeft);
    label->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    PKLabelFit::keepWordsWhole(label);
}

bool oneOf(int language, std::initializer_list<int> languages)
{
    return std::find(languages.begin(), languages.end(), language) != languages.end();
}

} // namespace

// A dialog that fails init has not been autoreleased yet, so it is deleted directly. A null result
// is one such failure.
PKContinueDialog* PKContinueDialog::create(PKDialogDelegate* delegate, PKGameResultInfo* result)
{
    auto* dialog = new PKContinueDialog(delegate);
    if (!dialog->init(result)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKContinueDialog::~PKContinueDialog() = default;

// Has to be set before the dialog has finished hiding, because onHideFinished is the one place
// that calls it.
void PKContinueDialog::setCallback(CCObject* target, SEL_CallFuncO selector)
{
    m_target.reset(target);
    m_selector = selector;
}

// Levels of an unlisted type get an empty key; buildContent checks for that and shows an empty
// text instead of looking the key up.
const char* PKContinueDialog::typeTextKey(int levelType)
{
    switch (levelType) {
    case PKLevelData::kTypeDemo:
    case PKLevelData::kTypeFixedTime: return "continue_add_time";
    case PKLevelData::kTypeFixedCustomer: return "continue_more_customers";
    case PKLevelData::kTypeLostCustomer: return "continue_more_chance";
    default: return "";
    }
}

// The key picks the row and the language's index in kLanguages picks the column. Japanese (11)
// stands at index 7, so "continue_serve" gives 20; a language not listed takes the ninth value, 90
// in that row. A key without a row gives 0. The two arrays must keep the same order.
float PKContinueDialog::requirementPictureOffset(const char* textKey, int language)
{
    // Columns: French, German, Spanish, Italian, Korean, Portuguese, Thai, Japanese, others.
    static const int kLanguages[] = {4, 6, 7, 5, kKoreanLanguage, 13, 15, 11};
    struct Row {
        const char* key;
        float offsets[9];
    };
    static const Row kRows[] = {
        {"continue_cooked", {100, 100, 125, 125, 90, 135, 120, 140, 100}},
        {"continue_cooked_complete", {135, 130, 125, 125, 90, 115, 115, 140, 100}},
        {"continue_serve", {115, 135, 95, 120, 90, 125, 90, 20, 90}},
        {"continue_serve_complete", {115, 135, 95, 115, 90, 125, 90, 20, 90}},
    };
    for (const Row& row : kRows) {
        if (std::strcmp(row.key, textKey) != 0) continue;
        for (int i = 0; i < 8; ++i)
            if (kLanguages[i] == language) return row.offsets[i];
        return row.offsets[8];
    }
    return 0.f;
}

bool PKContinueDialog::init(PKGameResultInfo* result)
{
    if (!result || !initDialog(0)) return false;
    buildContent(result);
    return true;
}

void PKContinueDialog::buildContent(PKGameResultInfo* result)
{
    const int language = getGameLanguage();
    CCNode* content = PKWidgetLayout::addCentredContent(this);

    Widget* layout = PKWidgetLayout::read(kLayoutFile);
    if (!layout) return;
    for (int tag : kContinueBackgroundTags) PKWidgetLayout::moveIntoContent(this, layout, tag);

    // Title.
    // Cream on the red ribbon, like every ribbon title.
    CCLabelTTF* title = PKLabelFactory::createTitleLabel(getLocalizedString("continue_title"), 52.f);
    float titleScale = 1.f;
    if (oneOf(language, {kGameLanguageEnglish, kGameLanguageJapanese})) titleScale = 0.8f;
    if (language == kGameLanguageSpanish) titleScale = 0.7f;
    if (language == kGameLanguagePortuguese) titleScale = 0.55f;
    title->setScale(titleScale);
    title->setAnchorPoint(ccp(0.5f, 0.5f));
    placeAt(this, layout, kTagTitle, title);
    // Comes after the language scale and the placing, and finds the ribbon in content because the
    // background loop has already moved it there.
    PKLabelFit::fitToRibbon(title, content->getChildByTag(kTagRibbon));

    // The score line.
    Widget* scoreCheck = PKWidgetLayout::moveIntoContent(this, layout, kTagScoreCheck);
    CCLabelTTF* scoreText;
    // Reaching the first star exactly counts as done: 1000 of 1000 ticks the box, while 999 leaves
    // it clear and shows both numbers.
    if (result->score < result->firstStarScore) {
        setChecked(scoreCheck, false);
        std::string text = getLocalizedStringWithNumbers("continue_score", {result->score, result->firstStarScore});
        scoreText = PKLabelFactory::createContentLabel(text.c_str(), 30.f);
        if (oneOf(language, {kGameLanguageItalian, kGameLanguageGerman})) {
            scoreText->setScale(0.8f);
            boxed(scoreText, 250, 0);
        } else if (language == kGameLanguagePortuguese) {
            // The same size as the other languages: smaller would not read on small screens.
            scoreText->setScale(0.8f);
            boxed(scoreText, 250, 0);
        } else {
            scoreText->setScale(0.8f);
        }
    } else {
        setChecked(scoreCheck, true);
        scoreText = PKLabelFactory::createContentLabel(getLocalizedString("continue_score_compelte"), 30.f);
        if (oneOf(language, {kGameLanguageItalian, kGameLanguagePortuguese})) {
            scoreText->setScale(0.7f);
            boxed(scoreText, 300, 0);
        } else {
            scoreText->setScale(0.8f);
            boxed(scoreText, 250, 0);
        }
    }
    // Anchored at the left edge, so texts of different lengths all start at the placeholder and
    // grow to the right.
    scoreText->setAnchorPoint(ccp(0.f, 0.5f));
    placeAt(this, layout, kTagScoreText, scoreText);

    // The requirement line, for levels that have one.
    if (result->requiredCount >= 1) {
        Widget* requirementCheck = PKWidgetLayout::moveIntoContent(this, layout, kTagRequirementCheck);
        const bool done = result->requiredProgress >= result->requiredCount;
        setChecked(requirementCheck, done);
        // The requirement key names either a food or a customer; the food lookup decides which,
        // and with it the picture and the pair of texts.
        const bool isFood = PKFoodManager::getInstance()->getFoodByKey(result->requirementKey) != nullptr;
        CCNode* picture = nullptr;
        const char* key;
        if (isFood) {
            PKFood* food = PKFood::create(result->requirementKey);
            if (food) food->onEnter();
            picture = food;
            key = done ? "continue_cooked_complete" : "continue_cooked";
        } else {
            const PKCustomerInfo* customer = nullptr;
            if (PKCustomerManager::getInstance()->getCustomerInfoByKey(result->requirementKey.c_str(), customer)
                && customer)
                picture = CCSprite::create(customer->iconImage.c_str());
            key = done ? "continue_serve_complete" : "continue_serve";
        }
        // The completed texts take no numbers; the others show progress and goal, such as 3 and 5.
        std::string text = done
            ? std::string(getLocalizedString(key))
            : getLocalizedStringWithNumbers(
                key, {static_cast<int>(result->requiredProgress), static_cast<int>(result->requiredCount)});
        CCLabelTTF* label = PKLabelFactory::createContentLabel(text.c_str(), 30.f);
        label->setScale(
            std::strcmp(key, "continue_cooked_complete") == 0 && language == kGameLanguagePortuguese ? 0.7f : 0.8f);
        label->setAnchorPoint(ccp(0.f, 0.5f));
        float pictureRise = 0.f;
        CCPoint shift;
        if (!isFood && language == kGameLanguageJapanese) {
            shift = ccp(60, 0);
            boxed(label, 200, 100);
        }
        // This text gets a 400 by 150 box of its own, and its picture is raised by 30 to go with
        // it.
        if (std::strcmp(key, "continue_serve_complete") == 0 && language == kGameLanguagePortuguese) {
            boxed(label, 400, 150);
            pictureRise = 30.f;
        }
        placeAt(this, layout, kTagRequirementText, label);
        // Our texts leave no gap for the picture: the text follows it.
        if (picture) shift.x += requirementPictureOffset(key, language) + 45.f;
        // Has to follow placeAt, which sets the position this adds to. For an unfinished customer
        // goal in Japanese the text moves by 60 + 20 + 45 = 125, while the picture sits at 20.
        // Without a picture the offset and the 45 are left out.
        label->setPosition(ccpAdd(label->getPosition(), shift));
        if (picture) {
            CCSize size = picture->getContentSize();
            // The smaller ratio fits the picture into 70 by 70 without distorting it: 140 by 100
            // gives min(0.5, 0.7) = 0.5, so 70 by 50. An empty size is left unscaled, which avoids
            // dividing by zero.
            if (size.width > 0 && size.height > 0) picture->setScale(std::min(70 / size.width, 70 / size.height));
            if (Widget* place = UIHelper::seekWidgetByTag(layout, kTagRequirementText)) {
                // Measured from the placeholder, not from the label, so the shift given to the
                // text does not move the picture too.
                picture->setPosition(ccp(place->getPositionX() + requirementPictureOffset(key, language),
                                         place->getPositionY() + pictureRise));
                addContentOffset(picture);
                content->addChild(picture, place->getZOrder());
            }
        }
    }

    // What continuing gives, in dark text: gold letters vanished into the paper.
    CCLabelTTF* typeText = PKLabelFactory::createContentLabel(
        *typeTextKey(result->levelType) ? getLocalizedString(typeTextKey(result->levelType)) : "", 34.f);
    typeText->setScale(0.9f);
    // The box is fixed and the text centred in it, so one line or several stay centred on the
    // placeholder. At scale 0.9 it covers 360 by 180.
    typeText->setDimensions(CCSize(400, 200));
    typeText->setHorizontalAlignment(kCCTextAlignmentCenter);
    typeText->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
    PKLabelFit::keepWordsWhole(typeText);
    typeText->setAnchorPoint(ccp(0.5f, 0.5f));
    placeAt(this, layout, kTagTypeText, typeText);

    // The buttons.
    PKButtonLayer* buttons = PKButtonLayer::create(0, true);
    auto placeButton = [&](PKButtonImage* button, int tag) {
        if (!button) return;
        if (Widget* place = UIHelper::seekWidgetByTag(layout, tag)) {
            button->setPosition(place->getPosition());
            addContentOffset(button);
        }
        // The tag is what onButton goes by. A button without a placeholder is still added, only at
        // its default position.
        buttons->addChild(button, 0, tag);
    };
    placeButton(PKButtonImage::create("closeBtn.png", this, menu_selector(PKContinueDialog::onButton)), kTagRefuse);
    // What the gems buy, then their number: "Continue [gem] 6".
    auto continueRow = [](float room) {
        CCLabelTTF* caption = PKLabelFactory::createButtonLabel(getLocalizedString("continue_go"), 34.f);
        caption->setScale(0.8f);
        CCSprite* gem = CCSprite::createWithSpriteFrameName("diamondIcon.png");
        if (gem) gem->setScale(0.7f);
        std::string priceText = getLocalizedStringWithNumber("continue_price", kPrice);
        CCLabelTTF* price = PKLabelFactory::createButtonLabel(priceText.c_str(), 34.f);
        price->setScale(0.7f);
        return PKPriceFace::createWithCaption(caption, gem, price, room);
    };
    // The row is built twice because a node can have only one parent and the button's width is
    // unknown until it exists. The first row, with room 0, goes to createForCaption; the second,
    // added below, gets its room from the finished button's width.
    m_continueButton = PKButtonImage::createForCaption("dialogBtn3.png", continueRow(0), this,
                                                       menu_selector(PKContinueDialog::onButton));
    placeButton(m_continueButton, kTagContinue);
    if (m_continueButton) {
        m_continueButton->pulse(1.0f, 1.1f);
        m_continueButton->addDisplayChild(
            continueRow(m_continueButton->getDisplaySize().width * PKLabelFit::kCaptionShare), 1, kTagContinueFace);
    }
    Widget* refusePlace = UIHelper::seekWidgetByTag(layout, kTagRefuse);
    // The buttons take the depth of the refuse placeholder, or 1 when the layout has none.
    content->addChild(buttons, refusePlace ? refusePlace->getZOrder() : 1);
    showFromTop();
}

void PKContinueDialog::onButton(CCObject* sender)
{
    auto* button = dynamic_cast<PKButtonImage*>(sender);
    // Once a choice is recorded further taps are ignored, so gems are not spent a second time
    // while the gem flies or the dialog slides away.
    if (!button || m_pendingChoice != 0) return;
    if (button->getTag() == kTagRefuse) {
        m_pendingChoice = kTagRefuse;
        hideToTop();
        return;
    }
    if (button->getTag() != kTagContinue) return;
    PKDataManager* data = PKDataManager::getInstance();
    // Read before the purchase because the tracker below reports the balance on both sides of it:
    // with 20 gems and a price of 6, 20 and 14.
    const int gems = data->getCash();
    PKDialogDelegate* delegate = getDelegate();
    // When the purchase fails no choice is recorded, so after a visit to the shop the player can
    // tap either button again.
    if (!data->spendCash(kPrice)) {
        if (CCNode* shop = PKPlayDialogs::createShop(delegate, 1)) addChild(shop, 2);
        return;
    }
    button->setTouchEnabled(false);
    if (delegate) delegate->refreshMoney();
    m_pendingChoice = kTagContinue;
    CVEventTracker::getInstance()->trackCashSpent(CVSNSController::getInstance()->getUserId(), "continue play", kPrice,
                                                  gems, data->getCash());
    // With a delegate the dialog stays up until the gem lands and onGemArrived closes it; without
    // one nothing flies, so it closes right here.
    if (delegate)
        delegate->flyRewardIcon(1, button->convertToWorldSpace(CCPointZero), this,
                                callfuncO_selector(PKContinueDialog::onGemArrived));
    else
        hideToTop();
}

void PKContinueDialog::onGemArrived(CCObject* icon)
{
    // The icon is removed in either case, even when the dialog has already given its answer.
    if (auto* node = dynamic_cast<CCNode*>(icon)) node->removeFromParent();
    // The back key may have closed the dialog while the gem flew.
    if (!m_answered && getParent()) hideToTop();
}

void PKContinueDialog::onHideFinished()
{
    if (m_answered) return;
    m_answered = true;
    // Keeps the dialog alive through the callback and removeFromParent, either of which may drop
    // the last other reference; the release at the end matches it.
    retain();
    // Closing by the back key leaves no choice: that is a refusal.
    bool continued = m_pendingChoice == kTagContinue;
    // The answer follows the recorded choice, not the way the dialog closed: if the back key
    // closes it while the gem flies, the choice is already kTagContinue, so the paid continuation
    // is still granted.
    if (cocos2d::CCObject* target = m_target.get(); target && m_selector)
        (target->*m_selector)(CCBool::create(continued));
    removeFromParent();
    release();
}

std::string PKContinueDialog::getScoreText() const
{
    auto* label = m_pContentNode ? dynamic_cast<CCLabelTTF*>(m_pContentNode->getChildByTag(kTagScoreText)) : nullptr;
    return label ? label->getString() : "";
}

// Empty also when the level has no requirement, since buildContent adds this label only for a
// requiredCount of at least 1.
std::string PKContinueDialog::getRequirementText() const
{
    auto* label
        = m_pContentNode ? dynamic_cast<CCLabelTTF*>(m_pContentNode->getChildByTag(kTagRequirementText)) : nullptr;
    return label ? label->getString() : "";
}

// Reads the label as shown, so an unlisted level type gives an empty string, just as missing
// content does.
std::string PKContinueDialog::getTypeText() const
{
    auto* label = m_pContentNode ? dynamic_cast<CCLabelTTF*>(m_pContentNode->getChildByTag(kTagTypeText)) : nullptr;
    return label ? label->getString() : "";
}
