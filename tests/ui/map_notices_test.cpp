// The dialogs around the map: the title panel, the settings dialog and the three notices
// (Christmas map, promotion poster, rate prompt), on the built content at 1280x720.
#include "ui/map_test_support.h"

#include "core/core_test_support.h"

#include <cstdlib>
#include <filesystem>

#include "base/CCString.h"
#include "core/PKAudioButton.h"
#include "core/PKButtonImage.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "label/CCLabelTTF.h"
#include "online/CVSNSController.h"
#include "online/PKInterfaceManager.h"
#include "online/PKSNSConnectDlg.h"
#include "online/instant_cloud_client.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"
#include "ui/map/PKChristmasMapOpenDialog.h"
#include "ui/map/PKLumbrelPosterDialog.h"
#include "ui/map/PKMainDialog.h"
#include "ui/map/PKRateDialog.h"
#include "ui/map/PKSettingDialog.h"

using namespace cocos2d;

namespace {

// The tests here share one pattern: show puts a dialog into a scene of its own, tapOn presses a
// button of it, and the test then reads the dialog, the fake shell or the singletons. The running
// scene owns the dialog, so a test that looks at a dialog after it has closed must retain it first
// and release it at the end.
class MapNotices : public MapFixture {
protected:
    void TearDown() override
    {
        // The banner states and the cloud client live in shared objects that outlast a test, so
        // both are dropped before the base fixture is taken down; the next test would otherwise
        // start with them.
        PKInterfaceManager::purge();
        kitchen::CloudClient::setShared(nullptr);
        MapFixture::TearDown();
    }

    // A player logged in to the social network and the cloud, as after a real login.
    static void logIn(const char* socialId)
    {
        // The shared slot takes over the client through the unique_ptr. The cloud user is derived
        // from the social id: "100001" gives "cloud-100001".
        kitchen::CloudClient::setShared(std::make_unique<InstantCloudClient>(true, std::string("cloud-") + socialId));
        CVSNSController::getInstance()->setSession(socialId);
    }

    // The dialog in a running scene of its own, its opening animation over.
    template <class Dialog>
    Dialog* show(Dialog* dialog)
    {
        // A null dialog is handed back before any scene is made, so the result of create can be
        // passed straight in and the caller's ASSERT reports the failure.
        if (!dialog) return nullptr;
        CCScene* scene = CCScene::create();
        scene->addChild(dialog, 30);
        // The director swaps scenes at the next frame, so the frames run below both bring the
        // dialog up and let its opening end. The scene shown before is let go, with the dialog in
        // it.
        CCDirector::sharedDirector()->replaceScene(scene);
        runFrames(60);
        return dialog;
    }

    // Taps the button where it stands on screen (design points, y down).
    void tapOn(CCNode* button)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(button, nullptr);
        // A node's position is given in its parent's space, so the parent does the conversion;
        // asking the button itself would add its own offset a second time.
        CCPoint world = button->getParent()->convertToWorldSpace(button->getPosition());
        // World y runs upwards and touch y downwards. With a height of 720, a button at world y
        // 100 is tapped at 620.
        tap(world.x, CCDirector::sharedDirector()->getWinSize().height - world.y);
        runFrames(2);
    }

    // Having a parent counts as being in the scene. The node is dereferenced, so for a dialog that
    // may have closed the caller must still hold a reference.
    static bool inScene(CCNode* node) { return node && node->getParent() != nullptr; }

    // The connect dialog a login button opened in the dialog, or null.
    static PKSNSConnectDlg* connectDialogIn(CCNode* dialog)
    {
        // Looks through the children of the given node and takes the first match. A login button
        // puts the connect dialog into the dialog itself, while the invite alert puts it into the
        // scene, so callers choose which node to pass.
        for (CCNode* child : childrenOf(dialog))
            if (auto* connect = dynamic_cast<PKSNSConnectDlg*>(child)) return connect;
        return nullptr;
    }
};

