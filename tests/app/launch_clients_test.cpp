/*
 * Launches the app against scripted settings and clients that write each call to a journal, then
 * compares the journal with the exact lines expected. The fixture puts both in place before a test
 * creates the controller, because configuration happens during launch. Tests of later behaviour
 * launch first, clear the journal, and then send events or call the controller, so that only the
 * calls they cause are compared.
 */
#include "app/launch_test_support.h"

#include <optional>

#include "online/CVSNSController.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/settings/SettingKeys.h"
#include "platform/video/RecorderOptions.h"
#include "platform/video/VideoClient.h"

using namespace cocos2d;

namespace {

class LaunchClients : public LaunchTest {
protected:
    void SetUp() override
    {
        LaunchTest::SetUp();
        // A fatal failure in the base set-up only returns from that function; without this check
        // the lines below would run on an unfinished fixture.
        if (HasFatalFailure()) return;
        namespace k = kitchen::setting;
        // The server ends in a slash here, while the journal below expects a single one before
        // "parse/".
        kitchen::Settings::setShared(std::make_unique<kitchen::ScriptedSettings>(std::map<std::string, std::string> {
            {k::kCloudApplicationId, "app42"},
            {k::kCloudClientKey, "secret-key"},
            {k::kCloudServer, "https://saves.example/"},
            {k::kConversionId, "conv7"},
            {k::kConversionLabel, "label9"},
            {k::kVideoClientId, "video3"},
            {k::kVideoRedirectUrl, "https://video.example/auth"},
        }));
        installJournalClients(m_journal);
    }

