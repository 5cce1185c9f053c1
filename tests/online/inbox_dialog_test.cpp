// The inbox dialog on the built content, headless at 1280x720: which ticked requests form
// which groups, the answers sent one group at a time, what is credited once a deletion went
// through (and only from friends), select-all, the rows' texts, and screenshots.

#include "../ui/map_test_support.h"
#include "core/core_test_support.h"
#include "heard_notifications.h"
#include "recording_social_client.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CCArray.h"
#include "base/CCString.h"
#include "core/PKButtonImage.h"
#include "core/PKCheckBox.h"
#include "core/PKGameUtils.h"
#include "core/PKLabelFactory.h"
#include "core/PKLocalization.h"
#include "data/PKEnergyManager.h"
#include "extensions/CCTableView.h"
#include "label/CCLabelTTF.h"
#include "online/CVSNSController.h"
#include "online/PKMessageCell.h"
#include "online/PKMessageDialog.h"
#include "online/PKNetWorkManager.h"
#include "ui/map/PKHeadNode.h"
#include "ui/store/PKMsgProcIndicator.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

using Ids = std::vector<std::string>;

// Holds bare pointers, so the strings have to outlive it. Literals do; the select-all test keeps
// its generated ones in vectors for this reason.
struct Req {
    const char* id;
    const char* sender;
    const char* text;
};

