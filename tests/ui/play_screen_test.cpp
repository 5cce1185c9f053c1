// The play screen on the built content: its layout records and seat areas, the services it
// gives the play mode (clock, placement), the HUD's pause dialog and back key, the continue
// offer, and the level end with the rewards of a first clear.

#include "play_screen_support.h"

#include "cocostudio/armature/CCArmature.h"
#include "cocostudio/armature/animation/CCArmatureAnimation.h"
#include "cocostudio/armature/utils/CCArmatureDataManager.h"
#include "core/PKBaseButton.h"
#include "core/PKDrawnBox.h"
#include "core/PKKeyHandler.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKUserDBObject.h"
#include "director/CCTransitionFade.h"
#include "events/CCNotificationCenter.h"
#include "gameplay/PKCustomer.h"
#include "gameplay/PKCustomerFactory.h"
#include "gameplay/PKCustomerLeftEffect.h"
#include "gameplay/PKCustomerManager.h"
#include "gameplay/PKCustomerOrder.h"
#include "gameplay/PKCustomerSeat.h"
#include "gameplay/PKGameResultInfo.h"
#include "gameplay/PKGamingMode.h"
#include "gameplay/PKGamingModeServices.h"
#include "gameplay/PKGamingScene.h"
#include "gameplay/PKGamingSceneLookup.h"
#include "label/CCLabelBMFont.h"
#include "online/CVAnalytics.h"
#include "ui/PKContinueDialog.h"
#include "ui/PKGameControl.h"
#include "ui/PKLoadingGameScene.h"
#include "ui/PKLoadingMapScene.h"
#include "ui/PKPauseDialog.h"
#include "ui/PKPlayDialogs.h"
#include "ui/PKPlayScreenServices.h"
#include "ui/store/PKShopDialog.h"

#include "support/Wallet.h"
#include "text_contrast.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The button with the tag somewhere under root.
PKBaseButton* findButton(CCNode* root, int tag)
{
    // Depth-first search that tries the node itself before its children. A match needs both the
    // PKBaseButton type and the tag, so a label or sprite that happens to carry the same tag is
    // passed over and the search goes on below it. Null comes back for a null root or when nothing
    // matches, and the tests hand the result straight to onButton.
    if (!root) return nullptr;
    if (auto* button = dynamic_cast<PKBaseButton*>(root); button && button->getTag() == tag) return button;
    CCObject* child = nullptr;
    // A leaf's children array may still be null; the macro skips a null array, so leaves need no
    // check of their own.
    CCARRAY_FOREACH(root->getChildren(), child)
    {
        if (PKBaseButton* found = findButton(static_cast<CCNode*>(child), tag)) return found;
    }
    return nullptr;
}

