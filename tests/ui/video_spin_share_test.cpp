// The map's rewarded-video dialog, the daily lucky spin and the share dialog on the built
// content, headless at 1280x720: the day counts and limits, the prize lists, the wheel's stop,
// rewards paid only once and only for what happened, and the records that survive a stop.
#include "map_test_support.h"

#include <functional>
#include <memory>
#include <set>

#include "../core/core_test_support.h"
#include "core/PKButtonImage.h"
#include "core/PKDrawnBox.h"
#include "core/PKGameSound.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKItemsManager.h"
#include "data/PKMaterialManager.h"
#include "director/CCDirectorRenderer.h"
#include "label/CCFontFace.h"
#include "label/CCLabelTTF.h"
#include "online/CVAds.h"
#include "online/PKRankingInfo.h"
#include "online/PKSNSConnectDlg.h"
#include "platform/ads/ScriptedAds.h"
#include "platform/shell/ScriptedShell.h"
#include "support/Wallet.h"
#include "ui/dialogs/PKAwardDialog.h"
#include "ui/dialogs/PKLuckyWheel.h"
#include "ui/dialogs/PKMovieDialog.h"
#include "ui/dialogs/PKRewardCredit.h"
#include "ui/dialogs/PKRewardsDialog.h"
#include "ui/dialogs/PKShareDialog.h"

using namespace cocos2d;

namespace {

class ExtrasTest : public MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the managers below are used.
        if (HasFatalFailure()) return;
        PKMaterialManager::getInstance()->loadData("data/Material/MaterialInfo.s3db");
        auto ads = std::make_unique<kitchen::ScriptedAds>();
        // The plain pointer is taken before the move, because CVAds owns the service from then on
        // and the unique_ptr left here is empty.
        m_ads = ads.get();
        CVAds::getInstance()->setService(std::move(ads));
    }

    void TearDown() override
    {
        // The base fixture goes first and the managers after it; the ads service that m_ads points
        // to belongs to CVAds, so m_ads must not be used past this function.
        MapFixture::TearDown();
        CVAds::purge();
        CVSNSController::purge();
        PKMaterialManager::purge();
        PKItemsManager::purge();
    }

    // Calls the dialog's own button handler, with no touch involved, so it does not prove that the
    // button can be reached on screen. A dialog of a type not listed here finds its button but
    // nothing is pressed. The ASSERT leaves only this helper; the calling test goes on.
    static void press(PKBaseDialog* dialog, int tag)
    {
        auto* button = dynamic_cast<PKButtonImage*>(findTagged(dialog, tag));
        ASSERT_NE(button, nullptr) << tag;
        if (auto* movie = dynamic_cast<PKMovieDialog*>(dialog)) movie->onButton(button);
        if (auto* award = dynamic_cast<PKAwardDialog*>(dialog)) award->onButton(button);
        if (auto* share = dynamic_cast<PKShareDialog*>(dialog)) share->onButton(button);
    }

    // Gives an empty string both for an empty label and for a tag that has no label, so a check
    // against "" accepts either.
    static std::string labelText(CCNode* root, int tag)
    {
        auto* label = dynamic_cast<CCLabelTTF*>(findTagged(root, tag));
        return label ? label->getString() : "";
    }

    // Looks at direct children only and takes the first that matches; a dialog nested deeper, or
    // put on the scene and not on this parent, is not found.
    template <typename T>
    static T* childOfType(CCNode* parent)
    {
        for (CCNode* child : childrenOf(parent))
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    // Frames whose pictures no check looks at: the logic runs, nothing is drawn. A wheel's
    // spin is some 750 frames of the whole map, which drawn took most of a minute.
    unsigned long runFramesUndrawn(unsigned long n)
    {
        // The switch is static and outlives this call, so it must be turned back before returning,
        // or later screenshots would be taken of frames that were not drawn.
        CCDirectorRenderer::setDrawingSkipped(true);
        unsigned long ran = runFrames(n);
        CCDirectorRenderer::setDrawingSkipped(false);
        return ran;
    }

    // The movie dialog's video from the action button to the network's player (2 s of panel
    // animation, then the front plays it on the next loop turn).
    void startVideo(PKMovieDialog* dialog)
    {
        press(dialog, PKMovieDialog::kTagAction);
        // 125 frames are a little more than the 2 s of animation at 60 frames a second; the three
        // drawn frames after them cover the loop turn in which the video starts.
        runFramesUndrawn(125);
        runFrames(3);
    }

    // Energy is filled and then used up point by point, kMaxEnergy - points times, so the
    // manager's own rules apply. Asking for more than the maximum leaves the loop unused and fails
    // the check below.
    static void setEnergy(int points)
    {
        PKEnergyManager* energy = PKEnergyManager::getInstance();
        energy->refillEnergy("test");
        for (int i = points; i < PKEnergyManager::kMaxEnergy; ++i) energy->useEnergy();
        ASSERT_EQ(energy->getEnergy(), points);
    }

    // Does nothing when no rewards dialog is open, which lets tests call it whatever the prize
    // was. The dialog leaves with an animation, so a test that goes on has to run frames
    // afterwards.
    static void closeRewards(CCNode* parent)
    {
        if (auto* rewards = childOfType<PKRewardsDialog>(parent)) rewards->hideToTop();
    }

    // Borrowed from CVAds, which owns it; tests use it to make a video ready and to close it with
    // or without a reward.
    kitchen::ScriptedAds* m_ads = nullptr;
};

// --- rewarded video ----------------------------------------------------------------------------