// Runs the real controller, network manager and dialog over a recording client. What they ask of
// the network lands in m_journal, and the test plays the network itself by feeding results back
// through answerLastSent and answerDeletions.
class InboxDialog : public MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked before going on here.
        if (HasFatalFailure()) return;
        kitchen::SocialClient::setShared(std::make_unique<RecordingSocialClient>(m_journal));
        CVSNSController* sns = CVSNSController::getInstance();
        sns->setSession("100001");
        // These four ids are the senders used in the inbox lists below. Being in this list is what
        // makes a gift or help count, which the crediting test shows by taking Ben out.
        sns->setFriends({{"100002", "Ann"}, {"100003", "Ben"}, {"100004", "Cat"}, {"100005", "Dan"}});
        // The result is dropped: the call is there to have the instance exist before a test hands
        // the controller its first requests.
        PKNetWorkManager::getInstance();
        // These two barriers decide which map a help request belongs to: level 30 is the main
        // map's and level 12 Festora's. A level that is neither, such as 77, belongs to no map.
        PKDataManager::getInstance()->setBarrierLevel(30, PKDataManager::kMapMain);
        PKDataManager::getInstance()->setBarrierLevel(12, PKDataManager::kMapFestora);
    }
    void TearDown() override
    {
        // Dialogs a test left on the scene go first, while the manager and controller they work
        // with still exist. Purging those before the dialogs would leave the dialogs to be
        // destroyed without them.
        if (glReady() && CCDirector::sharedDirector()->getRunningScene()) {
            CCDirector::sharedDirector()->getRunningScene()->removeAllChildren();
            runFrames(1);
        }
        // Taken down in the reverse of the order in SetUp: manager, controller, then the client
        // that writes to this fixture's journal.
        PKNetWorkManager::purge();
        CVSNSController::purge();
        kitchen::SocialClient::setShared(nullptr);
        MapFixture::TearDown();
    }

    // Fills up first and then spends point by point, so the result does not depend on what an
    // earlier case left. With a maximum of 5, asking for 3 spends twice; asking for 5 spends
    // nothing.
    static void setEnergy(int points)
    {
        PKEnergyManager* energy = PKEnergyManager::getInstance();
        energy->refillEnergy("test");
        for (int i = points; i < PKEnergyManager::kMaxEnergy; ++i) energy->useEnergy();
    }

    // Replaces the whole inbox. The sender's name is made from the id, so "100002" arrives as
    // "Name 100002" and not as the friend's name "Ann", and the time is set one minute back.
    void receive(const std::vector<Req>& requests)
    {
        std::vector<CVSNSController::Request> list;
        for (const Req& r : requests)
            list.push_back({r.id, r.sender, std::string("Name ") + r.sender, r.text, (double)getCurrentTime() - 60});
        CVSNSController::getInstance()->setRequests(list);
        // Cleared after the list is set, so a deletion asked for while the list was taken in is
        // not mistaken for one the dialog asked for. Sent messages are kept; a test that needs
        // them gone clears them itself.
        m_journal.deleted.clear();
    }

    // Returns null when the dialog could not be created, so callers assert on it. The running
    // scene holds the dialog from addChild on, and the returned pointer must not be used once
    // removeFromParent has let it go.
    PKMessageDialog* open()
    {
        PKMessageDialog* dialog = PKMessageDialog::create(nullptr);
        if (!dialog) return nullptr;
        CCDirector::sharedDirector()->getRunningScene()->addChild(dialog);
        runFrames(2);
        return dialog;
    }

    // Goes straight to the dialog's selection handler instead of touching a row, so a request can
    // be ticked whether or not the table has built its cell. Just the request id is filled in.
    static void tick(PKMessageDialog* dialog, const Ids& ids)
    {
        for (const std::string& id : ids) {
            PKNetWorkManager::Message message;
            message.requestId = id;
            dialog->onMessageSelected(message, true);
        }
    }

    // Hands the button to the dialog's handler directly, with no touch involved. The assertion
    // leaves this helper and not the calling test, which goes on with the failure recorded.
    static void press(PKMessageDialog* dialog, int tag)
    {
        CCNode* button = findTagged(dialog, tag);
        ASSERT_NE(button, nullptr) << tag;
        dialog->onButton(button);
    }

    // The network answers every deletion asked for since the last answer.
    void answerDeletions(bool ok)
    {
        // The size is read again on each turn, so a deletion asked for while an earlier answer is
        // being handled gets its answer in the same call.
        while (m_answered < m_journal.deleted.size())
            CVSNSController::getInstance()->onRequestDeleted(m_journal.deleted[m_answered++], ok);
    }
    // Echoes the newest sent entry, message and recipients, back as the network's reply. As groups
    // go out one at a time, the newest is the one still waiting.
    void answerLastSent(bool ok, kitchen::RequestRefusal refusal = kitchen::RequestRefusal::None)
    {
        ASSERT_FALSE(m_journal.sent.empty());
        CVSNSController::getInstance()->onRequestSent(ok, m_journal.sent.back().first, m_journal.sent.back().second,
                                                      refusal);
    }

    // The busy indicator's line, "" when none is shown.
    static std::string indicatorText(PKMessageDialog* dialog)
    {
        auto* indicator = dynamic_cast<PKMsgProcIndicator*>(dialog->getChildByTag(PKMessageDialog::kTagIndicator));
        return indicator && indicator->getLabel() ? indicator->getLabel()->getString() : "";
    }

    // Reads the network manager's messages and not the dialog's rows, so it tells which requests
    // are really left after their deletions were answered.
    static Ids inboxIds()
    {
        Ids ids;
        for (const auto& [id, m] : PKNetWorkManager::getInstance()->getMessages()) ids.push_back(id);
        return ids;
    }

    SocialJournal m_journal;
    // Index in m_journal.deleted of the next deletion to answer. A test that answers one by hand
    // has to move it on itself, or answerDeletions would answer that one again.
    size_t m_answered = 0;
};

