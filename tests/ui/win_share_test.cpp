// The win dialog's share as the application installs it: the screen captured and fitted into
// 1280 x 1280 goes to the social network as a PNG photo with the caption and the app link;
// the bonus is paid once and only for a share the network accepted; logged out the player is
// offered the login, failed the player reads an alert, and nothing is paid.

#include "play_screen_support.h"

#include <memory>
#include <string>

#include "core/PKGameGraphics.h"
#include "core/PKLocalization.h"
#include "data/PKLevelDatabase.h"
#include "data/PKStoreManager.h"
#include "gameplay/PKGameResultInfo.h"
#include "misc_nodes/CCRenderTexture.h"
#include "online/CVSNSController.h"
#include "online/PKPhotoShare.h"
#include "online/PKSNSConnectDlg.h"
#include "platform/CCImage.h"
#include "platform/clients/PhotoSharer.h"
#include "platform/clients/SocialClient.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/shell/ScriptedShell.h"
#include "ui/PKLevelEndServices.h"
#include "ui/PKWinDialog.h"

using namespace cocos2d;

namespace {

// A logged-in network that keeps the photos it is asked to share; the test answers.
class PhotoClient : public kitchen::SocialClient, public kitchen::PhotoSharer {
public:
    struct Photo {
        std::string picture, type, caption, link;
    };
    void didFinishLaunching(const kitchen::LaunchOptions&) override {}
    void activateApp() override {}
    bool handleOpenURL(const std::string&, const std::string&, const std::string&) override { return false; }
    bool hasAccessToken() const override { return true; }
    std::string userId() const override { return "100001"; }
    void fetchFriends() override {}
    void fetchRequests() override {}
    void sharePhoto(const std::string& picture, const std::string& type, const std::string& caption,
                    const std::string& link) override
    {
        photos->push_back({picture, type, caption, link});
    }
    std::vector<Photo>* photos = nullptr;
};

class WinShareTest : public PlayScreenTest {
protected:
    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (HasFatalFailure()) return;
        PKStoreManager::getInstance()->loadDatabase(contentPath("data/Store/Store.s3db").c_str(), 1);
        ASSERT_TRUE(
            PKLevelDatabase::getInstance()->openDatabase(contentPath("data/GameConfig/GameConfig.s3db").c_str()));
        kitchen::Settings::setShared(std::make_unique<kitchen::ScriptedSettings>());
        auto shell = std::make_unique<kitchen::ScriptedShell>();
        m_shell = shell.get();
        kitchen::Shell::setShared(std::move(shell));
        auto client = std::make_unique<PhotoClient>();
        client->photos = &m_photos;
        kitchen::SocialClient::setShared(std::move(client));
        PKPhotoShare::install();
    }
    void TearDown() override
    {
        PKLevelEndServices::shared() = PKLevelEndServices();
        CVSNSController::purge();
        kitchen::SocialClient::setShared(nullptr);
        kitchen::Shell::setShared(nullptr);
        kitchen::Settings::setShared(nullptr);
        PKLevelDatabase::purge();
        PKStoreManager::purge();
        PlayScreenTest::TearDown();
    }

    // A won level's dialog on the play screen, shown.
    PKWinDialog* openWin(PKGamingScene* screen)
    {
        PKGameResultInfo* won = PKGameResultInfo::create();
        won->level = 3;
        won->score = 100;
        won->stars = 2;
        won->firstStarScore = 75;
        PKWinDialog* dialog = PKWinDialog::create(screen, won);
        screen->getLayoutRoot()->addChild(dialog, PKGamingScene::kZLevelEnd);
        runFrames(60);
        return dialog;
    }
    void tapShare(PKWinDialog* dialog) { dialog->onButton(dialog->getButton(PKWinDialog::kTagShare)); }
    // The network's answer to the last share; the game hears it a frame later.
    void answer(bool ok)
    {
        kitchen::SocialClient::listener()->onShared(true, ok);
        runFrames(2);
    }
    // The last alert's title, and the alert closed (it pauses the game).
    std::string closeAlert()
    {
        if (m_shell->shownAlerts().empty() || m_shell->openAlertCount() == 0) return "";
        std::string title = m_shell->shownAlerts().back().title;
        m_shell->pressButton(0);
        runFrames(2);
        return title;
    }

    kitchen::ScriptedShell* m_shell = nullptr;
    std::vector<PhotoClient::Photo> m_photos;
};

TEST_F(WinShareTest, LoggedOutTheShareOffersTheLoginAndPaysNothing)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKDataManager* data = PKDataManager::getInstance();
    const int coins = data->getCoin();
    PKWinDialog* dialog = openWin(screen);
    tapShare(dialog);
    EXPECT_TRUE(m_photos.empty());
    ASSERT_EQ(1, m_shell->openAlertCount());
    const kitchen::AlertRequest& alert = m_shell->openAlerts().back().request;
    EXPECT_EQ(getLocalizedString("share_cantShare_content"), alert.message);
    EXPECT_EQ(getLocalizedString("Login"), alert.cancelTitle);
    EXPECT_EQ(getLocalizedString("Cancel"), alert.otherTitle.value_or(""));
    // Its first button opens the connect dialog over the win dialog.
    EXPECT_EQ(getLocalizedString("share_cantShare_title"), closeAlert());
    PKSNSConnectDlg* connect = nullptr;
    CCArray* onTop = CCDirector::sharedDirector()->getRunningScene()->getChildren();
    for (unsigned int i = 0; onTop && i < onTop->count(); ++i)
        if (auto* found = dynamic_cast<PKSNSConnectDlg*>(onTop->objectAtIndex(i))) connect = found;
    EXPECT_NE(nullptr, connect);
    EXPECT_EQ(coins, data->getCoin());
    EXPECT_FALSE(dialog->isShared());
}

