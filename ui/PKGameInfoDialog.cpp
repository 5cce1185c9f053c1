/*
 * Builds and runs a dialog that shows a level's goal, an optional requirement and the materials
 * chosen for it. All layout happens once, in init: each text line is assembled from a translated
 * sentence whose wide gaps receive groups of numbers and icons, then shrunk if it is too wide. A
 * running lowest y grows as rows are added and finally decides both the vertical centring and the
 * board height. Entering the scene starts the show movement, a tap on the mask starts the hide,
 * and the end of the hide fires the callback and removes the dialog.
 */
#include "ui/PKGameInfoDialog.h"

#include <algorithm>
#include <cstdio>

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKArmatureFileRegistry.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "core/PKMask.h"
#include "core/PKSprite.h"
#include "data/PKFoodManager.h"
#include "data/PKFoodRecord.h"
#include "data/PKLevelData.h"
#include "data/PKMaterialManager.h"
#include "data/PKMaterialRecord.h"
#include "director/CCDirector.h"
#include "extensions/CCScale9Sprite.h"
#include "gameplay/PKCustomerInfo.h"
#include "gameplay/PKCustomerManager.h"
#include "label/CCLabelBMFont.h"
#include "label/CCLabelTTF.h"
#include "sprites/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Measured from the line node's origin; the bullet sits at x -10, so this keeps the first word
// clear of it.
constexpr float kSentenceX = 20.f;
constexpr float kFontSize = 30.f;
// Between neighbours inside one group, such as the coin icon and its number.
constexpr float kGroupSpacing = 6.f;
// Between a piece of the sentence and a group of numbers and icons.
constexpr float kPartSpacing = 14.f;
// A gap in a translated sentence: at least this many blanks in a row.
constexpr size_t kGapBlanks = 3;

// Includes the node's own scale, since icons and digits are scaled before being laid out; null
// counts as no width.
float widthOf(CCNode* node) { return node ? node->getContentSize().width * node->getScaleX() : 0.f; }

CCNode* numberLabel(int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    CCLabelBMFont* label = CCLabelBMFont::create(text, "fonts/title.fnt");
    if (!label) return nullptr;
    label->setScale(0.6f);
    // The font's white-to-cream digits vanish into the cream board at this size: tinted, they
    // turn a deep orange with a near-black outline.
    label->setColor(ccc3(170, 70, 20));
    return label;
}

CCNode* frameIcon(const char* frame, float scale)
{
    // The frame is looked up in the shared sprite frame cache, so its sheet has to be loaded
    // before a line is built.
    CCSprite* icon = CCSprite::createWithSpriteFrameName(frame);
    if (icon) icon->setScale(scale);
    return icon;
}

// A picture fitted into a square box.
CCNode* fitted(CCNode* picture, float box)
{
    if (!picture) return nullptr;
    CCSize size = picture->getContentSize();
    // The smaller ratio keeps the proportions: a 120x80 picture in a box of 60 gets min(0.5, 0.75)
    // = 0.5 and becomes 60x40. Pictures smaller than the box are enlarged. An empty size is
    // skipped to avoid dividing by zero.
    if (size.width > 0 && size.height > 0) picture->setScale(std::min(box / size.width, box / size.height));
    return picture;
}

// The sentence's words between its gaps (runs of kGapBlanks blanks or more, where the
// translator put the numbers and icons), trimmed; a gap at either end gives an empty piece.
std::vector<std::string> sentencePieces(const std::string& sentence)
{
    // For example "Earn", three blanks, "in", three blanks gives "Earn", "in" and an empty piece.
    std::vector<std::string> pieces;
    size_t start = 0, i = 0;
    // Trims the half-open range [from, to). The searches are not confined to the range, so for a
    // blank or empty range they can land outside it; the comparisons below turn that into an empty
    // piece.
    auto add = [&](size_t from, size_t to) {
        const size_t first = sentence.find_first_not_of(' ', from);
        const size_t last = sentence.find_last_not_of(' ', to == 0 ? 0 : to - 1);
        pieces.push_back(first < to && last != std::string::npos && last >= first
                             ? sentence.substr(first, last - first + 1)
                             : std::string());
    };
    while (i < sentence.size()) {
        if (sentence[i] != ' ') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < sentence.size() && sentence[j] == ' ') ++j;
        // A shorter run is ordinary word spacing: start stays where it is, so the blanks remain
        // inside the current piece.
        if (j - i >= kGapBlanks) {
            add(start, i);
            start = j;
        }
        i = j;
    }
    // Runs even when nothing is left, so there is one more piece than there are gaps, and an empty
    // sentence yields a single empty piece.
    add(start, sentence.size());
    return pieces;
}