// Keeps the values of the posts of one notification.
struct NoticeRecorder : CCObject {
    std::vector<int> values; // -1 for a post without an integer
    // Runs inside the post, before postNotification returns, so a test can catch the state at that
    // very moment.
    std::function<void()> onPost;
    void record(CCObject* object)
    {
        // The cast gives null for a post without an object as well as for one with another type,
        // such as a CCBool; both are recorded as -1, so the number of values still equals the
        // number of posts.
        auto* number = dynamic_cast<CCInteger*>(object);
        values.push_back(number ? number->getValue() : -1);
        if (onPost) onPost();
    }
    // The null object means no filter: posts of this name arrive whatever object they carry.
    void watch(const char* name)
    {
        CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(NoticeRecorder::record),
                                                                      name, nullptr);
    }
    // The notification center does not retain its observers. Recorders live on the stack of a
    // test, so without this a later post would call into a destroyed object.
    ~NoticeRecorder() override { CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
};

// Reads the caption from the label with tag 1 in the button's display. A null button or a missing
// label gives an empty text in place of null. The pointer belongs to the label, so compare it
// before the caption changes.
const char* captionOf(PKBaseButton* button)
{
    auto* label = button ? dynamic_cast<CCLabelTTF*>(button->getDisplayChildByTag(1)) : nullptr;
    return label ? label->getString() : "";
}

// --- title panel ------------------------------------------------------------------------------

TEST_F(MapNotices, TitlePanelOffersLoginOnlyWhileLoggedOut)
{
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "logged out");
        CVSNSController::getInstance()->setSession(loggedIn ? "100001" : "");
        PKMainDialog* panel = show(PKMainDialog::create(nullptr));
        ASSERT_NE(panel, nullptr);
        // Both sides are booleans, so this demands the button when logged out and its absence when
        // logged in. The next line asks the same of the button layer, so that the panel's pointer
        // and the layer cannot disagree.
        EXPECT_EQ(panel->getLoginButton() != nullptr, !loggedIn);
        EXPECT_EQ(panel->getButtons()->getChildByTag(PKMainDialog::kPlaceLogin) != nullptr, !loggedIn);
        EXPECT_NE(panel->getButtons()->getChildByTag(PKMainDialog::kPlacePlay), nullptr);
        if (!loggedIn) {
            EXPECT_STREQ(captionOf(panel->getLoginButton()), getLocalizedString("Login"));
        }
        // The back key leaves it alone.
        EXPECT_EQ(PKKeyHandler::getInstance()->getDialogCount(), 0);
        // The controller is dropped after each pass, so the second pass and the next test start
        // from a new one.
        CVSNSController::purge();
    }
}

TEST_F(MapNotices, PlayPostsWhileThePanelIsStillUpThenThePanelGoes)
{
    PKMainDialog* panel = show(PKMainDialog::create(nullptr));
    ASSERT_NE(panel, nullptr);
    // Play takes the panel out of the scene, which gives up the scene's reference; this one keeps
    // the pointer valid for the check at the end.
    panel->retain();
    NoticeRecorder left;
    bool upWhilePosted = false;
    // Called during the post. If the panel were removed first, this would store false, and a
    // listener could no longer find the panel it was told about.
    left.onPost = [&] { upWhilePosted = inScene(panel); };
    left.watch(PKMainDialog::kNotificationLeft);
    tapOn(panel->getButtons()->getChildByTag(PKMainDialog::kPlacePlay));
    EXPECT_EQ(left.values.size(), 1u);
    EXPECT_TRUE(upWhilePosted);
    // By now the two frames of tapOn have passed, so the panel had until then to go.
    EXPECT_FALSE(inScene(panel));
    panel->release();
}