// Calls the static area computation directly, so no screen, content or engine set-up is needed. It
// covers one seat, several seats on a level line and two seats on a sloping line.
TEST(SeatAreas, ReachHalfwayToTheNextSeatBetweenTheWalkingLineAndTheFarLine)
{
    // a and b are the ends of the walking line, c and d the ends of the far line below it. The
    // corners of an area are numbered A, C, D, B: down the left side, along the far line and up
    // the right side.
    const CCPoint a(100, 670), b(1180, 670), c(100, 400), d(1180, 400);
    // One seat: the whole stretch A, C, D, B.
    std::vector<PKQuadArea> one = PKGamingScene::seatAreasFor(a, b, c, d, {CCPoint(640, 402)}, 0.f, 670.f);
    ASSERT_EQ(1u, one.size());
    EXPECT_TRUE(one[0].corner(0).equals(a));
    EXPECT_TRUE(one[0].corner(1).equals(c));
    EXPECT_TRUE(one[0].corner(2).equals(d));
    EXPECT_TRUE(one[0].corner(3).equals(b));

    // The borders fall midway between neighbours: (330 + 540) / 2 = 435 and (540 + 750) / 2 = 645.
    // The probes at 430 and 440, and at 640 and 650, stand five points to either side of them,
    // while 120 and 1170 check that the outer areas reach almost to the ends of the line.
    const std::vector<CCPoint> seats = {CCPoint(330, 402), CCPoint(540, 402), CCPoint(750, 402)};
    std::vector<PKQuadArea> three = PKGamingScene::seatAreasFor(a, b, c, d, seats, 0.f, 670.f);
    ASSERT_EQ(3u, three.size());
    struct Probe {
        float x;
        int area;
    };
    for (const Probe& probe :
         {Probe {120, 0}, Probe {430, 0}, Probe {440, 1}, Probe {640, 1}, Probe {650, 2}, Probe {1170, 2}}) {
        // Each probe is checked against all three areas, so an overlap fails as well as a gap. The
        // height 500 lies between the far line at 400 and the walking line at 670.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i == probe.area, three[i].containsPoint(CCPoint(probe.x, 500))) << probe.x << " area " << i;
    }
    // A sloped walking line: the inner corners lie on it.
    std::vector<PKQuadArea> sloped = PKGamingScene::seatAreasFor(CCPoint(0, 600), CCPoint(1000, 700), c, d,
                                                                 {CCPoint(300, 402), CCPoint(500, 402)}, 0.1f, 600.f);
    // The last two arguments are the slope and the height at x = 0 of the walking line. The border
    // between the seats is at x = (300 + 500) / 2 = 400, where the line stands at 0.1 * 400 + 600
    // = 640. Corner 3 is the upper right corner of the first area.
    EXPECT_FLOAT_EQ(640.f, sloped[0].corner(3).y);
}

// Opens a level and compares what the screen collected from its layout with the expected slots,
// seats and points, then tries names the layout does not have.
TEST_F(PlayScreenTest, ReadsEveryPlaceholderOfTheLayout)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(20u, screen->getMaterialLayouts().size());
    EXPECT_EQ(20u, screen->getWareLayouts().size());
    EXPECT_EQ(4u, screen->getSeatLayouts().size());
    EXPECT_EQ(1u, screen->getSeatLayouts().count("cs0"));
    EXPECT_EQ(4u, screen->getSeatAreas().size());
    ASSERT_NE(nullptr, screen->getGamingMode());
    ASSERT_NE(nullptr, hudOf(screen));
    // The two kinds of placeholder end differently: no child with the background tag is left under
    // the layout root, while the walking line's marker stays in the tree and is merely hidden.
    EXPECT_EQ(nullptr, screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagBackground));
    EXPECT_FALSE(screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagWalkA)->isVisible());
    EXPECT_NE(nullptr, screen->getLayoutRoot()->getChildByTag(PKGamingScene::kTagTipBar));

    // Unknown slots and points.
    CCNode* node = CCNode::create();
    // An unknown material slot leaves the node without a parent; nothing is added at a default
    // place.
    screen->placeMaterial(node, "m21");
    EXPECT_EQ(nullptr, node->getParent());
    EXPECT_EQ(nullptr, screen->getRolePoint("rp11"));
    // An unknown role point is treated differently from an unknown slot. The lookup before this
    // call gives null, but placing a role creates the point at the origin, so the same lookup
    // afterwards finds it.
    screen->placeRole(node, "rp11");
    EXPECT_TRUE(node->getPosition().equals(CCPointZero));
    EXPECT_EQ(1, node->getZOrder());
    ASSERT_NE(nullptr, screen->getRolePoint("rp11"));
    EXPECT_TRUE(screen->getRolePoint("rp3")->position.equals(CCPoint(536, 330)));

    // The text is set first so that the null that follows has something to clear; null must leave
    // an empty string in the label.
    screen->setStatusText("Salad");
    screen->setStatusText(nullptr);
    EXPECT_STREQ("", screen->getStatusLabel()->getString());
    screen->pauseScene();
    screen->resumeScene();
}