// Lays a line out from kSentenceX on: the sentence's pieces with its groups between them in
// order, kPartSpacing apart wherever a piece meets a group, whatever blanks the translation
// left; groups left over follow the last piece.
void layLine(CCNode* line, const std::string& sentence,
             const std::vector<std::vector<std::pair<CCNode*, float>>>& groups)
{
    const std::vector<std::string> pieces = sentencePieces(sentence);
    float x = kSentenceX;
    auto addPiece = [&](const std::string& text) {
        if (text.empty()) return;
        CCLabelTTF* label = PKLabelFactory::createContentLabel(text.c_str(), kFontSize);
        // Anchored at the left edge, so x is where the text begins; groups are anchored at their
        // centre and need half their width added.
        label->setAnchorPoint(ccp(0.f, 0.5f));
        label->setPosition(ccp(x, 0));
        line->addChild(label, 2);
        x += widthOf(label) + kPartSpacing;
    };
    auto addGroup = [&](const std::vector<std::pair<CCNode*, float>>& group) {
        if (group.empty()) return;
        // Each entry pairs a node with its y offset on the line. Nodes must not be null here.
        for (auto& [node, y] : group) {
            node->setAnchorPoint(ccp(0.5f, 0.5f));
            node->setPosition(ccp(x + widthOf(node) / 2, y));
            line->addChild(node, 1);
            x += widthOf(node) + kGroupSpacing;
        }
        // The last node already added kGroupSpacing; this swaps it for the wider part spacing, 6 +
        // (14 - 6) = 14.
        x += kPartSpacing - kGroupSpacing;
    };
    // Piece i comes before group i, so the first group fills the first gap. Running to the larger
    // count places surplus pieces or groups too.
    for (size_t i = 0; i < std::max(pieces.size(), groups.size()); ++i) {
        if (i < pieces.size()) addPiece(pieces[i]);
        if (i < groups.size()) addGroup(groups[i]);
    }
}

// A line wider than the board leaves it: it is scaled down to end inside the board.
void fitLine(CCNode* line, float maxWidth)
{
    // Right edge of the furthest child in the line's own coordinates, before the line is scaled.
    // With a limit of 725, an edge at 1000 gives a scale of 0.725; a line that fits is never
    // enlarged.
    float right = 0.f;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(line->getChildren(), child)
    {
        right = std::max(right, static_cast<CCNode*>(child)->boundingBox().getMaxX());
    }
    if (right > maxWidth) line->setScale(maxWidth / right);
}

CCNode* lineWithBullet()
{
    // The node comes back autoreleased, so the caller has to give it a parent to keep it.
    CCNode* line = CCNode::create();
    if (CCSprite* bullet = CCSprite::createWithSpriteFrameName("itemPoint.png")) {
        bullet->setScale(0.7f);
        bullet->setPosition(ccp(-10, 0));
        line->addChild(bullet, 1);
    }
    return line;
}

} // namespace