TEST_F(WinShareTest, TheCapturedScreenIsSharedAsAPngAndTheBonusPaidOnceOnSuccessOnly)
{
    CVSNSController::getInstance()->setSession("100001");
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    PKDataManager* data = PKDataManager::getInstance();
    const int coins = data->getCoin();
    PKWinDialog* dialog = openWin(screen);

    // What the dialog captures on this frame.
    CCRenderTexture* shot = createScreenshot(1280, 1280);
    ASSERT_NE(nullptr, shot);
    CCImage* capture = shot->newCCImage();
    ASSERT_NE(nullptr, capture);
    tapShare(dialog);
    ASSERT_EQ(1u, m_photos.size());
    const PhotoClient::Photo& photo = m_photos.back();
    EXPECT_EQ("image/png", photo.type);
    EXPECT_EQ(getLocalizedString("game_name"), photo.caption);
    EXPECT_EQ("https://example.invalid/kitchen", photo.link) << "the setting's default";
    CCImage sent;
    ASSERT_TRUE(sent.initWithImageData((void*)photo.picture.data(), (int)photo.picture.size()));
    ASSERT_EQ(1280, sent.getWidth());
    ASSERT_EQ(720, sent.getHeight());
    EXPECT_FALSE(sent.hasAlpha());
    const int channels = capture->hasAlpha() ? 4 : 3;
    int differing = 0;
    for (int i = 0; i < 1280 * 720; ++i) {
        for (int c = 0; c < 3; ++c) differing += sent.getData()[i * 3 + c] != capture->getData()[i * channels + c];
    }
    EXPECT_EQ(0, differing) << "the photo carries the captured pixels";
    capture->release();

    // A second tap while the network has not answered sends nothing more.
    tapShare(dialog);
    EXPECT_EQ(1u, m_photos.size());

    // Refused: an alert, nothing paid, the bonus still open.
    answer(false);
    EXPECT_EQ(getLocalizedString("share_failed_title"), closeAlert());
    EXPECT_EQ(coins, data->getCoin());
    EXPECT_FALSE(dialog->isShared());

    // Accepted: 500 coins once, also for a later accepted share.
    tapShare(dialog);
    ASSERT_EQ(2u, m_photos.size());
    answer(true);
    EXPECT_EQ(coins + PKWinDialog::kShareBonus, data->getCoin());
    EXPECT_TRUE(dialog->isShared());
    EXPECT_EQ(1u, m_shell->shownAlerts().size()) << "no alert for a share that worked";
    tapShare(dialog);
    answer(true);
    EXPECT_EQ(coins + PKWinDialog::kShareBonus, data->getCoin());
}

// Every refusal of the photo says its cause, and when to try again where the network asked to
// wait: before, each read "Your picture could not be shared. Please try again later."
TEST_F(WinShareTest, ARefusedShareSaysWhyAndWhenToTryAgain)
{
    PKGamingScene* screen = open(makeLevel());
    ASSERT_NE(nullptr, screen);
    CVSNSController::getInstance()->setSession("me");
    PKWinDialog* dialog = openWin(screen);
    using Cause = kitchen::UploadRefusal::Cause;
    struct Case {
        kitchen::UploadRefusal why;
        std::string message;
    };
    auto text = [](const char* key) { return std::string(getLocalizedString(key)); };
    const Case cases[] = {
        {kitchen::UploadRefusal(Cause::Unreachable), text("share_unreachable")},
        {kitchen::UploadRefusal(Cause::CheckUnavailable, 120),
         text("upload_check_unavailable") + " " + getLocalizedStringWithNumber("upload_try_minutes", 2)},
        {kitchen::UploadRefusal(Cause::Busy, 30),
         text("upload_busy") + " " + getLocalizedStringWithNumber("upload_try_seconds", 30)},
        {kitchen::UploadRefusal(Cause::Busy), text("upload_busy") + " " + text("upload_try_later")},
        {kitchen::UploadRefusal(Cause::TooMany, 10),
         text("upload_too_many") + " " + getLocalizedStringWithNumber("upload_try_seconds", 10)},
        {kitchen::UploadRefusal(Cause::TooSlow), text("upload_too_slow")},
        {kitchen::UploadRefusal(Cause::TooLarge), text("share_picture_too_large")},
        {kitchen::UploadRefusal(Cause::Unreadable), text("share_picture_refused")},
        {kitchen::UploadRefusal(Cause::LoginNeeded), text("share_cantShare_content")},
        {kitchen::UploadRefusal(Cause::ServiceError), text("share_failed_content")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        tapShare(dialog);
        kitchen::SocialClient::listener()->onShareRefused(true, c.why);
        answer(false);
        ASSERT_EQ(1, m_shell->openAlertCount());
        EXPECT_EQ(c.message, m_shell->openAlerts().back().request.message);
        EXPECT_EQ(getLocalizedString("share_failed_title"), closeAlert());
    }
    EXPECT_FALSE(dialog->isShared());
}

} // namespace