// Drives the clock by calling setTimeLeft directly with chosen values, without waiting for the
// level to run down. The order of the values matters, since each step starts from the countdown
// state the one before it left.
TEST_F(PlayScreenTest, ClockWarnsInTheLastTenSecondsOnce)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, screen->getClockLabel()) << "the timed mode hands its clock over when it begins";
    CCArmature* clock = nullptr;
    CCObject* child = nullptr;
    // The clock armature is looked up by name among the direct children of the layout root.
    CCARRAY_FOREACH(screen->getLayoutRoot()->getChildren(), child)
    {
        if (auto* armature = dynamic_cast<CCArmature*>(child))
            if (armature->getName() == "clock") clock = armature;
    }
    ASSERT_NE(nullptr, clock);
    // Counts the recorded sound posts that match both the event and the countdown's sound object,
    // so other sounds of the running level do not disturb the numbers.
    auto countdownPosts = [&](unsigned event) {
        int n = 0;
        for (const auto& post : posts()) n += post.first == event && post.second == PKGamingScene::kSoundCountdown;
        return n;
    };
    // Drops the posts made while the screen opened. The list is not cleared again below, so the
    // later counts are running totals.
    clearPosts();
    screen->setTimeLeft(75);
    EXPECT_STREQ("1:15", screen->getClockLabel()->getString());
    EXPECT_EQ("idle", clock->getAnimation()->getCurrentMovementID());
    screen->setTimeLeft(9);
    EXPECT_STREQ("0:09", screen->getClockLabel()->getString());
    // 9 and 8 both lie within the last ten seconds, yet together they may post a single start.
    // State 1 stands for a warning that is running.
    screen->setTimeLeft(8);
    EXPECT_EQ(1, countdownPosts(PKGamingScene::kEventCountdownStart));
    EXPECT_EQ(1, screen->getCountdownState());
    EXPECT_EQ("warning", clock->getAnimation()->getCurrentMovementID());
    // Time added by a continue: the warning stops and the clock idles again.
    screen->setTimeLeft(38);
    EXPECT_EQ(1, countdownPosts(PKGamingScene::kEventCountdownStop));
    EXPECT_EQ(-1, screen->getCountdownState());
    EXPECT_EQ("idle", clock->getAnimation()->getCurrentMovementID());
    // The total of two stops is the one from the jump to 38 plus one more by the time the clock
    // reaches 0. At 0 the animation is halted, where the jump to 38 had sent it back to idle.
    screen->setTimeLeft(10);
    screen->setTimeLeft(0);
    EXPECT_EQ(2, countdownPosts(PKGamingScene::kEventCountdownStop));
    EXPECT_FALSE(clock->getAnimation()->isPlaying());
}

TEST_F(PlayScreenTest, PauseDialogClosesToPlayAndTheBackKeyDoesTheSame)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKGameControl* hud = hudOf(screen);
    ASSERT_NE(nullptr, hud);
    // The watcher lives on the test's stack and takes itself off the notification centre in its
    // destructor, so the centre holds no pointer to it once the test body ends.
    Watcher watcher;
    watcher.watch();

    hud->showPauseDialog();
    auto* dialog = dynamic_cast<PKPauseDialog*>(hud->getChildByTag(PKGameControl::kTagPauseDialog));
    ASSERT_NE(nullptr, dialog);
    hud->showPauseDialog(); // one dialog at a time
    // The refused second call must not post another pause either; an extra game_pause would have
    // no game_resume to match it.
    EXPECT_EQ((std::vector<std::string> {"game_pause"}), watcher.seen);
    runFrames(40);
    dialog->onButton(findButton(dialog, PKPauseDialog::kTagClose));
    runFrames(60);
    EXPECT_EQ(nullptr, hud->getChildByTag(PKGameControl::kTagPauseDialog));
    EXPECT_EQ((std::vector<std::string> {"game_pause", "game_resume"}), watcher.seen);

    // The back key opens it and closes it again.
    EXPECT_EQ(0, PKKeyHandler::getInstance()->getDialogCount());
    // These checks, with the dialog count above, record the state in which the back key is
    // pressed: no dialog open, the mode running, the HUD listening to keys and no instant dish
    // active. If the key then opens nothing, they help to tell why.
    EXPECT_FALSE(screen->getGamingMode()->isStopped());
    EXPECT_TRUE(hud->isKeypadEnabled());
    EXPECT_FALSE(screen->getGamingMode()->isInstantDishActive());
    back();
    runFrames(40);
    ASSERT_NE(nullptr, hud->getChildByTag(PKGameControl::kTagPauseDialog));
    back();
    runFrames(60);
    EXPECT_EQ(nullptr, hud->getChildByTag(PKGameControl::kTagPauseDialog));
    EXPECT_EQ((std::vector<std::string> {"game_pause", "game_resume", "game_pause", "game_resume"}), watcher.seen);

    // The pause button of the score bar opens it again.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("ScoreBar_tappedPause");
    // No frames run between the post and this check, because the notification centre calls its
    // observers before postNotification returns.
    ASSERT_NE(nullptr, hud->getChildByTag(PKGameControl::kTagPauseDialog));
}