TEST_F(ExtrasTest, VideoViewsCountPerDayAndStopAtSix)
{
    // Read once so that all stamps in the table are relative to the same day: today - 1 is
    // yesterday, today + 1 a clock that was set back since.
    const int today = getDayNumber();
    struct Case {
        int stamp;
        int times;
        bool canWatch;
        int viewsAfter;
    } cases[] = {
        {0, 0, true, 0},          // never watched
        {today - 1, 6, true, 0},  // yesterday's six are forgotten
        {today, 5, true, 5},      // one more today
        {today, 6, false, 6},     // all watched
        {today + 1, 6, false, 6}, // a stamp ahead is not a new day
    };
    PKDataManager* data = PKDataManager::getInstance();
    for (const Case& c : cases) {
        data->setWatchStamp(c.stamp);
        data->setWatchTimes(c.times);
        // The question itself changes the record: with yesterday's stamp and 6 views it answers
        // true and clears the count to 0. The count must therefore be read after this call, not
        // before.
        EXPECT_EQ(PKMovieDialog::canWatchVideo(), c.canWatch) << c.stamp - today << " " << c.times;
        EXPECT_EQ(data->getWatchTimes(), c.viewsAfter) << c.stamp - today << " " << c.times;
        // The map's own entry point has to agree; by now the count of an old day has already been
        // cleared by the call above.
        EXPECT_EQ(PKMapDialogs::canWatchVideo(), c.canWatch);
    }
}

TEST_F(ExtrasTest, VideoRewardOnlyAfterTheRewardEventAndOnce)
{
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    // A known start of 10 gems makes the sums below exact: 10 after the broken-off video, 11 after
    // the watched one, and still 11 after the repeated dismissal.
    wallet_test::setCash(data, 10);
    Posts finished;
    finished.watch(PKMovieDialog::kFinishedEvent);
    m_ads->videoReady = true;
    PKMovieDialog* dialog = PKMovieDialog::create(map);
    ASSERT_NE(dialog, nullptr);
    map->addChild(dialog, 30);
    runFrames(40);

    PKGameSound* sound = PKGameSound::getInstance();
    // Muting for the video and the player's sound switch are two separate states. The switch is
    // remembered here to show that the video changes only the first.
    const bool soundOn = sound->isSoundOn();
    startVideo(dialog);
    ASSERT_TRUE(m_ads->videoPlaying);
    EXPECT_TRUE(sound->isMuted());
    EXPECT_EQ(sound->isSoundOn(), soundOn) << "the player's switch stays";

    // Closed before the end: no reward, no view counted, the offer comes back.
    m_ads->videoCloses(false);
    // The close is reported from outside the dialog; a few frames let it be handled before the
    // records are read.
    runFrames(3);
    EXPECT_EQ(data->getCash(), 10);
    EXPECT_EQ(data->getWatchTimes(), 0);
    EXPECT_FALSE(sound->isMuted());
    // The finished event is posted for a video closed early as well, so it tells that the video is
    // over and not that a reward is due.
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(dialog->getPendingReward().has_value());

    // Watched to the end: one gem, one view; a second dismissal pays nothing more.
    m_ads->videoReady = true;
    startVideo(dialog);
    // Here the reward event comes with the close. That event and not the dismissal is what pays,
    // as the unrewarded close above showed.
    m_ads->videoCloses(true);
    runFrames(3);
    EXPECT_EQ(data->getCash(), 11);
    EXPECT_EQ(data->getWatchTimes(), 1);
    EXPECT_EQ(data->getWatchStamp(), getDayNumber());
    ASSERT_TRUE(dialog->getPendingReward().has_value());
    // 6002 is the gem prize, in line with the gem count that went from 10 to 11.
    EXPECT_EQ(dialog->getPendingReward()->id, 6002);
    EXPECT_EQ(labelText(dialog, PKMovieDialog::kTagMessage), getLocalizedString("movie_watched"));
    // Sends the dismissal straight to the listener a second time, as a network might repeat it;
    // the reward already given must not be credited again.
    m_ads->events()->onVideoDismissed();
    runFrames(3);
    EXPECT_EQ(data->getCash(), 11);
    EXPECT_EQ(data->getWatchTimes(), 1);

    // The action button now shows the reward; its dialog comes back to the offer.
    press(dialog, PKMovieDialog::kTagAction);
    runFrames(40);
    m_ads->videoReady = true;
    closeRewards(dialog);
    runFrames(40);
    EXPECT_EQ(labelText(dialog, PKMovieDialog::kTagMessage), getLocalizedString("movie_askWatch"));
}

TEST_F(ExtrasTest, VideoWithoutAnAdPaysNothingAndLeavesNoSilence)
{
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    const int gems = data->getCash();
    PKMovieDialog* dialog = PKMovieDialog::create(map);
    map->addChild(dialog, 30);
    runFrames(40);
    // The dialog is expected to remove itself from the map, and the map's reference may be the
    // last one. Holding one here keeps the pointer valid for the getParent check, and the release
    // below gives it back.
    dialog->retain();
    startVideo(dialog); // no video ready: the network has nothing
    runFrames(40);
    EXPECT_EQ(data->getCash(), gems);
    EXPECT_FALSE(PKGameSound::getInstance()->isMuted());
    EXPECT_EQ(dialog->getParent(), nullptr) << "the dialog went";
    EXPECT_FALSE(CCDirector::sharedDirector()->isPaused());
    dialog->release();

    // The back key while the panel opens up for the video: sound and screen come back.
    m_ads->videoReady = true;
    dialog = PKMovieDialog::create(map);
    map->addChild(dialog, 30);
    runFrames(40);
    press(dialog, PKMovieDialog::kTagAction);
    // 60 frames is about half of the opening animation, so the sound is already muted while no
    // video plays yet.
    runFrames(60);
    EXPECT_TRUE(PKGameSound::getInstance()->isMuted());
    PKKeyHandler::getInstance()->keyBackClicked();
    // Together with the 60 frames before, 150 have run, past the 125 at which the video would have
    // started. That makes the check for no playing video meaningful.
    runFrames(90);
    EXPECT_FALSE(PKGameSound::getInstance()->isMuted());
    // A mask left behind would keep covering the map after its dialog had gone.
    EXPECT_EQ(map->getChildByTag(PKMapScene::kScreenMaskTag), nullptr);
    EXPECT_FALSE(m_ads->videoPlaying) << "no video after the dialog went";
    EXPECT_EQ(data->getWatchTimes(), 0);
}

