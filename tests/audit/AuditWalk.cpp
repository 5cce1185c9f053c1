#include "AuditWalk.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "GameAuditHooks.h"
#include "MapScreenAudit.h"
#include "PlayScreenAudit.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "cocostudio/armature/utils/CCDataReaderHelper.h"
#include "core/PKBaseDialog.h"
#include "core/PKDisplayNode.h"
#include "core/PKLocalization.h"
#include "director/CCDirector.h"
#include "director/CCDirectorRenderer.h"
#include "loop/QuitSignals.h"
#include "particles/CCParticleSystem.h"
#include "platform/shell/AlertOverlay.h"
#include "renderer/CCTextureCache.h"
#include "ui/map/PKMapScene.h"

using namespace cocos2d;

namespace {

// Seconds a loading thread may take for what it was given before the walk goes on anyway
// (only a hang comes near it: a sanitizer build on a busy machine decodes in well under one).
constexpr float kLoadingBound = 60.f;

// Particles (the Christmas map's snow) hidden while the audit draws its frames: they move
// between the frames it compares, so a flake read as part of a text or of its plate's rim.
class ParticlesHidden {
public:
    explicit ParticlesHidden(CCNode* root) { hide(root); }
    ~ParticlesHidden()
    {
        for (CCNode* node : m_hidden) {
            node->setVisible(true);
            node->release();
        }
    }
    ParticlesHidden(const ParticlesHidden&) = delete;
    ParticlesHidden& operator=(const ParticlesHidden&) = delete;

private:
    void hide(CCNode* node)
    {
        if (!node || !node->isVisible()) return;
        if (dynamic_cast<CCParticleSystem*>(node)) {
            node->setVisible(false);
            node->retain(); // the scene may let it go while the frames are drawn
            m_hidden.push_back(node);
            return;
        }
        if (CCArray* children = node->getChildren())
            for (CCObject* child : *children) hide(static_cast<CCNode*>(child));
    }
    std::vector<CCNode*> m_hidden;
};

} // namespace

#ifndef KITCHEN_AUDIT_ALLOW_LIST
#define KITCHEN_AUDIT_ALLOW_LIST ""
#endif

HeadlessRunner::Options AuditWalk::options() const
{
    HeadlessRunner::Options o;
    o.width = GetParam().width;
    o.height = GetParam().height;
    return o;
}

void AuditWalk::SetUp()
{
    // scripts/gallery and scripts/audit-allowlist end their walks with SIGTERM: the game's handler
    // notes it and the loop ends, the walk runs on no frame, and finish() fails naming the signal and
    // records nothing (before, SDL's quit event ended the loop unnamed and the walk recorded itself
    // as whole). Installed once a process, as the game does first thing.
    static const bool quitSignalsInstalled = (QuitSignals::install(), true);
    (void)quitSignalsInstalled;
    m_startCpu = std::clock();
    m_logWatch = std::make_unique<AuditLogWatch>();
    ScenarioLaunchTest::SetUp();
    if (IsSkipped()) return;
    CCDirectorRenderer::setDrawingSkipped(true);
    m_shell->languages = {GetParam().device};
    // The gallery's folder: given, or <root>/<class>/<language> (CTest writes the build's gallery).
    if (!drawsGallery()) return;
    if (const char* dir = std::getenv("KITCHEN_GALLERY_DIR"); dir && *dir)
        m_galleryDir = dir;
    else if (const char* root = std::getenv("KITCHEN_GALLERY_ROOT"); root && *root) {
        m_galleryDir = (std::filesystem::path(root) / GetParam().screenClass / GetParam().language).string();
        std::error_code ec;
        std::filesystem::remove_all(m_galleryDir, ec); // no pictures of an earlier walk
    }
    if (!m_galleryDir.empty()) std::filesystem::create_directories(m_galleryDir);
}

void AuditWalk::TearDown()
{
    ScenarioLaunchTest::TearDown();
    m_logWatch.reset();
    CCDirectorRenderer::setDrawingSkipped(false);
}

void AuditWalk::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // Armature files first: what they read may queue pictures.
        extension::CCDataReaderHelper::sharedDataReaderHelper()->waitForAsyncParses(kLoadingBound);
        CCTextureCache::sharedTextureCache()->waitForAsyncDecodes(kLoadingBound);
        runFrames(1);
    }
}