TEST_F(MapNotices, TitlePanelLoginGoesThroughTheConnectDialogAndOnlyASuccessRemovesTheButton)
{
    PKMainDialog* panel = show(PKMainDialog::create(nullptr));
    ASSERT_NE(panel, nullptr);
    PKMapDialogs::clearMissing();
    tapOn(panel->getLoginButton());
    EXPECT_NE(connectDialogIn(panel), nullptr);
    // The connect dialog's answer is given by hand. A failed login must leave the button for
    // another try, hence the ASSERT before the successful one follows.
    panel->onLogin(false);
    ASSERT_NE(panel->getLoginButton(), nullptr);
    panel->onLogin(true);
    EXPECT_EQ(panel->getLoginButton(), nullptr);
    EXPECT_EQ(panel->getButtons()->getChildByTag(PKMainDialog::kPlaceLogin), nullptr);
}

TEST_F(MapNotices, TitlePanelLogsOutWhenThePlayerLoggedInBehindIt)
{
    // The panel must be created before logIn: one created while logged in has no login button, and
    // there would be nothing to tap.
    PKMainDialog* panel = show(PKMainDialog::create(nullptr));
    ASSERT_NE(panel, nullptr);
    logIn("100001");
    NoticeRecorder logout;
    logout.watch("cvsns_event_logout");
    // The panel still shows its login button although a session now exists. The tap goes by the
    // session, so it logs out, and the caption stays "Login" as the player is logged out again.
    tapOn(panel->getLoginButton());
    runFrames(2);
    EXPECT_FALSE(CVSNSController::getInstance()->isLoggedIn());
    EXPECT_EQ(logout.values.size(), 1u);
    EXPECT_STREQ(captionOf(panel->getLoginButton()), getLocalizedString("Login"));
}

// --- settings ---------------------------------------------------------------------------------

TEST_F(MapNotices, SettingsSwitchesStartInTheStoredStates)
{
    struct Case {
        bool music, sound;
    };
    for (Case c : {Case {true, true}, Case {false, true}, Case {true, false}, Case {false, false}}) {
        // Names the failing pass by its two states, music first: "01" is music off and sound on.
        SCOPED_TRACE(std::to_string(c.music) + std::to_string(c.sound));
        // Both states are stored before the dialog is created, because the switches are expected
        // to take their position from the store when they are built.
        PKDataManager::getInstance()->setMusicState(c.music);
        PKDataManager::getInstance()->setSoundState(c.sound);
        PKSettingDialog* dialog = show(PKSettingDialog::create(nullptr));
        ASSERT_NE(dialog, nullptr);
        auto* music = dynamic_cast<PKAudioButton*>(dialog->getButtons()->getChildByTag(PKSettingDialog::kPlaceMusic));
        auto* sound = dynamic_cast<PKAudioButton*>(dialog->getButtons()->getChildByTag(PKSettingDialog::kPlaceSound));
        // Checks both casts at once; a missing button or one of another class would otherwise be
        // dereferenced below.
        ASSERT_TRUE(music && sound);
        EXPECT_EQ(music->isOn(), c.music);
        EXPECT_EQ(sound->isOn(), c.sound);
    }
}

TEST_F(MapNotices, SettingsHideTheBannerWhileUpAndCloseWithTheCloseButton)
{
    PKSettingDialog* dialog = show(PKSettingDialog::create(nullptr));
    ASSERT_NE(dialog, nullptr);
    // Needed because the dialog is examined after its closing, when the scene has given it up.
    dialog->retain();
    const std::vector<bool>& banner = PKInterfaceManager::getInstance()->getBannerStates();
    // The dialog adds one state to the list while it is up, and closing takes it off again, which
    // leaves the list empty. The size is asserted first because back() on an empty vector is
    // undefined.
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_FALSE(banner.back());
    EXPECT_STREQ(dialog->getLoginCaption(), getLocalizedString("Login"));
    tapOn(dialog->getButtons()->getChildByTag(PKSettingDialog::kPlaceClose));
    // The dialog closes with an animation and leaves its scene at the end of it, so the two frames
    // of tapOn are not enough.
    runFrames(40);
    EXPECT_FALSE(inScene(dialog));
    EXPECT_TRUE(PKInterfaceManager::getInstance()->getBannerStates().empty());
    dialog->release();
}

