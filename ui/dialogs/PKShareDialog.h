#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/PKBaseDialog.h"

namespace cocos2d {
class CCArray;
class CCLabelTTF;
} // namespace cocos2d
class PKButtonImage;

// Invites a logged-in player to share an achievement as a link post and pays 500 coins for
// a successful share, once per dialog. Five kinds: a cooking-ware upgrade, friends passed in
// a level's ranking, three stars, a new best score and a newly opened episode; the texts of
// the last four follow the current map (main, Christmas, Festora). The outcome of the share
// comes back as "cvsns_event_publish_story". An episode dialog posts
// "ShareEvent_upgradeComplete" however it closes (after the bonus when a share paid one).
class PKShareDialog : public PKBaseDialog {
public:
    enum Kind {
        SHARE_UPGRADE = 1,
        SHARE_PASS_FRIEND = 2,
        SHARE_THREE_STARS = 3,
        SHARE_NEW_RECORD = 4,
        SHARE_UNLOCK_EPISODE = 5,
    };
    enum Tag {
        kTagTitle = 4619,
        kTagRibbon = 4640,
        kTagText = 4620,
        kTagShare = 4621,
        kTagClose = 4622,
        kTagPicture = 4623,
        kTagBonus = 4639,
        kTagMyHead = 4629,
        kTagFriendHead = 4630,
        kTagMyRank = 4631,
        kTagFriendRank = 4632,
        kTagMyName = 4633,
        kTagFriendName = 4634,
        kTagMyScore = 4635,
        kTagFriendScore = 4636,
        kTagFriendRow = 4627,
    };
    static constexpr int kBonusCoins = 500;

    // One place of a level's friends' ranking: the social id, the name, the score and the
    // place (0 first).
    struct RankEntry {
        std::string id;
        std::string name;
        int score = 0;
        int rankIndex = 0;
    };

    // The kind of the last dialog created.
    static int currentKind;

    static PKShareDialog* createUpgrade(PKDialogDelegate* delegate, int wareId);
    // The player's own entry and the friends passed (not empty), in ranking order.
    static PKShareDialog* createPassedFriends(PKDialogDelegate* delegate, int level, const RankEntry& me,
                                              const std::vector<RankEntry>& passedFriends);
    // The same from the ranking's entries (PKRankingInfo) of the friends passed; the player's
    // entry comes from the level's ranking.
    static PKShareDialog* createPassedFriends(PKDialogDelegate* delegate, int level, cocos2d::CCArray* passedFriends);
    static PKShareDialog* createThreeStars(PKDialogDelegate* delegate, int level, int score);
    static PKShareDialog* createNewRecord(PKDialogDelegate* delegate, int level, int score);
    static PKShareDialog* createUnlockEpisode(PKDialogDelegate* delegate, int level);

    // The key of a text on a map: "christmas_" or "festora_" after the key's first '_' on the
    // seasonal maps ("share_3Stars_show" -> "share_christmas_3Stars_show").
    static std::string mapKey(const char* key, int mapType);
    // The caption and the message of a passed-friends share, in the game language.
    static std::string passedFriendsCaption(int level, int friendCount, int mapType);
    static std::string passedFriendsNames(const std::vector<std::string>& names);
    static std::string passedFriendsMessage(int level, const std::vector<std::string>& names, int mapType);

    void onEnter() override;
    void onExit() override;
    void onShowFinished() override {}
    void onHideFinished() override;
    void hideToTop() override;
    void onButton(cocos2d::CCObject* sender);
    void onPublishStory(cocos2d::CCObject* ok);
    void onRewardsClosed();

    int getKind() const { return m_kind; }
    bool isBonusPaid() const { return m_bonusPaid; }
    const std::string& getTitle() const { return m_title; }
    const std::string& getShareText() const { return m_shareText; }
    const std::string& getShareTitle() const { return m_shareTitle; }
    const std::string& getDisplayText() const { return m_displayText; }

private:
    explicit PKShareDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    bool init() override;
    static PKShareDialog* make(PKDialogDelegate* delegate, const std::function<bool(PKShareDialog*)>& initKind);
    void setKind(int kind, const char* titleKey, float titleScale);
    void setDisplayText(const std::string& text, float scale = 1.0f);
    void placePicture(cocos2d::CCNode* picture, const cocos2d::CCPoint& offset = cocos2d::CCPointZero);
    bool initUpgrade(int wareId);
    bool initPassedFriends(int level, const RankEntry& me, const std::vector<RankEntry>& passedFriends);
    bool initThreeStars(int level, int score);
    bool initNewRecord(int level, int score);
    bool initUnlockEpisode(int level);
    void postEpisodeDone();

    int m_kind = 0;
    bool m_bonusPaid = false;
    bool m_closing = false;
    bool m_sharedClose = false;
    bool m_heldForBonus = false;
    std::string m_title;
    std::string m_shareTitle;
    std::string m_shareText;
    std::string m_displayText;
    int m_level = 0;
    std::vector<RankEntry> m_passedFriends;
    cocos2d::CCNode* m_content = nullptr;
    cocos2d::CCLabelTTF* m_titleLabel = nullptr;
    float m_titleWidth = 0; // of the title's place: every kind's title stays on the ribbon
};
