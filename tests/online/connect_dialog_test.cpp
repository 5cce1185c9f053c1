// The social connect dialog on the built content, headless at 1280x720: logged in it
// synchronises at once, logged out it logs in after its show; success, failure, retry,
// timeout and close; a skipped pass; answers that come after it closed; the back-key places
// of the dialogs underneath; and the identity picker's choice and cancel.
#include "../ui/map_test_support.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../core/core_test_support.h"
#include "base/CCString.h"
#include "core/PKBaseButton.h"
#include "core/PKButtonLayer.h"
#include "core/PKGameUtils.h"
#include "core/PKKeyHandler.h"
#include "core/PKLabelFactory.h"
#include "core/PKLabelFit.h"
#include "core/PKLocalization.h"
#include "data/PKDataManager.h"
#include "data/PKDataSync.h"
#include "data/PKRemoteDBObject.h"
#include "data/PKUserDBObject.h"
#include "events/CCNotificationCenter.h"
#include "label/CCLabelTTF.h"
#include "online/CVSNSController.h"
#include "online/CloudObjectStore.h"
#include "online/PKIdentityPickerDialog.h"
#include "online/PKNetWorkManager.h"
#include "online/PKSNSConnectDelegate.h"
#include "online/PKSNSConnectDlg.h"
#include "online/ScriptedCloudStore.h"
#include "platform/CCEGLView.h"
#include "platform/clients/CloudClient.h"
#include "platform/clients/SocialClient.h"
#include "ui/map/PKSettingDialog.h"

using namespace cocos2d;

namespace {

// A network that counts logins and answers none of them (the tests do), telling the cause
// the test gives for a failed one.
class CountingSocialClient : public kitchen::SocialClient {
public:
    // Both arguments are held by reference, so a test can change the cause or read the count after
    // the client has been handed over. The fixture's members must therefore outlive the client,
    // which TearDown unsets.
    explicit CountingSocialClient(int& logins, kitchen::SocialLoginFailure& failure) :
        m_logins(logins), m_failure(failure)
    {
    }
    kitchen::SocialLoginFailure loginFailure() const override { return m_failure; }
    void didFinishLaunching(const kitchen::LaunchOptions&) override {}
    void activateApp() override {}
    bool handleOpenURL(const std::string&, const std::string&, const std::string&) override { return false; }
    // With no answer given here, the dialog keeps waiting until a test calls onSocialLogin, posts
    // the login event or lets the time run out.
    void logIn() override { ++m_logins; }
    void fetchFriends() override {}
    void fetchRequests() override {}

private:
    int& m_logins;
    kitchen::SocialLoginFailure& m_failure;
};

// A cloud that answers every login with the given error at once.
class RefusingCloudClient : public kitchen::CloudClient {
public:
    explicit RefusingCloudClient(int error) : m_error(error) {}
    void initialize(const kitchen::CloudClientConfiguration&) override {}
    void enableRevocableSessionInBackground() override {}
    void initializeSocialLogin(const kitchen::LaunchOptions&) override {}
    bool setInstallationDeviceToken(const std::string&) override { return false; }
    void saveInstallationInBackground() override {}
    void logInWithSocialIdentity(const std::string&, const std::string&, LoginCallback done) override
    {
        // The answer is given before this call returns, so a test can unset the client as soon as
        // the login has been handed to the controller.
        if (done) done(m_error, "");
    }
    void logOut() override {}
    std::string currentUserId() const override { return ""; }
    void setSessionEndedHandler(std::function<void()>) override {}
    void shutdown(double) override {}

private:
    int m_error;
};

// What the dialog told its opener, in order.
class ConnectJournal : public CCObject, public PKSNSConnectDelegate {
public:
    void onConnectSucceeded() override { calls.push_back("succeeded"); }
    void onConnectClosed() override { calls.push_back("closed"); }
    void onLogin(bool ok) override { calls.push_back(ok ? "login" : "login failed"); }
    void onLogout(bool ok) override { calls.push_back(ok ? "logout" : "logout failed"); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class ConnectDialog : public MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before going on.
        if (HasFatalFailure()) return;
        kitchen::SocialClient::setShared(std::make_unique<CountingSocialClient>(m_logins, m_failure));
        // The store is a member of the fixture and is lent by address, so TearDown has to unset it
        // before the fixture is destroyed.
        CloudObjectStore::setShared(&m_cloud);
        // The new object starts with one reference, which belongs to the fixture and is given up
        // in TearDown.
        m_journal = new ConnectJournal();
        // The records of the player who logs in, with their cloud user.
        m_cloud.setCurrentUserId("u1");
        // The owner is "fb" followed by 100001, the network id the tests pass to setSession.
        PKUserDBObject::setOwnerForAll("fb100001");
    }
    void TearDown() override
    {
        // SetUp may have stopped before there was a GL context or a scene. Dialogs still on the
        // scene go first, because they were created with the journal as their delegate and it is
        // released right after.
        if (glReady() && CCDirector::sharedDirector()->getRunningScene()) {
            CCDirector::sharedDirector()->getRunningScene()->removeAllChildren();
            runFrames(2);
        }
        CC_SAFE_RELEASE_NULL(m_journal);
        // The singletons are purged while the cloud and the social client are still installed; the
        // shared slots are cleared after them, and the base fixture comes last.
        PKDataSync::purge();
        PKNetWorkManager::purge();
        CVSNSController::purge();
        PKRemoteDBObject::purgeAll();
        PKUserDBObject::setOwnerForAll(nullptr);
        CloudObjectStore::setShared(nullptr);
        kitchen::SocialClient::setShared(nullptr);
        MapFixture::TearDown();
    }

