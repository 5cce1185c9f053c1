/*
 * Lists the player's inbox and works through the ticked requests. onButton sorts them into groups;
 * processNext then deletes the received gifts and help and sends the replies to asks, one group at
 * a time. Results return as notifications: onMessageSent deletes the asks it answered and starts
 * the next reply, and onMessageDeleted credits the player. update ends the run once no deletion is
 * pending and no reply is left. Ticks are kept in m_selection by request id, because table rows
 * are reused.
 */
#include "online/PKMessageDialog.h"
#include "base/CCLogPriority.h"

#include <algorithm>
#include <iterator>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKCheckBox.h"
#include "core/PKDialogDelegate.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"
#include "online/CVSNSRequestResult.h"
#include "online/PKInterfaceManager.h"
#include "online/PKMessageCell.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/PKWidgetLayout.h"
#include "ui/dialogs/PKLanguageScale.h"
#include "ui/dialogs/PKPlaceholder.h"
#include "ui/store/PKMsgProcIndicator.h"
#include "ui/store/PKPanelLayout.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* const kMessageDialogLayout = "uiPanels/MessageDialog.ExportJson";
// The rows' own frames (bar, check box, barrier cone, ask mark).
const char* const kMessageSheet = "MessageRes.plist";
const char* const kMessageSent = "nw_message_sent";
const char* const kMessageDeleted = "nw_messsage_delete";
const char* const kGotBarrierHelp = "nw_got_barrier_help";
constexpr int kIndicatorZ = 10;

const char* barrierHelpName(int map)
{
    if (map == PKDataManager::kMapChristmas) return "christmas barrier help";
    if (map == PKDataManager::kMapFestora) return "festora barrier help";
    return "barrier help";
}

const char* myId()
{
    const char* id = CVSNSController::getInstance()->getUserId();
    // A missing user id becomes an empty string, so the tracking calls are never handed null.
    return id ? id : "";
}

void deleteAll(CCArray* requestIds)
{
    // A null list ends the loop at once. Each deletion is asked for separately and its result is
    // handled in onMessageDeleted.
    for (unsigned i = 0; requestIds && i < requestIds->count(); ++i) {
        if (auto* id = dynamic_cast<CCString*>(requestIds->objectAtIndex(i)))
            CVSNSController::getInstance()->deleteRequest(id->getCString());
    }
}

} // namespace

PKMessageDialog::AcceptionInfo* PKMessageDialog::AcceptionInfo::create(int type, int value)
{
    auto* info = new AcceptionInfo();
    info->type = type;
    info->value = value;
    // Asks are settled by sending something back, and their requests are deleted only after that.
    // Other kinds are settled by the deletion itself.
    info->isReply = type == REQUEST_ASK_ENERGY || type == REQUEST_ASK_BARRIER_HELP;
    // The group owns both arrays through new and releases them in its destructor. The group itself
    // is autoreleased, so a caller that wants to keep it must retain it, as adding it to m_groups
    // does.
    info->senderIds = new CCArray();
    info->requestIds = new CCArray();
    info->autorelease();
    return info;
}

PKMessageDialog::AcceptionInfo::~AcceptionInfo()
{
    CC_SAFE_RELEASE(senderIds);
    CC_SAFE_RELEASE(requestIds);
}

void PKMessageDialog::AcceptionInfo::addMessage(const PKNetWorkManager::Message& message)
{
    // Both lists grow together, so the same index in each belongs to the same message.
    senderIds->addObject(CCString::create(message.senderId));
    requestIds->addObject(CCString::create(message.requestId));
}