PKMapScene* AuditWalk::launchToMapInSteps(bool keepTitlePanel)
{
    launch(1);
    if (!stepUntil([] { return PKMapScene::getRunningMap() && isMapActive(); }, 60 * 60)) return nullptr;
    step(30);
    if (!keepTitlePanel && leaveTitlePanel(PKMapScene::getRunningMap())) step(40);
    return PKMapScene::getRunningMap();
}

LayoutAudit::Hooks AuditWalk::hooks() { return GameAuditHooks::make(); }

std::vector<AuditWalk::Part> AuditWalk::partsInOrder()
{
    std::vector<Part> order = parts();
    const char* how = std::getenv("KITCHEN_AUDIT_ORDER");
    if (!how || std::string(how) != "shuffled") return order;
    // The seed of the test run when there is one, so that one number repeats the whole run.
    unsigned long seed = 0;
    if (const char* given = std::getenv("KITCHEN_TEST_SEED"); given && *given)
        seed = std::strtoul(given, nullptr, 10);
    else
        seed = std::random_device {}() % 99999 + 1;
    std::mt19937 random((std::mt19937::result_type)seed);
    std::shuffle(order.begin(), order.end(), random);
    std::string names;
    for (const Part& part : order) names += (names.empty() ? "" : ", ") + std::string(part.name);
    std::printf("audit walk order (seed %lu, KITCHEN_TEST_SEED=%lu repeats it): %s\n", seed, seed, names.c_str());
    return order;
}

void AuditWalk::walkAll()
{
    ASSERT_NE(launchToMapInSteps(true), nullptr);
    for (const Part& part : partsInOrder()) {
        SCOPED_TRACE(part.name);
        (this->*part.walk)();
        if (HasFatalFailure() || loop().hasQuit()) return;
    }
}

void AuditWalk::tapOn(CCNode* node)
{
    const CCSize& size = node->getContentSize();
    CCPoint centre = node->convertToWorldSpace(ccp(size.width / 2, size.height / 2));
    // A button draws its picture centred on its origin: the middle of its size is its corner.
    if (dynamic_cast<PKDisplayNode*>(node) || size.width <= 0 || size.height <= 0)
        centre = node->getParent()->convertToWorldSpace(node->getPosition());
    tap(centre.x, CCDirector::sharedDirector()->getWinSize().height - centre.y);
}