// Gifts and help are taken by deleting the request, so pressing the button asks for that at once.
// Asks need an answer sent first, so their case expects no deletion yet. Gifts are capped by the
// free energy: at 3 of 5 there is room for two, so of four ticked gifts 11 and 12 are deleted and
// the rest stay.
TEST_F(InboxDialog, TickedRequestsFormGroupsWithinTheEnergyCap)
{
    struct Case {
        const char* what;
        int energy;
        std::vector<Req> requests;
        Ids ticked;
        Ids deleted;   // asked at once
        // Empty means that nothing may have been sent at all.
        Ids firstSent; // the first answer: message then recipients
        // Key of the text on the busy indicator. Null stands for no indicator, as when nothing was
        // ticked.
        const char* indicator;
    };
    const std::vector<Req> fourGifts = {{"11", "100002", "gift_energy"},
                                        {"12", "100003", "gift_energy"},
                                        {"13", "100004", "gift_energy"},
                                        {"14", "100005", "gift_energy"}};
    // In the last case 31 and 34 both ask about level 138, so they share one message to 100002 and
    // 100005 although 32 and 33 lie between them. Level 258 and the energy ask wait for that
    // message's answer, which is why the journal holds a single entry.
    const Case cases[] = {
        {"room for two gifts", 3, fourGifts, {"11", "12", "13", "14"}, {"11", "12"}, {}, "msg_wait"},
        {"energy full", 5, fourGifts, {"11", "12"}, {}, {}, "msg_noMsg"},
        {"nothing ticked", 1, fourGifts, {}, {}, {}, nullptr},
        {"help of any level is one group",
         5,
         {{"21", "100002", "help_barrier_level30"}, {"22", "100003", "help_barrier_level12"}},
         {"21", "22"},
         {"21", "22"},
         {},
         "msg_wait"},
        {"asks are answered first by level, energy last",
         5,
         {{"31", "100002", "ask_for_barrier_help_level138"},
          {"32", "100003", "ask_for_energy"},
          {"33", "100004", "ask_for_barrier_help_level258"},
          {"34", "100005", "ask_for_barrier_help_level138"}},
         {"31", "32", "33", "34"},
         {},
         {"help_barrier_level138", "100002", "100005"},
         "msg_wait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setEnergy(c.energy);
        receive(c.requests);
        // receive empties the deletions alone, so what the previous case sent has to be dropped
        // here.
        m_journal.sent.clear();
        PKMessageDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        tick(dialog, c.ticked);
        press(dialog, PKMessageDialog::kTagProcess);
        EXPECT_EQ(m_journal.deleted, c.deleted);
        if (c.firstSent.empty()) {
            EXPECT_TRUE(m_journal.sent.empty());
        } else {
            ASSERT_EQ(m_journal.sent.size(), 1u);
            Ids sent {m_journal.sent[0].first};
            sent.insert(sent.end(), m_journal.sent[0].second.begin(), m_journal.sent[0].second.end());
            EXPECT_EQ(sent, c.firstSent);
        }
        EXPECT_EQ(indicatorText(dialog), c.indicator ? getLocalizedString(c.indicator) : "");
        // No reply is fed in during this test, so it checks the first step of a pass and then
        // drops the dialog. Each case opens a fresh one.
        dialog->removeFromParent();
        runFrames(1);
    }
}

// Four asks make three groups: level 138 with 41 and 42, level 258 with 43, and energy with 44. A
// reply, good or bad, lets the next group go out, but a group's requests are deleted only after
// its own message succeeded. A failed send therefore leaves the ask in the inbox for another try.
TEST_F(InboxDialog, AnswersGoOneGroupAtATimeAndOnlySuccessDeletesTheAsks)
{
    receive({{"41", "100002", "ask_for_barrier_help_level138"},
             {"42", "100003", "ask_for_barrier_help_level138"},
             {"43", "100004", "ask_for_barrier_help_level258"},
             {"44", "100005", "ask_for_energy"}});
    PKMessageDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    tick(dialog, {"41", "42", "43", "44"});
    press(dialog, PKMessageDialog::kTagProcess);
    ASSERT_EQ(m_journal.sent.size(), 1u);
    dialog->hideToTop(); // the back key waits for the pass
    runFrames(30);
    EXPECT_NE(dialog->getParent(), nullptr);

    answerLastSent(true);
    // At this point the deletions of 41 and 42 are merely asked for. The next group is sent
    // without waiting for their answers, which come further down.
    EXPECT_EQ(m_journal.deleted, (Ids {"41", "42"}));
    ASSERT_EQ(m_journal.sent.size(), 2u);
    EXPECT_EQ(m_journal.sent[1].first, "help_barrier_level258");
    EXPECT_EQ(m_journal.sent[1].second, (Ids {"100004"}));

    answerLastSent(false); // the askers of 258 keep their request
    ASSERT_EQ(m_journal.sent.size(), 3u);
    EXPECT_EQ(m_journal.sent[2].first, "gift_energy");
    answerLastSent(true);
    EXPECT_EQ(m_journal.deleted, (Ids {"41", "42", "44"}));
    // Confirms 41, 42 and 44, which leaves 43 as the one message and the one row. A single failed
    // group is enough for the finished pass to show the try-again text, even though the others
    // went through.
    answerDeletions(true);
    runFrames(2);
    EXPECT_EQ(inboxIds(), (Ids {"43"}));
    EXPECT_EQ(indicatorText(dialog), getLocalizedString("msg_tryAgain"));
    EXPECT_FALSE(dialog->isPassRunning());
    EXPECT_EQ(dialog->numberOfCellsInTableView(dialog->getTable()), 1u);
}

// A gift, help or ask the network refused because the friend's inbox is full: an alert says
// why, one while it is open (the inbox's replies may be refused one after another); a request
// that failed otherwise shows none.
TEST_F(InboxDialog, ARequestRefusedForAFullInboxSaysWhy)
{
    using kitchen::RequestRefusal;
    const struct {
        RequestRefusal refusal;
        const char* text;
    } cases[] = {{RequestRefusal::SenderFull, "request_refused_sender_full"},
                 {RequestRefusal::InboxFull, "request_refused_inbox_full"},
                 {RequestRefusal::None, nullptr}};
    CVSNSController* sns = CVSNSController::getInstance();
    // A reference to the shell's own list, so alerts shown later appear in it. Earlier ones stay
    // in, which is why each case counts from the size it found.
    const auto& alerts = m_shell->shownAlerts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "failed otherwise");
        const size_t seen = alerts.size();
        sns->onRequestSent(false, "gift_energy", {"100002"}, c.refusal);
        sns->onRequestSent(false, "help_barrier_level30", {"100003"}, c.refusal);
        sns->onRequestSent(false, "ask_for_energy", {}, c.refusal);
        // The gift, the help and the ask were refused back to back with no button pressed between
        // them, so together they may add one alert at most.
        ASSERT_EQ(alerts.size(), seen + (c.text ? 1 : 0));
        if (!c.text) continue;
        EXPECT_EQ(alerts[seen].title, getLocalizedString("request_refused_title"));
        EXPECT_EQ(alerts[seen].message, getLocalizedString(c.text));
        EXPECT_EQ(alerts[seen].buttonCount(), 1);
        m_shell->pressButton(0);
        // Lets the closing alert finish, so that it does not hold back the one the next case
        // expects.
        runFrames(2);
    }
    // Closed, the next refusal is told again.
    sns->onRequestSent(false, "ask_for_barrier_help_level30", {}, RequestRefusal::InboxFull);
    // The two refusal cases left one alert each and the plain failure none, so this one is the
    // third.
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts.back().message, getLocalizedString("request_refused_inbox_full"));
    m_shell->pressButton(0);
}

