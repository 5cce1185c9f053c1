#include "AuditWalk.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PlayScreenAudit.h"
#include "cocostudio/gui/ScrollView.h"
#include "cocostudio/gui/Widget.h"
#include "core/PKBaseButton.h"
#include "core/PKBaseDialog.h"
#include "director/CCDirector.h"
#include "extensions/CCScrollView.h"
#include "gameplay/PKReachableItem.h"
#include "ui/map/PKMap.h"

using namespace cocos2d;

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
    if (const char* sample = std::getenv("KITCHEN_AUDIT_SAMPLE"); sample && *sample == '1') {
        std::string run = std::string(GetParam().screenClass) + "_" + GetParam().language;
        if (run != "960x640_de" && run != "1280x720_en") GTEST_SKIP() << "this build walks a sample of the runs";
    }
    ScenarioLaunchTest::SetUp();
    if (IsSkipped()) return;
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

void AuditWalk::TearDown() { ScenarioLaunchTest::TearDown(); }

LayoutAudit::Hooks AuditWalk::hooks()
{
    LayoutAudit::Hooks h;
    h.isDialog = [](CCNode* node) { return dynamic_cast<PKBaseDialog*>(node) != nullptr; };
    h.touchArea = [](CCNode* node, CCRect& area) {
        if (auto* item = dynamic_cast<PKReachableItem*>(node)) {
            // Dishes are pictures in bubbles, hands and boards: the chef takes them from wares.
            if (item->getKind() == PKReachableItem::kKindDish) return false;
            area = item->getTouchRect();
            return true;
        }
        if (auto* button = dynamic_cast<PKBaseButton*>(node)) {
            if (!button->isTouchEnabled() || !button->getParent()) return false;
            // At its base scale: a pulsing or popping button's area is where it rests.
            float sx = button->getScaleX(), sy = button->getScaleY();
            button->setScaleX(button->getBaseScaleX());
            button->setScaleY(button->getBaseScaleY());
            area = CCRectApplyAffineTransform(button->boundingBox(), button->getParent()->nodeToWorldTransform());
            button->setScaleX(sx);
            button->setScaleY(sy);
            return true;
        }
        if (auto* widget = dynamic_cast<cocos2d::extension::Widget*>(node)) {
            if (!widget->isTouchEnabled()) return false;
            area = LayoutAudit::worldBox(widget);
            return true;
        }
        return false;
    };
    h.isScroller = [](CCNode* node) {
        return dynamic_cast<extension::CCScrollView*>(node) || dynamic_cast<cocos2d::extension::ScrollView*>(node)
            || dynamic_cast<PKMap*>(node);
    };
    return h;
}

void AuditWalk::audit(const std::string& name)
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    ASSERT_NE(scene, nullptr) << name;
    runFrames(1);
    LayoutAudit layout(hooks());
    layout.collect(scene);
    AuditFrame shown;
    ASSERT_TRUE(runner().readFrame(shown.rgba, shown.width, shown.height)) << name;
    if (!m_galleryDir.empty()) {
        screenshot((std::filesystem::path(m_galleryDir) / (name + ".png")).string());
        m_sheet.add(name, shown);
    }
    AuditFrame bare;
    layout.setLabelsVisible(false);
    runFrames(1);
    runner().readFrame(bare.rgba, bare.width, bare.height);
    layout.setLabelsVisible(true);
    runFrames(1);
    for (AuditFinding& finding : layout.check(name, shown, bare)) m_findings.push_back(std::move(finding));
    m_screens.push_back(name);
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
    for (AuditFinding& finding : PlayScreenAudit::touchOverlaps(name, screen))
        m_findings.push_back(std::move(finding));
}

void AuditWalk::settle(int frames)
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!scene) {
        runFrames(frames);
        return;
    }
    // Held: the scene may be replaced meanwhile; the one hidden is shown again.
    scene->retain();
    scene->setVisible(false);
    runFrames(frames);
    scene->setVisible(true);
    scene->release();
}

void AuditWalk::closeDialogs()
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    for (int round = 0; round < 8 && scene; ++round) {
        std::vector<CCNode*> dialogs;
        std::function<void(CCNode*, int)> look = [&](CCNode* node, int depth) {
            if (CCArray* children = node->getChildren())
                for (CCObject* child : *children) {
                    auto* n = static_cast<CCNode*>(child);
                    if (dynamic_cast<PKBaseDialog*>(n)) dialogs.push_back(n);
                    else if (depth < 4) look(n, depth + 1);
                }
        };
        look(scene, 0);
        if (dialogs.empty()) break;
        for (CCNode* dialog : dialogs) dialog->removeFromParent();
        runFrames(2);
    }
}

void AuditWalk::finish()
{
    const AuditRun& run = GetParam();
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
    int failed = 0;
    for (const AuditFinding& f : m_findings) {
        if (allow.allows(f, run.screenClass, run.language)) continue;
        ++failed;
        ADD_FAILURE() << f.check << " [" << run.screenClass << " " << run.language << "] " << f.screen << " "
                      << f.path << " (" << f.nodeClass << "): " << f.detail;
        if (report)
            report << f.check << " | " << run.screenClass << " | " << run.language << " | " << f.screen << " | "
                   << f.path << " | pending: " << f.detail << "\n";
    }
    for (const std::string& entry : allow.stale(run.screenClass, run.language, m_screens))
        ADD_FAILURE() << "allow-list entry allows nothing any more [" << run.screenClass << " " << run.language
                      << "], remove it: " << entry;
    if (!m_galleryDir.empty()) m_sheet.save((std::filesystem::path(m_galleryDir) / "contact.png").string());
    std::printf("layout audit %s %s: %zu screens, %zu findings, %d outside the allow-list\n", run.screenClass,
                run.language, m_screens.size(), m_findings.size(), failed);
}