    // The dialog on the running scene, its show over.
    PKSNSConnectDlg* open(PKSNSConnectDelegate* delegate, CCNode* parent = nullptr)
    {
        PKSNSConnectDlg* dialog = PKSNSConnectDlg::create(delegate);
        if (!dialog) return nullptr;
        (parent ? parent : CCDirector::sharedDirector()->getRunningScene())->addChild(dialog, 10000);
        // The login of a logged-out player starts somewhere within these 40 frames, so a test that
        // looks at the moment before it cannot use this helper.
        runFrames(40);
        return dialog;
    }

    static void postLogin(bool ok)
    {
        // Observers run inside postNotification, so the dialog has heard the result when this
        // returns. The controller and the cloud login are bypassed: a test that wants a session
        // sets it itself.
        CCNotificationCenter::sharedNotificationCenter()->postNotification("cvsns_event_login", CCBool::create(ok));
    }

    // The button of the current screen: the wide one (OK or retry) or the close button.
    static PKBaseButton* button(PKSNSConnectDlg* dialog, bool close)
    {
        for (CCNode* node : childrenOf(dialog->getButtons())) {
            auto* b = dynamic_cast<PKBaseButton*>(node);
            // The two buttons are told apart by height: the close button stands above the button
            // layer's origin, the wide one at or below it. A screen without the wanted button
            // gives null, which tests use to check that it is absent.
            bool isClose = b && b->getPositionY() > 0;
            if (b && isClose == close) return b;
        }
        return nullptr;
    }
    // The screen's title: its text other than the line under the pictures.
    static std::string title(PKSNSConnectDlg* dialog)
    {
        for (CCNode* node : childrenOf(dialog->getPanel()))
            if (auto* label = dynamic_cast<CCLabelTTF*>(node); label && label->getTag() != PKSNSConnectDlg::kTagText)
                return label->getString();
        return "";
    }
    static std::string line(PKSNSConnectDlg* dialog)
    {
        auto* label = dynamic_cast<CCLabelTTF*>(dialog->getPanel()->getChildByTag(PKSNSConnectDlg::kTagText));
        return label ? label->getString() : "";
    }
    // Clicks and lets the hide run.
    void click(PKBaseButton* b)
    {
        // This ends the helper and not the test, and it is why the helper returns void. A null
        // button is reported and the click left out.
        ASSERT_NE(b, nullptr);
        b->onClicked();
        runFrames(30);
    }
    // The node must still be alive. Closing can free a dialog, so tests that ask after a close
    // retain it first and release it afterwards.
    static bool inScene(CCNode* node) { return node && node->getParent() != nullptr; }

    void shoot(const std::string& name)
    {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        // Pictures go beside the directory of the test program: for /build/tests/run that is
        // /build/screens. If the link cannot be read, the error code is set instead of an
        // exception thrown, and the temporary directory is used.
        std::filesystem::path dir = ec ? std::filesystem::path(tempDir()) : exe.parent_path().parent_path() / "screens";
        std::filesystem::create_directories(dir, ec);
        EXPECT_TRUE(screenshot((dir / ("connect_" + name + ".png")).string())) << name;
    }