TEST_F(ExtrasTest, VideoPrizeListFromTheLevelsAroundTheOpenOne)
{
    // The window is ten levels to each side of the open one, cut at both ends: 30 gives 20 to 40,
    // 10 gives 0 to 20 and so 1 to 20, and 195 of 200 gives 185 to 200, with the lower end not
    // moved down to make up for the cut.
    struct Range {
        int open;
        int max;
        int first;
        int last;
    } ranges[] = {{5, 200, 1, 15}, {10, 200, 1, 20}, {30, 200, 20, 40}, {195, 200, 185, 200}};
    for (const Range& r : ranges) {
        int first = 0;
        int last = 0;
        PKMovieDialog::prizeLevels(r.open, r.max, first, last);
        EXPECT_EQ(first, r.first) << r.open;
        EXPECT_EQ(last, r.last) << r.open;
    }

    // With level 10 open the window is 1 to 20, the same range that is passed to mostUsedMaterials
    // below. Two views today leave the day's limit out of play.
    setProgress(10);
    PKDataManager* data = PKDataManager::getInstance();
    data->setWatchStamp(getDayNumber());
    data->setWatchTimes(2);
    // The values stand on both sides of the limit for an energy prize: 5 gives none, 4 and 0 give
    // one.
    for (int energy : {5, 4, 0}) {
        setEnergy(energy);
        PKMovieDialog* dialog = PKMovieDialog::create(nullptr);
        ASSERT_NE(dialog, nullptr);
        dialog->buildRewardList();
        std::vector<int> materials = PKRewardCredit::mostUsedMaterials(1, 20, 6);
        int coins = 0;
        int energyPrizes = 0;
        size_t materialPrizes = 0;
        for (const PKRewardItem& prize : dialog->getRewardList()) {
            // Adds the result of the comparison, 1 or 0, so only coin prizes of exactly 1000 are
            // counted; four are expected at every energy.
            if (prize.id == 6001) coins += prize.count == 1000;
            if (prize.id == 6003) ++energyPrizes;
            if (std::find(materials.begin(), materials.end(), prize.id) != materials.end()) ++materialPrizes;
        }
        EXPECT_EQ(coins, 4) << energy;
        EXPECT_EQ(energyPrizes, energy <= 4 ? 1 : 0) << energy;
        EXPECT_EQ(materialPrizes, materials.size());
        // Without this the check above would also hold for 0 prizes against an empty list of
        // materials.
        EXPECT_FALSE(materials.empty());
        // Built once: a later change of progress leaves the list as it is.
        std::vector<PKRewardItem> before = dialog->getRewardList();
        // The energy is moved across the limit of 4, from 5 to 0 or from 4 and 0 up to 5. A list
        // built again would gain or lose its energy prize, so comparing the sizes is enough to
        // notice it.
        setEnergy(energy == 5 ? 0 : 5);
        dialog->buildRewardList();
        EXPECT_EQ(dialog->getRewardList().size(), before.size());
    }
}

TEST_F(ExtrasTest, VideoDialogAfterTheSixthViewOffersNothing)
{
    PKDataManager* data = PKDataManager::getInstance();
    // The six views are recorded before the map is shown, because the gift button is expected to
    // be hidden as soon as the map stands.
    data->setWatchStamp(getDayNumber());
    data->setWatchTimes(6);
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->getButton(PKMapScene::kOnlineGiftButton)->isVisible());
    PKMovieDialog* dialog = PKMovieDialog::create(map);
    map->addChild(dialog, 30);
    runFrames(40);
    EXPECT_EQ(labelText(dialog, PKMovieDialog::kTagMessage), getLocalizedString("movie_end"));
    auto* action = dynamic_cast<PKButtonImage*>(findTagged(dialog, PKMovieDialog::kTagAction));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getLabelText(), getLocalizedString("OK"));
    // A video is ready on purpose, so that only the day's limit can be the reason why none plays.
    m_ads->videoReady = true;
    // Held because OK closes the dialog and its parent is still asked for afterwards.
    dialog->retain();
    press(dialog, PKMovieDialog::kTagAction);
    runFrames(60);
    EXPECT_FALSE(m_ads->videoPlaying) << "no seventh video";
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

// --- lucky spin ---------------------------------------------------------------------------------

TEST_F(ExtrasTest, SpinPricesRiseThroughTheDay)
{
    // The index is the number of spins already made that day: the first is free, the second costs
    // 1 gem, the third 3.
    const int prices[] = {0, 1, 3, 6, 9, 12};
    for (int spins = 0; spins < 6; ++spins) EXPECT_EQ(PKAwardDialog::priceAfter(spins), prices[spins]) << spins;
}

