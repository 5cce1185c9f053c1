#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/CCAutoreleasePool.h"
#include "core/PKDeviceClock.h"
#include "core/PKNotificationObserver.h"
#include "data/PKBarrierManager.h"
#include "data/PKDataManager.h"
#include "data/PKDataSync.h"
#include "data/PKEncryptor.h"
#include "data/PKEnergyManager.h"
#include "data/PKLevelDatabase.h"
#include "data/PKPlistValue.h"
#include "data/PKRemoteDBObject.h"
#include "data/PKRestoreManager.h"
#include "data/PKUserDBObject.h"
#include "director/CCDirector.h"
#include "events/CCNotificationCenter.h"
#include "loop/VirtualClock.h"
#include "online/CloudObjectStore.h"
#include "online/TimeStamp.h"
#include "platform/CCFileUtils.h"

namespace records_test {

// A table that is not the shipped one, so tests never depend on the resources.
inline std::vector<unsigned char> testTable()
{
    std::vector<unsigned char> table(PKEncryptor::kTableLength);
    uint32_t s = 0x2545F491u;
    for (unsigned char& b : table) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        b = (unsigned char)(s >> 24);
    }
    return table;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline ino_t inodeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The scrambled form of a text with the test table, as the record store writes it.
inline std::string scrambled(const std::string& plain)
{
    PKEncryptor* e = PKEncryptor::createWithData(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    PKEncryptor::DataBuf* buf = e->encrypt();
    return std::string(buf->getText(), (size_t)buf->getLength());
}

// The dictionary a record file holds now, read straight from disk; null value when the
// file is missing or unreadable.
inline PKPlistValue fileContent(const std::string& recordName)
{
    std::string bytes = readFile(PKUserDBObject::filePathForName(recordName));
    if (bytes.empty()) return PKPlistValue();
    PKEncryptor* e = PKEncryptor::createWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    PKEncryptor::DataBuf* plain = e->decrypt();
    PKPlistValue v;
    if (!PKPlistValue::parseXml(plain->getText(), (size_t)plain->getLength(), v)) return PKPlistValue();
    return v;
}

// Every test runs with its own documents folder, the test table, a virtual device clock
// (so the game clock starts at a fixed time and moves only when told) and fresh
// singletons; everything is purged afterwards.
class RecordsTest : public ::testing::Test {
protected:
    static constexpr double kStart = cocos2d::VirtualClock::kDefaultStartTime;

    void SetUp() override
    {
        std::string base = std::filesystem::temp_directory_path().string() + "/kitchen-records-XXXXXX";
        ASSERT_NE(::mkdtemp(base.data()), nullptr);
        m_dir = base;
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(m_dir + "/Documents/");
        ASSERT_TRUE(PKEncryptor::setScrambleTable(testTable()));
        setDeviceClock(&m_clock);
        TimeStamp::purge();
    }

    void TearDown() override
    {
        purgeAll();
        finishDeferredTasks();
        CloudObjectStore::setShared(nullptr);
        TimeStamp::purge();
        setDeviceClock(nullptr);
        PKEncryptor::resetScrambleTable();
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath("");
        cocos2d::CCPoolManager::sharedPoolManager()->pop();
        cocos2d::CCDirector::purgeSharedDirector();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Shutdown order of the record layer: what a restart of the game forgets.
    static void purgeAll()
    {
        PKRestoreManager::purge();
        PKEnergyManager::purge();
        PKBarrierManager::purge();
        PKDataSync::purge();
        PKDataManager::purge();
        PKRemoteDBObject::purgeAll();
        PKUserDBObject::purgeAll();
        PKLevelDatabase::purge();
    }

    // Runs the update passes that the deferred tasks still queued (reports of cloud copies)
    // need to finish, so none outlives the test, then drops the observer that runs them.
    static void finishDeferredTasks()
    {
        PKNotificationObserver* observer = PKNotificationObserver::getInstance();
        for (int pass = 0; pass < 4 && observer->updateTargetCount() > 0; ++pass)
            cocos2d::CCNotificationCenter::sharedNotificationCenter()->postNotification(
                cocos2d::kDirectorBeforeUpdateEvent);
        PKNotificationObserver::purge();
    }

    // Seconds of the game clock now.
    int64_t now() const { return (int64_t)m_clock.wallTime(); }
    void advance(double seconds) { m_clock.advance(seconds); }

    std::string path(const std::string& record) const { return PKUserDBObject::filePathForName(record); }

    cocos2d::VirtualClock m_clock {kStart};
    std::string m_dir;
};

} // namespace records_test