TEST_F(MapNotices, SettingsLogOutOnlyAfterConfirmAndFollowTheReportedLogout)
{
    // The session must exist before the dialog is created for the caption to start as "Logout".
    logIn("100001");
    PKSettingDialog* dialog = show(PKSettingDialog::create(nullptr));
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->getLoginCaption(), getLocalizedString("Logout"));
    // The same node is tapped twice below, so this relies on the dialog keeping its login button
    // while the caption changes.
    CCNode* login = dialog->getButtons()->getChildByTag(PKSettingDialog::kPlaceLogin);

    // Cancel keeps the login.
    tapOn(login);
    // Asserted before the index below, and it also shows that one tap opens exactly one alert.
    ASSERT_EQ(m_shell->openAlerts().size(), 1u);
    EXPECT_EQ(m_shell->openAlerts()[0].request.title, getLocalizedString("setup_logout_title"));
    // Confirm sits in the alert's cancel slot, which is button 0; the other slot is button 1. That
    // is why pressing 1 keeps the login here and pressing 0 logs out further down.
    EXPECT_EQ(m_shell->openAlerts()[0].request.cancelTitle, getLocalizedString("Confirm"));
    ASSERT_TRUE(m_shell->pressButton(1));
    runFrames(3);
    EXPECT_TRUE(CVSNSController::getInstance()->isLoggedIn());

    // A logout reported as failed changes nothing.
    CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_logout", CCBool::create(false));
    EXPECT_STREQ(dialog->getLoginCaption(), getLocalizedString("Logout"));

    // Confirm logs out; the reported logout turns the caption back to "Login".
    tapOn(login);
    ASSERT_TRUE(m_shell->pressButton(0));
    runFrames(3);
    EXPECT_FALSE(CVSNSController::getInstance()->isLoggedIn());
    EXPECT_STREQ(dialog->getLoginCaption(), getLocalizedString("Login"));

    // A later login through the connect dialog turns it to "Logout" again.
    dialog->onLogin(false);
    EXPECT_STREQ(dialog->getLoginCaption(), getLocalizedString("Login"));
    // No new session is set here, so the caption follows the result that is reported and not the
    // controller's state.
    dialog->onLogin(true);
    EXPECT_STREQ(dialog->getLoginCaption(), getLocalizedString("Logout"));
}

TEST_F(MapNotices, InviteWhileLoggedOutOffersTheLoginAndSendsNothing)
{
    PKSettingDialog* dialog = show(PKSettingDialog::create(nullptr));
    ASSERT_NE(dialog, nullptr);
    PKMapDialogs::clearMissing();
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    // Cancelled: nothing opens; agreed: the connect dialog, which tells the settings.
    for (int button : {1, 0}) {
        tapOn(dialog->getButtons()->getChildByTag(PKSettingDialog::kPlaceInvite));
        // In the second pass this also proves that pressing a button took the first alert away.
        ASSERT_EQ(m_shell->openAlerts().size(), 1u);
        // A reference into the shell's list of open alerts, so it is read in full before
        // pressButton closes the alert.
        const kitchen::AlertRequest& alert = m_shell->openAlerts()[0].request;
        EXPECT_EQ(alert.title, getLocalizedString("setup_cantInvite_title"));
        EXPECT_EQ(alert.message, getLocalizedString("setup_cantInvite_content"));
        EXPECT_EQ(alert.cancelTitle, getLocalizedString("Login"));
        // The second title is optional; value_or lets a missing one fail the comparison without an
        // exception.
        EXPECT_EQ(alert.otherTitle.value_or(""), getLocalizedString("Cancel"));
        ASSERT_TRUE(m_shell->pressButton(button));
        runFrames(2);
        // Button 1 runs first, so the scene must still be without a connect dialog; button 0 then
        // opens one, which stays up and is used after the loop.
        EXPECT_EQ(connectDialogIn(scene) != nullptr, button == 0);
    }
    PKSNSConnectDlg* connect = connectDialogIn(scene);
    ASSERT_NE(connect, nullptr);
    // Taken away so that the taps below meet the settings alone.
    connect->removeFromParent();
    runFrames(2);
    // Logged out, the login button asks for the connect dialog; a connection closes the settings.
    tapOn(dialog->getButtons()->getChildByTag(PKSettingDialog::kPlaceLogin));
    EXPECT_NE(connectDialogIn(dialog), nullptr);
    // onConnectSucceeded starts the closing, so the reference is taken before the call.
    dialog->retain();
    dialog->onConnectSucceeded();
    runFrames(40);
    EXPECT_FALSE(inScene(dialog));
    dialog->release();
}