TEST_F(ExtrasTest, SpinPrizeListHoldsTwelvePrizesSuitedToTheProgress)
{
    // Unlike the video's window, this one keeps its width of 20 levels at the top: 195 of 200
    // gives 180 to 200. At the bottom it is only cut, so 5 gives 1 to 15, and a game of 3 levels
    // gives all of them.
    struct Range {
        int open;
        int max;
        int first;
        int last;
    } ranges[] = {{30, 200, 20, 40}, {195, 200, 180, 200}, {5, 200, 1, 15}, {1, 3, 1, 3}};
    for (const Range& r : ranges) {
        int first = 0;
        int last = 0;
        PKAwardDialog::prizeLevels(r.open, r.max, first, last);
        EXPECT_EQ(first, r.first) << r.open;
        EXPECT_EQ(last, r.last) << r.open;
    }
    for (int open : {1, 30, 200}) {
        nextCase();
        setProgress(open);
        std::vector<PKRewardItem> prizes = PKAwardDialog::buildPrizeList();
        ASSERT_EQ(prizes.size(), 12u) << open;
        // Multisets compare the prizes whatever their order on the wheel and keep repeated
        // amounts, which is needed to count the coin prizes.
        std::multiset<int> coins;
        std::multiset<int> gems;
        int materials = 0;
        for (const PKRewardItem& prize : prizes) {
            if (prize.id == 6001) coins.insert(prize.count);
            if (prize.id == 6002) gems.insert(prize.count);
            if (prize.id >= 2001 && prize.id <= 2998) {
                ++materials;
                EXPECT_EQ(prize.count, 1);
            }
        }
        // Three of the twelve prizes are gems, so coins and materials share the other nine. The
        // four coin amounts that must be present leave room for five materials at most.
        EXPECT_EQ(gems, (std::multiset<int> {1, 2, 3})) << open;
        // Coins stand in for materials the levels lack.
        EXPECT_EQ(materials + static_cast<int>(coins.size()), 9) << open;
        for (int c : {1000, 2500, 5000, 9999}) EXPECT_GE(coins.count(c), 1u) << open << " " << c;
        int first = 0;
        int last = 0;
        PKAwardDialog::prizeLevels(open, PKLevelDatabase::getInstance()->getMaxLevel(), first, last);
        // The materials on offer come from the window or, when it has too few, from all levels up
        // to its end. The larger of the two counts is what the list could have drawn on, capped at
        // five.
        size_t available = std::max(PKRewardCredit::mostUsedMaterials(first, last, 5).size(),
                                    PKRewardCredit::mostUsedMaterials(1, last, 5).size());
        EXPECT_GE(materials, static_cast<int>(std::min<size_t>(available, 5))) << open;
        // Level 1 is left out because its few levels may use too little to fill a prize.
        if (open >= 30) {
            EXPECT_GT(materials, 0) << "the earlier levels' materials stand in";
        }
    }
}

// For every start rotation and every drawn sector, the wheel comes to rest on that sector,
// 8 to 22 degrees inside it.
TEST_F(ExtrasTest, WheelAlwaysStopsInsideTheDrawnSector)
{
    // Each pair of start angle and sector gets a wheel of its own, so nothing carries over from an
    // earlier spin.
    for (int start = 0; start < 360; ++start) {
        for (int sector = 0; sector < PKLuckyWheel::kSectors; ++sector) {
            PKLuckyWheel wheel(start);
            wheel.start();
            int frames = 0;
            PKLuckyWheel::Step step = PKLuckyWheel::kMoving;
            // The limit of 2000 steps turns a wheel that never stops into a failed check below
            // instead of a test that hangs.
            while ((step = wheel.step()) != PKLuckyWheel::kStopped && frames < 2000) {
                // The target is handed over when the wheel reports full speed, since from there on
                // it has to work out how to slow down onto it.
                if (step == PKLuckyWheel::kFullSpeed) wheel.steer(sector);
                ++frames;
            }
            ASSERT_EQ(step, PKLuckyWheel::kStopped) << start << " " << sector;
            ASSERT_EQ(PKLuckyWheel::sectorAt(wheel.rotation()), sector) << start;
            // How far past the sector's start the wheel rests: at 100 degrees in sector 3, with
            // sectors of 30 degrees, it is 100 - 90 = 10. The upper bound of 23 leaves room for a
            // fraction above 22.
            double inside = wheel.rotation() - sector * PKLuckyWheel::kSectorDegrees;
            ASSERT_GE(inside, 8.0) << start << " " << sector;
            ASSERT_LT(inside, 23.0) << start << " " << sector;
            ASSERT_GE(wheel.rotation(), 0.0);
            ASSERT_LT(wheel.rotation(), 360.0);
        }
    }
    // A full turn counts as 0, and more than one turn is reduced first: 765 - 720 = 45 degrees
    // lies in sector 1.
    EXPECT_EQ(PKLuckyWheel::sectorAt(360.0), 0);
    EXPECT_EQ(PKLuckyWheel::sectorAt(359.99), 11);
    EXPECT_EQ(PKLuckyWheel::sectorAt(0.0), 0);
    EXPECT_EQ(PKLuckyWheel::sectorAt(720.0 + 45.0), 1);
}