// The pause board ends under its buttons' plate as far as it stands beside it: it had a band of
// empty board about 100 points high under them.
TEST_F(PlayScreenTest, PauseBoardEndsUnderItsButtonsAsItStandsBesideThem)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKPauseDialog* dialog = openPauseDialog(screen);
    ASSERT_NE(nullptr, dialog);
    CCNode* content = dialog->getContentNode();
    ASSERT_NE(nullptr, content);
    // The layout's board and the plate the exit, replay and play buttons stand on.
    CCNode* board = content->getChildByTag(1055);
    CCNode* plate = content->getChildByTag(1643);
    ASSERT_TRUE(board && plate);
    // Both boxes are in world coordinates, so their edges can be subtracted although the nodes may
    // be scaled or anchored differently. The y axis points up, which makes getMinY the bottom
    // edge.
    const CCRect outer = getDrawnWorldBox(board), inner = getDrawnWorldBox(plate);
    const float side = inner.getMinX() - outer.getMinX();
    const float under = inner.getMinY() - outer.getMinY();
    EXPECT_GT(under, 0.f) << "the plate reaches the board's edge";
    // The tolerance is a tenth of the side margin: with 30 points at the side, 27 to 33 points
    // under the plate would pass.
    EXPECT_NEAR(under, side, 0.1f * side) << "the board's margin under the buttons differs from its side margin";
}

// Calls the confirmed-exit handler directly, without going through a question to the player. The
// exit is first noted as the pending action; the report and the scene change are looked for after
// more frames have run.
TEST_F(PlayScreenTest, PauseDialogExitReportsTheFailAndLeavesForTheMap)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKPauseDialog* dialog = openPauseDialog(screen);
    ASSERT_NE(nullptr, dialog);
    dialog->onExitConfirmed();
    EXPECT_EQ(PKPauseDialog::kActionExit, dialog->getPendingAction());
    runFrames(40);
    // makeLevel builds level 3, hence the name level3. Comparing the whole list also catches a
    // failure that is reported twice.
    EXPECT_EQ((std::vector<std::string> {"level3"}), analytics.failed);
    // The fade to the map's loading scene.
    bool mapLoading = false;
    // Polls frame by frame, up to 600 frames, since the scene changes through a fade. The loading
    // layer is searched among the direct children of whatever scene is running at that moment.
    for (int frame = 0; frame < 600 && !mapLoading; ++frame) {
        runFrames(1);
        CCScene* running = CCDirector::sharedDirector()->getRunningScene();
        CCObject* child = nullptr;
        if (running) CCARRAY_FOREACH(running->getChildren(), child)
            {
                mapLoading |= dynamic_cast<PKLoadingMapScene*>(child) != nullptr;
            }
    }
    EXPECT_TRUE(mapLoading);
}

TEST_F(PlayScreenTest, PauseDialogReplayResetsTheLevel)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKPauseDialog* dialog = openPauseDialog(screen);
    ASSERT_NE(nullptr, dialog);
    dialog->onReplayConfirmed();
    runFrames(40);
    // The same screen pointer is used after the replay: the level is reset in place, and its mode
    // is still resetting after these 40 frames.
    EXPECT_TRUE(screen->getGamingMode()->isResetting());
    EXPECT_EQ(nullptr, hudOf(screen)->getChildByTag(PKGameControl::kTagPauseDialog));
}