// The credit hangs on the confirmed deletion, not on the press. Of the two gifts Ann's raises the
// energy from 2 to 3 and Ben's adds nothing; both helps count, one for each map.
TEST_F(InboxDialog, GiftsAndHelpAreCreditedOnceDeletedAndOnlyFromFriends)
{
    setEnergy(2);
    receive({{"51", "100002", "gift_energy"},
             {"52", "100003", "gift_energy"},
             {"53", "100004", "help_barrier_level30"},
             {"54", "100005", "help_barrier_level12"}});
    PKMessageDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Ben stopped being a friend after the inbox was built.
    CVSNSController::getInstance()->setFriends({{"100002", "Ann"}, {"100004", "Cat"}, {"100005", "Dan"}});
    Heard gotHelp("nw_got_barrier_help");
    tick(dialog, {"51", "52", "53", "54"});
    press(dialog, PKMessageDialog::kTagProcess);
    // Ben's gift is deleted along with the others. Being a friend decides the credit, not whether
    // the request leaves the inbox.
    EXPECT_EQ(dialog->getPendingDeletions(), 4u);

    // A failed deletion credits nothing; the controller's retry does once it goes through.
    CVSNSController::getInstance()->onRequestDeleted("51", false);
    EXPECT_EQ(PKEnergyManager::getInstance()->getEnergy(), 2);
    // Request 51 is entry 0 of the journal and was just answered by hand, so answering goes on
    // from entry 1 with 52, 53 and 54.
    m_answered = 1;
    answerDeletions(true);
    // The same id answered a second time, now with success, plays the retry. It has to bring
    // exactly one point, so the energy ends at 3.
    CVSNSController::getInstance()->onRequestDeleted("51", true);
    runFrames(2);

    EXPECT_EQ(PKEnergyManager::getInstance()->getEnergy(), 3) << "only Ann's gift counts";
    EXPECT_EQ(gotHelp.count, 2);
    PKDataManager* data = PKDataManager::getInstance();
    CCArray* mainHelp = data->getGotFriendHelp(PKDataManager::kMapMain);
    CCArray* festoraHelp = data->getGotFriendHelp(PKDataManager::kMapFestora);
    // Level 30 is the main map's barrier and level 12 Festora's, as set in SetUp, so the two
    // helpers land in different lists. What is kept is the helper's user id.
    ASSERT_TRUE(mainHelp && mainHelp->count() == 1);
    EXPECT_STREQ(static_cast<CCString*>(mainHelp->objectAtIndex(0))->getCString(), "100004");
    ASSERT_TRUE(festoraHelp && festoraHelp->count() == 1);
    EXPECT_STREQ(static_cast<CCString*>(festoraHelp->objectAtIndex(0))->getCString(), "100005");
    EXPECT_TRUE(inboxIds().empty());
    EXPECT_EQ(indicatorText(dialog), getLocalizedString("msg_tryAgain")) << "one deletion failed on the way";
    runFrames(10);
    EXPECT_TRUE(dialog->isEmptyNoteShown()) << "the emptied inbox says so";
}