TEST_F(ExtrasTest, FreeSpinThenPaidSpinsAreCreditedAndSavedOnce)
{
    setProgress(30);
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    // Four gems are more than the second spin's price of 1, so that spin can be paid whatever the
    // first one brings.
    wallet_test::setCash(data, 4);
    PKAwardDialog* dialog = PKAwardDialog::create(map);
    ASSERT_NE(dialog, nullptr);
    map->addChild(dialog, 30);
    runFrames(40);
    EXPECT_TRUE(dialog->isFreeSpin());
    EXPECT_EQ(labelText(dialog, PKAwardDialog::kTagFreeTomorrow), "");
    // The note's board shows with the note only (an empty box before the first spin).
    CCNode* noteBoard = findTagged(dialog, PKAwardDialog::kTagBoard);
    ASSERT_NE(noteBoard, nullptr);
    EXPECT_FALSE(noteBoard->isVisible());

    auto spinToRest = [&] {
        // At most 1500 rounds of 10 frames, so a wheel that stays busy ends in failed checks and
        // not in an endless loop.
        int guard = 0;
        while (dialog->isBusy() && guard++ < 1500) runFramesUndrawn(10);
        runFrames(5);
    };
    // One number for both currencies, with a gem weighed as 100000 coins, so that either kind of
    // prize makes it rise. It is compared over the free spin only, where no price pulls it down.
    auto wealth = [&] { return data->getCoin() + data->getCash() * 100000; };
    int before = wealth();
    press(dialog, PKAwardDialog::kTagSpin);
    // The spin is counted and marked as pending at the press, before the wheel has stopped. A game
    // that ends in between can then give it back.
    EXPECT_EQ(data->getSpinTimes(), 1);
    EXPECT_TRUE(data->isSpinPending());
    // The back key waits while the wheel turns.
    PKKeyHandler::getInstance()->keyBackClicked();
    spinToRest();
    EXPECT_EQ(dialog->getParent(), map);
    // The sector is used as an index into the prizes below, so a value below 0, meaning nothing
    // was drawn, has to end the test here.
    ASSERT_GE(dialog->getDrawnSector(), 0);
    EXPECT_EQ(PKLuckyWheel::sectorAt(dialog->getWheel().rotation()), dialog->getDrawnSector());
    EXPECT_FALSE(data->isSpinPending());
    // The login stamp is the day the spins belong to; with today's date the count of spins, and so
    // the price, goes on from here.
    EXPECT_EQ(data->getLoginStamp(), getDayNumber());
    const PKRewardItem& prize = dialog->getPrizes()[static_cast<size_t>(dialog->getDrawnSector())];
    auto* shown = childOfType<PKRewardsDialog>(dialog);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getRewards()[0]->id, prize.id);
    // Only coins and gems show in the sum; for a material the prize's id in the rewards dialog is
    // the check.
    if (prize.id == 6001 || prize.id == 6002) {
        EXPECT_GT(wealth(), before);
    }
    EXPECT_EQ(labelText(dialog, PKAwardDialog::kTagFreeTomorrow), getLocalizedString("lucky_free_tomorrow"));
    EXPECT_TRUE(noteBoard->isVisible());
    closeRewards(dialog);
    runFrames(40);

    // The second spin costs one gem, the third three.
    EXPECT_FALSE(dialog->isFreeSpin());
    EXPECT_EQ(dialog->getPrice(), 1);
    // Read again, because the free spin may itself have won gems. The price is taken at the press,
    // so it is checked before the wheel rests and a new prize can hide it.
    int gems = data->getCash();
    press(dialog, PKAwardDialog::kTagSpin);
    EXPECT_EQ(data->getCash(), gems - 1);
    spinToRest();
    closeRewards(dialog);
    runFrames(40);
    EXPECT_EQ(data->getSpinTimes(), 2);
    EXPECT_EQ(dialog->getPrice(), 3);

    // Too few gems: the shop, nothing spent, the wheel still.
    wallet_test::setCash(data, 2);
    press(dialog, PKAwardDialog::kTagSpin);
    runFrames(5);
    EXPECT_EQ(data->getCash(), 2);
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(data->getSpinTimes(), 2);
    // Exactly the price: it spins.
    wallet_test::setCash(data, 3);
    press(dialog, PKAwardDialog::kTagSpin);
    EXPECT_EQ(data->getCash(), 0);
    EXPECT_TRUE(dialog->isBusy());
    spinToRest();
    closeRewards(dialog);
}

TEST_F(ExtrasTest, ASpinStoppedBeforeItsDrawIsOfferedAgainForFree)
{
    setProgress(30);
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    // Stands for a day on which the free spin is used up: one spin with today's stamp, so the next
    // costs 1 gem and takes 5 down to 4.
    data->setLoginStamp(getDayNumber());
    data->setSpinTimes(1);
    wallet_test::setCash(data, 5);
    PKAwardDialog* dialog = PKAwardDialog::create(map);
    map->addChild(dialog, 30);
    runFrames(40);
    press(dialog, PKAwardDialog::kTagSpin);
    EXPECT_EQ(data->getCash(), 4);
    runFrames(20); // the gem is still flying: the game stops here
    map->removeFromParent();
    runFrames(2);
    // The records as the next start reads them.
    PKDataManager::purge();
    PKUserDBObject::purgeAll();
    data = PKDataManager::getInstance();
    EXPECT_EQ(data->getCash(), 4);
    // The gem is spent and the spin counted, yet the mark says that no prize was drawn; this mark
    // is what makes the next spin free.
    EXPECT_TRUE(data->isSpinPending());
    EXPECT_EQ(data->getSpinTimes(), 2);

    map = showMap();
    ASSERT_NE(map, nullptr);
    dialog = PKAwardDialog::create(map);
    map->addChild(dialog, 30);
    runFrames(40);
    EXPECT_TRUE(dialog->isFreeSpin()) << "the paid spin again, free";
    press(dialog, PKAwardDialog::kTagSpin);
    // Checked right after the press, since the prize itself may be gems and would change the
    // amount once the wheel rests.
    EXPECT_EQ(data->getCash(), 4);
    int guard = 0;
    while (dialog->isBusy() && guard++ < 1500) runFramesUndrawn(10);
    EXPECT_FALSE(data->isSpinPending());
    EXPECT_EQ(data->getSpinTimes(), 2) << "counted once";
    closeRewards(dialog);
    runFrames(40);
    // The count stayed at 2 through the repeated spin, so the price is that of the third spin, 3,
    // and not 6.
    EXPECT_EQ(dialog->getPrice(), 3);
}

// --- share -------------------------------------------------------------------------------------