// A paying customer's coins still fly when the player leaves the level or plays it again: on
// the way out the screen stops them with itself before its mode goes, and a replay keeps the
// same mode. Either way no coin arrives at a mode that is gone.
TEST_F(PlayScreenTest, CoinsStillFlyingWhenTheLevelIsLeftOrReplayedReachNoGoneMode)
{
    for (bool exit : {true, false}) {
        SCOPED_TRACE(exit ? "exit" : "replay");
        PKGamingScene* screen = open(makeLevel());
        ASSERT_NE(nullptr, screen);
        PKGamingMode* mode = screen->getGamingMode();
        // A weak reference shows when the mode is destroyed without keeping it alive. A retain
        // here would hold the mode and make the exit case meaningless.
        CCWeakRef modeAlive(mode);
        PKCustomerOrder order("Salad", "Kid", nullptr, 0, 1.0f);
        PKCustomerSeat* seat = mode->getSeats().front();
        ASSERT_TRUE(seat->seatCustomer(&order, false, false));
        PKCustomer* customer = seat->getCustomer();
        // Steps just past the customer's considering time, so that the order is placed before the
        // dishes are served and the customer leaves as a paying one.
        customer->update(customer->getConsiderTime() + 0.001f);
        customer->serveAllDishes({});
        customer->leave();
        // The effect is already among the layout root's children when leave returns, so it can be
        // picked up without running a frame.
        PKCustomerLeftEffect* effect = nullptr;
        for (CCObject* child : *screen->getLayoutRoot()->getChildren())
            if (auto* found = dynamic_cast<PKCustomerLeftEffect*>(child)) effect = found;
        ASSERT_NE(nullptr, effect);
        effect->retain(); // watched past its screen
        if (exit) {
            // The pause dialog's exit changes scenes so, to the map's loading scene (not what
            // is watched here: an empty one loads faster).
            CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(0.3f, CCScene::create()));
        } else {
            PKPauseDialog* dialog = openPauseDialog(screen);
            ASSERT_NE(nullptr, dialog);
            dialog->onReplayConfirmed();
        }
        bool coinsArrived = false;
        for (int frame = 0; frame < 200; ++frame) { // the coins land 2.7 s after the customer left
            // The coin part is sampled before and after every single frame. The change from
            // present to gone marks the frame of arrival, and the mode is checked right then; a
            // check after the loop could not tell which went first.
            bool flying = effect->hasCoinPart();
            runFrames(1);
            if (flying && !effect->hasCoinPart()) {
                coinsArrived = true;
                EXPECT_NE(nullptr, modeAlive.get()) << "the coins arrived after the mode was gone";
            }
        }
        // Expected outcomes are opposite: after an exit the mode is gone and no arrival was seen,
        // after a replay the mode lives and the coins have landed.
        EXPECT_EQ(modeAlive.get() == nullptr, exit);
        EXPECT_EQ(coinsArrived, !exit) << "leaving stops the coins with the screen; a replay lets them land";
        effect->release();
    }
}

// One row of the continue dialog test: the level result put in, then the three texts expected out.
// A required count of 0 means the level has no dish or customer goal, and its requirement text is
// then empty.
struct ContinueCase {
    const char* name;
    int type;
    int score;
    const char* requirement;
    unsigned required, progress;
    std::string scoreText, requirementText, typeText;
};