    int m_logins = 0;
    // A test that does not set a cause gets this one, whose text is "net_connect_failed".
    kitchen::SocialLoginFailure m_failure = kitchen::SocialLoginFailure::Unreachable;
    ScriptedCloudStore m_cloud;
    ConnectJournal* m_journal = nullptr;
};

TEST_F(ConnectDialog, LoggedInItSynchronisesAtOnceAndOKWaitsForTheSuccessScreen)
{
    // The session has to exist before the dialog opens, as it decides between synchronising at
    // once and logging in.
    CVSNSController::getInstance()->setSession("100001");
    PKSNSConnectDlg* dialog = open(m_journal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(m_logins, 0);
    EXPECT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenConnecting);
    EXPECT_TRUE(PKDataManager::getInstance()->isSyncRunning());
    EXPECT_EQ(button(dialog, false), nullptr) << "no way out while connecting but the timeout";
    shoot("connecting");

    // This hands over the answers the scripted cloud has been holding back, which completes the
    // pass.
    m_cloud.deliverAll();
    // The report is in, its screen comes on the next frame: OK does nothing meanwhile.
    EXPECT_TRUE(dialog->isBusy());
    // The handler is called directly because the connecting screen has no button to click. It must
    // not close the dialog while the success screen is still due.
    dialog->onOkButton(nullptr);
    runFrames(1);
    EXPECT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenSuccess);
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_TRUE(dialog->isSucceeded());
    EXPECT_EQ(line(dialog), getLocalizedString("net_progress_synchronized"));
    EXPECT_EQ(button(dialog, true), nullptr) << "success has only OK";
    // The success screen must not go away by itself, so half a second passes before the dialog is
    // looked for again.
    runFrames(30);
    EXPECT_TRUE(inScene(dialog));
    shoot("success");

    // The close takes the dialog off the scene; this reference keeps it alive for the check of its
    // parent.
    dialog->retain();
    click(button(dialog, false));
    EXPECT_FALSE(inScene(dialog));
    dialog->release();
    // A success closed with OK is told as "succeeded" alone, with no "closed" after it.
    EXPECT_EQ(m_journal->calls, (Calls {"succeeded"}));

    // Within the hour the pass is skipped and nothing answers: it is a success all the same.
    int finds = m_cloud.findCount();
    dialog = open(m_journal);
    // An unchanged number of finds shows that the success came without a new question to the
    // cloud.
    EXPECT_EQ(m_cloud.findCount(), finds);
    EXPECT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenSuccess);
    click(button(dialog, false));
    EXPECT_EQ(m_journal->calls, (Calls {"succeeded", "succeeded"}));
}

TEST_F(ConnectDialog, LoggedOutItLogsInAfterItsShowAndAFailureOffersRetryAndClose)
{
    // The dialog is added by hand because open() would run past the moment to be checked. The 2
    // and 38 frames below add up to the same 40.
    PKSNSConnectDlg* dialog = PKSNSConnectDlg::create(m_journal);
    ASSERT_NE(dialog, nullptr);
    CCDirector::sharedDirector()->getRunningScene()->addChild(dialog);
    runFrames(2);
    EXPECT_EQ(m_logins, 0) << "the login waits for the show";
    runFrames(38);
    EXPECT_EQ(m_logins, 1);

    // The network refuses: the controller reports it on the main queue.
    CVSNSController::getInstance()->onSocialLogin(false, "", "");
    // The report is queued, so frames have to run before the screen can change.
    runFrames(2);
    EXPECT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenFailed);
    EXPECT_EQ(line(dialog), getLocalizedString("net_connect_failed"));
    ASSERT_NE(button(dialog, true), nullptr);
    ASSERT_NE(button(dialog, false), nullptr);
    runFrames(10);
    shoot("failed");

    // onClicked is called without the frames click() would run: the checks that follow require the
    // connecting screen and the second login to come within the call itself.
    button(dialog, false)->onClicked(); // retry
    EXPECT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenConnecting);
    EXPECT_EQ(m_logins, 2);
    // The login goes through and the pass starts; it fails: the failure screen comes back.
    CVSNSController::getInstance()->setSession("100001");
    // The event carries just a yes or no, so the session is set first for the pass that starts on
    // hearing it.
    postLogin(true);
    EXPECT_TRUE(PKDataManager::getInstance()->isSyncRunning());
    // The failure is told to the dialog directly; the scripted cloud still holds its answers.
    dialog->onDataSyncFailed();
    EXPECT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenConnecting) << "the screen changes on the next frame";
    runFrames(1);
    EXPECT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenFailed);

    dialog->retain();
    click(button(dialog, true));
    EXPECT_FALSE(inScene(dialog));
    dialog->release();
    // The refusal gives "login failed", the retry "login" and the close button "closed". The
    // failed pass in between adds no entry of its own.
    EXPECT_EQ(m_journal->calls, (Calls {"login failed", "login", "closed"}));
}

