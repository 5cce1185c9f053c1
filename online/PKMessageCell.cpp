/*
 * Builds one inbox row from a widget layout and refreshes it when the table reuses it for another
 * message. init swaps the layout's placeholders for live nodes under the same tags, and the later
 * updates find their nodes through those tags. The message's kind selects the title, the line of
 * text, the icon and the ask mark. setSelected changes only the check box; toggleSelected also
 * reports the new state to the delegate.
 */
#include "online/PKMessageCell.h"

#include "cocostudio/gui/Widget.h"
#include "core/PKCheckBox.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "label/CCLabelTTF.h"
#include "online/CVSNSController.h"
#include "online/PKMessageCellDelegate.h"
#include "sprites/CCSprite.h"
#include "ui/PKWidgetLayout.h"
#include "ui/map/PKHeadNode.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kCheckBackground = "selectBg.png";
const char* const kCheckMark = "selectSign.png";
const char* const kBarFrame = "MessageBar.png";
const char* const kAskMarkFrame = "sendReq.png";

// A layout widget's own width (its box before scaling); other nodes' content width.
float placeholderWidth(CCNode* node)
{
    if (auto* widget = dynamic_cast<Widget*>(node)) return widget->getSize().width;
    return node->getContentSize().width;
}

// Node takes the placeholder's position, scale, z-order and tag; the placeholder goes.
void replaceScaled(CCNode* row, int tag, CCNode* node)
{
    CCNode* place = row->getChildByTag(tag);
    // Without a placeholder or a new node the row stays as it is.
    if (!place || !node) return;
    node->setScaleX(place->getScaleX());
    node->setScaleY(place->getScaleY());
    PKWidgetLayout::replace(row, tag, node);
}

const char* kindIconFrame(int kind)
{
    // Both energy kinds share one icon; any other kind, an unknown one included, gets the cone.
    return kind == REQUEST_GIFT_ENERGY || kind == REQUEST_ASK_ENERGY ? "energyIcon.png" : "cone.png";
}

bool isAsk(int kind) { return kind == REQUEST_ASK_ENERGY || kind == REQUEST_ASK_BARRIER_HELP; }

// The text with the sender's name and the level in the order the language's template puts
// them ("%s" and "%d"); names never act as templates themselves.
std::string withNameAndLevel(const char* key, const std::string& name, int level)
{
    const std::string text = getLocalizedString(key);
    const size_t namePlace = text.find("%s");
    const size_t levelPlace = text.find("%d");
    const std::string number = std::to_string(level);
    // A missing "%d" is found at npos, the largest value, so the name then goes first. For a text
    // such as "level %d from %s" the level's place is lower and the number leads.
    if (levelPlace < namePlace) return getLocalizedStringWithValues(key, {number, name});
    return getLocalizedStringWithValues(key, {name, number});
}

} // namespace