TEST_F(PlayScreenTest, ContinueDialogSaysWhatIsMissing)
{
    // Expected texts are built from the same localization keys the dialog is expected to use, so
    // the test does not depend on the wording of one language.
    auto text = [](const char* key) { return std::string(getLocalizedString(key)); };
    auto numbers = [](const char* key, int a, int b) { return getLocalizedStringWithNumbers(key, {a, b}); };
    const ContinueCase cases[] = {
        {"timed, score short", 3, 50, "", 0, 0, numbers("continue_score", 50, 75), "", text("continue_add_time")},
        {"score exactly reached", 4, 75, "", 0, 0, text("continue_score_compelte"), "",
         text("continue_more_customers")},
        {"dish goal open", 5, 80, "Salad", 3, 1, text("continue_score_compelte"), numbers("continue_cooked", 1, 3),
         text("continue_more_chance")},
        {"dish goal met", 3, 10, "Salad", 3, 3, numbers("continue_score", 10, 75), text("continue_cooked_complete"),
         text("continue_add_time")},
        {"customer goal open", 3, 10, "Kid", 5, 2, numbers("continue_score", 10, 75), numbers("continue_serve", 2, 5),
         text("continue_add_time")},
        {"practice has no type text", 2, 10, "", 0, 0, numbers("continue_score", 10, 75), "", ""},
    };
    // The first star needs 75 points in every row, so 50 is short while exactly 75 counts as
    // reached. The dialog is created with a null screen, because its texts depend on the result
    // alone.
    for (const ContinueCase& c : cases) {
        PKGameResultInfo* result = PKGameResultInfo::create();
        result->levelType = c.type;
        result->score = c.score;
        result->firstStarScore = 75;
        result->requirementKey = c.requirement;
        result->requiredCount = c.required;
        result->requiredProgress = c.progress;
        PKContinueDialog* dialog = PKContinueDialog::create(nullptr, result);
        ASSERT_NE(nullptr, dialog) << c.name;
        EXPECT_EQ(c.scoreText, dialog->getScoreText()) << c.name;
        EXPECT_EQ(c.requirementText, dialog->getRequirementText()) << c.name;
        EXPECT_EQ(c.typeText, dialog->getTypeText()) << c.name;
        // What continuing gives stands on the paper in a colour of its own that reads.
        auto* typeLabel
            = dynamic_cast<CCLabelTTF*>(dialog->getContentNode()->getChildByTag(PKContinueDialog::kTagTypeText));
        ASSERT_NE(nullptr, typeLabel) << c.name;
        EXPECT_GE(textcontrast::onPaper(typeLabel->getColor()), 4.5) << c.name;
        // The requirement's check node is expected whenever there is a goal, whether met (3 of 3)
        // or open (1 of 3); it is absent just for rows without a goal.
        EXPECT_EQ(c.required >= 1,
                  dialog->getContentNode()->getChildByTag(PKContinueDialog::kTagRequirementCheck) != nullptr)
            << c.name;
    }
}

// A full customer count gets its check mark beside the digits, not on them ("6/6", "12/12").
TEST_F(PlayScreenTest, CustomerCountMarkStandsBesideItsDigits)
{
    PKGamingScene* screen = open(makeLevel("FIXED_CUSTOMER", 6));
    ASSERT_NE(nullptr, screen);
    PKGameControl* hud = hudOf(screen);
    ASSERT_NE(nullptr, hud);
    runFrames(120); // the counter has popped in
    CCNode* counter = hud->getCustomerCounter();
    ASSERT_NE(nullptr, counter);
    // Two widths of text are tried, since 12/12 takes more room than 6/6 and a mark at a fixed
    // place could clear one and cover the other.
    for (int count : {6, 12}) {
        // The mark of the previous count is removed first, so the one found below was made by this
        // call.
        if (CCNode* old = counter->getChildByTag(PKGameControl::kTagCounterDone)) old->removeFromParent();
        hud->setCustomerCounter(count, count, true);
        CCNode* mark = counter->getChildByTag(PKGameControl::kTagCounterDone);
        ASSERT_NE(nullptr, mark) << count;
        CCLabelTTF* digits = nullptr;
        for (CCObject* child : *counter->getChildren())
            if (auto* label = dynamic_cast<CCLabelTTF*>(child)) digits = label;
        ASSERT_NE(nullptr, digits);
        EXPECT_EQ(std::to_string(count) + "/" + std::to_string(count), digits->getString());
        // Both nodes are children of the counter, so their bounding boxes share one coordinate
        // space and can be compared without conversion.
        EXPECT_FALSE(mark->boundingBox().intersectsRect(digits->boundingBox())) << count;
    }
}

// Records the continue answers.
struct DialogAnswers : CCObject {
    std::vector<bool> answers;
    void answer(CCObject* choice)
    {
        // Anything that is not a CCBool, null included, is recorded as false, so a true in the
        // list proves that the dialog sent an explicit yes.
        auto* value = dynamic_cast<CCBool*>(choice);
        answers.push_back(value && value->getValue());
    }
};