// The result's mark (tick or cross) stands right before the title ("Connected!"), the two
// centred on the board together, at every screen class and in every language; before, the mark
// stood at the board's left edge, far from any text.
TEST_F(ConnectDialog, TheResultsMarkStandsBesideTheTitleCentredWithIt)
{
    struct Class {
        float width, height;
    };
    // The three sizes cover the shapes 16:9, 4:3 and 3:2.
    const Class classes[] = {{1280, 720}, {1024, 768}, {960, 640}};
    CCEGLView* view = CCEGLView::sharedEGLView();
    // This is a copy, kept to put the design size back after the loops have changed it.
    const CCSize design = view->getDesignResolutionSize();
    for (const char* language : {"en", "zh-Hans", "zh-Hant", "fr", "it", "de", "es", "ja", "pt", "th"}) {
        setDeviceLanguages({language});
        // Text cached for the previous language must not reach the dialogs built next; the same is
        // done after the languages are restored.
        forgetLanguageCaches();
        for (const Class& c : classes) {
            // The size is set before the dialog is created, so the dialog is laid out for it.
            view->setDesignResolutionSize(c.width, c.height, kResolutionExactFit);
            for (bool ok : {true, false}) {
                const std::string name = std::string(language) + " " + std::to_string((int)c.width) + "x"
                    + std::to_string((int)c.height) + (ok ? " success" : " failure");
                PKSNSConnectDlg* dialog = PKSNSConnectDlg::create(m_journal);
                ASSERT_NE(dialog, nullptr);
                CCDirector::sharedDirector()->getRunningScene()->addChild(dialog, 10000);
                // The result is told to the dialog without any login or pass, and the two frames
                // after it bring up the result's screen.
                if (ok)
                    dialog->onDataSyncSuccess(false);
                else
                    dialog->onDataSyncFailed();
                runFrames(2);
                CCSpriteFrame* markFrame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
                    ok ? "selectSign.png" : "cross.png");
                ASSERT_NE(markFrame, nullptr);
                CCSprite* mark = nullptr;
                CCLabelTTF* title = nullptr;
                for (CCNode* node : childrenOf(dialog->getPanel())) {
                    // The mark is known by the picture it shows and the title by its text. Both
                    // stay null if the screen lacks them, which the assertions below report with
                    // the language and size.
                    if (auto* sprite = dynamic_cast<CCSprite*>(node); sprite && sprite->isFrameDisplayed(markFrame))
                        mark = sprite;
                    if (auto* label = dynamic_cast<CCLabelTTF*>(node); label
                        && std::string(label->getString()) == getLocalizedString(ok ? "net_success" : "net_not_saved"))
                        title = label;
                }
                ASSERT_NE(mark, nullptr) << name;
                ASSERT_NE(title, nullptr) << name;
                const CCRect box = mark->boundingBox();
                const CCRect ink = PKLabelFit::inkIn(title);
                // The mark's box and the title's ink are compared in the panel's coordinates. With
                // a mark from -120 to -80 and ink from -70 to 118, the gap is 10 and the middle of
                // the pair is -1, so both checks pass.
                const float gap = ink.getMinX() - box.getMaxX();
                EXPECT_GE(gap, 0.f) << name << ": the mark over the title";
                EXPECT_LE(gap, 16.f) << name << ": the mark " << gap << " from the title";
                // The board's middle is x 0 in the panel, so the outer edges of the pair must
                // average to nearly zero.
                EXPECT_NEAR((box.getMinX() + ink.getMaxX()) / 2, 0.f, 2.f) << name << ": the pair off the middle";
                EXPECT_TRUE(box.getMidY() > ink.getMinY() && box.getMidY() < ink.getMaxY())
                    << name << ": the mark not on the title's line";
                // The pair stays on the board's paper, clear of the close button's corner.
                const CCRect paper = PKLabelFit::boardRoom(dialog->getBoardSize());
                EXPECT_GE(box.getMinX(), paper.getMinX()) << name;
                EXPECT_LE(ink.getMaxX(), paper.getMaxX()) << name;
                dialog->removeFromParent();
                runFrames(1);
            }
        }
    }
    view->setDesignResolutionSize(design.width, design.height, kResolutionExactFit);
    restoreDeviceLanguages();
    forgetLanguageCaches();
}

