#pragma once

#include "extensions/CCTableView.h"
#include "online/PKSNSConnectDelegate.h"
#include "sprites/CCSprite.h"

namespace cocos2d {
class CCArray;
class CCLabelTTF;
} // namespace cocos2d
class PKButtonLayer;
class PKButtonImage;

// The friends page of a level, the left page of the level start and fail dialogs: a title,
// a board with the scrolling ranking of the friends (and the player) who scored on the
// level, or, logged in while no friend has scored on it, the words that none has; below it a
// login button (logged out) or an invite button. The first successful
// invitation while a page of a level is open pays that level's invite bonus of 500 coins,
// announced under the invite button until claimed.
class PKFriendListPage : public cocos2d::CCSprite,
                         public cocos2d::extension::CCTableViewDataSource,
                         public cocos2d::extension::CCTableViewDelegate,
                         public PKSNSConnectDelegate {
public:
    enum Tag {
        kTagBoard = 50,
        kTagButtonLayer = 60,
        kTagLogin = 61,
        kTagInvite = 62,
        kTagInviteBonus = 63,
        kTagNoFriends = 64,
    };
    static constexpr int kInviteBonus = 500;

    // backgroundFile: the page's sprite frame.
    static PKFriendListPage* create(const char* backgroundFile, int level);
    bool init(const char* backgroundFile, int level);
    ~PKFriendListPage() override;

    void onEnter() override;
    void onExit() override;

    void tableCellTouched(cocos2d::extension::CCTableView* table, cocos2d::extension::CCTableViewCell* cell) override;
    cocos2d::CCSize cellSizeForTable(cocos2d::extension::CCTableView* table) override;
    cocos2d::extension::CCTableViewCell* tableCellAtIndex(cocos2d::extension::CCTableView* table,
                                                          unsigned int index) override;
    unsigned int numberOfCellsInTableView(cocos2d::extension::CCTableView* table) override;
    void scrollViewDidScroll(cocos2d::extension::CCScrollView*) override {}
    void scrollViewDidZoom(cocos2d::extension::CCScrollView*) override {}

    void onConnectSucceeded() override;
    void onConnectClosed() override {}
    void onLogin(bool ok) override;
    void onLogout(bool) override {}

    // Reads the level's ranking again and refills the table.
    void reloadRanking();
    void showInviteButton(bool show);
    void showLoginButton(bool show);
    // The "Log in" button of a friends' board (every book's friends page shows the same):
    // the network's icon with the caption beside it, 70 % of the board wide.
    static PKButtonImage* createLoginButton(cocos2d::CCObject* target, cocos2d::SEL_MenuHandler selector,
                                            float boardWidth);
    // The social connect dialog over the running scene, answering the owner.
    static void openConnect(PKSNSConnectDelegate* owner);
    // "None of your friends has played this level yet.": every friends board's words for a
    // level no friend has played, wrapped and fitted into the room (points) given.
    static cocos2d::CCLabelTTF* createNoFriendsNote(float width, float height);
    // The band under the friends title of a book page ("pageLeft.png", of `page` size, its
    // bottom-left corner at the origin): where the title's text may go.
    static cocos2d::CCRect titleBand(const cocos2d::CCSize& page);
    void onButton(cocos2d::CCObject* button);
    // "cvsns_event_invitation_sent" with a CCBool.
    void onInvitationSent(cocos2d::CCObject* sent);
    void onRewardsClosed();

    int getLevel() const { return m_level; }
    cocos2d::CCArray* getRanking() const { return m_ranking; }
    cocos2d::extension::CCTableView* getTable() const { return m_table; }
    PKButtonLayer* getButtonLayer();
    // The row size every page of the run uses, zero until the first row was built.
    static cocos2d::CCSize getCellSize();
    static void resetCellSize();

private:
    // The invite button in the room under the board, with its bonus line while it has one.
    void placeInvite();
    cocos2d::CCNode* getBoard() { return getChildByTag(kTagBoard); }

    int m_level = 0;
    cocos2d::CCArray* m_ranking = nullptr;
    unsigned int m_rowCount = 0;
    cocos2d::extension::CCTableView* m_table = nullptr;
};