PKMessageCell* PKMessageCell::create(PKMessageCellDelegate* delegate, const PKNetWorkManager::Message& message,
                                     bool selected)
{
    auto* cell = new PKMessageCell();
    if (!cell->init(delegate, message, selected)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool PKMessageCell::init(PKMessageCellDelegate* delegate, const PKNetWorkManager::Message& message, bool selected)
{
    // Must come first, since each replacement below looks up a placeholder that the layout brings
    // in.
    if (!CCTableViewCell::init() || !PKWidgetLayout::adoptChildren(this, kLayout)) return false;
    m_delegate = delegate;
    m_message = message;
    m_shownKind = message.kind;

    PKCheckBox* check = PKCheckBox::create(kCheckBackground, kCheckMark);
    // The check box is the one part a row cannot do without; a missing frame for the bar, icon or
    // ask mark only leaves an empty sprite.
    if (!check) return false;
    check->setChecked(selected);
    replaceScaled(this, kTagCheckBox, check);
    CCSprite* bar = CCSprite::createWithSpriteFrameName(kBarFrame);
    // The empty sprite still takes the placeholder's place and tag.
    replaceScaled(this, kTagBar, bar ? bar : CCSprite::create());

    if (CCNode* place = getChildByTag(kTagTitle)) {
        CCLabelTTF* title = PKLabelFactory::createContentLabel("", 20);
        // A height of 0 leaves only the width fixed, so long text wraps and the label grows in
        // height.
        title->setDimensions(CCSize(placeholderWidth(place), 0));
        title->setAnchorPoint(ccp(0, 0.5f));
        title->setHorizontalAlignment(kCCTextAlignmentLeft);
        title->setVerticalAlignment(kCCVerticalTextAlignmentCenter);
        PKWidgetLayout::replace(this, kTagTitle, title);
    }
    if (CCNode* place = getChildByTag(kTagContent)) {
        CCLabelTTF* content = CCLabelTTF::create("", "Arial", 16, CCSize(placeholderWidth(place), 0),
                                                 kCCTextAlignmentLeft, kCCVerticalTextAlignmentCenter);
        content->setColor(ccBLACK);
        PKWidgetLayout::replace(this, kTagContent, content);
    }
    // Runs after both labels are in place, because it finds them by tag and type and would skip
    // the layout's placeholders.
    showTexts();

    CCTexture2D* picture = CVSNSController::getInstance()->getPicture(message.senderId.c_str());
    // A sender whose picture is not at hand gets the default friend head; showHead makes the same
    // choice when the row is reused.
    PKHeadNode* head = picture ? PKHeadNode::create(picture, false) : PKHeadNode::createFriendDefault(false);
    if (head) {
        head->setUserId(message.senderId.c_str());
        replaceScaled(this, kTagHead, head);
    }

    CCSprite* icon = CCSprite::createWithSpriteFrameName(kindIconFrame(message.kind));
    // Even without a frame a node must stay under this tag: showKindIcon copies position and scale
    // from it and gives up if there is none.
    replaceScaled(this, kTagKindIcon, icon ? icon : CCSprite::create());
    CCSprite* askMark = CCSprite::createWithSpriteFrameName(kAskMarkFrame);
    if (!askMark) askMark = CCSprite::create();
    // The mark is made for every kind and merely hidden, so that a reused row can switch it on
    // without building it.
    askMark->setVisible(isAsk(message.kind));
    replaceScaled(this, kTagAskMark, askMark);
    return true;
}

std::string PKMessageCell::titleOf(const PKNetWorkManager::Message& message)
{
    switch (message.kind) {
    case REQUEST_GIFT_ENERGY: return getLocalizedString("msgCell_getEnergy_title");
    case REQUEST_ASK_ENERGY: return getLocalizedString("msgCell_askEnergy_title");
    case REQUEST_ASK_BARRIER_HELP: return getLocalizedString("msgCell_askForBarrier_title");
    case REQUEST_BARRIER_HELP: return getLocalizedString("msgCell_getBarrierHelp_title");
    // An unknown kind gives an empty title, and contentOf likewise an empty line, so the row still
    // appears.
    default: return "";
    }
}

std::string PKMessageCell::contentOf(const PKNetWorkManager::Message& message)
{
    const std::string& name = message.senderName;
    switch (message.kind) {
    case REQUEST_GIFT_ENERGY: return getLocalizedStringWithValues("msgCell_getEnergy_content", {name});
    case REQUEST_ASK_ENERGY: return getLocalizedStringWithValues("msgCell_askEnergy_content", {name});
    case REQUEST_ASK_BARRIER_HELP: return withNameAndLevel("msgCell_askForBarrier_content", name, message.value);
    case REQUEST_BARRIER_HELP:
        // For received help the barrier number decides the map, and each of the three maps has its
        // own text. A number outside them leaves the line empty.
        switch (PKNetWorkManager::mapOfBarrier(message.value)) {
        case PKDataManager::kMapMain: return withNameAndLevel("msgCell_getBarrierHelp_content", name, message.value);
        case PKDataManager::kMapChristmas:
            return withNameAndLevel("msgCell_christmas_getBarrierHelp_content", name, message.value);
        case PKDataManager::kMapFestora:
            return withNameAndLevel("msgCell_festora_getBarrierHelp_content", name, message.value);
        default: return "";
        }
    default: return "";
    }
}

void PKMessageCell::showTexts()
{
    if (auto* title = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagTitle))) title->setString(titleOf(m_message).c_str());
    if (auto* content = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagContent)))
        content->setString(contentOf(m_message).c_str());
}

void PKMessageCell::showHead()
{
    auto* head = dynamic_cast<PKHeadNode*>(getChildByTag(kTagHead));
    if (!head) return;
    CCTexture2D* picture = CVSNSController::getInstance()->getPicture(m_message.senderId.c_str());
    if (picture) {
        // The head node itself stays and only its picture changes, so its place and scale in the
        // row need no copying.
        head->setPicture(picture, false);
    } else {
        head->setFriendDefault();
    }
    head->setUserId(m_message.senderId.c_str());
}

void PKMessageCell::showKindIcon()
{
    CCNode* old = getChildByTag(kTagKindIcon);
    CCSprite* icon = CCSprite::createWithSpriteFrameName(kindIconFrame(m_message.kind));
    // The new icon is made before the old one is removed, so if that fails the old one remains.
    if (!old || !icon) return;
    icon->setPosition(old->getPosition());
    icon->setScaleX(old->getScaleX());
    icon->setScaleY(old->getScaleY());
    // Read before the removal, which may destroy the old icon.
    const int z = old->getZOrder();
    old->removeFromParent();
    addChild(icon, z, kTagKindIcon);
}

void PKMessageCell::setMessage(const PKNetWorkManager::Message& message, bool selected)
{
    // Done before the comparison, since the same message can come back with a different tick, for
    // instance after a table reload.
    setSelected(selected);
    // The same request needs no redraw, which spares setting the texts and the head again.
    if (message.requestId == m_message.requestId && message.kind == m_message.kind
        && message.senderId == m_message.senderId && message.value == m_message.value)
        return;
    const int oldKind = m_shownKind;
    m_message = message;
    m_shownKind = message.kind;
    showTexts();
    showHead();
    if (CCNode* askMark = getChildByTag(kTagAskMark)) askMark->setVisible(isAsk(message.kind));
    // Compared with the kind shown before, because m_shownKind already holds the new one.
    if (message.kind != oldKind) showKindIcon();
}

void PKMessageCell::setSelected(bool selected)
{
    if (auto* check = dynamic_cast<PKCheckBox*>(getChildByTag(kTagCheckBox))) check->setChecked(selected);
}

bool PKMessageCell::isSelected()
{
    auto* check = dynamic_cast<PKCheckBox*>(getChildByTag(kTagCheckBox));
    // A row without its check box counts as unticked.
    return check && check->isChecked();
}

void PKMessageCell::toggleSelected()
{
    const bool selected = !isSelected();
    setSelected(selected);
    // The delegate gets the row's own copy of the message, so the call works even if the inbox has
    // dropped the entry.
    if (m_delegate) m_delegate->onMessageSelected(m_message, selected);
}