TEST_F(ExtrasTest, ShareTextsByKindMapAndFriendCount)
{
    // The map's name goes in after the first part of the key, as in share_christmas_3Stars_show;
    // the main map leaves the key as it is.
    struct Key {
        const char* key;
        int map;
        const char* expected;
    } keys[] = {
        {"share_3Stars_show", PKDataManager::kMapMain, "share_3Stars_show"},
        {"share_3Stars_show", PKDataManager::kMapChristmas, "share_christmas_3Stars_show"},
        {"share_newRecord_send", PKDataManager::kMapFestora, "share_festora_newRecord_send"},
        {"gInfo_beat_friends", PKDataManager::kMapChristmas, "gInfo_christmas_beat_friends"},
    };
    for (const Key& k : keys) EXPECT_EQ(PKShareDialog::mapKey(k.key, k.map), k.expected);

    // The arguments are the level and then the number of friends, while the text takes the number
    // first, then the noun, then the level. One friend uses the singular noun, more use the
    // plural.
    EXPECT_EQ(PKShareDialog::passedFriendsCaption(12, 1, PKDataManager::kMapMain),
              getLocalizedStringWithValues("gInfo_beat_friends", {"1", getLocalizedString("gInfo_friend"), "12"}));
    EXPECT_EQ(
        PKShareDialog::passedFriendsCaption(12, 3, PKDataManager::kMapFestora),
        getLocalizedStringWithValues("gInfo_festora_beat_friends", {"3", getLocalizedString("gInfo_friends"), "12"}));
    // One name stands alone and two are joined; from three on only the first is named and the rest
    // are counted, so Ann, Bob and Cy become Ann and 2 others.
    EXPECT_EQ(PKShareDialog::passedFriendsNames({"Ann"}), "Ann");
    EXPECT_EQ(PKShareDialog::passedFriendsNames({"Ann", "Bob"}), "Ann & Bob");
    EXPECT_EQ(PKShareDialog::passedFriendsNames({"Ann", "Bob", "Cy"}),
              "Ann & " + getLocalizedStringWithNumber("gInfo_other_firends", 2));
    EXPECT_EQ(PKShareDialog::passedFriendsMessage(7, {"Ann"}, PKDataManager::kMapMain),
              getLocalizedStringWithValues("gInfo_highScore_beat", {"Ann", "7"}));

    // Three stars and a new record, level first.
    PKShareDialog* stars = PKShareDialog::createThreeStars(nullptr, 21, 4500);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getKind(), PKShareDialog::SHARE_THREE_STARS);
    EXPECT_EQ(stars->getShareText(), getLocalizedStringWithValues("share_3Stars_send", {"21", "4500"}));
    PKShareDialog* record = PKShareDialog::createNewRecord(nullptr, 21, 4500);
    EXPECT_EQ(record->getDisplayText(), getLocalizedStringWithValues("share_newRecord_show", {"21", "4500"}));
    // The kind is static and set as a dialog is created, so it tells the most recent one, here the
    // new record made after the three stars.
    EXPECT_EQ(PKShareDialog::currentKind, PKShareDialog::SHARE_NEW_RECORD);

    // German puts the score of a new record first.
    setDeviceLanguages({"de-DE"});
    // The language and its strings are kept once read, so both caches must be emptied after the
    // change, or the dialog would still be built from the English texts.
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
    PKShareDialog* german = PKShareDialog::createNewRecord(nullptr, 21, 4500);
    EXPECT_EQ(german->getShareText(), getLocalizedStringWithValues("share_newRecord_send", {"4500", "21"}));
    EXPECT_NE(german->getShareText().find("4500"), std::string::npos);
    EXPECT_LT(german->getShareText().find("4500"), german->getShareText().find("21"));
    // A ware's name is sent as plain text, without the soft hyphens where a card may wrap it.
    PKCookingWareManager::purge();
    PKCookingWareManager::getInstance()->loadData("data/CookingWare/CookingWareInfo.s3db", getGameLanguage());
    PKShareDialog* upgrade = PKShareDialog::createUpgrade(nullptr, 4022);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_NE(upgrade->getShareText().find("Schneidebrett"), std::string::npos) << upgrade->getShareText();
    EXPECT_EQ(upgrade->getShareText().find("\xC2\xAD"), std::string::npos) << upgrade->getShareText();
    restoreDeviceLanguages();
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
}

TEST_F(ExtrasTest, ShareBonusIsPaidOncePerDialog)
{
    CVSNSController* social = CVSNSController::getInstance();
    // A session makes the player count as logged in; without one, sharing leads to the login alert
    // and the sharer is not reached.
    social->setSession("100001");
    std::vector<CVSNSController::LinkShare> shared;
    // The sharer only notes the request and gives no answer, which leaves the moment and the
    // outcome of each share to the onLinkShared calls below.
    social->setLinkSharer([&](const CVSNSController::LinkShare& share) { shared.push_back(share); });
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    PKDataManager* data = PKDataManager::getInstance();
    const int coins = data->getCoin();

    PKShareDialog* dialog = PKShareDialog::createThreeStars(map, 21, 4500);
    map->addChild(dialog, 80);
    runFrames(40);
    press(dialog, PKShareDialog::kTagShare);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].title, getLocalizedString("game_name"));
    EXPECT_EQ(shared[0].text, dialog->getShareText());
    EXPECT_EQ(shared[0].detail, dialog->getShareTitle());
    // A failed share changes nothing; the player may try again.
    social->onLinkShared(false);
    runFrames(3);
    EXPECT_EQ(dialog->getParent(), map);
    press(dialog, PKShareDialog::kTagShare);
    social->onLinkShared(true);
    // The second success is a repeated answer to the same share; the coins may rise by kBonusCoins
    // only once.
    social->onLinkShared(true);
    runFrames(40);
    EXPECT_EQ(data->getCoin(), coins + PKShareDialog::kBonusCoins);
    // The bonus dialog is looked for on the running scene, because it is not a child of the map or
    // of the share dialog.
    auto* bonus = childOfType<PKRewardsDialog>(CCDirector::sharedDirector()->getRunningScene());
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->getRewards()[0]->count, PKShareDialog::kBonusCoins);
    bonus->hideToTop();
    runFrames(40);

    // A new dialog for a new achievement pays again.
    dialog = PKShareDialog::createNewRecord(map, 22, 5000);
    map->addChild(dialog, 80);
    runFrames(40);
    press(dialog, PKShareDialog::kTagShare);
    social->onLinkShared(true);
    runFrames(40);
    // Twice the bonus over the start: the limit of one payment belongs to the dialog and not to
    // the player or the day.
    EXPECT_EQ(data->getCoin(), coins + 2 * PKShareDialog::kBonusCoins);
}