// An empty inbox says so and offers nothing to select or accept: only its close button.
TEST_F(InboxDialog, AnEmptyInboxSaysItIsEmpty)
{
    // What the player sees of the selection and accept controls.
    auto controlsShown = [](PKMessageDialog* dialog) {
        std::vector<bool> shown;
        CCNode* content = dialog->getContentNode();
        CCNode* buttons = content->getChildByTag(PKMessageDialog::kTagButtons);
        for (int tag :
             {PKMessageDialog::kTagSelectAll, PKMessageDialog::kTagSelectAllCaption, PKMessageDialog::kTagProcess}) {
            // A control that is absent counts the same as one that is hidden, so the check holds
            // whichever way the dialog takes it away.
            CCNode* node = buttons ? buttons->getChildByTag(tag) : nullptr;
            shown.push_back(node && node->isVisible());
        }
        // The plate sits on the content node itself and not among the buttons, so it is looked up
        // separately and comes last in the result.
        CCNode* plate = content->getChildByTag(PKMessageDialog::kTagSelectAllPlate);
        shown.push_back(plate && plate->isVisible());
        return shown;
    };
    // Four entries to match controlsShown: check box, caption, accept button, plate. A control
    // added there needs these sizes changed too.
    const std::vector<bool> none(4, false), all(4, true);
    receive({});
    PKMessageDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isEmptyNoteShown());
    EXPECT_EQ(controlsShown(dialog), none);
    CCNode* buttons = dialog->getContentNode()->getChildByTag(PKMessageDialog::kTagButtons);
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->getChildByTag(PKMessageDialog::kTagClose), nullptr);
    EXPECT_TRUE(buttons->getChildByTag(PKMessageDialog::kTagClose)->isVisible());
    dialog->removeFromParent();
    runFrames(1);

    setEnergy(2); // room for the gift
    receive({{"61", "100002", "gift_energy"}});
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isEmptyNoteShown());
    EXPECT_EQ(controlsShown(dialog), all);
    // Accepting the last message empties the inbox: the controls go with it.
    tick(dialog, {"61"});
    press(dialog, PKMessageDialog::kTagProcess);
    answerDeletions(true);
    runFrames(20);
    EXPECT_TRUE(inboxIds().empty());
    EXPECT_TRUE(dialog->isEmptyNoteShown());
    EXPECT_EQ(controlsShown(dialog), none);
}

