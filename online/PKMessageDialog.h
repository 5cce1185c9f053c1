#pragma once

#include <map>
#include <string>

#include "base/CCObject.h"
#include "core/PKBaseDialog.h"
#include "extensions/CCTableView.h"
#include "online/PKMessageCellDelegate.h"
#include "online/PKNetWorkManager.h"

namespace cocos2d {
class CCArray;
class CCLabelTTF;
} // namespace cocos2d
class PKCheckBox;
class PKMsgProcIndicator;

// The inbox the player opens from the map: one row per social game request with a check box.
// Processing the ticked rows accepts received energy gifts (up to the energy cap) and barrier
// help, and answers friends' asks with one request per group; accepted and answered requests
// are then deleted on the network. A gift or help is credited only when its deletion went
// through and its sender is still a friend. A busy indicator shows the pass and its outcome.
class PKMessageDialog : public PKBaseDialog,
                        public PKMessageCellDelegate,
                        public cocos2d::extension::CCTableViewDelegate,
                        public cocos2d::extension::CCTableViewDataSource {
public:
    enum Tag {
        kTagTable = 2991,
        kTagTitle = 2992,
        kTagSelectAll = 2993,
        kTagSelectAllPlate = 2994,
        kTagSelectAllCaption = 2996,
        kTagProcess = 2997,
        kTagClose = 2999,
        kTagButtons = 3000,
        kTagIndicator = 3001,
    };
    static constexpr float kRowHeight = 115.f;

    // One group of messages processed together: gifts, help received, or the asks answered
    // by one request (energy asks, or barrier-help asks of one level).
    class AcceptionInfo : public cocos2d::CCObject {
    public:
        static AcceptionInfo* create(int type, int value);
        ~AcceptionInfo() override;
        void addMessage(const PKNetWorkManager::Message& message);

        int type = 0;
        int value = 0;
        bool isReply = false;
        bool done = false;
        cocos2d::CCArray* senderIds = nullptr;
        cocos2d::CCArray* requestIds = nullptr;

    private:
        AcceptionInfo() = default;
    };

    static PKMessageDialog* create(PKDialogDelegate* delegate);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void onShowFinished() override {}
    void onHideFinished() override;
    // Not while a pass runs: the gifts it deletes are credited by this dialog (the busy
    // indicator holds off touches; this holds off the back key).
    void hideToTop() override;

    void onMessageSelected(const PKNetWorkManager::Message& message, bool selected) override;
    void scrollViewDidScroll(cocos2d::extension::CCScrollView*) override {}
    void scrollViewDidZoom(cocos2d::extension::CCScrollView*) override {}
    void tableCellTouched(cocos2d::extension::CCTableView* table, cocos2d::extension::CCTableViewCell* cell) override;
    cocos2d::CCSize cellSizeForTable(cocos2d::extension::CCTableView* table) override;
    cocos2d::extension::CCTableViewCell* tableCellAtIndex(cocos2d::extension::CCTableView* table,
                                                          unsigned int index) override;
    unsigned int numberOfCellsInTableView(cocos2d::extension::CCTableView* table) override;

    void onButton(cocos2d::CCObject* button);
    void onSelectAll(cocos2d::CCObject* checkBox);
    // "nw_message_sent" and "nw_messsage_delete", each with a CVSNSRequestResult.
    void onMessageSent(cocos2d::CCObject* result);
    void onMessageDeleted(cocos2d::CCObject* result);

    cocos2d::extension::CCTableView* getTable() const { return m_table; }
    // "msg_empty" shows while there is no message.
    bool isEmptyNoteShown() const;
    cocos2d::CCArray* getGroups() const { return m_groups; }
    bool isSelected(const std::string& requestId) const;
    size_t getPendingDeletions() const { return m_pendingDeletions.size(); }
    bool isPassRunning() const { return m_indicator != nullptr; }

private:
    explicit PKMessageDialog(PKDialogDelegate* delegate);
    ~PKMessageDialog() override;
    bool init() override;
    void buildButtons(cocos2d::CCNode* content);
    void addToGroups(const PKNetWorkManager::Message& message);
    AcceptionInfo* findGroup(int type, int value) const;
    void processNext();
    void showIndicator(const char* text);
    void creditAccepted(const PKNetWorkManager::Message& message);
    void reloadTable(float = 0);
    void showWhatTheInboxHolds();

    const std::map<std::string, PKNetWorkManager::Message>& m_messages;
    cocos2d::extension::CCTableView* m_table = nullptr;
    cocos2d::CCLabelTTF* m_emptyNote = nullptr;
    PKCheckBox* m_selectAll = nullptr;
    bool m_failed = false;
    bool m_repliesFinished = true;
    PKMsgProcIndicator* m_indicator = nullptr;
    cocos2d::CCArray* m_groups = nullptr;
    std::map<std::string, bool> m_selection;
    std::map<std::string, bool> m_pendingDeletions;
};
