#pragma once

#include <optional>
#include <vector>

#include "core/PKBaseDialog.h"
#include "ui/dialogs/PKRewardItem.h"

class PKButtonImage;
namespace cocos2d {
class CCLabelTTF;
}

// The rewarded videos of the world map: up to six a day, the first two paying a gem each and
// the later ones a prize drawn from a list built from the player's progress (premium
// materials of the levels around the open one, coins, energy). A reward is paid only for a
// video the ad network reports as watched to its end, once; the views of the day are counted
// in "PublicSetup" ("watchStamp", "watchTimes"). While a video runs the game's sound is muted
// without touching the player's switches; every way out of the video (closed, no video,
// dialog closed) brings the sound and the panel back.
class PKMovieDialog : public PKBaseDialog {
public:
    enum Tag {
        kTagClose = 3018,
        kTagTitle = 3022,
        kTagRibbon = 3060,
        kTagLeftPanel = 3038,
        kTagRewardPlace = 3047,
        kTagAction = 3048,
        kTagMessage = 3049,
        kTagRightPanel = 3054,
        kTagRewardRow = 4000,
        kTagButtons = 4001,
    };
    static constexpr int kVideosPerDay = 6;
    static constexpr int kGemVideos = 2;
    static constexpr const char* kReason = "video reward";
    static constexpr const char* kFinishedEvent = "moviedlg_play_finished";

    // The delegate is the map scene's (the screen mask is asked of it).
    static PKMovieDialog* create(PKDialogDelegate* delegate);
    // Whether today's views allow another video (a new day starts the count again).
    static bool canWatchVideo();
    // The views counted today: "watchTimes", or 0 (and "watchTimes" reset) on a new day.
    static int viewsToday();
    // The levels whose premium materials make the prizes around an open level.
    static void prizeLevels(int openLevel, int maxLevel, int& first, int& last);

    void onShowFinished() override {}
    void onHideFinished() override;
    void hideToTop() override;
    void onButton(cocos2d::CCObject* sender);
    void onVideoRewarded(cocos2d::CCObject* amount);
    void onVideoDismissed(cocos2d::CCObject* object);
    void onRewardsClosed();

    int getCount() const { return m_count; }
    bool isVideoRunning() const { return m_stage != Stage::Offer; }
    const std::optional<PKRewardItem>& getPendingReward() const { return m_pending; }
    const std::vector<PKRewardItem>& getRewardList() const { return m_rewardList; }
    // The prize list as the next random draw would use it (built once per dialog).
    void buildRewardList();

private:
    enum class Stage { Offer, Starting, Playing };

    explicit PKMovieDialog(PKDialogDelegate* delegate) : PKBaseDialog(delegate) {}
    ~PKMovieDialog() override;
    bool init() override;
    void fillOfferRow();
    // A line of the reward row keeps to the board drawn under the row.
    void fitOnRewardBoard(cocos2d::CCLabelTTF* label) const;
    void fillRewardRow(const PKRewardItem& reward);
    cocos2d::CCNode* rewardRow();
    void setMessage(const char* key);
    void setActionLabel(const char* key, float scale);
    void startVideo();
    void onDarken();
    void playVideo();
    void grantReward();
    void restorePanel();
    void endVideo();
    void showScreenMask(int flag);

    int m_count = 0;
    cocos2d::CCSize m_messageBox; // the message's place: its text wraps and shrinks to it
    Stage m_stage = Stage::Offer;
    bool m_rewarded = false;
    bool m_closing = false;
    std::optional<PKRewardItem> m_pending;
    std::vector<PKRewardItem> m_rewardList;
    bool m_listBuilt = false;
    PKButtonImage* m_action = nullptr;
    cocos2d::CCNode* m_content = nullptr;
};