// --- notices ----------------------------------------------------------------------------------

struct ChristmasAnswer : CCObject {
    // Results in the order they came; it stays empty when the dialog closes without an answer.
    std::vector<int> values;
    void onResult(CCObject* value)
    {
        auto* number = dynamic_cast<CCInteger*>(value);
        values.push_back(number ? number->getValue() : -1);
    }
};

TEST_F(MapNotices, ChristmasNoticeConfirmSendsTheMapOnlyWhenItMayOpen)
{
    // One row is the dialog's state, the button pressed and what must follow. An empty sent means
    // that the callback is not called at all.
    struct Case {
        bool canOpen;
        int button;
        std::vector<int> sent;
        const char* santa;
        const char* text;
    };
    // Confirm sends 0 when the map may not open and 2 when it may; Close sends nothing even when
    // it may. The picture and the text depend on canOpen alone.
    const Case cases[] = {
        {false, PKChristmasMapOpenDialog::kPlaceConfirm, {0}, "confusedSantaClaus.png", "christmas_tips"},
        {true, PKChristmasMapOpenDialog::kPlaceConfirm, {2}, "happySantaClaus.png", "christmas_welcome"},
        {true, PKChristmasMapOpenDialog::kPlaceClose, {}, "happySantaClaus.png", "christmas_welcome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.canOpen) + " " + std::to_string(c.button));
        // The receiver lives on the stack of this pass, so the dialog that calls it must be closed
        // and released before the pass ends, as it is below.
        ChristmasAnswer answer;
        auto* dialog
            = show(PKChristmasMapOpenDialog::create(&answer, callfuncO_selector(ChristmasAnswer::onResult), c.canOpen));
        ASSERT_NE(dialog, nullptr);
        dialog->retain();
        EXPECT_EQ(PKKeyHandler::getInstance()->getDialogCount(), 0) << "the back key does not close it";
        auto* santa
            = dynamic_cast<CCSprite*>(dialog->getContentNode()->getChildByTag(PKChristmasMapOpenDialog::kPlaceSanta));
        ASSERT_NE(santa, nullptr);
        // Compares the displayed frame with the named one from the shared cache, since a sprite
        // does not keep the name of its frame.
        EXPECT_TRUE(santa->isFrameDisplayed(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(c.santa)));
        auto* text
            = dynamic_cast<CCLabelTTF*>(dialog->getContentNode()->getChildByTag(PKChristmasMapOpenDialog::kPlaceText));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->getString(), getLocalizedString(c.text));
        tapOn(dialog->getButtons()->getChildByTag(c.button));
        runFrames(40);
        // Comparing whole vectors checks the number of calls too: a confirm that answered twice
        // would give {2, 2} and fail.
        EXPECT_EQ(answer.values, c.sent);
        EXPECT_FALSE(inScene(dialog));
        dialog->release();
    }
}

