/*
 * These tests drive PKPlatformUtils against two shells. PlatformUtilsTest uses a ScriptedShell,
 * which records requests and lets a test press alert buttons directly; PlatformUtilsHeadless uses
 * the DesktopShell, whose alerts are drawn on a running scene and pressed by taps. In both, an
 * alert pauses the director, closing it resumes the director, and the answer reaches the target in
 * an update pass, where Answers notes its value and frame. The shell, the utils and the
 * notification observer are process-wide, so a test has to purge the latter two and clear the
 * shell before the next one starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PKPlatformUtils.h"
#include "base/CCArray.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "core/PKNotificationObserver.h"
#include "director/CCDirector.h"
#include "engine/HeadlessFixture.h"
#include "engine/files_test_support.h"
#include "events/CCNotificationCenter.h"
#include "extensions/CCScale9Sprite.h"
#include "label/CCLabelTTF.h"
#include "loop/MainLoop.h"
#include "loop/VirtualClock.h"
#include "nodes/CCLayerColor.h"
#include "nodes/CCNode.h"
#include "nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/CCLanguage.h"
#include "platform/settings/ScriptedSettings.h"
#include "platform/shell/AlertOverlay.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/ScriptedShell.h"
#include "platform/store/DesktopStore.h"
#include "sprites/CCSpriteFrameCache.h"
#include "support/LogCapture.h"

using namespace cocos2d;
using kitchen::PlatformValue;
using kitchen::ScriptedShell;
using kitchen::Shell;

namespace {

// Receives alert answers with the frame they arrived in.
class Answers : public CCObject {
public:
    explicit Answers(const MainLoop& loop) : m_loop(loop) {}
    void onAnswer(CCObject* object)
    {
        // An answer is expected as a CCBool. Anything else, null included, is recorded as "?", so
        // a wrong type shows up as a failed comparison instead of a crash.
        auto* b = dynamic_cast<CCBool*>(object);
        values.push_back(b ? (b->getValue() ? "true" : "false") : "?");
        frames.push_back(m_loop.frameCount());
    }
    std::vector<std::string> values;
    // Grows together with values: entry i of both lists belongs to the same answer.
    std::vector<unsigned long> frames;

private:
    const MainLoop& m_loop;
};

class PlatformUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto s = std::make_unique<ScriptedShell>();
        // Ownership moves to Shell on the next line. This plain pointer stays usable only until
        // TearDown() sets the shared shell to null.
        shell = s.get();
        Shell::setShared(std::move(s));
        PKNotificationObserver::getInstance();
        utils = PKPlatformUtils::getInstance();
        frames(1);
    }
    void TearDown() override
    {
        // The utils and the observer are purged while the shell is still installed, then the shell
        // and the engine singletons go. The pool is popped last, to release the autoreleased
        // objects left by the test.
        PKPlatformUtils::purge();
        PKNotificationObserver::purge();
        Shell::setShared(nullptr);
        CCDirector::purgeSharedDirector();
        CCNotificationCenter::purgeNotificationCenter();
        CCPoolManager::sharedPoolManager()->pop();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) loop.runFrame();
    }
    bool paused() { return CCDirector::sharedDirector()->isPaused(); }

    // Declared before loop because loop is built from it: members are constructed in this order
    // and destroyed in reverse.
    VirtualClock clock;
    MainLoop loop {clock};
    ScriptedShell* shell = nullptr;
    PKPlatformUtils* utils = nullptr;
};

} // namespace

TEST_F(PlatformUtilsTest, AlertAnswersArriveInTheNextUpdatePass)
{
    // A null second title gives a one-button alert. Button 0 carries the first title, here
    // "Cancel", and answers true; button 1 carries the other title and answers false. The answer
    // follows the position, not the wording.
    struct Case {
        const char* other;
        int press;
        const char* answer;
    } cases[] = {{nullptr, 0, "true"}, {"OK", 0, "true"}, {"OK", 1, "false"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.other ? "two buttons" : "one button") << ", press " << c.press);
        // Lives on the stack while the alert holds a reference to it, so the answer has to be
        // delivered before this round of the loop ends.
        Answers answers(loop);
        utils->showAlert("Title", "Message", "Cancel", c.other, &answers, callfuncO_selector(Answers::onAnswer));
        ASSERT_EQ(shell->openAlertCount(), 1);
        EXPECT_EQ(shell->openAlerts()[0].request.buttonCount(), c.other ? 2 : 1);
        EXPECT_TRUE(paused());
        frames(3); // nothing moves while the alert is up
        EXPECT_TRUE(answers.values.empty());

        ASSERT_TRUE(shell->pressButton(c.press));
        EXPECT_FALSE(paused());              // right after the press
        EXPECT_TRUE(answers.values.empty()); // never inside the press itself
        unsigned long pressed = loop.frameCount();
        // One frame would be enough for the answer; the second shows that it is not delivered
        // twice. If the press comes after frame 4, the only entry in frames is 5.
        frames(2);
        EXPECT_EQ(answers.values, (std::vector<std::string> {c.answer}));
        EXPECT_EQ(answers.frames, (std::vector<unsigned long> {pressed + 1}));
    }
}

// The pause is not counted: two alerts pause the director, and closing either one resumes it. The
// answers are "true" for button 0 of the second alert, then "false" for button 1 of the first,
// which shows that presses go to the topmost alert.
TEST_F(PlatformUtilsTest, NestedAlertsResumeAtTheFirstClose)
{
    Answers answers(loop);
    utils->showAlert("First", "", "Cancel", "OK", &answers, callfuncO_selector(Answers::onAnswer));
    utils->showAlert("Second", "", "OK", nullptr, &answers, callfuncO_selector(Answers::onAnswer));
    EXPECT_TRUE(paused());
    shell->pressButton(0);  // the second, on top
    EXPECT_FALSE(paused()); // although the first is still up
    EXPECT_EQ(shell->openAlertCount(), 1);
    frames(1);
    shell->pressButton(1);
    frames(1);
    EXPECT_EQ(answers.values, (std::vector<std::string> {"true", "false"}));
}

// Covers both incomplete callbacks, no target at all and a target without a selector. Closing such
// an alert still has to resume the director, but must not call anything.
TEST_F(PlatformUtilsTest, AnAlertWithoutTargetOnlyResumes)
{
    Answers answers(loop);
    utils->showAlert("Sync", "Done", "Continue", nullptr, nullptr, nullptr);
    utils->showAlert("Sync", "Done", "Continue", nullptr, &answers, nullptr);
    shell->pressButton(0);
    shell->pressButton(0);
    frames(2);
    EXPECT_FALSE(paused());
    EXPECT_TRUE(answers.values.empty());
}

TEST_F(PlatformUtilsTest, TheAlertKeepsItsTargetUntilItAnswers)
{
    // Created with new, so the test holds exactly one reference. While the alert is up the count
    // is higher; after the answer it must be back at 1, which makes the release() at the end the
    // one that deletes the object.
    auto* answers = new Answers(loop);
    utils->showAlert("T", "M", "Cancel", nullptr, answers, callfuncO_selector(Answers::onAnswer));
    unsigned int held = answers->retainCount();
    EXPECT_GT(held, 1u);
    shell->pressButton(0);
    frames(2);
    EXPECT_EQ(answers->values.size(), 1u);
    EXPECT_EQ(answers->retainCount(), 1u);
    answers->release();
}

TEST_F(PlatformUtilsTest, RatePageByTheSystemVersion)
{
    shell->store = "123456";
    // The cases stand on both sides of each version limit: 8.0 and later get the review page with
    // sorting arguments, 7.0 and 7.1.2 the plain application page, and 6.1 the older review page.
    // An empty version is treated like the old systems.
    struct Case {
        const char* version;
        const char* url;
    } cases[] = {
        {"8.0",
         "https://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=123456&onlyLatestVersion=true"
         "&pageNumber=0&sortOrdering=1&type=Purple+Software"},
        {"9.3.5",
         "https://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=123456"
         "&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software"},
        {"7.0", "https://itunes.apple.com/app/id123456"},
        {"7.1.2", "https://itunes.apple.com/app/id123456"},
        {"6.1",
         "https://ax.itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software"
         "&id=123456"},
        {"",
         "https://ax.itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software"
         "&id=123456"},
    };
    for (const auto& c : cases) {
        shell->version = c.version;
        utils->openRatePage();
        // Has to stop the test when nothing was opened, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(shell->openedUrls().empty());
        EXPECT_EQ(shell->openedUrls().back(), c.url) << c.version;
    }
    // 7.5 lies between the 7.1 and 8.0 cases and gets a third form, with the store's own scheme.
    // The version is passed in directly, so the one set on the shell plays no part.
    EXPECT_EQ(utils->ratePageUrl(7.5f), "itms-apps://itunes.apple.com/app/id123456");
    // One opened page for each of the six cases; ratePageUrl() only forms the address and opens
    // nothing.
    EXPECT_EQ(shell->openedUrls().size(), std::size(cases));
}

// Both the empty and the null identifier are ignored without opening a page. The later call shows
// that a real identifier still works afterwards.
TEST_F(PlatformUtilsTest, StorePageNeedsAnIdentifier)
{
    utils->openAppStorePage("");
    utils->openAppStorePage(nullptr);
    EXPECT_TRUE(shell->openedUrls().empty());
    utils->openAppStorePage("42");
    EXPECT_EQ(shell->openedUrls(), (std::vector<std::string> {"https://itunes.apple.com/app/id42"}));
}

TEST_F(PlatformUtilsTest, LocalNotificationsGoToTheShell)
{
    // The last argument of scheduleLocalNotification() is a delay, added to this clock: 1400 gives
    // a fire time of 2400.
    shell->setNow(1000);
    utils->scheduleLocalNotification("Energy is full", "energyfull", 1300);
    utils->scheduleLocalNotification("Energy is full", "energyfull", 1400);
    utils->scheduleLocalNotification("Barrier open", "barrier", 11);
    // Two entries share this key, and one call removes only the earlier of them, due at 2300. The
    // one due at 2400 stays.
    utils->cancelLocalNotification("energyfull");
    // The list keeps the order of scheduling, not of firing: "energyfull" at 2400 comes before
    // "barrier" at 1011.
    auto pending = shell->scheduledLocalNotifications();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].key, "energyfull");
    EXPECT_EQ(pending[0].fireTime, 2400);
    EXPECT_EQ(pending[1].key, "barrier");
    EXPECT_EQ(pending[1].badge, 1);
    utils->cancelLocalNotification("nothing");
    EXPECT_EQ(shell->scheduledLocalNotifications().size(), 2u);
}

TEST_F(PlatformUtilsTest, TraditionalChineseFromTheFirstLanguage)
{
    // Only the first language decides: zh-HK followed by en counts as traditional, en followed by
    // zh-Hant does not. An empty list gives false.
    struct Case {
        std::vector<std::string> languages;
        bool traditional;
    } cases[] = {
        {{"zh-Hant-TW"}, true}, {{"zh-Hant"}, true}, {{"zh-TW"}, true},          {{"zh-HK", "en"}, true},
        {{"zh-Hans"}, false},   {{"zh-CN"}, false},  {{"en", "zh-Hant"}, false}, {{}, false},
    };
    for (const auto& c : cases) {
        shell->languages = c.languages;
        EXPECT_EQ(utils->isTraditionalChinese(), c.traditional) << (c.languages.empty() ? "-" : c.languages[0]);
    }
}

TEST_F(PlatformUtilsTest, DeviceFactsAndExit)
{
    shell->applicationVersion = "2.3.4";
    shell->store = "987";
    EXPECT_EQ(utils->getAppVersion(), "2.3.4");
    EXPECT_EQ(utils->getAppStoreId(), "987");
    EXPECT_EQ(utils->getPlatformName(), "ios");
    EXPECT_EQ(PKPlatformUtils::sharedUtils(), utils);
    // Comes last because it leaves the director ending; no frame is run after it.
    utils->exitGame();
    EXPECT_TRUE(CCDirector::sharedDirector()->isEnding());
}

TEST_F(PlatformUtilsTest, RemoveFile)
{
    TempDir tmp;
    std::string file = tmp.write("a.txt", "x");
    std::string folder = tmp.write("dir/inner/b.txt", "y");
    // The target is never created, so the link itself exists but leads nowhere.
    std::filesystem::create_symlink(tmp / "nowhere", tmp / "dangling");
    // The result tells whether the path is gone afterwards, not whether something was deleted: a
    // missing path gives true. A folder goes with all its contents, and an empty path is refused.
    struct Case {
        std::string path;
        bool result;
    } cases[] = {
        {tmp / "missing", true}, {file, true}, {tmp / "dir", true}, {tmp / "dangling", true}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utils->removeFile(c.path.c_str()), c.result) << c.path;
        std::error_code ec;
        if (!c.path.empty()) {
            // symlink_status() looks at the link itself. A plain exists() follows it and would
            // call the dangling link absent even if it had not been removed.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(c.path, ec))) << c.path;
        }
    }
    EXPECT_FALSE(utils->removeFile(nullptr));
}

TEST_F(PlatformUtilsTest, ConvertersTakeWhatThePlatformForms)
{
    // One entry for each kind of value the converter takes, plus a node that it must leave out.
    // The nested array and dictionary check that it works its way down.
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCInteger::create(7), "int");
    dict->setObject(CCFloat::create(1.5f), "float");
    dict->setObject(CCDouble::create(2.25), "double");
    dict->setObject(CCBool::create(true), "bool");
    dict->setObject(CCString::create("text"), "string");
    CCArray* inner = CCArray::create();
    inner->addObject(CCString::create("a"));
    inner->addObject(CCInteger::create(1)); // arrays take no numbers
    CCDictionary* nested = CCDictionary::create();
    nested->setObject(CCString::create("v"), "k");
    inner->addObject(nested);
    dict->setObject(inner, "array");
    dict->setObject(CCArray::create(), "empty");
    dict->setObject(CCNode::create(), "node"); // not a value: skipped

    PlatformValue out = PlatformValue::dictionary();
    addCCObjectToNSDict("meta", dict, out);
    // A null object or a null key adds nothing, which is why the text below has "meta" as its only
    // key.
    addCCObjectToNSDict("none", nullptr, out);
    addCCObjectToNSDict(nullptr, dict, out);
    EXPECT_EQ(out.toJson(),
              R"({"meta":{"int":7,"float":1.5,"double":2.25,"bool":true,"string":"text",)"
              R"("array":["a",{"k":"v"}],"empty":[]}})");
    // The text cannot show every difference, since 1.5 is written alike for a float and a double,
    // so the kinds are checked on the values themselves.
    EXPECT_EQ(out.find("meta")->find("int")->kind(), PlatformValue::Kind::Integer);
    EXPECT_EQ(out.find("meta")->find("float")->kind(), PlatformValue::Kind::Float);

    PlatformValue list = PlatformValue::array();
    // Four calls leave two entries: the number and the null are dropped, and the 1 inside the
    // inner array is dropped in the same way.
    addCCObjectToNSArray(CCString::create("s"), list);
    addCCObjectToNSArray(CCInteger::create(3), list);
    addCCObjectToNSArray(inner, list);
    addCCObjectToNSArray(nullptr, list);
    EXPECT_EQ(list.toJson(), R"(["s",["a",{"k":"v"}]])");
    CCPoolManager::sharedPoolManager()->pop();
}

// The real shell: an alert drawn by the engine while the director is paused; a tap on its
// button reaches the game in the update pass of the same frame, after the input step.
class PlatformUtilsHeadless : public HeadlessFixture {
protected:
    // A running scene and the desktop shell, whose alerts draw on it.
    kitchen::DesktopShell* startShell()
    {
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(ccc4(40, 40, 80, 255)));
        CCDirector::sharedDirector()->runWithScene(scene);
        kitchen::DesktopShell::Options o;
        // The shell gets a pointer to a member of the fixture, so the shared shell has to be
        // cleared before the fixture is destroyed. Each test does this at its end.
        o.settings = &m_settings;
        o.documentsDir = tempDir();
        o.headless = true;
        auto owned = std::make_unique<kitchen::DesktopShell>(o);
        kitchen::DesktopShell* shell = owned.get();
        Shell::setShared(std::move(owned));
        return shell;
    }

    kitchen::ScriptedSettings m_settings;
};

TEST_F(PlatformUtilsHeadless, AlertOverlayAnswersWhileTheGameIsPaused)
{
    kitchen::DesktopShell* shell = startShell();
    PKNotificationObserver::getInstance();
    runFrames(1);

    Answers answers(loop());
    PKPlatformUtils::getInstance()->showAlert("Sync complete", "Your progress was restored.", "Continue", "Later",
                                              &answers, callfuncO_selector(Answers::onAnswer));
    // Frames keep running and drawing while the director is paused; otherwise the overlay could
    // not take the tap that ends the pause.
    runFrames(5);
    EXPECT_TRUE(CCDirector::sharedDirector()->isPaused());
    ASSERT_EQ(shell->openAlertCount(), 1);
    CCRect later = shell->openAlerts()[0]->buttonRect(1);
    // Rectangles of the alert measure y upwards from the bottom, while tap() measures it downwards
    // in a picture 720 high: a middle at 200 is tapped at 520.
    tap(later.getMidX(), 720 - later.getMidY());
    runFrames(2);
    EXPECT_EQ(answers.values, (std::vector<std::string> {"false"}));
    EXPECT_EQ(answers.frames, (std::vector<unsigned long> {frame()})); // the frame of the release
    EXPECT_FALSE(CCDirector::sharedDirector()->isPaused());

    PKPlatformUtils::purge();
    PKNotificationObserver::purge();
    Shell::setShared(nullptr);
}

// The game's alerts stand in its dialog art: its board behind the text, its button faces under
// the captions (pale, outlined) where the taps land, not a plain white box. Also before any
// screen has read the art's sheet (an alert over the launch's loading: the cloud's "sync
// complete"): the alert reads it itself, and asks for no frame the cache does not hold.
TEST_F(PlatformUtilsHeadless, AlertsWearTheGamesDialogArt)
{
    const char* resources = std::getenv("KITCHEN_RESOURCES");
    ASSERT_NE(nullptr, resources);
    CCFileUtils::sharedFileUtils()->setSearchPaths(
        {std::string(resources) + "/1280x720", std::string(resources) + "/sd", std::string(resources)});
    // The order matters: the first round loads the sheet, and the second takes it out again to
    // stand for a launch in which no screen has read it.
    for (bool sheetRead : {true, false}) {
        SCOPED_TRACE(sheetRead ? "a screen read the sheet" : "no screen read the sheet yet");
        CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
        if (sheetRead)
            frames->addSpriteFramesWithFile("PublicRes.plist");
        else
            frames->removeSpriteFramesFromFile("PublicRes.plist");
        // Starts after the sheet was loaded or removed, so that only messages from the shell and
        // the alert are examined.
        kitchen_test::LogCapture log;
        kitchen::DesktopShell* shell = startShell();
        PKPlatformUtils::installAlertLook();
        runFrames(1);

        Answers answers(loop());
        PKPlatformUtils::getInstance()->showAlert("Cannot invite friends", "Log in first.", "Log in", "Cancel",
                                                  &answers, callfuncO_selector(Answers::onAnswer));
        runFrames(2);
        ASSERT_EQ(shell->openAlertCount(), 1);
        kitchen::AlertOverlay* alert = shell->openAlerts()[0];
        // Every picture of the alert, in world space: the board and a face under each button.
        std::vector<CCRect> pictures;
        std::vector<CCLabelTTF*> captions;
        // Relies on the order of the children: the first scaled sprite is the board, and the faces
        // follow in button order, so pictures[1 + i] belongs to button i.
        for (CCObject* child : *alert->getChildren()) {
            auto* node = static_cast<CCNode*>(child);
            if (dynamic_cast<extension::CCScale9Sprite*>(node))
                pictures.push_back(CCRectApplyAffineTransform(node->boundingBox(), alert->nodeToWorldTransform()));
            if (auto* label = dynamic_cast<CCLabelTTF*>(node)) captions.push_back(label);
        }
        // Allows half a unit on each side for rounding: an inner edge at 100 still counts as held
        // by an outer edge at 100.5.
        auto holds = [](const CCRect& outer, const CCRect& inner) {
            return outer.getMinX() <= inner.getMinX() + 0.5f && outer.getMaxX() >= inner.getMaxX() - 0.5f
                && outer.getMinY() <= inner.getMinY() + 0.5f && outer.getMaxY() >= inner.getMaxY() - 0.5f;
        };
        // An assertion and not an expectation, because the checks below index pictures 0 to 2.
        ASSERT_EQ(pictures.size(), 3u) << "a board and two button faces of the game's art";
        EXPECT_TRUE(holds(pictures[0], alert->panelRect()));
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const CCRect button = alert->buttonRect(i);
            EXPECT_TRUE(holds(pictures[0], button)) << "the button stands on the board";
            EXPECT_TRUE(holds(pictures[1 + i], button)) << "a face where the taps land";
        }
        int pale = 0;
        // Each comparison adds 0 or 1. Two is the expected total over all labels, so the title and
        // the message must not have this colour.
        for (CCLabelTTF* caption : captions) pale += caption->getColor().r == 255 && caption->getColor().g == 255;
        EXPECT_EQ(pale, 2) << "the captions in the buttons' style";
        for (const std::string& line : log.atLeast(SDL_LOG_PRIORITY_WARN))
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
        // Button 0 carries the first title, "Log in", so the tap answers true although the
        // parameter is the one for cancelling.
        CCRect login = alert->buttonRect(0);
        tap(login.getMidX(), 720 - login.getMidY());
        runFrames(2);
        EXPECT_EQ(answers.values, (std::vector<std::string> {"true"}));

        // The look is set on the class, not on one alert, so it would stay in force for the next
        // round and for later tests.
        kitchen::AlertOverlay::setLook({});
        PKPlatformUtils::purge();
        PKNotificationObserver::purge();
        Shell::setShared(nullptr);
    }
}

// Every question of the game draws its main answer in the Yes colour (green) and the other in
// the No colour (blue); the store's purchase question had Cancel green and Buy blue, the reverse.
// Checked on the picture: the face colour beside each caption.
TEST_F(PlatformUtilsHeadless, TheStoresPurchaseQuestionHasBuyInTheYesColour)
{
    const char* resources = std::getenv("KITCHEN_RESOURCES");
    ASSERT_NE(nullptr, resources);
    CCFileUtils::sharedFileUtils()->setSearchPaths(
        {std::string(resources) + "/1280x720", std::string(resources) + "/sd", std::string(resources)});
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("PublicRes.plist");
    kitchen::DesktopShell* shell = startShell();
    PKPlatformUtils::installAlertLook();
    runFrames(1);
    // Knows every identifier and gives it the same price, so the payment below always finds its
    // product and gets as far as the question.
    auto products = [](const std::string& id) -> std::optional<kitchen::StoreProduct> {
        return kitchen::StoreProduct {id, "55 gems", "", 4.99, "USD"};
    };
    // Any key other than the two button captions gets the question's format, with one place for
    // the product and one for the price.
    auto texts = [](const char* key) -> std::string {
        const std::string k = key;
        return k == "store_confirm_buy" ? "Buy" : k == "store_confirm_cancel" ? "Cancel" : "%s for %s?";
    };
    // The ledger lies in the test's temporary folder, so no earlier purchase can influence this
    // one.
    kitchen::DesktopStore store(loop(), tempDir() + "/ledger.txt", products, texts, {});
    store.addPayment("gems55");
    runFrames(2);
    ASSERT_EQ(shell->openAlertCount(), 1);
    kitchen::AlertOverlay* alert = shell->openAlerts()[0];
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
    // The colours are taken from the finished frame, so the check covers what a player sees and
    // not just which sprite was chosen.
    ASSERT_TRUE(runner().readFrame(rgba, width, height));
    // The face's colour a fifth of the way in from its left end, at its middle height.
    auto faceColour = [&](int button) {
        const CCRect rect = alert->buttonRect(button);
        // A fifth of the way in keeps clear of the caption in the middle and of the rounded end: a
        // face from 100 to 300 is read at 140.
        const int x = (int)(rect.getMinX() + 0.2f * rect.size.width);
        // Rows of the picture count from the top, starting at 0: in a height of 720, a middle at
        // 200 is row 519.
        const int y = height - 1 - (int)rect.getMidY();
        // Four bytes for each pixel. The cast makes the whole product size_t before it is used as
        // an index.
        const unsigned char* p = &rgba[((size_t)y * width + x) * 4];
        return ccc3(p[0], p[1], p[2]);
    };
    const std::string cancel = alert->request().cancelTitle, buy = *alert->request().otherTitle;
    ASSERT_EQ("Buy", buy);
    // Button 1 is the alert's other title, checked above to be "Buy"; button 0 is the cancel
    // title.
    const ccColor3B buyFace = faceColour(1), cancelFace = faceColour(0);
    // The channels are promoted to int, so adding the margin cannot wrap: a blue of 230 asks for
    // more than 270 and fails. The margins make sure one channel clearly dominates, where a grey
    // face would pass neither check.
    EXPECT_GT(buyFace.g, buyFace.b + 40) << buy << " is not on the Yes colour";
    EXPECT_GT(cancelFace.b, cancelFace.g + 20) << cancel << " is not on the No colour";
    // The question is left unanswered. The shared look, utils, observer and shell are still
    // cleared by hand, as the next test expects none of them.
    kitchen::AlertOverlay::setLook({});
    PKPlatformUtils::purge();
    PKNotificationObserver::purge();
    Shell::setShared(nullptr);
}