// The dialog keeps the selection by request id and not in the cells. Nine rows are more than the
// table builds at once, so row 8 has no cell, yet select-all has to tick its request as well.
TEST_F(InboxDialog, SelectAllTicksRowsNotYetShownAndRowsToggleOnTouch)
{
    std::vector<Req> many;
    std::vector<std::string> ids;
    // Filled completely before any c_str is taken. A growing vector moves its strings, and a short
    // string carries its characters inside itself, so pointers taken earlier would dangle. The
    // texts are built the same way.
    for (int i = 0; i < 9; ++i) ids.push_back(std::to_string(60 + i));
    for (const std::string& id : ids) many.push_back({id.c_str(), "100002", "ask_for_energy"});
    // Distinct texts: equal ones from one sender are repeats.
    std::vector<std::string> texts;
    for (int i = 0; i < 9; ++i) texts.push_back("ask_for_energy " + std::to_string(i));
    for (int i = 0; i < 9; ++i) many[i].text = texts[i].c_str();
    receive(many);
    PKMessageDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->numberOfCellsInTableView(dialog->getTable()), 9u);
    EXPECT_EQ(dialog->getTable()->cellAtIndex(8), nullptr) << "the last row is not built yet";

    press(dialog, PKMessageDialog::kTagSelectAllCaption); // the caption taps the check box
    auto* all = dynamic_cast<PKCheckBox*>(findTagged(dialog, PKMessageDialog::kTagSelectAll));
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->isChecked());
    for (const std::string& id : ids) EXPECT_TRUE(dialog->isSelected(id)) << id;
    auto* first = dynamic_cast<PKMessageCell*>(dialog->getTable()->cellAtIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isSelected());

    // A touch on a ticked row unticks that row alone: "60" goes off in both the cell and the
    // dialog, while "61" stays on.
    dialog->tableCellTouched(dialog->getTable(), first);
    EXPECT_FALSE(first->isSelected());
    EXPECT_FALSE(dialog->isSelected("60"));
    EXPECT_TRUE(dialog->isSelected("61"));
}

// The select-all caption is one line of whole words in every language, and at the smallest
// screen class (drawn at 0.75) its letters are 17 px or more.
TEST_F(InboxDialog, SelectAllCaptionIsOneReadableLineInEveryLanguage)
{
    for (const char* language : {"en", "cn", "tw", "fr", "it", "de", "es", "jp", "pt", "th"}) {
        SCOPED_TRACE(language);
        m_shell->languages = {language};
        // Without this, texts cached for the previous language could be measured again under the
        // new language's name.
        forgetLanguageCaches();
        PKMessageDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        CCNode* button = findTagged(dialog, PKMessageDialog::kTagSelectAllCaption);
        ASSERT_NE(button, nullptr);
        CCLabelTTF* caption = nullptr;
        // A std::function, because a lambda needs a name to call itself by. It walks the button's
        // whole subtree, and with several labels the last one found would win. A node without
        // children may return a null array, hence the check.
        std::function<void(CCNode*)> find = [&](CCNode* node) {
            if (auto* label = dynamic_cast<CCLabelTTF*>(node)) caption = label;
            if (CCArray* children = node->getChildren())
                for (CCObject* child : *children) find(static_cast<CCNode*>(child));
        };
        find(button);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(1u, caption->getLineCount()) << "\"" << caption->getString() << "\"";
        // For an unrotated node, d of the world transform is its vertical scale, so this is the
        // letter size on screen. A size of 24 at scale 1 gives 24 * 0.75 = 18 and passes; 22 gives
        // 16.5 and fails.
        const float drawn = caption->getFontSize() * caption->nodeToWorldTransform().d;
        EXPECT_GE(drawn * 0.75f, 17.f) << "\"" << caption->getString() << "\"";
        dialog->removeFromParent();
        runFrames(2);
    }
}

// The sentence comes from the kind, the level and the language. A help level is matched to a map
// by the barriers from SetUp, so 12 yields Festora's sentence and 30 the main map's, while 77
// matches neither and yields an empty text under an unchanged title.
TEST_F(InboxDialog, RowsNameTheSenderAndTheLevelInTheLanguagesOrder)
{
    struct Case {
        const char* language;
        int kind;
        int value;
        const char* title;
        const char* content;
    };
    const Case cases[] = {
        {"en", REQUEST_GIFT_ENERGY, 0, "msgCell_getEnergy_title", "%N sent you energy."},
        {"en", REQUEST_ASK_BARRIER_HELP, 138, "msgCell_askForBarrier_title", "%N needs help to pass level 138."},
        {"en", REQUEST_BARRIER_HELP, 12, "msgCell_getBarrierHelp_title", "%N helped you pass Festora level 12."},
        {"en", REQUEST_BARRIER_HELP, 77, "msgCell_getBarrierHelp_title", ""}, // no map's barrier
        {"ja", REQUEST_BARRIER_HELP, 12, "msgCell_getBarrierHelp_title",
         "フェストラのレベル12で%Nが助けてくれました。"},
        {"ja", REQUEST_BARRIER_HELP, 30, "msgCell_getBarrierHelp_title", "%Nがレベル30の突破を手伝ってくれました。"},
    };
    const std::string name = "Zoë %d %s"; // a name is never a template
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.content);
        m_shell->languages = {c.language};
        resetGameUtilsCachesForTesting();
        purgeLocalizedStrings();
        PKNetWorkManager::Message message {"1", "100002", name, c.kind, c.value};
        std::string expected = c.content;
        // Puts the name in by plain replacement, so "%N sent you energy." becomes "Zoë %d %s sent
        // you energy." The %d and %s in the name must come out of the cell untouched too.
        if (size_t at = expected.find("%N"); at != std::string::npos) expected.replace(at, 2, name);
        EXPECT_EQ(PKMessageCell::contentOf(message), expected);
        EXPECT_EQ(PKMessageCell::titleOf(message), getLocalizedString(c.title));
    }
    // Leaves English and empty caches behind, so that the Japanese texts of the last case are not
    // carried further.
    m_shell->languages = {"en"};
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
}