    ClientJournal m_journal;
};

TEST_F(LaunchClients, ConfiguresTheOutsideClientsInOrderBeforeTheApplicationRuns)
{
    // The launch is done step by step, since the journal has to be examined between
    // willRunApplication and the run itself.
    m_app = std::make_unique<AppDelegate>();
    m_controller = std::make_unique<AppController>(*m_app);
    m_controller->attach(loop());
    m_controller->willRunApplication();
    // Comparing the whole list fixes the order and also fails on an extra or repeated call.
    EXPECT_EQ(m_journal.lines,
              (std::vector<std::string> {
                  "video configured video3 https://video.example/auth",
                  "video parent",
                  "cloud init app42 https://saves.example/parse/ key",
                  "cloud revocable sessions",
                  "social launch 0",
                  "cloud social login",
                  "conversion usage conv7",
                  "conversion report conv7 label9 15.00 once",
              }));
    // Registration for notifications waits until the application has launched.
    EXPECT_TRUE(m_shell->registrations().empty());
    ASSERT_EQ(runner().run(*m_app, 1), 0);
    EXPECT_EQ(m_shell->registrations(),
              (std::vector<std::string> {"user settings 7", "remote", "background fetch minimum"}));
}

TEST_F(LaunchClients, ShellWithoutNotificationSettingsRegistersForRemoteTypes)
{
    // Set before the launch, because registration happens during it.
    m_shell->userNotificationSettings = false;
    launch(1);
    EXPECT_EQ(m_shell->registrations(), (std::vector<std::string> {"remote types 7"}));
}

TEST_F(LaunchClients, CloudServerAddressAddsTheServerPath)
{
    EXPECT_EQ(AppController::cloudServerAddress("https://a.example"), "https://a.example/parse/");
    // All the trailing slashes go before the path is added, not just one.
    EXPECT_EQ(AppController::cloudServerAddress("https://a.example//"), "https://a.example/parse/");
    // No server stays empty and does not become an address made of the path alone.
    EXPECT_EQ(AppController::cloudServerAddress(""), "");
    // An address without a scheme gets https; plain http passes below for the loopback address but
    // gives an empty result for a named host.
    EXPECT_EQ(AppController::cloudServerAddress("saves.example"), "https://saves.example/parse/");
    EXPECT_EQ(AppController::cloudServerAddress("http://127.0.0.1:5000"), "http://127.0.0.1:5000/parse/");
    EXPECT_EQ(AppController::cloudServerAddress("http://saves.example"), "")
        << "a session token never travels in clear";
}

TEST_F(LaunchClients, LifeCycleAndAddressesReachTheSocialAndCloudClients)
{
    launch(1);
    m_journal.lines.clear();
    loop().dispatch(InputEvent {InputEventType::BecomeActive});
    EXPECT_TRUE(m_controller->applicationOpenURL("fb123://authorize", "com.example.browser", ""));
    // The social client is asked about this address too, as the journal shows; the result is false
    // even so.
    EXPECT_FALSE(m_controller->applicationOpenURL("https://other.example", "", ""));
    // The installation is saved only when its token changed.
    m_controller->applicationDidRegisterForRemoteNotifications("tok1");
    // The repeated token is still handed to the cloud client, so its line appears twice below, but
    // the save only once.
    m_controller->applicationDidRegisterForRemoteNotifications("tok1");
    EXPECT_EQ(m_journal.lines,
              (std::vector<std::string> {
                  "social activate",
                  "social url fb123://authorize from com.example.browser",
                  "social url https://other.example from ",
                  "cloud token tok1",
                  "cloud save installation",
                  "cloud token tok1",
              }));
}

TEST_F(LaunchClients, ForegroundRefreshesTheSocialClientOnlyWhileLoggedIn)
{
    launch(1);
    m_journal.lines.clear();
    loop().dispatch(InputEvent {InputEventType::EnterBackground});
    loop().dispatch(InputEvent {InputEventType::EnterForeground});
    EXPECT_TRUE(m_journal.lines.empty());

    // The same round trip as above, now with a session: the difference in the journal comes from
    // this line alone.
    CVSNSController::getInstance()->setSession("1234");
    loop().dispatch(InputEvent {InputEventType::EnterBackground});
    loop().dispatch(InputEvent {InputEventType::EnterForeground});
    EXPECT_EQ(m_journal.lines, (std::vector<std::string> {"social friends", "social requests"}));
}

TEST_F(LaunchClients, VideoRecordingStartsOnlyOnceTheServiceIsReady)
{
    launch(1);
    m_journal.lines.clear();
    CVPlayRecorder* recorder = CVPlayRecorder::getInstance();
    // The refused start must not reach the client: the journal below holds a single "video start",
    // from the second attempt.
    EXPECT_FALSE(recorder->startRecording());
    recorder->onReadyForRecording();
    EXPECT_TRUE(recorder->startRecording());
    recorder->stopRecording();
    EXPECT_EQ(m_journal.lines, (std::vector<std::string> {"video start", "video stop"}));

    // Without a bridge (an unsupported device) nothing ever starts.
    CVPlayRecorder::purge();
    kitchen::VideoClient::setShared(nullptr);
    // The instance is fetched again after the purge; the pointer from above must not be used any
    // more.
    recorder = CVPlayRecorder::getInstance();
    recorder->onReadyForRecording();
    EXPECT_FALSE(recorder->startRecording());
}

// A typing mistake in a recording bound used to make it 1 (and the recorder deleted all
// recordings but one); now it is the default, with a warning that says so.
TEST_F(LaunchClients, ANumberSettingThatIsNoNumberInRangeIsAWarningAndTheDefault)
{
    // The cast holds because SetUp installed a ScriptedSettings as the shared settings.
    auto& settings = static_cast<kitchen::ScriptedSettings&>(kitchen::Settings::shared());
    settings.set(kitchen::setting::kVideoMaxMegabytes, "abc");
    settings.set(kitchen::setting::kVideoMaxRecordings, "-5");
    kitchen::VideoClient::setShared(nullptr);
    // Stays empty if the factory is never called, which the assertion after the launch tells apart
    // from wrong options.
    std::optional<kitchen::RecorderOptions> seen;
    AppController::setRecorderFactory([&](MainLoop&, kitchen::RecorderOptions options) {
        seen = options;
        // No recorder is needed: the test looks only at the options passed in.
        return std::unique_ptr<kitchen::VideoClient>();
    });
    // Capture starts before the launch, as the warnings are written while it reads the settings.
    testing::internal::CaptureStderr();
    launch(1);
    std::string log = testing::internal::GetCapturedStderr();
    // The factory holds a reference to the local "seen", so it is removed before the test can end,
    // and before the ASSERT below, which returns early on failure.
    AppController::setRecorderFactory(nullptr);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->maxRecordings, 5);
    // 200 megabytes in bytes: 200 * 1,048,576 = 209,715,200.
    EXPECT_EQ(seen->maxBytes, 200ull << 20);
    EXPECT_NE(log.find("video.max_megabytes = \"abc\" is not a whole number from 1 to 100000; the default 200 is used"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("video.max_recordings = \"-5\" is not a whole number from 1 to 1000; the default 5 is used"),
              std::string::npos)
        << log;
}

} // namespace
