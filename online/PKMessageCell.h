#pragma once

#include <string>

#include "extensions/CCTableViewCell.h"
#include "online/PKNetWorkManager.h"

class PKCheckBox;
class PKHeadNode;
class PKMessageCellDelegate;
namespace cocos2d {
class CCLabelTTF;
}

// One inbox row, laid out by "uiPanels/MessageTableCell.ExportJson": a check box, the
// sender's head, what the request is (title and a line naming the sender), an icon of its
// kind and, for asks, a mark that answering sends something back. The row keeps its own copy
// of the message: the inbox may drop the entry while the row is still on screen.
class PKMessageCell : public cocos2d::extension::CCTableViewCell {
public:
    static constexpr const char* kLayout = "uiPanels/MessageTableCell.ExportJson";
    enum Tag {
        kTagBar = 3002,
        kTagCheckBox = 3003,
        kTagKindIcon = 3004,
        kTagHead = 3005,
        kTagTitle = 3006,
        kTagContent = 3007,
        kTagAskMark = 3008,
    };

    static PKMessageCell* create(PKMessageCellDelegate* delegate, const PKNetWorkManager::Message& message,
                                 bool selected);
    // Shows another message (table-cell reuse).
    void setMessage(const PKNetWorkManager::Message& message, bool selected);
    void setSelected(bool selected);
    bool isSelected();
    // Flips the check box and tells the delegate.
    void toggleSelected();

    const PKNetWorkManager::Message& getMessage() const { return m_message; }
    int getShownKind() const { return m_shownKind; }

    // The row's title and line for a message (the line fills in the sender's name and the
    // barrier level in the order the language's text places them).
    static std::string titleOf(const PKNetWorkManager::Message& message);
    static std::string contentOf(const PKNetWorkManager::Message& message);

private:
    PKMessageCell() = default;
    bool init(PKMessageCellDelegate* delegate, const PKNetWorkManager::Message& message, bool selected);
    void showTexts();
    void showHead();
    void showKindIcon();

    PKMessageCellDelegate* m_delegate = nullptr;
    PKNetWorkManager::Message m_message;
    int m_shownKind = 0;
};