TEST_F(PlayScreenTest, ContinueBackKeyRefusesAndOpensNoPauseDialog)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKGameControl* hud = hudOf(screen);
    DialogAnswers answers;
    PKGameResultInfo* result = PKGameResultInfo::create();
    result->levelType = 3;
    result->firstStarScore = 75;
    PKContinueDialog* dialog = PKContinueDialog::create(screen, result);
    dialog->setCallback(&answers, callfuncO_selector(DialogAnswers::answer));
    // Closing takes the dialog off its parent, which could free it. This reference keeps the
    // pointer valid for the getParent check and is given back at the end.
    dialog->retain();
    screen->addHudNode(dialog);
    runFrames(40);
    back();
    runFrames(60);
    EXPECT_EQ((std::vector<bool> {false}), answers.answers);
    // A single key press must be used up by the offer. If the HUD handled it as well, a pause
    // dialog would be standing here.
    EXPECT_EQ(nullptr, hud->getChildByTag(PKGameControl::kTagPauseDialog));
    EXPECT_EQ(nullptr, dialog->getParent());
    dialog->release();
}

TEST_F(PlayScreenTest, ContinueCostsSixGemsAndAnswersOnceTheGemHasFlown)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKDataManager* data = PKDataManager::getInstance();
    DialogAnswers answers;
    // Every offer reports to the same recorder, so the list has to be cleared between the poor and
    // the paying round.
    auto offer = [&]() {
        PKGameResultInfo* result = PKGameResultInfo::create();
        result->levelType = 3;
        result->firstStarScore = 75;
        PKContinueDialog* dialog = PKContinueDialog::create(screen, result);
        dialog->setCallback(&answers, callfuncO_selector(DialogAnswers::answer));
        screen->addHudNode(dialog);
        runFrames(40);
        return dialog;
    };
    auto tapContinue
        = [](PKContinueDialog* dialog) { dialog->onButton(findButton(dialog, PKContinueDialog::kTagContinue)); };

    // Too few gems: the gem shop opens over the offer, nothing is spent or answered.
    wallet_test::setCash(data, 5);
    PKContinueDialog* poor = offer();
    tapContinue(poor);
    int shops = 0;
    // The shop is added as a child of the offer itself, which stays open underneath.
    for (CCObject* child : *poor->getChildren()) shops += dynamic_cast<PKShopDialog*>(child) != nullptr;
    EXPECT_EQ(1, shops);
    EXPECT_EQ(5, data->getCash());
    EXPECT_TRUE(answers.answers.empty());
    // The back key closes the shop first, then the offer.
    back();
    runFrames(60);
    EXPECT_TRUE(answers.answers.empty());
    back();
    runFrames(60);
    EXPECT_EQ((std::vector<bool> {false}), answers.answers);

    // Exactly the price.
    wallet_test::setCash(data, 6);
    answers.answers.clear();
    PKContinueDialog* dialog = offer();
    tapContinue(dialog);
    tapContinue(dialog); // the second tap finds the price paid
    // The price is taken at the tap, before the answer is sent. Two taps must leave 0 gems and,
    // further down, a single true in the list.
    EXPECT_EQ(0, data->getCash());
    EXPECT_TRUE(answers.answers.empty()) << "the answer waits for the gem";
    runFrames(150);
    EXPECT_EQ((std::vector<bool> {true}), answers.answers);
}

TEST_F(PlayScreenTest, FirstClearGrantsTheRewardsInOrder)
{
    PKDataManager* data = PKDataManager::getInstance();
    PKItemsManager* items = PKItemsManager::getInstance();
    // The balances are read beforehand and the checks compare differences, so the test does not
    // rely on what a fresh player starts with.
    const int coins = data->getCoin(), gems = data->getCash(), boosters = items->getItemCount(5002);
    PKGameResultInfo* result = PKGameResultInfo::create();
    // Each pair is an item id and a count. 6001 raises the coins, 6002 the gems and 5002 its own
    // item count. 6003 and 9999 are in the list too and must not change those three results.
    result->rewards = {{6001, 100}, {6002, 3}, {5002, 2}, {6003, 1}, {9999, 5}};
    PKGamingScene::grantLevelRewards(result);
    EXPECT_EQ(coins + 100, data->getCoin());
    EXPECT_EQ(gems + 3, data->getCash());
    EXPECT_EQ(boosters + 2, items->getItemCount(5002));
}