// The failure screen names what failed: before, a secret missing on this computer, a refused
// secret or the cloud's refusal all read "Could not reach the friends service".
TEST_F(ConnectDialog, AFailedLoginSaysItsCause)
{
    using Social = kitchen::SocialLoginFailure;
    struct Case {
        Social social;
        int cloudError; // the cloud's answer to a login the network let through; -1: none asked
        const char* text;
    };
    // Rows with -1 fail at the network and take their text from its cause. The last two pass the
    // network and fail at the cloud, where a failed connection has a text of its own, apart from a
    // refusal.
    const Case cases[] = {
        {Social::NoSecret, -1, "net_secret_missing"},
        {Social::Refused, -1, "net_login_refused"},
        {Social::TooManyTries, -1, "net_login_locked"},
        {Social::Cancelled, -1, "net_login_cancelled"},
        {Social::NotSetUp, -1, "net_not_set_up"},
        {Social::ServiceError, -1, "net_service_error"},
        {Social::Unreachable, -1, "net_connect_failed"},
        {Social::None, kitchen::CloudClient::kErrorConnectionFailed, "net_cloud_unreachable"},
        {Social::None, 101, "net_cloud_refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The installed client reads this member by reference, so the new cause counts without
        // installing another client.
        m_failure = c.social;
        PKSNSConnectDlg* dialog = open(nullptr);
        ASSERT_NE(dialog, nullptr);
        if (c.cloudError < 0) {
            CVSNSController::getInstance()->onSocialLogin(false, "", "");
        } else {
            // The refusing cloud is installed for this one login. Its answer comes back inside the
            // call, so it can be unset on the line after.
            kitchen::CloudClient::setShared(std::make_unique<RefusingCloudClient>(c.cloudError));
            CVSNSController::getInstance()->onSocialLogin(true, "100001", "token");
            kitchen::CloudClient::setShared(nullptr);
        }
        runFrames(3);
        EXPECT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenFailed);
        EXPECT_EQ(line(dialog), getLocalizedString(c.text));
        // Comparing with the localized text is not enough: if the lookup gave back the key itself,
        // both sides would be equal and the check above would pass.
        EXPECT_NE(line(dialog), c.text) << "no text for the key";
        EXPECT_EQ(title(dialog), getLocalizedString("net_fail"));
        dialog->removeFromParent();
        runFrames(2);
        // The next case must start without the login state this one left in the controller, and so
        // must the session set after the loop.
        CVSNSController::purge();
    }
    // A pass that fails after the login is not the network's silence either, nor a failed
    // connection: the title says the progress is not saved online (it said "Connection failed"
    // above "Logged in, but ...").
    CVSNSController::getInstance()->setSession("100001");
    PKSNSConnectDlg* dialog = open(nullptr);
    ASSERT_NE(dialog, nullptr);
    dialog->onDataSyncFailed();
    runFrames(2);
    EXPECT_EQ(line(dialog), getLocalizedString("net_sync_failed"));
    EXPECT_EQ(title(dialog), getLocalizedString("net_not_saved"));
    EXPECT_NE(title(dialog), "net_not_saved") << "no text for the key";
}