TEST_F(ExtrasTest, EpisodeShareReleasesTheMapOnEveryWayOut)
{
    CVSNSController* social = CVSNSController::getInstance();
    social->setSession("100001");
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    // Counts the event that the map waits for before it goes on; each way of leaving the dialog
    // has to post it exactly once.
    Posts done;
    done.watch("ShareEvent_upgradeComplete");

    // The back key.
    PKShareDialog* dialog = PKShareDialog::createUnlockEpisode(map, 20);
    map->addChild(dialog, 80);
    runFrames(40);
    PKKeyHandler::getInstance()->keyBackClicked();
    runFrames(40);
    EXPECT_EQ(done.count, 1);

    // A share: only once the bonus dialog has closed.
    social->setLinkSharer([&](const CVSNSController::LinkShare&) { social->onLinkShared(true); });
    dialog = PKShareDialog::createUnlockEpisode(map, 40);
    map->addChild(dialog, 80);
    runFrames(40);
    press(dialog, PKShareDialog::kTagShare);
    runFrames(40);
    // Still the 1 from the back key: the share has succeeded, but the map is held until the bonus
    // dialog is closed, which brings the count to 2.
    EXPECT_EQ(done.count, 1);
    auto* bonus = childOfType<PKRewardsDialog>(CCDirector::sharedDirector()->getRunningScene());
    ASSERT_NE(bonus, nullptr);
    bonus->hideToTop();
    runFrames(40);
    EXPECT_EQ(done.count, 2);

    // Without a social client the share fails and the dialog stays.
    social->setLinkSharer(nullptr);
    dialog = PKShareDialog::createUnlockEpisode(map, 60);
    map->addChild(dialog, 80);
    runFrames(40);
    press(dialog, PKShareDialog::kTagShare);
    runFrames(10);
    EXPECT_EQ(dialog->getParent(), map);
    EXPECT_EQ(done.count, 2);
}

TEST_F(ExtrasTest, ShareWhileLoggedOutOffersTheLoginAndKeepsTheDialog)
{
    auto shellOwner = std::make_unique<kitchen::ScriptedShell>();
    // Kept before the move for reading the alerts; it is valid only until the shared shell is
    // replaced at the end of the test.
    kitchen::ScriptedShell* shell = shellOwner.get();
    kitchen::Shell::setShared(std::move(shellOwner));
    CVSNSController* social = CVSNSController::getInstance();
    std::vector<CVSNSController::LinkShare> shared;
    social->setLinkSharer([&](const CVSNSController::LinkShare& share) { shared.push_back(share); });
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    PKShareDialog* dialog = PKShareDialog::createThreeStars(map, 21, 4500);
    map->addChild(dialog, 80);
    runFrames(40);
    press(dialog, PKShareDialog::kTagShare);
    EXPECT_TRUE(shared.empty());
    ASSERT_EQ(shell->openAlertCount(), 1);
    EXPECT_EQ(shell->openAlerts().back().request.message, getLocalizedString("share_cantShare_content"));
    // The login sits in the alert's cancel place, which is button 0 in the press below.
    EXPECT_EQ(shell->openAlerts().back().request.cancelTitle, getLocalizedString("Login"));
    ASSERT_TRUE(shell->pressButton(0));
    runFrames(2);
    EXPECT_NE(childOfType<PKSNSConnectDlg>(CCDirector::sharedDirector()->getRunningScene()), nullptr);
    // The share dialog has to survive the detour, so that the player can share after logging in.
    EXPECT_EQ(dialog->getParent(), map);
    // The sharer refers to the local list above, so it is taken away before that list goes out of
    // scope.
    social->setLinkSharer(nullptr);
    kitchen::Shell::setShared(nullptr);
}

} // namespace