// The result has stars and a reward list but is not marked as a first clear. showLevelEnd must
// empty the list itself, so that whatever reads the result later has no reward to show or grant.
TEST_F(PlayScreenTest, AWinThatIsNoFirstClearGrantsNothing)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKDataManager* data = PKDataManager::getInstance();
    const int coins = data->getCoin();
    PKGameResultInfo* result = PKGameResultInfo::create();
    result->stars = 2;
    result->rewards = {{6001, 100}};
    screen->showLevelEnd(result);
    EXPECT_TRUE(result->rewards.empty());
    EXPECT_EQ(coins, data->getCoin());
    // SetUp clears the list of missing dialog requests, so an entry here would come from this
    // test.
    EXPECT_TRUE(PKPlayDialogs::missingRequests().empty()) << "the win dialog opens";
}

} // namespace

namespace {

// A real level through the game-loading scene, as the player gets it; screenshots of the
// play screen, the pause dialog and the continue offer go to <build>/screens/.
TEST_F(PlayScreenTest, LevelFiveFromTheLoadingScene)
{
    // The level comes from the shipped database, not from makeLevel, so its orders, goals and type
    // are the real ones.
    ASSERT_TRUE(PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
    PKLevelData* level = PKLevelDatabase::getInstance()->getLevelData(5);
    ASSERT_NE(nullptr, level);
    level->background = "gamingBg/kitchen1.png"; // the map's start dialog picks it
    CCScene* loading = PKLoadingGameScene::scene(level);
    ASSERT_NE(nullptr, loading);
    CCDirector::sharedDirector()->replaceScene(loading);
    PKGamingScene* screen = nullptr;
    // The loading scene replaces itself with the play screen when it is done, so the loop looks
    // for the tagged screen after each frame and gives up after 600.
    for (int i = 0; i < 600 && !screen; ++i) {
        runFrames(1);
        CCScene* running = CCDirector::sharedDirector()->getRunningScene();
        screen = running ? dynamic_cast<PKGamingScene*>(running->getChildByTag(kGamingSceneTag)) : nullptr;
    }
    ASSERT_NE(nullptr, screen);
    runFramesDrawingSome(240);
    std::error_code ec;
    // The path goes two levels up from the running executable: a program at build/tests/name gives
    // build/screens. The error code form of read_symlink returns an empty path on failure and does
    // not throw.
    std::filesystem::path screens
        = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "screens";
    EXPECT_TRUE(screenshot((screens / "play_level5.png").string()));
    runFramesDrawingSome(420);
    EXPECT_TRUE(screenshot((screens / "play_level5_later.png").string()));
    PKGameControl* hud = hudOf(screen);
    ASSERT_NE(nullptr, hud);
    hud->showPauseDialog();
    runFrames(60);
    EXPECT_TRUE(screenshot((screens / "play_pause.png").string()));
    // The pause dialog is closed before the offer is put up, so the last picture shows the offer
    // by itself.
    back();
    runFrames(60);
    PKGameResultInfo* result = PKGameResultInfo::create();
    result->levelType = level->type;
    // Both goals are left open, 120 of 140 points and 1 of 3 burgers, so the picture shows the
    // score line and the requirement line in their unfinished form.
    result->score = 120;
    result->firstStarScore = 140;
    result->requirementKey = "Burger";
    result->requiredCount = 3;
    result->requiredProgress = 1;
    screen->addHudNode(PKContinueDialog::create(screen, result));
    runFrames(60);
    EXPECT_TRUE(screenshot((screens / "play_continue.png").string()));
    // The fixture's TearDown does not purge the level database, so the test that opened it does.
    PKLevelDatabase::purge();
}

} // namespace
