#pragma once

#include <vector>

#include "core/PKBaseDialog.h"
#include "data/PKLevelReward.h"

class PKButtonImage;
namespace cocos2d::extension {
class Widget;
}
class PKGameResultInfo;

// The result of a won level, an open book: the friends' ranking on the left page; on the
// right the level title, the stars lit one after another, the score, the requirement, a
// video bonus, a one-time share bonus and "next" back to the map. On the way it shows the
// first-clear rewards and may start the replay and premium-material tutorials.
class PKWinDialog : public PKBaseDialog {
public:
    enum Tag {
        kTagRankPage = 1200,
        kTagRightPage = 1100,
        kTagButtons = 10000,
        kTagTitleBg = 1613,
        kTagTitle = 1614,
        kTagDivider = 1615,
        kTagPicture = 1617,
        kTagScore = 1618,
        kTagScoreBoard = 1640,
        kTagRequirement = 1619,
        kTagFirstStar = 1630,
        kTagVideoBonus = 5036,
        kTagVideoLabel = 5038,
        kTagVideoPlate = 5039,
        kTagShareBonus = 5035,
        kTagReplay = 3781,
        kTagReplayLabel = 3782,
        kTagShare = 1624,
        kTagNext = 1621,
        // The coins a watched video paid, in its place: their picture and their amount.
        kTagVideoPaid = 5040,
        kTagVideoPaidAmount = 5041,
    };
    enum Choice { kChoiceNext = 2, kChoiceShare = 1624 };
    static constexpr const char* kLayoutFile = "uiPanels/WinInfoPage.ExportJson";
    static constexpr const char* kStarFile = "effects/levelStar/levelStar.ExportJson";
    static constexpr const char* kChristmasStarFile = "effects/levelStar_chris/levelStar_chris.ExportJson";
    static constexpr const char* kVideoBonusFile = "effects/ADBonus/ADBonus.ExportJson";
    static constexpr unsigned int kEventStarLit = 2458424001u;
    static constexpr int kSoundStar = 91005;
    static constexpr int kShareBonus = 500;
    static constexpr float kStarDelay = 0.3f;
    // Sizes that read on the smallest screen class, where the book is drawn at three quarters.
    static constexpr float kVideoCaptionScale = 0.78f;
    // How far the video bonus and replay buttons pulse; their captions keep clear of the peak.
    static constexpr float kPulse = 1.2f;
    // The share and Next buttons pulse less.
    static constexpr float kButtonPulse = 1.05f;
    // The replay caption's width under its button.
    static constexpr float kReplayLabelWidth = 200.f;
    static constexpr float kShareLineSize = 26.f;
    // Thai's taller line would reach the share button at that size.
    static constexpr float kShareLineSizeThai = 24.f;
    // The share sign (shareSign.png) takes the face's left 38 of 220: the caption is centred on
    // the rest of the face (far enough off the middle that it is not refitted as a centred caption).
    static constexpr float kShareCaptionX = 14.f;
    // Shrunk beside the sign under this share of the Next caption's size, the share caption
    // takes the whole face without the sign.
    static constexpr float kShareCaptionLeastShare = 0.95f;
    static constexpr int kTagShareSign = 2;

    static PKWinDialog* create(PKDialogDelegate* delegate, PKGameResultInfo* result);

    // Coins a watched video gives for a score: a tenth, rounded.
    static int videoBonusFor(int score);

    void onButton(cocos2d::CCObject* sender);
    void onVideoRewarded(cocos2d::CCObject* amount);
    void onVideoDismissed(cocos2d::CCObject* object);
    void onVideoLoaded(cocos2d::CCObject* object);
    void onRankingComplete(cocos2d::CCObject* passedFriends);
    void onGuideComplete(cocos2d::CCObject*);
    void onImageShared(cocos2d::CCObject* success);

    void onEnter() override;
    void onExit() override;
    void onShowFinished() override;
    void onHideFinished() override;

    int getPendingChoice() const { return m_pendingChoice; }
    bool isShared() const { return m_shared; }
    bool isVideoBonusUsed() const { return m_videoBonusUsed; }
    bool areRewardsShown() const { return m_rewardsShown; }
    bool isOrganicGuidePending() const { return m_organicGuidePending; }
    bool isReplayGuidePending() const { return m_replayGuidePending; }
    // The ranking has ended while a guide or the rewards pop-up held the share offer and the
    // rate prompt back.
    bool isRatePromptWaiting() const { return m_offersHeld; }
    // The first clear's rewards pop-up is up.
    bool areRewardsOpen() const { return m_rewardsOpen; }
    void onRewardsClosed();
    // The rewards handed to the rewards dialog (empty until shown).
    const std::vector<PKLevelReward>& getShownRewards() const { return m_shownRewards; }
    cocos2d::CCNode* getRightPage() const { return m_rightPage; }
    cocos2d::CCNode* getButton(int tag) const;
    // The star armatures in order.
    const std::vector<cocos2d::CCNode*>& getStars() const { return m_stars; }

private:
    explicit PKWinDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    void setShareLineShown(bool shown);
    ~PKWinDialog() override;
    bool init(PKGameResultInfo* result);
    void buildRightPage(int mapType, int language);
    void buildButtons(int language);
    void lightStar(cocos2d::CCNode* star);
    void showRewards();
    // Starts a table guide on the screen under the dialog; false when it did not start.
    bool beginGuide(const char* name);
    // A guide runs, one of this dialog's guides is still to come, or the rewards are up.
    bool isGuideInTheWay() const;
    // The share offer and the rate prompt of the ended ranking, once nothing is in the way.
    void releaseHeldOffers();
    void setHeldFriends(cocos2d::CCArray* friends);
    void grantVideoBonus();
    void showCoins(int amount);
    void setVideoButtonVisible(bool visible);
    // The coins the video paid, where its offer stood.
    void showPaidBonus(int amount);
    // The row of offers (the video bonus or what it paid, the replay) as it stands now: one
    // alone in the page's middle, two at their places; none, the page's scores stand lower,
    // between the title and the share line, so that no blank is left in its middle.
    void layOutOffers();

    bool m_shared = false;
    bool m_replayGuidePending = false;
    bool m_replayGuideShown = false;
    bool m_organicGuidePending = false;
    bool m_offersHeld = false;
    bool m_shareOfferAllowed = false;
    cocos2d::CCArray* m_heldFriends = nullptr;
    bool m_rewardsShown = false;
    bool m_rewardsOpen = false;
    PKGameResultInfo* m_result = nullptr;
    bool m_videoBonusUsed = false;
    bool m_videoPaid = false;
    // The row of offers: where the layout puts the video bonus and the replay, the page's
    // middle, and how far the scores stand lower while the row is empty (and how far they do now).
    float m_videoPlaceX = 0;
    float m_replayPlaceX = 0;
    float m_videoX = 0; // where the video bonus's group stands now
    float m_replayX = 0;
    float m_pageMiddle = 0;
    float m_emptyRowDrop = 0;
    float m_scoresDrop = 0;
    // A video this dialog started is playing; its reward is paid once.
    bool m_videoPlaying = false;
    bool m_videoRewarded = false; // the video this dialog started earned its reward
    int m_pendingChoice = 0;
    bool m_closed = false;
    cocos2d::CCNode* m_rankPage = nullptr;
    cocos2d::CCNode* m_rightPage = nullptr;
    cocos2d::extension::Widget* m_layout = nullptr;
    std::vector<cocos2d::CCNode*> m_stars;
    std::vector<PKLevelReward> m_shownRewards;
};