TEST_F(ConnectDialog, WithoutAnAnswerItTimesOutAndALateAnswerReachesNobody)
{
    // A login that never answers.
    PKSNSConnectDlg* dialog = open(m_journal);
    ASSERT_NE(dialog, nullptr);
    // open() has already run 40 frames, so this stops 20 frames short of the timeout at 60 frames
    // a second; the 30 frames that follow end 10 frames past it.
    runFrames(int(PKSNSConnectDlg::kConnectTimeout * 60) - 60);
    EXPECT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenConnecting);
    runFrames(30);
    EXPECT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenFailed);
    EXPECT_EQ(line(dialog), getLocalizedString("net_timeout"));
    EXPECT_EQ(title(dialog), getLocalizedString("net_fail"));
    click(button(dialog, true));
    // Running out of time is not told as a failed login: the journal holds the close alone.
    EXPECT_EQ(m_journal->calls, (Calls {"closed"}));

    // A pass that never answers while the dialog is up, answering after it closed.
    CVSNSController::getInstance()->setSession("100001");
    dialog = open(nullptr);
    ASSERT_TRUE(PKDataManager::getInstance()->isSyncRunning());
    runFrames(int(PKSNSConnectDlg::kConnectTimeout * 60));
    ASSERT_EQ(dialog->getScreen(), PKSNSConnectDlg::kScreenFailed);
    EXPECT_EQ(title(dialog), getLocalizedString("net_not_saved")) << "logged in, the cloud save did not answer";
    click(button(dialog, true));
    // The cloud's held answers arrive when the dialog is gone. They must not be passed to it, yet
    // the pass still has to finish.
    m_cloud.deliverAll();
    runFrames(2);
    EXPECT_TRUE(PKDataSync::isUploadEnabled()) << "the pass completed for the records";
}

TEST_F(ConnectDialog, TheDialogsUnderneathKeepTheirBackKeyPlaces)
{
    PKSettingDialog* settings = PKSettingDialog::create(nullptr);
    ASSERT_NE(settings, nullptr);
    CCDirector::sharedDirector()->getRunningScene()->addChild(settings, 30);
    runFrames(40);
    PKKeyHandler* keys = PKKeyHandler::getInstance();
    // The count is taken once the settings have been shown, so it includes their place; the checks
    // below are relative to it.
    int underneath = keys->getDialogCount();
    ASSERT_GE(underneath, 1);

    // The connect dialog becomes a child of the settings here, not of the scene.
    PKSNSConnectDlg* dialog = open(m_journal, settings);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(keys->getDialogCount(), underneath + 1);
    // The back key closes nothing while the connect dialog is the topmost.
    keys->keyBackClicked();
    runFrames(30);
    EXPECT_TRUE(inScene(dialog));
    EXPECT_TRUE(inScene(settings));
    // The connecting screen has no close button, so a failed login is posted to get one. The
    // button is looked up with no frame run in between.
    postLogin(false);
    click(button(dialog, true));
    EXPECT_EQ(keys->getDialogCount(), underneath);
    // The back key should close the settings now, and this reference keeps them alive for the
    // check.
    settings->retain();
    keys->keyBackClicked();
    runFrames(40);
    EXPECT_FALSE(inScene(settings)) << "the back key reaches the settings again";
    settings->release();
}

TEST_F(ConnectDialog, TheManagersLoginAlertOpensItWithoutADelegate)
{
    // With no opener set, the manager has to put up the dialog by itself.
    PKNetWorkManager::setConnectDialogOpener(nullptr);
    // False means the alert was declined, and no dialog may appear. The same call with true opens
    // it.
    PKNetWorkManager::getInstance()->onLoginAlertClosed(CCBool::create(false));
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    for (CCNode* node : childrenOf(scene)) EXPECT_EQ(dynamic_cast<PKSNSConnectDlg*>(node), nullptr);
    PKNetWorkManager::getInstance()->onLoginAlertClosed(CCBool::create(true));
    PKSNSConnectDlg* dialog = nullptr;
    for (CCNode* node : childrenOf(scene))
        if (auto* found = dynamic_cast<PKSNSConnectDlg*>(node)) dialog = found;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), 10000);
    runFrames(40);
    postLogin(false);
    click(button(dialog, true));
    // The closed dialog may have been freed, so the scene's children are searched and the old
    // pointer is not touched.
    for (CCNode* node : childrenOf(scene)) EXPECT_EQ(dynamic_cast<PKSNSConnectDlg*>(node), nullptr);
}

// --- identity picker ------------------------------------------------------------------------

std::vector<kitchen::SocialIdentity> cast(int count)
{
    const char* names[] = {"Anna Baker",   "Ben Carter",   "Chloe Dumas", "David Eng",
                           "Emma Fischer", "Felix Garcia", "Gina Holm",   "Hugo Ito"};
    std::vector<kitchen::SocialIdentity> list;
    // Ids count up from 100001 and the names repeat after eight: cast(3) gives Anna 100001, Ben
    // 100002 and Chloe 100003.
    for (int i = 0; i < count; ++i) list.push_back({std::to_string(100001 + i), names[i % 8]});
    return list;
}