namespace {

// The share dialogs as the player sees them: <build>/screens/share_*.png.
TEST_F(ExtrasTest, ShareDialogsOnScreen)
{
    CVSNSController::getInstance()->setSession("100001");
    PKDataManager::getInstance()->setCookingwareLevel("Frying pan", 2);
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    // An entry holds id, name, score and place: the player, with 5200 points, has moved to second,
    // ahead of Ann in third and Bob in fourth.
    PKShareDialog::RankEntry me {"100001", "Me", 5200, 2};
    std::vector<PKShareDialog::RankEntry> passed {{"100002", "Ann", 5100, 3}, {"100003", "Bob", 4000, 4}};
    struct Shot {
        const char* name;
        // Each dialog is made only when its turn comes. Made all at once, those not yet added to
        // the map would have no owner to keep them through the frames of the first shot.
        std::function<PKShareDialog*()> create;
    } shots[] = {
        {"upgrade", [&] { return PKShareDialog::createUpgrade(map, 4002); }},
        {"friends", [&] { return PKShareDialog::createPassedFriends(map, 12, me, passed); }},
        {"friends_ranking",
         [&] {
             // The second way to make this dialog takes a ranking list without the player's own
             // entry, and has to lead to the same text as the first.
             CCArray* ranking = CCArray::create();
             ranking->addObject(PKRankingInfo::create("100002", "Ann", 5100, false));
             ranking->addObject(PKRankingInfo::create("100003", "Bob", 4000, false));
             return PKShareDialog::createPassedFriends(map, 12, ranking);
         }},
        {"stars", [&] { return PKShareDialog::createThreeStars(map, 21, 4500); }},
        {"episode", [&] { return PKShareDialog::createUnlockEpisode(map, 20); }},
    };
    for (const Shot& shot : shots) {
        PKShareDialog* dialog = shot.create();
        ASSERT_NE(dialog, nullptr) << shot.name;
        map->addChild(dialog, 80);
        runFrames(60);
        EXPECT_TRUE(screenshot(screenPath(std::string("share_") + shot.name + ".png"))) << shot.name;
        // Both friend shots pass two people, so the text names Ann and counts the 1 who is left.
        if (dialog->getKind() == PKShareDialog::SHARE_PASS_FRIEND) {
            EXPECT_EQ(dialog->getDisplayText(),
                      getLocalizedStringWithValues("share_passMoreFriend_show", {"Ann", "1"}));
        }
        dialog->removeFromParent();
    }
    EXPECT_EQ(PKShareDialog::createPassedFriends(map, 12, me, {}), nullptr) << "no friend passed, no dialog";
}

// The passed-friends strip: each score stands within its dark plate (in Thai too, whose line
// boxes are taller) and the friend's name reads where the dialog is drawn smallest (an x-height
// of 9 px at 0.75 of the design size). Before, the plates were lower than the scores and the
// name was set at 26 points in a strip drawn at 0.9. The name, a two-word name of the local
// cast, is in the game's face on one line, clear of the friend's picture and of the row's end
// (in a thin plain face it filled its row, touching both, in Thai).
TEST_F(ExtrasTest, PassedFriendsStripScoresStayOnTheirPlatesAndTheNameReads)
{
    PKShareDialog::RankEntry me {"100001", "Me", 5200, 2};
    // Searches depth first, starting with the node itself, and returns the first match. It is a
    // std::function because a lambda held in auto could not call itself by name.
    std::function<CCNode*(CCNode*, int)> find = [&](CCNode* node, int tag) -> CCNode* {
        if (node->getTag() == tag) return node;
        CCObject* child = nullptr;
        CCARRAY_FOREACH(node->getChildren(), child)
        {
            if (CCNode* found = find(static_cast<CCNode*>(child), tag)) return found;
        }
        return nullptr;
    };
    for (const char* language : {"en-US", "zh-Hans", "zh-Hant", "fr", "it", "de", "es", "ja", "pt", "th-TH"}) {
        setDeviceLanguages({language});
        forgetLanguageCaches();
        for (const char* friendName : {"Grace Hopper", "Emma Fischer", "Felix Garcia"}) {
            SCOPED_TRACE(std::string(language) + " " + friendName);
            std::vector<PKShareDialog::RankEntry> passed {{"100002", friendName, 5100, 3}};
            PKShareDialog* dialog = PKShareDialog::createPassedFriends(nullptr, 12, me, passed);
            ASSERT_NE(dialog, nullptr);
            CCNode* strip = find(dialog, PKShareDialog::kTagPicture);
            ASSERT_NE(strip, nullptr);
            // Score and plate are both direct children of the strip, so their bounding boxes share
            // one coordinate system and can be compared without converting.
            for (auto [scoreTag, plateTag] :
                 {std::pair {PKShareDialog::kTagMyScore, 4637}, std::pair {PKShareDialog::kTagFriendScore, 4641}}) {
                CCNode* score = strip->getChildByTag(scoreTag);
                CCNode* plate = strip->getChildByTag(plateTag);
                ASSERT_NE(score, nullptr);
                ASSERT_NE(plate, nullptr);
                EXPECT_GE(score->boundingBox().getMinY(), plate->boundingBox().getMinY()) << scoreTag;
                EXPECT_LE(score->boundingBox().getMaxY(), plate->boundingBox().getMaxY()) << scoreTag;
            }
            auto* name = dynamic_cast<CCLabelTTF*>(strip->getChildByTag(PKShareDialog::kTagFriendName));
            ASSERT_NE(name, nullptr);
            ASSERT_EQ(name->getTextLayout().lines().size(), 1u);
            EXPECT_STREQ(name->getFontName(), PKLabelFactory::getFontName());
            // The font's x-height is multiplied by the scales of the label and of the strip it
            // sits in. With the smallest drawing of 0.75 at least 9 px must remain, so the value
            // here has to reach 12.
            const float xHeight = name->getTextLayout().lines()[0].glyphs.front().face->xHeight()
                * std::abs(name->getScaleY()) * std::abs(strip->getScaleY());
            EXPECT_GE(xHeight * 0.75f, 9.f);
            // Clear of the picture on its left and of the row's right end by a quarter of the
            // letters' height at least.
            const CCRect ink = CCRectApplyAffineTransform(PKLabelFit::inkIn(name), strip->nodeToWorldTransform());
            CCNode* head = strip->getChildByTag(PKShareDialog::kTagFriendHead);
            CCNode* row = strip->getChildByTag(4627);
            ASSERT_NE(head, nullptr);
            ASSERT_NE(row, nullptr);
            const CCRect picture = getDrawnWorldBox(head), card = getDrawnWorldBox(row);
            // The distance grows with the letters: ink 20 high asks for 5 on either side.
            const float gap = 0.25f * ink.size.height;
            EXPECT_GE(ink.getMinX(), picture.getMaxX() + gap) << "against the picture";
            EXPECT_LE(ink.getMaxX(), card.getMaxX() - gap) << "against the row's end";
            EXPECT_GE(ink.getMinY(), card.getMinY()) << "off the row";
            EXPECT_LE(ink.getMaxY(), card.getMaxY()) << "off the row";
        }
    }
    // The language is shared by all tests, so it is put back and the caches emptied before the
    // next one reads its texts.
    restoreDeviceLanguages();
    forgetLanguageCaches();
}

// The video and award dialogs after a guide has loaded its own sheet (which lists the boards'
// inset under the same name): <build>/screens/video_dialog.png, award_dialog.png.
TEST_F(ExtrasTest, VideoAndAwardDialogsOnScreen)
{
    setProgress(30);
    PKMapScene* map = showMap();
    ASSERT_NE(map, nullptr);
    struct Shot {
        const char* name;
        std::function<PKBaseDialog*()> create;
    } shots[] = {
        {"video_dialog", [&] { return PKMovieDialog::create(map); }},
        {"award_dialog", [&] { return PKAwardDialog::create(map); }},
    };
    for (const Shot& shot : shots) {
        // Loaded before each dialog is made, so that the dialog looks up its pictures with the
        // guide's sheet already in the cache.
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("ui.plist");
        PKBaseDialog* dialog = shot.create();
        ASSERT_NE(dialog, nullptr) << shot.name;
        map->addChild(dialog, 80);
        runFrames(60);
        // This checks only that the picture could be taken; how the dialog looks is judged by eye
        // from the saved file.
        EXPECT_TRUE(screenshot(screenPath(std::string(shot.name) + ".png"))) << shot.name;
        // Taken off the map so that the next picture shows one dialog alone.
        dialog->removeFromParent();
    }
}

} // namespace