TEST_F(MapNotices, RateReviewOpensTheReviewPagePostsOnceAndCloses)
{
    for (int button : {PKRateDialog::kPlaceReview, PKRateDialog::kPlaceClose}) {
        SCOPED_TRACE(button);
        // Built by hand in two steps, new and then init. autorelease gives up the first reference
        // to the pool, and the scene made by show takes one before the pool is emptied.
        auto* dialog = new PKRateDialog();
        ASSERT_TRUE(dialog->init());
        dialog->autorelease();
        show(dialog);
        dialog->retain();
        EXPECT_EQ(PKKeyHandler::getInstance()->getDialogCount(), 0) << "the back key does not close it";
        NoticeRecorder rate;
        rate.watch(PKRateDialog::kNotificationGotoRate);
        // The shell's list keeps growing over the passes, so the check below compares with the
        // count from before the tap.
        size_t opened = m_shell->openedUrls().size();
        tapOn(dialog->getButtons()->getChildByTag(button));
        runFrames(40);
        bool review = button == PKRateDialog::kPlaceReview;
        // Both buttons close the dialog, but just the review button may post and open a page; the
        // close button must leave both counts as they were.
        EXPECT_EQ(rate.values.size(), review ? 1u : 0u);
        EXPECT_EQ(m_shell->openedUrls().size(), opened + (review ? 1 : 0));
        EXPECT_FALSE(inScene(dialog));
        dialog->release();
    }
}

