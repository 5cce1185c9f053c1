#include "gameplay/PKGamingModeDemo.h"

#include "data/PKUserDBObject.h"
#include "online/CVPlayRecorder.h"

PKGamingModeDemo::PKGamingModeDemo(PKGamingModeUIDelegate* ui, PKLevelData* level) : PKGamingModeFixedTime(ui, level)
{
    m_demoRecord = PKUserDBObject::getObject(kRecordName);
    m_demoRecord->retain();
    m_demoRecord->setInt(1500, "score");
    m_demoRecord->setInt(60, "game_time");
    m_demoRecord->setInt(3, "stars");
    // A record that had another owner is emptied for the new one (its values above with it).
    m_demoRecord->setOwner(kDemoOwner);
}

PKGamingModeDemo::~PKGamingModeDemo()
{
    if (m_demoRecord) m_demoRecord->release();
}

void PKGamingModeDemo::start()
{
    PKGamingModeFixedTime::start();
    CVPlayRecorder::getInstance()->startRecording();
}

void PKGamingModeDemo::pause()
{
    PKGamingMode::pause();
    CVPlayRecorder::getInstance()->pauseRecording();
}

void PKGamingModeDemo::resume()
{
    PKGamingMode::resume();
    CVPlayRecorder::getInstance()->resumeRecording();
}

void PKGamingModeDemo::win()
{
    PKGamingModeFixedTime::win();
    CVPlayRecorder::getInstance()->stopRecording();
}