void AuditWalk::audit(const std::string& name)
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    ASSERT_NE(scene, nullptr) << name;
    // The answers' captions: every text whose English is a plain yes or no, in the run's language.
    if (!m_answersRead) {
        m_answersRead = true;
        const std::vector<std::string> yes = {"Yes", "OK", "Confirm", "Buy"}, no = {"No", "Cancel"};
        if (CCDictionary* texts = CCDictionary::createWithContentsOfFile("language/language.xml")) {
            CCDictElement* element = nullptr;
            CCDICT_FOREACH(texts, element)
            {
                auto* entry = dynamic_cast<CCDictionary*>(element->getObject());
                auto* english = entry ? dynamic_cast<CCString*>(entry->objectForKey(std::string("en"))) : nullptr;
                if (!english) continue;
                const std::string text = english->getCString();
                const char* key = element->getStrKey();
                if (std::find(yes.begin(), yes.end(), text) != yes.end())
                    m_yesCaptions.push_back(getLocalizedString(key));
                if (std::find(no.begin(), no.end(), text) != no.end()) m_noCaptions.push_back(getLocalizedString(key));
            }
        }
        EXPECT_FALSE(m_yesCaptions.empty() || m_noCaptions.empty()) << "no yes or no captions in the texts";
    }
    // The two frames the audit looks at are drawn; the walk's others are not.
    struct Drawn {
        Drawn() { CCDirectorRenderer::setDrawingSkipped(false); }
        ~Drawn() { CCDirectorRenderer::setDrawingSkipped(true); }
    } drawn;
    const ParticlesHidden particlesHidden(scene);
    runFrames(1);
    LayoutAudit layout(hooks());
    layout.setLanguage(GetParam().language);
    layout.setAnswers(m_yesCaptions, m_noCaptions);
    layout.collect(m_auditRoot ? m_auditRoot : scene);
    m_auditRoot = nullptr;
    AuditFrame shown;
    ASSERT_TRUE(runner().readFrame(shown.rgba, shown.width, shown.height)) << name;
    if (!m_galleryDir.empty()) {
        screenshot((std::filesystem::path(m_galleryDir) / (name + ".png")).string());
        m_sheet.add(name, shown);
    }
    // The frame drawn again with some of the nodes hidden (show(false) hides them).
    auto frameWithout = [this](const std::function<void(bool)>& show) {
        AuditFrame frame;
        show(false);
        runFrames(1);
        runner().readFrame(frame.rgba, frame.width, frame.height);
        show(true);
        return frame;
    };
    const AuditFrame bare = frameWithout([&](bool on) { layout.setLabelsVisible(on); });
    for (AuditFinding& finding : layout.check(name, shown, bare)) m_findings.push_back(std::move(finding));
    // Pictures over a text: the frame without them says which of them hide some of it.
    if (layout.hasPicturesOverText()) {
        const AuditFrame uncovered = frameWithout([&](bool on) { layout.setPicturesOverTextVisible(on); });
        for (AuditFinding& finding : layout.checkPicturesOverText(name, shown, uncovered))
            m_findings.push_back(std::move(finding));
    }
    // Under a dialog: what shows through its dim undimmed, and what a tap reaches through it.
    if (layout.topDim()) {
        const AuditFrame undimmed = frameWithout([&](bool on) { layout.setDimVisible(on); });
        for (AuditFinding& finding : layout.checkDimmed(name, shown, undimmed))
            m_findings.push_back(std::move(finding));
    }
    for (AuditFinding& finding : layout.probeTouches(name)) m_findings.push_back(std::move(finding));
    // Frames missed while the screen was built and drawn.
    for (AuditFinding& finding : m_logWatch->take(name)) m_findings.push_back(std::move(finding));
    // The world map as it rests with nothing over it: its buttons whole and apart.
    if (PKMapScene* map = PKMapScene::getRunningMap(); map && map->isRunning() && !layout.topModal()) {
        for (AuditFinding& finding : MapScreenAudit::buttonsUnderHud(name, map, layout))
            m_findings.push_back(std::move(finding));
        for (AuditFinding& finding : MapScreenAudit::buttonOverlaps(name, map, layout))
            m_findings.push_back(std::move(finding));
    }
    m_screens.push_back(name);
}

void AuditWalk::auditAlert(const std::string& name)
{
    if (m_shell->openAlertCount() == 0) {
        ADD_FAILURE() << "no alert open for " << name;
        return;
    }
    kitchen::AlertOverlay* overlay = kitchen::AlertOverlay::create(m_shell->openAlerts().back().request, nullptr);
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    ASSERT_TRUE(overlay && scene) << name;
    scene->addChild(overlay, INT_MAX);
    overlay->attachTouch();
    settle(40); // what was opening meanwhile comes to rest under it
    audit(name);
    overlay->detachTouch();
    overlay->removeFromParent();
}

void AuditWalk::auditPlay(const std::string& name, PKGamingScene* screen)
{
    size_t before = m_findings.size();
    audit(name);
    (void)before;
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    LayoutAudit layout(hooks());
    layout.collect(scene);
    for (AuditFinding& finding : PlayScreenAudit::hudOverSeats(name, screen, layout))
        m_findings.push_back(std::move(finding));
    for (AuditFinding& finding : PlayScreenAudit::touchOverlaps(name, screen)) m_findings.push_back(std::move(finding));
    for (AuditFinding& finding : PlayScreenAudit::itemsOffScreen(name, screen))
        m_findings.push_back(std::move(finding));
}

void AuditWalk::settle(int frames) { step(frames); }

void AuditWalk::closeDialogs()
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    for (int round = 0; round < 8 && scene; ++round) {
        std::vector<CCNode*> dialogs;
        std::function<void(CCNode*, int)> look = [&](CCNode* node, int depth) {
            if (CCArray* children = node->getChildren())
                for (CCObject* child : *children) {
                    auto* n = static_cast<CCNode*>(child);
                    if (dynamic_cast<PKBaseDialog*>(n))
                        dialogs.push_back(n);
                    else if (depth < 4)
                        look(n, depth + 1);
                }
        };
        look(scene, 0);
        if (dialogs.empty()) break;
        for (CCNode* dialog : dialogs) dialog->removeFromParent();
        step(2);
    }
}