// The poster says what it promotes (the game's name and a line about it, on the picture, in
// every language), and the frame around the picture is plain: nothing peeks out from under it.
TEST_F(MapNotices, PosterNamesTheGameItPromotesOnAPlainFrame)
{
    for (const char* device : {"en", "de", "th", "fr", "ja"}) {
        SCOPED_TRACE(device);
        setDeviceLanguages({device});
        // Texts already looked up are kept in caches, so these are dropped after the language is
        // set and before the dialog asks for its texts.
        forgetLanguageCaches();
        PKLumbrelPosterDialog* dialog = PKLumbrelPosterDialog::create();
        ASSERT_NE(dialog, nullptr);
        CCNode* content = dialog->getContentNode();
        // The picture's rectangle in the content node's space. It is centred at x kPosterX and y
        // 0, and CCRect takes the lower left corner, so half of each size is subtracted: a width
        // of 600 around x 10 would run from -290 to 310.
        const CCRect poster(PKLumbrelPosterDialog::kPosterX - PKLumbrelPosterDialog::kPosterWidth / 2,
                            -PKLumbrelPosterDialog::kPosterHeight / 2, PKLumbrelPosterDialog::kPosterWidth,
                            PKLumbrelPosterDialog::kPosterHeight);
        // This box is in the button layer's space and the labels' boxes are in the content node's,
        // so comparing them holds while both nodes share one origin and scale.
        const CCRect download
            = dialog->getButtons()->getChildByTag(PKLumbrelPosterDialog::kDownloadButton)->boundingBox();
        for (auto [tag, key] : {std::pair {(int)PKLumbrelPosterDialog::kTitle, "poster_title"},
                                std::pair {(int)PKLumbrelPosterDialog::kLine, "poster_line"}}) {
            auto* label = dynamic_cast<CCLabelTTF*>(content->getChildByTag(tag));
            ASSERT_NE(label, nullptr) << key;
            EXPECT_STREQ(label->getString(), getLocalizedString(key));
            const CCRect box = label->boundingBox();
            // For an upright rectangle two opposite corners are enough: if both lie inside the
            // poster, the whole box does.
            EXPECT_TRUE(poster.containsPoint(box.origin) && poster.containsPoint(ccp(box.getMaxX(), box.getMaxY())))
                << key << " leaves the poster";
            EXPECT_FALSE(box.intersectsRect(download)) << key << " under the download button";
        }
        // The name's letters stand on the sky, clear of the band's edge; the line's on the band,
        // clear of its edges (before, the band began under the name's outline).
        CCNode* band = content->getChildByTag(PKLumbrelPosterDialog::kBand);
        ASSERT_NE(band, nullptr);
        // (A hair of slack: the band's edges come out of a sum of floats.)
        const CCRect paper = band->boundingBox();
        // With the band's top at 50, a name that starts at 49.995 passes and one at 49.98 fails.
        const float slack = 0.01f;
        // The loop above has asserted that both labels exist, so these casts are used unchecked.
        auto* title = dynamic_cast<CCLabelTTF*>(content->getChildByTag(PKLumbrelPosterDialog::kTitle));
        auto* line = dynamic_cast<CCLabelTTF*>(content->getChildByTag(PKLumbrelPosterDialog::kLine));
        EXPECT_GE(PKLabelFit::roomFor(title).getMinY() + slack, paper.getMaxY()) << "the name reaches onto the band";
        const CCRect lineRoom = PKLabelFit::roomFor(line);
        EXPECT_LE(lineRoom.getMaxY(), paper.getMaxY() + slack) << "the line reaches the band's top edge";
        EXPECT_GE(lineRoom.getMinY() + slack, paper.getMinY()) << "the line reaches the band's bottom edge";
    }
    // The dialog shown below and the tests that follow must find the usual language again, and the
    // caches still hold texts of the last one tried.
    restoreDeviceLanguages();
    forgetLanguageCaches();

    // The frame: the band between the board's rim and the picture shows the frame's one colour.
    PKLumbrelPosterDialog* dialog = show(PKLumbrelPosterDialog::create());
    ASSERT_NE(dialog, nullptr);
    // A paused director still draws but no longer advances actions, so the frame read below shows
    // the dialog at rest. It is resumed as soon as the pixels are in memory.
    CCDirector::sharedDirector()->pause();
    runFrames(1);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(runner().readFrame(rgba, w, h));
    CCDirector::sharedDirector()->resume();
    const CCPoint centre = dialog->getContentNode()->convertToWorldSpace(CCPointZero);
    // The a of the transform is the horizontal scale as long as nothing is rotated; look uses it
    // for both axes.
    const float scale = dialog->getContentNode()->nodeToWorldTransform().a;
    int odd = 0, looked = 0;
    // Along the band left and right of the picture, and above and below it, away from the
    // buttons standing on it (close at the top right, download at the bottom right).
    auto look = [&](float x, float y) {
        // Turns content coordinates into a pixel; row 0 is the top of the picture, so y is turned
        // round. With the centre at (640, 360), scale 1 and h 720, the point (-340, 0) is column
        // 300, row 359.
        const int px = (int)(centre.x + x * scale), py = h - 1 - (int)(centre.y + y * scale);
        // Four bytes per pixel, row after row. The size_t cast keeps the whole product out of int
        // range limits.
        const unsigned char* p = &rgba[((size_t)py * w + px) * 4];
        ++looked;
        // Adds 1 when the three channel differences together exceed 60: 20 in each channel still
        // passes, 61 in one does not. The tolerance lets slight differences in shade through.
        odd += std::abs(p[0] - 0xFF) + std::abs(p[1] - 0xB3) + std::abs(p[2] - 0xCF) > 60;
    };
    // The four loops take 51, 37, 81 and 58 points, 227 in all. The ranges on the right, top and
    // bottom are cut short where a button stands.
    for (float y = -200; y <= 200; y += 8)
        look(-PKLumbrelPosterDialog::kPosterWidth / 2 - 15 + PKLumbrelPosterDialog::kPosterX, y);
    for (float y = -150; y <= 140; y += 8)
        look(PKLumbrelPosterDialog::kPosterWidth / 2 + 12 + PKLumbrelPosterDialog::kPosterX, y);
    for (float x = -340; x <= 300; x += 8) look(x, PKLumbrelPosterDialog::kPosterHeight / 2 + 10);
    for (float x = -340; x <= 120; x += 8) look(x, -PKLumbrelPosterDialog::kPosterHeight / 2 - 10);
    EXPECT_EQ(odd, 0) << "of " << looked << " points of the frame's band, " << odd << " show something else";
}