PKMessageDialog* PKMessageDialog::create(PKDialogDelegate* delegate)
{
    auto* dialog = new PKMessageDialog(delegate);
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

PKMessageDialog::PKMessageDialog(PKDialogDelegate* delegate) :
    PKBaseDialog(delegate), m_messages(PKNetWorkManager::getInstance()->getMessages())
{
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->addObserver(this, callfuncO_selector(PKMessageDialog::onMessageSent), kMessageSent, nullptr);
    center->addObserver(this, callfuncO_selector(PKMessageDialog::onMessageDeleted), kMessageDeleted, nullptr);
}

PKMessageDialog::~PKMessageDialog()
{
    // Also needed when init fails, since the constructor has already registered both observers; a
    // later notification would otherwise reach a deleted dialog.
    CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    CC_SAFE_RELEASE(m_groups);
}

bool PKMessageDialog::init()
{
    if (!initDialog(0)) return false;
    m_failed = false;
    m_indicator = nullptr;
    m_groups = new CCArray();
    // Every request starts unticked but present: onMessageSelected changes existing entries only
    // and ignores an unknown id.
    for (const auto& [id, message] : m_messages) m_selection[id] = false;
    // Loaded before the table is filled, because the rows create their bar, icon and ask mark from
    // these frames.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kMessageSheet);

    CCNode* content = PKWidgetLayout::addCentredContent(this);
    PKPanelLayout layout(kMessageDialogLayout, this);
    if (!layout.isLoaded()) return false;
    // The table's size and z-order are read before moveAll hands the layout's nodes over to the
    // content.
    const CCSize tableArea = layout.size(kTagTable);
    const int tableZ = layout.zOrder(kTagTable);
    layout.moveAll(content);

    CCLabelTTF* title = PKLabelFactory::createHeaderLabel(getLocalizedString("msg_title"), 40);
    // Fitted while the placeholder is still there to measure; the next line replaces it.
    PKLabelFit::fitToPlace(title, content->getChildByTag(kTagTitle));
    PKPlaceholder::replace(content, kTagTitle, title);
    buildButtons(content);

    m_table = CCTableView::create(this, CCSize(tableArea.width - 10, tableArea.height - 20));
    m_table->setDelegate(this);
    m_table->setDirection(kCCScrollViewDirectionVertical);
    const CCSize size = m_table->getViewSize();
    // A scroll view is placed by its lower left corner, so half its size is taken off to centre it
    // on (3, -40), the same point as the empty note.
    m_table->setPosition(ccp(3 - size.width / 2, -40 - size.height / 2));
    // Puts the first message at the top; cocos2d-x table views otherwise fill from the bottom.
    m_table->setVerticalFillOrder(kCCTableViewFillTopDown);
    m_table->reloadData();
    content->addChild(m_table, tableZ + 1);

    // An empty inbox says so rather than showing a blank board.
    m_emptyNote = PKLabelFactory::createContentLabel(getLocalizedString("msg_empty"), 30);
    m_emptyNote->setDimensions(CCSize(size.width - 40, 0));
    m_emptyNote->setHorizontalAlignment(kCCTextAlignmentCenter);
    m_emptyNote->setPosition(ccp(3, -40));
    content->addChild(m_emptyNote, tableZ + 2);
    // Comes after the buttons and the note exist, since it switches their visibility.
    showWhatTheInboxHolds();

    showFromTop();
    return true;
}

void PKMessageDialog::buildButtons(CCNode* content)
{
    auto* buttons = PKButtonLayer::create(0, true);
    // Taken from the close placeholder now, as it is replaced at the end of this method.
    const int z = content->getChildByTag(kTagClose) ? content->getChildByTag(kTagClose)->getZOrder() : 3;
    content->addChild(buttons, z, kTagButtons);

    m_selectAll
        = PKCheckBox::create("selectBg.png", "selectSign.png", this, menu_selector(PKMessageDialog::onSelectAll));
    if (m_selectAll) {
        m_selectAll->setChecked(false);
        // The controls go into the button layer and not directly into the content;
        // showWhatTheInboxHolds looks for them there by tag.
        PKPlaceholder::replace(content, kTagSelectAll, m_selectAll, true, buttons);
    }

    const int language = getGameLanguage();
    // One short word or two in every language ("Todos", "Alle"): one line, no shrinking by language.
    CCLabelTTF* caption = PKLabelFactory::createHighlightLabel(getLocalizedString("msg_selectAll"), 34);
    caption->setScale(
        PKLanguageScale::pick({{{kGameLanguageSimplifiedChinese, kGameLanguageTraditionalChinese}, 1.0f}}, 0.8f));
    const float shift = language == kGameLanguageFrench ? 15.f
        : language == kGameLanguageGerman               ? 25.f
        : language == kGameLanguageSpanish              ? 10.f
                                                        : 0.f;
    // The caption keeps to the plate drawn under it, around its own (shifted) place.
    CCNode* plate = content->getChildByTag(kTagSelectAllPlate);
    CCNode* place = content->getChildByTag(kTagSelectAllCaption);
    if (plate && place) {
        const float plateWidth = plate->getContentSize().width * plate->getScaleX();
        const float x = place->getPositionX() + shift;
        // Distance from the caption's centre to the nearer edge of the plate; twice that is the
        // widest box that stays on it. With a plate 200 wide centred at 0 and x at 15, the edges
        // are 115 and 85 away, so the box is 170 wide before kCaptionShare.
        const float room
            = std::min(x - (plate->getPositionX() - plateWidth / 2), plate->getPositionX() + plateWidth / 2 - x);
        PKLabelFit::fitBox(caption, 2 * room * PKLabelFit::kCaptionShare,
                           plate->getContentSize().height * plate->getScaleY() * PKLabelFit::kCaptionShare);
    }
    // The caption is a button of its own, so that a tap on the words works like one on the box
    // beside them.
    PKButtonImage* captionButton
        = PKButtonImage::createFromArmature(caption, this, menu_selector(PKMessageDialog::onButton));
    // The shift is added after the replacement, which sets the button to the placeholder's
    // position.
    if (captionButton && PKPlaceholder::replace(content, kTagSelectAllCaption, captionButton, false, buttons))
        captionButton->setPositionX(captionButton->getPositionX() + shift);

    PKButtonImage* process = PKButtonImage::create("dialogBtn2.png", this, menu_selector(PKMessageDialog::onButton));
    if (process) {
        PKPlaceholder::replace(content, kTagProcess, process, true, buttons);
        process->setLabelNode(PKLabelFactory::createButtonLabel(getLocalizedString("msg_process"), 34),
                              language == kGameLanguageFrench       ? 0.9f
                                  : language == kGameLanguageGerman ? 0.76f
                                                                    : 1.0f);
    }
    PKButtonImage* close = PKButtonImage::create("closeBtn.png", this, menu_selector(PKMessageDialog::onButton));
    if (close) PKPlaceholder::replace(content, kTagClose, close, true, buttons);
}

void PKMessageDialog::onEnter()
{
    PKBaseDialog::onEnter();
    // Paired with the pop in onExit. A pop takes off whatever is on top, so a push without its pop
    // would leave the banner in the wrong state for the screens below.
    PKInterfaceManager::getInstance()->pushBannerHidden();
}

void PKMessageDialog::onExit()
{
    PKBaseDialog::onExit();
    PKInterfaceManager::getInstance()->popBannerHidden();
}

void PKMessageDialog::onHideFinished() { removeFromParent(); }

void PKMessageDialog::hideToTop()
{
    // While requests are being processed the dialog refuses to close, by button or otherwise,
    // because it is this object that receives the results and credits the gifts.
    if (m_indicator) return;
    PKBaseDialog::hideToTop();
}

bool PKMessageDialog::isSelected(const std::string& requestId) const
{
    auto it = m_selection.find(requestId);
    // An unknown id reads as unticked and, unlike with operator[], is not added to the map.
    return it != m_selection.end() && it->second;
}

unsigned int PKMessageDialog::numberOfCellsInTableView(CCTableView*) { return (unsigned int)m_messages.size(); }

CCSize PKMessageDialog::cellSizeForTable(CCTableView* table)
{
    return CCSize(table ? table->getViewSize().width : 0, kRowHeight);
}

CCTableViewCell* PKMessageDialog::tableCellAtIndex(CCTableView* table, unsigned int index)
{
    // The inbox can be shorter than it was when the table last counted its rows.
    if (index >= m_messages.size()) return nullptr;
    // Rows follow the iteration order of m_messages, so the index is reached by stepping from the
    // beginning.
    const PKNetWorkManager::Message& message = std::next(m_messages.begin(), index)->second;
    const bool selected = m_selection[message.requestId]; // a row new to the inbox starts unticked
    // No spare row, or one of another type, gives null here and a new row is built below.
    if (auto* cell = dynamic_cast<PKMessageCell*>(table->dequeueCell())) {
        cell->setMessage(message, selected);
        return cell;
    }
    return PKMessageCell::create(this, message, selected);
}

void PKMessageDialog::tableCellTouched(CCTableView*, CCTableViewCell* cell)
{
    if (PKGameSound* sound = PKGameSound::getInstance()) sound->playButtonSound();
    // The row flips its box and reports back through onMessageSelected, which stores the tick in
    // m_selection.
    if (auto* row = dynamic_cast<PKMessageCell*>(cell)) row->toggleSelected();
}

void PKMessageDialog::onMessageSelected(const PKNetWorkManager::Message& message, bool selected)
{
    auto it = m_selection.find(message.requestId);
    if (it != m_selection.end()) it->second = selected;
}

void PKMessageDialog::onSelectAll(CCObject* checkBox)
{
    auto* box = dynamic_cast<PKCheckBox*>(checkBox);
    if (!box) return;
    const bool selected = box->isChecked();
    for (unsigned i = 0; m_table && i < numberOfCellsInTableView(m_table); ++i) {
        // The table returns null for rows that are not on screen, so only the visible ones are
        // changed directly. The others take their tick from m_selection when they scroll into
        // view, which is why the loop below covers every entry.
        if (auto* row = dynamic_cast<PKMessageCell*>(m_table->cellAtIndex(i))) row->setSelected(selected);
    }
    for (auto& [id, ticked] : m_selection) ticked = selected;
}

void PKMessageDialog::onButton(CCObject* button)
{
    auto* node = dynamic_cast<CCNode*>(button);
    if (!node) return;
    switch (node->getTag()) {
    case kTagClose: hideToTop(); break;
    case kTagSelectAllCaption:
        if (m_selectAll) {
            // Replays a press and a release on the box and leaves the change of state to its own
            // handling.
            m_selectAll->onPressed();
            m_selectAll->onReleased();
        }
        break;
    case kTagProcess: {
        // Each run starts clean: groups, pending deletions and the failure mark of an earlier run
        // are dropped. m_repliesFinished begins true and turns false only when addToGroups meets
        // an ask.
        m_groups->removeAllObjects();
        m_pendingDeletions.clear();
        m_failed = false;
        m_repliesFinished = true;
        bool anySelected = false;
        for (const auto& [id, message] : m_messages) {
            if (!isSelected(id)) continue;
            anySelected = true;
            addToGroups(message);
        }
        // With nothing ticked the button has no effect and no indicator appears.
        if (!anySelected) break;
        if (m_pendingDeletions.empty() && m_repliesFinished) {
            // Every ticked gift is over the energy cap: nothing to do.
            PKMsgProcIndicator* indicator = PKMsgProcIndicator::create(nullptr);
            if (indicator) {
                // This indicator is not stored in m_indicator, so it does not count as a run in
                // progress: the dialog can still be closed and update is not involved.
                addChild(indicator, kIndicatorZ, kTagIndicator);
                indicator->stop(getLocalizedString("msg_noMsg"), false);
            }
            break;
        }
        processNext();
        break;
    }
    default: break;
    }
}

PKMessageDialog::AcceptionInfo* PKMessageDialog::findGroup(int type, int value) const
{
    for (unsigned i = 0; i < m_groups->count(); ++i) {
        auto* group = static_cast<AcceptionInfo*>(m_groups->objectAtIndex(i));
        // Both type and value must match, because one reply call carries a single value for all
        // its recipients.
        if (group->type == type && group->value == value) return group;
    }
    return nullptr;
}

void PKMessageDialog::addToGroups(const PKNetWorkManager::Message& message)
{
    const int kind = message.kind;
    if (kind == REQUEST_ASK_ENERGY || kind == REQUEST_ASK_BARRIER_HELP) {
        m_repliesFinished = false;
        // Asks for help at barriers 20 and 35 form two groups and two replies; several friends
        // asking about barrier 20 share one.
        AcceptionInfo* group = findGroup(kind, message.value);
        if (!group) {
            group = AcceptionInfo::create(kind, message.value);
            m_groups->addObject(group);
        }
        group->addMessage(message);
        return;
    }
    if (kind == REQUEST_BARRIER_HELP) {
        // Received help shares one group under value 0, whatever the barrier, since the group is
        // only used for deleting. creditAccepted reads the barrier from the message itself.
        AcceptionInfo* group = findGroup(kind, 0);
        if (!group) {
            group = AcceptionInfo::create(kind, 0);
            m_groups->addObject(group);
        }
        group->addMessage(message);
        // update keeps the indicator up until this entry is erased by the deletion's result.
        m_pendingDeletions[message.requestId] = true;
        return;
    }
    if (kind != REQUEST_GIFT_ENERGY) return;
    // No more gifts than the energy bar has room for.
    const int room = PKEnergyManager::kMaxEnergy - PKEnergyManager::getInstance()->getEnergy();
    AcceptionInfo* group = findGroup(kind, 0);
    const int taken = group ? (int)group->requestIds->count() : 0;
    if (taken >= room) return;
    // Created only after the room check, so a full bar leaves no empty group behind.
    if (!group) {
        group = AcceptionInfo::create(kind, 0);
        m_groups->addObject(group);
    }
    group->addMessage(message);
    m_pendingDeletions[message.requestId] = true;
}

void PKMessageDialog::showIndicator(const char* text)
{
    // The pointer also marks a run in progress: hideToTop, processNext and update all test it.
    m_indicator = PKMsgProcIndicator::create(text);
    if (m_indicator) addChild(m_indicator, kIndicatorZ, kTagIndicator);
}

void PKMessageDialog::processNext()
{
    // Only the first call of a run shows the indicator and starts update. The later calls from
    // onMessageSent find it already up.
    if (!m_indicator) {
        if (m_groups->count() == 0) return;
        showIndicator(getLocalizedString("msg_wait"));
        scheduleUpdate();
    }
    for (unsigned i = 0; i < m_groups->count(); ++i) {
        auto* group = static_cast<AcceptionInfo*>(m_groups->objectAtIndex(i));
        // All groups without a reply are handled in the first pass. The done mark matters because
        // processNext runs again after each reply and would otherwise ask for the same deletions
        // twice.
        if (group->isReply || group->done) continue;
        group->done = true;
        deleteAll(group->requestIds);
    }
    for (unsigned i = 0; i < m_groups->count(); ++i) {
        auto* group = static_cast<AcceptionInfo*>(m_groups->objectAtIndex(i));
        if (!group->isReply || group->done) continue;
        // One answer at a time: the next goes when this one is answered.
        group->done = true;
        if (group->type == REQUEST_ASK_BARRIER_HELP) {
            PKNetWorkManager::getInstance()->sendBarrierHelp(group->senderIds, group->value);
        } else {
            PKNetWorkManager::getInstance()->sendGiftEnergy(group->senderIds);
        }
        // Leaves m_repliesFinished false, so update keeps waiting until the result calls
        // processNext again.
        return;
    }
    // Reached only when no reply group is still to be sent.
    m_repliesFinished = true;
}

void PKMessageDialog::onMessageSent(CCObject* object)
{
    auto* result = dynamic_cast<CVSNSRequestResult*>(object);
    if (!result) return;
    if (result->ok) {
        int kind = 0;
        int value = 0;
        PKNetWorkManager::parseRequestMessage(result->text, &kind, &value);
        const bool help = kind == REQUEST_BARRIER_HELP;
        // Maps what was sent back to the ask it answers: help sent for barrier 20 leads to the ask
        // group with value 20. Anything else counts as energy and is looked up under value 0.
        const int groupType = help ? REQUEST_ASK_BARRIER_HELP : REQUEST_ASK_ENERGY;
        const int groupValue = help ? value : 0;
        for (const std::string& recipient : result->recipients) {
            CVEventTracker::getInstance()->trackRequestReplied(myId(), help ? "barrier help" : "energy",
                                                               recipient.c_str(), 1);
        }
        if (AcceptionInfo* group = findGroup(groupType, groupValue)) {
            // Removal from m_groups may drop the last reference, and the request ids are still
            // needed for the deletions that follow.
            group->retain();
            m_groups->removeObject(group);
            deleteAll(group->requestIds);
            group->release();
        }
    } else {
        // The asks of a failed reply are not deleted and stay in the inbox for another try. Their
        // group is already marked done, so this run goes on to the next one.
        m_failed = true;
    }
    processNext();
}

void PKMessageDialog::creditAccepted(const PKNetWorkManager::Message& message)
{
    // The friend list may have changed since the inbox was built.
    if (!PKNetWorkManager::isFromFriend(message.senderId)) {
        cocos2d::CCLogInfo("inbox: %s is no friend, request %s not credited", message.senderId.c_str(),
                           message.requestId.c_str());
        return;
    }
    PKDataManager* data = PKDataManager::getInstance();
    if (message.kind == REQUEST_BARRIER_HELP) {
        const int map = PKNetWorkManager::mapOfBarrier(message.value);
        // A barrier that belongs to no map is not credited.
        if (!map) return;
        CCArray* helpers = data->getGotFriendHelp(map);
        // Works on a copy and hands that to the data manager, so the stored list is not changed in
        // place; a map without helpers starts from an empty one.
        CCArray* updated = helpers ? CCArray::createWithArray(helpers) : CCArray::create();
        // Counted before the new helper is added: for the third helper the tracker gets 2.
        const int before = (int)updated->count();
        updated->addObject(CCString::create(message.senderId));
        data->setGotFriendHelp(updated, map);
        CCNotificationCenter::sharedNotificationCenter()->postNotification(kGotBarrierHelp);
        CVEventTracker::getInstance()->trackMessageAccepted(myId(), barrierHelpName(map), message.senderId.c_str(), 1,
                                                            before);
    } else if (message.kind == REQUEST_GIFT_ENERGY) {
        PKEnergyManager* energy = PKEnergyManager::getInstance();
        energy->addEnergy(1, "friend gift");
        // The energy shown behind the dialog belongs to the delegate, which has to be told after
        // the energy is added.
        if (PKDialogDelegate* delegate = getDelegate()) delegate->refreshEnergy();
        CVEventTracker::getInstance()->trackMessageAccepted(myId(), "energy", message.senderId.c_str(), 1,
                                                            energy->getEnergy());
    }
}

void PKMessageDialog::onMessageDeleted(CCObject* object)
{
    auto* result = dynamic_cast<CVSNSRequestResult*>(object);
    if (!result) return;
    if (result->ok) {
        // For a deletion the result's text is the request id. The message must still be in
        // m_messages here, as the credit depends on its kind, sender and value; without it nothing
        // is credited.
        auto it = m_messages.find(result->text);
        if (it != m_messages.end()) creditAccepted(it->second);
    } else {
        m_failed = true;
    }
    // Erased after a failure too, or update would wait for this request forever. Erasing an id
    // that was not pending, such as an answered ask, does nothing.
    m_pendingDeletions.erase(result->text);
    if (PKDialogDelegate* delegate = getDelegate()) delegate->refreshMessageBadge();
    // The rows are rebuilt a tenth of a second later and not from inside the notification.
    scheduleOnce(schedule_selector(PKMessageDialog::reloadTable), 0.1f);
}

void PKMessageDialog::reloadTable(float)
{
    if (m_table) m_table->reloadData();
    // The last deletion may have emptied the inbox, so the note and the controls are checked after
    // every reload.
    showWhatTheInboxHolds();
}

void PKMessageDialog::showWhatTheInboxHolds()
{
    // Nothing to select or accept in an empty inbox: its note and the close button alone.
    const bool empty = m_messages.empty();
    if (m_emptyNote) m_emptyNote->setVisible(empty);
    CCNode* content = getContentNode();
    if (!content) return;
    if (CCNode* plate = content->getChildByTag(kTagSelectAllPlate)) plate->setVisible(!empty);
    // The select-all box, its caption and the process button sit in the button layer, while the
    // plate is a direct child of the content.
    if (CCNode* buttons = content->getChildByTag(kTagButtons)) {
        for (int tag : {kTagSelectAll, kTagSelectAllCaption, kTagProcess})
            if (CCNode* control = buttons->getChildByTag(tag)) control->setVisible(!empty);
    }
}

bool PKMessageDialog::isEmptyNoteShown() const { return m_emptyNote && m_emptyNote->isVisible(); }

void PKMessageDialog::update(float)
{
    // Both conditions are needed: deletions can finish while a reply is still out, and replies can
    // finish while deletions are pending.
    if (!m_indicator || !m_pendingDeletions.empty() || !m_repliesFinished) return;
    // A single failure in the run is enough for the "try again" text, even if the other requests
    // went through.
    m_indicator->stop(getLocalizedString(m_failed ? "msg_tryAgain" : "msg_done"), !m_failed);
    // Ends the run: the dialog can be closed again, and the next processNext shows a new indicator
    // and restarts update.
    m_indicator = nullptr;
    unscheduleUpdate();
}