// A table hands used cells to other rows, so setMessage has to overwrite everything the old
// message showed: tick, kind, ask mark, title and head. The mark shows for an ask and not for
// received help.
TEST_F(InboxDialog, RowsFollowReuseAndTheKindsIcon)
{
    // By the cocos2d-x convention, create returns an autoreleased object. This row is never given
    // a parent, so running frames here could free it while the test still uses it.
    PKMessageCell* row = PKMessageCell::create(nullptr, {"1", "100002", "Ann", REQUEST_ASK_ENERGY, 0}, true);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isSelected());
    EXPECT_TRUE(row->getChildByTag(PKMessageCell::kTagAskMark)->isVisible());
    row->setMessage({"2", "100003", "Ben", REQUEST_BARRIER_HELP, 30}, false);
    EXPECT_FALSE(row->isSelected());
    EXPECT_EQ(row->getShownKind(), REQUEST_BARRIER_HELP);
    EXPECT_FALSE(row->getChildByTag(PKMessageCell::kTagAskMark)->isVisible());
    auto* title = dynamic_cast<CCLabelTTF*>(row->getChildByTag(PKMessageCell::kTagTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->getString(), getLocalizedString("msgCell_getBarrierHelp_title"));
    auto* head = dynamic_cast<PKHeadNode*>(row->getChildByTag(PKMessageCell::kTagHead));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getUserId(), "100003");
}

// The inbox as the player sees it, with rows of every kind and empty:
// <build>/screens/inbox_rows.png, inbox_empty.png, inbox_empty_de.png.
TEST_F(InboxDialog, Screenshots)
{
    auto shoot = [&](const char* name) {
        std::error_code ec;
        // The link leads to the running test binary, and pictures go to "screens" beside the
        // binary's directory: /b/tests/run gives /b/screens. When the link cannot be read, the
        // temporary directory is used. The error_code overloads do not throw, so a directory that
        // could not be made shows up as a failed screenshot.
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::filesystem::path dir = ec ? std::filesystem::path(tempDir()) : exe.parent_path().parent_path() / "screens";
        std::filesystem::create_directories(dir, ec);
        EXPECT_TRUE(screenshot((dir / name).string())) << name;
    };
    receive({{"71", "100002", "gift_energy"},
             {"72", "100003", "ask_for_energy"},
             {"73", "100004", "ask_for_barrier_help_level45"},
             {"74", "100005", "help_barrier_level30"}});
    PKMessageDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    tick(dialog, {"71", "73"});
    // The rows were built before the ticks, which went to the dialog and not through the cells.
    // Reloading has the table fill them again from the selection, so the picture shows the check
    // marks.
    dialog->getTable()->reloadData();
    runFrames(40);
    shoot("inbox_rows.png");
    dialog->removeFromParent();

    receive({});
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    runFrames(40);
    shoot("inbox_empty.png");
    dialog->removeFromParent();

    // The select-all caption moves right by language; it has to stay on its plate.
    m_shell->languages = {"de"};
    resetGameUtilsCachesForTesting();
    purgeLocalizedStrings();
    // The inbox is still the empty one from the previous picture, so just the language differs.
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    runFrames(40);
    shoot("inbox_empty_de.png");
}

} // namespace
