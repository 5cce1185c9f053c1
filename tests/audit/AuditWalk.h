#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "AuditAllowList.h"
#include "AuditFinding.h"
#include "AuditLogWatch.h"
#include "ContactSheet.h"
#include "LayoutAudit.h"
#include "scenarios/scenario_launch_support.h"

namespace cocos2d {
class CCNode;
}
class PKGamingScene;
class PKMapScene;
class PKLevelData;

// One run of the walk: a screen class and a language.
struct AuditRun {
    const char* screenClass; // "1280x720"
    int width;
    int height;
    const char* language; // the game's language code, as in the gallery's folders
    const char* device;   // the device language that selects it
};

// The game launched headless once at one screen class in one language, walking every scene
// and dialog a player meets, part after part in the order a player meets them (a new
// player's title and map, the two tutorials, the first rewards, the first purchase in the
// market, the map and its dialogs later on, a level played, lost and won), each part going
// on from the state the parts before it left; each screen is audited once (LayoutAudit plus
// the play screen's own checks) and, with KITCHEN_GALLERY_DIR set, saved there as
// <name>.png. A frame asked for that no loaded sheet holds is a finding of the screen built
// when it was asked for. At the end every finding the allow-list does not hold fails the
// test, and so does every stale entry.
//
// Environment: KITCHEN_GALLERY_DIR (pictures) or KITCHEN_GALLERY_ROOT (pictures in
// <root>/<class>/<language>), KITCHEN_AUDIT_ALLOW (allow-list, default the
// one in the source tree), KITCHEN_AUDIT_REPORT (a file to which the findings outside the
// allow-list are appended as allow-list lines, for review), KITCHEN_AUDIT_ORDER=shuffled
// (the parts in an order shuffled with KITCHEN_TEST_SEED, or a random seed, printed: what a
// part finds must not depend on the parts before it).
class AuditWalk : public ScenarioLaunchTest, public ::testing::WithParamInterface<AuditRun> {
protected:
    AuditWalk() : ScenarioLaunchTest("audit_") {}

    cocos2d::HeadlessRunner::Options options() const override;
    // Whether the screens go to the gallery too.
    virtual bool drawsGallery() const { return true; }
    void SetUp() override;
    void TearDown() override;

    // Audits what the running scene shows now under the name (and saves its picture).
    void audit(const std::string& name);
    // The same for the play screen, with its seats, HUD and touch areas.
    void auditPlay(const std::string& name, PKGamingScene* screen);
    // Fails for every finding outside the allow-list and every stale entry.
    void finish();

    // The top alert the shell holds open, drawn over the running scene as the desktop shell
    // draws it (taking every touch), audited under the name and taken away again (the alert
    // stays open for the walk to answer).
    void auditAlert(const std::string& name);
    // Adds the dialog over the running map (or scene), audits it and takes it away.
    void show(cocos2d::CCNode* dialog, const std::string& name, int zOrder = 30);
    // The level through the game-loading scene, once its play screen runs; null when none came.
    PKGamingScene* enterLevel(PKLevelData* level);
    // One part of the walk: what a player meets at one stage of the game. Each part brings the
    // game to the stage it needs (records, scene) from wherever the parts before left it.
    struct Part {
        const char* name;
        void (AuditWalk::*walk)();
    };
    // The parts in the order a player meets them, or shuffled (KITCHEN_AUDIT_ORDER=shuffled).
    static std::vector<Part> parts();
    std::vector<Part> partsInOrder();
    // Walks every part after a launch (the title panel of the first entry kept up).
    void walkAll();

    void walkFirstLaunch();
    void walkTutorials();
    void walkFirstRewards();
    void walkFirstPurchase();
    void walkMap();
    void walkMaps();
    void walkMapDialogs();
    void walkPlay();
    void walkDemo();
    void walkFriends();
    // The guide steps of the tutorial level, each audited as <prefix>_stepNN.
    void walkTutorial(int level, const std::string& prefix);
    // The records of a player whose open level is `openLevel` (whatever parts ran before).
    void playerAt(int openLevel);
    // The map scene running with the records of a player whose open level is `openLevel`
    // (levels below won with three stars) and who has the given money; the title panel left.
    PKMapScene* toMap(int openLevel, int coins = 0, int gems = 0);
    // Taps the node's centre as a player does (delivered next frame).
    void tapOn(cocos2d::CCNode* node);
    // Follows the running guide, tapping what each step points at; each step audited as
    // <prefix>_stepNN.
    void followGuide(PKGamingScene* screen, const std::string& prefix);

    static LayoutAudit::Hooks hooks();
    // Removes every dialog (and the quit question) from the running scene.
    void closeDialogs();
    // Runs frames until the dialogs' opening animations are over.
    void settle(int frames = 60);

    // The walk draws only the frames it audits (drawing is most of a headless frame) and runs
    // every other frame after the loading threads finished what they were given, so that it
    // runs the same frames, and draws the same random customers, on a fast or a busy machine.
    void step(int frames);
    template <class Condition>
    bool stepUntil(Condition done, int maxFrames)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step(1);
        }
        return done();
    }
    // The launch up to the map with its entry transition over (the title panel left with
    // "play" unless keepTitlePanel); null when the map never comes.
    PKMapScene* launchToMapInSteps(bool keepTitlePanel);

    // What the next audit looks at instead of the running scene (a view the platform shows
    // over the game, such as the video client's); the audit forgets it.
    cocos2d::CCNode* m_auditRoot = nullptr;
    std::vector<AuditFinding> m_findings;
    std::vector<std::string> m_screens;
    std::string m_galleryDir;
    ContactSheet m_sheet;
    // The run's captions of the buttons that answer yes and no (read once).
    std::vector<std::string> m_yesCaptions;
    std::vector<std::string> m_noCaptions;
    bool m_answersRead = false;
    std::clock_t m_startCpu = 0;
    // Frames asked for before their sheet was loaded, told per screen.
    std::unique_ptr<AuditLogWatch> m_logWatch;
};