TEST_F(MapNotices, PosterDownloadOpensThePromotedAppOnlyAndTheBackKeyClosesIt)
{
    using Info = AppPromotion::PromotionInfo;
    struct Case {
        std::vector<Info> feed;
        bool opens;
    };
    Info game;
    game.type = "game";
    game.appleId = "111";
    Info app;
    app.type = "APP";
    app.appleId = "222";
    Info emptyApp;
    emptyApp.type = "app";
    // The first app entry decides, whatever the case of its type. A game is passed over, so the
    // last feed opens 222; in the third feed the first app has no id set, and the search does not
    // go on to the next one.
    const Case cases[] = {{{}, false}, {{game}, false}, {{emptyApp, app}, false}, {{game, app}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed.size());
        AppPromotion::getInstance()->setPromotions(c.feed);
        PKLumbrelPosterDialog* dialog = show(PKLumbrelPosterDialog::create());
        ASSERT_NE(dialog, nullptr);
        size_t opened = m_shell->openedUrls().size();
        tapOn(dialog->getButtons()->getChildByTag(PKLumbrelPosterDialog::kDownloadButton));
        runFrames(20);
        // An ASSERT, because the line after next reads the last opened page.
        ASSERT_EQ(m_shell->openedUrls().size(), opened + (c.opens ? 1 : 0));
        if (c.opens) {
            EXPECT_NE(m_shell->openedUrls().back().find("222"), std::string::npos);
        }
        EXPECT_TRUE(inScene(dialog)) << "the poster stays open";
    }
    PKLumbrelPosterDialog* dialog = show(PKLumbrelPosterDialog::create());
    dialog->retain();
    // This poster does register for the back key, unlike the Christmas and rate dialogs. A count
    // of 1 also shows that the posters of the loop above have signed off.
    EXPECT_EQ(PKKeyHandler::getInstance()->getDialogCount(), 1);
    back();
    runFrames(40);
    EXPECT_FALSE(inScene(dialog));
    dialog->release();
}

// Each dialog as a player sees it, in English and in French (the longest captions).
TEST_F(MapNotices, ScreenshotsInTwoLanguages)
{
    std::error_code ec;
    // The error code form does not throw; where the link cannot be read, the pictures go to the
    // temporary folder. Otherwise an executable build/bin/tests puts them into build/screens.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path dir = ec ? std::filesystem::path(tempDir()) : exe.parent_path().parent_path() / "screens";
    for (const char* language : {"en", "fr"}) {
        m_shell->languages = {language};
        forgetLanguageCaches();
        // The ASSERT leaves just this lambda, so one dialog that fails to appear does not keep the
        // others from being taken. A file is named like notice_rate_fr.png.
        auto shoot = [&](CCNode* dialog, const std::string& name) {
            ASSERT_NE(dialog, nullptr) << name;
            runFrames(60);
            EXPECT_TRUE(screenshot((dir / ("notice_" + name + "_" + language + ".png")).string())) << name;
        };
        shoot(show(PKMainDialog::create(nullptr)), "title");
        shoot(show(PKSettingDialog::create(nullptr)), "settings");
        // No button is tapped here, so the dialog can do without a receiver and a callback.
        shoot(show(PKChristmasMapOpenDialog::create(nullptr, nullptr, true)), "christmas_open");
        shoot(show(PKChristmasMapOpenDialog::create(nullptr, nullptr, false)), "christmas_closed");
        auto* rate = new PKRateDialog();
        ASSERT_TRUE(rate->init());
        rate->autorelease();
        shoot(show(rate), "rate");
        shoot(show(PKLumbrelPosterDialog::create()), "poster");
    }
}

} // namespace
