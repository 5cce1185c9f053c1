#include "gameplay/PKGamingModeDemo.h"

#include "base/CCDictionary.h"
#include "base/CCString.h"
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
    // A level left before its end (the pause dialog's exit) must not go on recording the map.
    if (m_recordingStarted && !m_ended) CVPlayRecorder::getInstance()->stopRecording();
    if (m_demoRecord) m_demoRecord->release();
}

void PKGamingModeDemo::start()
{
    m_ended = false;
    PKGamingModeFixedTime::start();
    if (CVPlayRecorder::getInstance()->startRecording()) m_recordingStarted = true;
}

void PKGamingModeDemo::pause()
{
    PKGamingMode::pause();
    // The level's end pauses the play too, but not the recording: it ends on the result.
    if (!m_ended) CVPlayRecorder::getInstance()->pauseRecording();
}

void PKGamingModeDemo::resume()
{
    PKGamingMode::resume();
    CVPlayRecorder::getInstance()->resumeRecording();
}

void PKGamingModeDemo::win()
{
    m_ended = true;
    // The recording is filed under the level's result and ends showing it: the score bar shows
    // the final score and the stars it earns at once (the last coins may still be flying to
    // it), the metadata says the same, and the recorder's last frame is the screen drawn next.
    showFinalScore();
    const int score = getScore();
    cocos2d::CCDictionary* meta = cocos2d::CCDictionary::create();
    meta->setObject(cocos2d::CCString::create(kGameName), "gamename");
    meta->setObject(cocos2d::CCInteger::create(getLevelNumber()), "level");
    meta->setObject(cocos2d::CCInteger::create(score), "score");
    meta->setObject(cocos2d::CCInteger::create(starsForScore(score)), "star");
    CVPlayRecorder* recorder = CVPlayRecorder::getInstance();
    recorder->setMetaData(meta);
    PKGamingModeFixedTime::win();
    recorder->stopRecording();
}