void AuditWalk::finish()
{
    if (loop().hasQuit()) {
        // Stopped part way: what it saw is no walk's record.
        const int signal = QuitSignals::received();
        ADD_FAILURE() << "layout audit walk stopped by " << (signal ? QuitSignals::name(signal) : "the loop's end")
                      << ": nothing recorded";
        return;
    }
    const AuditRun& run = GetParam();
    // Frames missed after the last screen (or by a walk that audits no screens of its own).
    for (AuditFinding& finding : m_logWatch->take("walk_end")) m_findings.push_back(std::move(finding));
    m_screens.push_back("walk_end");
    AuditAllowList allow;
    std::vector<std::string> errors;
    const char* allowPath = std::getenv("KITCHEN_AUDIT_ALLOW");
    std::string path = allowPath && *allowPath ? allowPath : KITCHEN_AUDIT_ALLOW_LIST;
    if (!path.empty()) allow.load(path, errors);
    for (const std::string& error : errors) ADD_FAILURE() << error;

    std::ofstream report;
    // A file, or a folder (ending in "/") that gets one file per run.
    if (const char* reportPath = std::getenv("KITCHEN_AUDIT_REPORT"); reportPath && *reportPath) {
        std::string file = reportPath;
        if (file.back() == '/') {
            std::filesystem::create_directories(file);
            std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
            std::replace(suite.begin(), suite.end(), '/', '-');
            file += suite + "_" + run.screenClass + "_" + run.language + ".txt";
        }
        report.open(file, std::ios::app);
    }
    // Everything the run found and which entries allowed it, for scripts/audit-allowlist.
    std::ofstream record;
    if (const char* recordDir = std::getenv("KITCHEN_AUDIT_RECORD"); recordDir && *recordDir) {
        std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        std::replace(suite.begin(), suite.end(), '/', '-');
        std::filesystem::create_directories(recordDir);
        record.open((std::filesystem::path(recordDir) / (suite + "_" + run.screenClass + "_" + run.language + ".tsv")),
                    std::ios::trunc);
        if (!record) ADD_FAILURE() << "cannot write the audit record in " << recordDir;
        record << "run\t" << suite << "\t" << run.screenClass << "\t" << run.language << "\n";
        for (const std::string& screen : m_screens) record << "screen\t" << screen << "\n";
    }
    int failed = 0;
    for (const AuditFinding& f : m_findings) {
        std::vector<int> lines = allow.allowing(f, run.screenClass, run.language);
        if (record) {
            record << "finding\t" << f.check << "\t" << f.screen << "\t" << f.path << "\t" << f.nodeClass << "\t"
                   << f.detail << "\t";
            for (size_t i = 0; i < lines.size(); ++i) record << (i ? "," : "") << lines[i];
            record << "\n";
        }
        if (!lines.empty()) continue;
        ++failed;
        ADD_FAILURE() << f.check << " [" << run.screenClass << " " << run.language << "] " << f.screen << " " << f.path
                      << " (" << f.nodeClass << "): " << f.detail;
        if (report)
            report << f.check << " | " << run.screenClass << " | " << run.language << " | " << f.screen << " | "
                   << f.path << " | pending: " << f.detail << "\n";
    }
    for (const std::string& entry : allow.stale(run.screenClass, run.language, m_screens))
        ADD_FAILURE() << "allow-list entry allows nothing any more [" << run.screenClass << " " << run.language
                      << "], remove it: " << entry;
    if (record) {
        for (int line : allow.staleLines(run.screenClass, run.language, m_screens)) record << "stale\t" << line << "\n";
        // A record without its end is from a walk that stopped half-way.
        record << "end\n";
    }
    if (!m_galleryDir.empty()) m_sheet.save((std::filesystem::path(m_galleryDir) / "contact.png").string());
    // CPU time of the process (GL drawing threads included): what the walk costs a CI machine.
    std::printf("layout audit %s %s: %zu screens, %zu findings, %d outside the allow-list, %.1f s CPU\n",
                run.screenClass, run.language, m_screens.size(), m_findings.size(), failed,
                double(std::clock() - m_startCpu) / CLOCKS_PER_SEC);
}
