#include "gameplay/PKGamingModeDemo.h"

#include <array>

#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "data/PKLevelData.h"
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
    // The stars as the settlement will count them; it runs after the chef's end animation,
    // when the recording has long stopped.
    const std::array<int, 3> thresholds = getLevelData() ? getLevelData()->starScores : std::array<int, 3> {0, 0, 0};
    int score = getScore();
    int stars = score >= thresholds[2] ? 3 : score >= thresholds[1] ? 2 : score >= thresholds[0] ? 1 : 0;
    cocos2d::CCDictionary* meta = cocos2d::CCDictionary::create();
    meta->setObject(cocos2d::CCString::create(kGameName), "gamename");
    meta->setObject(cocos2d::CCInteger::create(getLevelNumber()), "level");
    meta->setObject(cocos2d::CCInteger::create(score), "score");
    meta->setObject(cocos2d::CCInteger::create(stars), "star");
    CVPlayRecorder* recorder = CVPlayRecorder::getInstance();
    recorder->setMetaData(meta);
    recorder->stopRecording();
}