PKGameInfoDialog* PKGameInfoDialog::create(PKLevelData* level)
{
    auto* dialog = new PKGameInfoDialog();
    // A failed init leaves an object nobody else holds, so it is deleted directly; on success the
    // new reference passes to the autorelease pool.
    if (!dialog->init(level)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void PKGameInfoDialog::setCallback(CCObject* target, SEL_CallFunc selector)
{
    // Set this after create, because init clears both target and selector.
    m_target.reset(target);
    m_selector = selector;
}

std::string PKGameInfoDialog::timeText(int seconds)
{
    char text[32];
    // Seconds are padded to two digits, so 65 gives "1:05". Minutes are not split into hours: 3600
    // gives "60:00".
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

// A goal line alone (bottom 0) gets the minimum of 200; adding a requirement (bottom -70) gives
// 220, and materials as well (bottom -210) give 360.
float PKGameInfoDialog::boardHeight(float bottom) { return std::max(150.f - bottom, 200.f); }

// Three materials land at -100, 0 and 100; two at -50 and 50; a single one at 0.
float PKGameInfoDialog::materialX(int index, int count) { return 50.f - 50.f * count + 100.f * index; }

bool PKGameInfoDialog::secondGroupFirst(LineKind kind, int language)
{
    // Japanese names the customers before the coins; Chinese puts the time (and its clock)
    // before the coins. Every other sentence keeps the English order.
    switch (kind) {
    case LineKind::LostCustomer:
    case LineKind::FixedCustomer: return language == kGameLanguageJapanese;
    case LineKind::FixedTime:
        return language == kGameLanguageSimplifiedChinese || language == kGameLanguageTraditionalChinese;
    case LineKind::RequiredFood:
    case LineKind::RequiredCustomer: return false;
    }
    return false;
}

CCNode* PKGameInfoDialog::buildGoalLine(PKLevelData* level)
{
    CCNode* line = lineWithBullet();
    const int language = getGameLanguage();
    // The coins shown are those of the first star score.
    const int first = level->starScores[0];
    LineKind kind;
    std::string sentence;
    std::vector<std::pair<CCNode*, float>> coins {{frameIcon("coinIcon.png", 0.8f), 0.f}, {numberLabel(first), 3.f}};
    std::vector<std::pair<CCNode*, float>> limit;
    switch (level->type) {
    case PKLevelData::kTypeLostCustomer:
        kind = LineKind::LostCustomer;
        sentence = getLocalizedString("gInfo_earn_of_lostCus");
        limit = {{numberLabel(level->total), 3.f}};
        break;
    case PKLevelData::kTypeFixedCustomer:
        kind = LineKind::FixedCustomer;
        sentence = getLocalizedString("gInfo_earn_of_fixCus");
        limit = {{frameIcon("fixCus.png", 1.f), 0.f}, {numberLabel(level->total), 3.f}};
        break;
    case PKLevelData::kTypeDemo: // a timed level that records itself
    case PKLevelData::kTypeFixedTime:
        kind = LineKind::FixedTime;
        // The time is written into the sentence as text, so its group holds only the clock icon.
        sentence = getLocalizedStringWithValues("gInfo_earn_of_time", {timeText(level->total)});
        limit = {{frameIcon("clockBgIcon.png", 1.f), -4.f}};
        break;
    // Other level types get a line with just the bullet. Returning here also matters because kind
    // has no value in this case.
    default: return line;
    }
    std::vector<std::vector<std::pair<CCNode*, float>>> groups {coins, limit};
    // Groups fill the gaps in order, so they must follow the word order of the translation.
    if (secondGroupFirst(kind, language)) std::swap(groups[0], groups[1]);
    // Icons or digits that could not be created are dropped, since layLine dereferences every
    // node; an emptied group takes no space.
    for (auto& group : groups)
        group.erase(std::remove_if(group.begin(), group.end(), [](auto& e) { return e.first == nullptr; }),
                    group.end());
    layLine(line, sentence, groups);
    return line;
}

CCNode* PKGameInfoDialog::buildRequirementLine(const std::string& name, int count)
{
    CCNode* line = lineWithBullet();
    const int foodId = PKFoodManager::getInstance()->getFoodId(name);
    // The id range decides between food and customer: a name whose id falls outside it is looked
    // up as a customer key.
    const bool isFood = foodId >= 3001 && foodId <= 3998;
    CCNode* picture = nullptr;
    if (isFood) {
        if (const PKFoodRecord* food = PKFoodManager::getInstance()->getFoodById(foodId))
            picture = CCSprite::create(food->texturePath.c_str());
    } else {
        const PKCustomerInfo* customer = nullptr;
        if (PKCustomerManager::getInstance()->getCustomerInfoByKey(name.c_str(), customer) && customer)
            picture = CCSprite::create(customer->iconImage.c_str());
    }
    std::string sentence = getLocalizedString(isFood ? "gInfo_extra_food" : "gInfo_extra_cus");
    std::vector<std::vector<std::pair<CCNode*, float>>> groups {{{numberLabel(count), 3.f}}, {}};
    // Without a picture the second group stays empty and the line still shows its words and count.
    if (picture) groups[1].push_back({fitted(picture, 60.f), 0.f});
    layLine(line, sentence, groups);
    return line;
}

bool PKGameInfoDialog::init(PKLevelData* level)
{
    if (!level || !initDialog(0)) return false;
    m_target.reset();
    m_selector = nullptr;
    if (m_pMask) m_pMask->setTouchCallback(this, callfuncO_selector(PKGameInfoDialog::onMaskTapped));

    CCNodeRGBA* content = CCNodeRGBA::create();
    CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    // The content node sits at the middle of the visible area, so every position below is relative
    // to that centre.
    content->setPosition(ccp(visible.width / 2, visible.height / 2));
    setContentNode(content);

    // Lines start at kLineX and must end inside the board with its margin.
    const float lineWidth = kBoardWidth / 2 - 30.f - kLineX;
    m_goalLine = buildGoalLine(level);
    fitLine(m_goalLine, lineWidth);
    m_goalLine->setPosition(ccp(kLineX, 0));
    content->addChild(m_goalLine, 1);

    // The y of the lowest row so far, 0 or below. With a requirement and materials the rows are at
    // 0, -70, -140 (heading) and -210 (icons).
    float bottom = 0.f;
    std::string requirement;
    int requiredCount = 0;
    level->getRequirement(requirement, requiredCount);
    if (requiredCount >= 1) {
        m_requirementLine = buildRequirementLine(requirement, requiredCount);
        fitLine(m_requirementLine, lineWidth);
        m_requirementLine->setPosition(ccp(kLineX, -kLineStep));
        content->addChild(m_requirementLine, 1);
        bottom = -kLineStep;
    }

    const std::vector<std::string>& materials = level->selectedItems;
    if (!materials.empty()) {
        CCLabelTTF* heading = PKLabelFactory::createHighlightLabel(getLocalizedString("start_organicMaterial"), 34.f);
        heading->setAnchorPoint(ccp(0.5f, 0.5f));
        heading->setPosition(ccp(0, bottom - kLineStep));
        content->addChild(heading, 1);
        m_materialHeading = heading;
        // Loaded before the loop, which creates a glow only if the armature data is really there.
        CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(kRotateEffectFile);
        PKArmatureFileRegistry::addFile(kRotateEffectFile);
        bottom -= 2 * kLineStep;
        const int n = static_cast<int>(materials.size());
        for (int i = 0; i < n; ++i) {
            CCPoint at = ccp(materialX(i, n), bottom);
            if (CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData("rotateEffect")) {
                CCArmature* glow = CCArmature::create("rotateEffect");
                glow->getAnimation()->playWithIndex(0);
                glow->setScale(0.5f);
                glow->setPosition(at);
                content->addChild(glow, 1);
            }
            const PKMaterialRecord* record = nullptr;
            PKSprite* icon = nullptr;
            if (PKMaterialManager::getInstance()->getMaterialByKey(materials[static_cast<size_t>(i)], record) && record)
                icon = PKSprite::create(record->texturePath.c_str());
            // An unknown material or unreadable picture leaves its slot without an icon; the
            // others keep their places.
            if (!icon) continue;
            CCSize size = icon->getContentSize();
            // Fits the icon into 80x80, which leaves 20 between slots that are 100 apart.
            if (size.width > 0 && size.height > 0) icon->setBaseScale(std::min(80.f / size.width, 80.f / size.height));
            icon->setPosition(at);
            content->addChild(icon, 1);
            icon->popInElastic();
            // Holds only icons that were created, so an index here may differ from the one in the
            // level's list.
            m_materialIcons.push_back(icon);
        }
    }

    // Centre the block vertically.
    CCObject* child = nullptr;
    // Must run before the board and the tap hint are added, as those are already placed around the
    // centre. With bottom -210 every row rises by 105, so they span 105 to -105.
    CCARRAY_FOREACH(content->getChildren(), child)
    {
        auto* node = static_cast<CCNode*>(child);
        node->setPositionY(node->getPositionY() - bottom * 0.5f);
    }

    const float height = boardHeight(bottom);
    CCScale9Sprite* board = CCScale9Sprite::createWithSpriteFrameName("dialogBoard6.png");
    if (board) {
        board->setPreferredSize(CCSize(kBoardWidth, height));
        board->setAnchorPoint(ccp(0.5f, 0.5f));
        board->setPosition(CCPointZero);
        // Depth 0 puts the board behind the rows, which are at 1, although it is added after them.
        content->addChild(board, 0);
        m_board = board;
    }

    CCLabelTTF* tap = PKLabelFactory::createHighlightLabel(getLocalizedString("tapContinue"), 34.f);
    // 40 below the board's lower edge: y is -140 for a board 200 high.
    tap->setPosition(ccp(0, -40 - height / 2));
    content->addChild(tap, 1);

    addChild(content, 1);
    return true;
}

void PKGameInfoDialog::onMaskTapped(CCObject*)
{
    // Further taps while the dialog is already leaving must not start the hide again. The flag is
    // not reset, so a dialog serves one showing.
    if (m_closing) return;
    m_closing = true;
    hideToTop();
}

void PKGameInfoDialog::onEnter()
{
    PKBaseDialog::onEnter();
    showFromTop();
}

void PKGameInfoDialog::onHideFinished()
{
    if (m_closed) return;
    m_closed = true;
    // The callback may itself remove the dialog, and removeFromParent can drop the last reference;
    // the extra one keeps the object alive until release.
    retain();
    // Runs while the dialog still has its parent, and is skipped when the target is gone or no
    // callback was set.
    if (cocos2d::CCObject* target = m_target.get(); target && m_selector) (target->*m_selector)();
    removeFromParent();
    release();
}
