#include "online/CVPlayRecorder.h"

#include "platform/settings/SettingKeys.h"
#include "platform/settings/Settings.h"

namespace {

CVPlayRecorder* g_instance = nullptr;
CVPlayRecorder::BridgeFactory g_factory;

} // namespace

CVPlayRecorder* CVPlayRecorder::getInstance()
{
    if (!g_instance) g_instance = new CVPlayRecorder();
    return g_instance;
}

void CVPlayRecorder::purge()
{
    delete g_instance;
    g_instance = nullptr;
}

void CVPlayRecorder::setBridgeFactory(BridgeFactory factory) { g_factory = std::move(factory); }

CVPlayRecorder::CVPlayRecorder()
{
    if (!g_factory) return;
    kitchen::Settings& settings = kitchen::Settings::shared();
    CVPlayRecorderBridge::Configuration configuration {settings.get(kitchen::setting::kVideoClientId),
                                                       settings.get(kitchen::setting::kVideoClientSecret),
                                                       settings.get(kitchen::setting::kVideoRedirectUrl)};
    m_bridge = g_factory(this, configuration);
}

CVPlayRecorder::~CVPlayRecorder() = default;

void CVPlayRecorder::setParentViewController(RootViewController* controller)
{
    if (m_bridge) m_bridge->setParentViewController(controller);
}

bool CVPlayRecorder::startRecording()
{
    if (!m_bridge || !m_ready) return false;
    m_bridge->startRecording();
    return true;
}

void CVPlayRecorder::pauseRecording()
{
    if (m_bridge) m_bridge->pauseRecording();
}

void CVPlayRecorder::resumeRecording()
{
    if (m_bridge) m_bridge->resumeRecording();
}

void CVPlayRecorder::stopRecording()
{
    if (m_bridge) m_bridge->stopRecording();
}