TEST_F(ConnectDialog, ThePickerAnswersOnceWithTheChoiceOrACancel)
{
    // An empty answer stands for a cancel, whichever way the picker was left.
    struct Case {
        const char* name;
        int identities;
        std::function<void(PKIdentityPickerDialog*)> act;
        std::string answer;
    } cases[] = {
        {"second name", 3,
         [](PKIdentityPickerDialog* p) {
             static_cast<PKBaseButton*>(p->getButtons()->getChildByTag(PKIdentityPickerDialog::kTagFirstIdentity + 1))
                 ->onClicked();
         },
         "100002"},
        {"first name on the second page", 8,
         [](PKIdentityPickerDialog* p) {
             EXPECT_EQ(p->getPageCount(), 2);
             static_cast<PKBaseButton*>(p->getButtons()->getChildByTag(PKIdentityPickerDialog::kTagMore))->onClicked();
             // Six names fit a page, so the second page of eight holds two. Tags start again on
             // each page: the third place is empty, and the first is the seventh identity, 100007.
             EXPECT_EQ(p->getButtons()->getChildByTag(PKIdentityPickerDialog::kTagFirstIdentity + 2), nullptr);
             static_cast<PKBaseButton*>(p->getButtons()->getChildByTag(PKIdentityPickerDialog::kTagFirstIdentity))
                 ->onClicked();
         },
         "100007"},
        {"close", 3,
         [](PKIdentityPickerDialog* p) {
             static_cast<PKBaseButton*>(p->getButtons()->getChildByTag(PKIdentityPickerDialog::kTagClose))->onClicked();
         },
         ""},
        {"back key", 3, [](PKIdentityPickerDialog*) { PKKeyHandler::getInstance()->keyBackClicked(); }, ""},
        {"taken off the screen", 3, [](PKIdentityPickerDialog* p) { p->removeFromParent(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback writes to this list by reference, so the list has to live through the
        // frames below. It is new for each case.
        std::vector<std::string> answers;
        PKIdentityPickerDialog* picker
            = PKIdentityPickerDialog::open(cast(c.identities), [&](const std::string& id) { answers.push_back(id); });
        ASSERT_NE(picker, nullptr);
        runFrames(40);
        if (c.identities == 8) shoot("picker");
        c.act(picker);
        runFrames(40);
        // Comparing whole lists also checks the number of answers: a second answer fails, and so
        // does none at all, which differs from one empty answer.
        EXPECT_EQ(answers, std::vector<std::string> {c.answer});
        for (CCNode* node : childrenOf(CCDirector::sharedDirector()->getRunningScene()))
            EXPECT_EQ(dynamic_cast<PKIdentityPickerDialog*>(node), nullptr);
    }
}

TEST_F(ConnectDialog, ThePickerStandsAboveTheConnectDialog)
{
    PKSNSConnectDlg* dialog = open(m_journal);
    ASSERT_NE(dialog, nullptr);
    // The starting value differs from the empty answer of a cancel, so a callback that did not run
    // can be told apart.
    std::string answer = "none";
    PKIdentityPickerDialog* picker = PKIdentityPickerDialog::open(cast(6), [&](const std::string& id) { answer = id; });
    ASSERT_NE(picker, nullptr);
    runFrames(40);
    shoot("picker_over_connect");
    // A real tap on the fourth name reaches the picker through the connect dialog's mask.
    CCNode* name = picker->getButtons()->getChildByTag(PKIdentityPickerDialog::kTagFirstIdentity + 3);
    ASSERT_NE(name, nullptr);
    // A node's position is in its parent's coordinates, so the parent does the conversion.
    CCPoint world = name->getParent()->convertToWorldSpace(name->getPosition());
    // The scene counts y from the bottom and the tap from the top: at a height of 720, a world y
    // of 200 is tapped at 520.
    tap(world.x, CCDirector::sharedDirector()->getWinSize().height - world.y);
    runFrames(40);
    // The fourth name has index 3, hence 100001 + 3.
    EXPECT_EQ(answer, "100004");
    EXPECT_TRUE(inScene(dialog));
}

} // namespace
