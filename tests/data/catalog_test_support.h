#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Paths into the built content (KITCHEN_RESOURCES; the "content" target builds it).
inline std::string contentPath(const std::string& relative)
{
    const char* root = std::getenv("KITCHEN_RESOURCES");
    return std::string(root ? root : "Resources") + "/" + relative;
}

inline bool contentBuilt()
{
    return std::filesystem::exists(contentPath("data/Material/MaterialInfo.s3db"));
}

#define REQUIRE_CONTENT()                                                                    \
    do {                                                                                     \
        ASSERT_TRUE(contentBuilt()) << "no built content databases (target content)";         \
    } while (0)

// Every game language number the tables distinguish, those the device never yields included.
inline std::vector<int> allGameLanguages() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}; }

// A temporary folder removed with the object.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "catalogsXXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        char* made = mkdtemp(buffer.data());
        m_path = made ? made : "";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Writes a small database from SQL text (fixtures for cases the shipped content avoids).
inline bool writeFixture(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    if (error) {
        ADD_FAILURE() << "fixture SQL: " << error;
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

#include "cocos2d.h"
#include "data/PKDataManager.h"
#include "data/PKEncryptor.h"
#include "data/PKUserDBObject.h"

// The player's records in a temporary documents folder for the life of the object.
class RecordsSandbox {
public:
    RecordsSandbox()
    {
        cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
        m_previous = files->getWritablePath();
        files->setWritablePath(m_folder.path() + "/");
        PKEncryptor::loadScrambleTable(contentPath("data/Records/scramble_table.bin"));
    }
    ~RecordsSandbox()
    {
        PKDataManager::purge();
        PKUserDBObject::purgeAll();
        cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(m_previous);
    }
    RecordsSandbox(const RecordsSandbox&) = delete;
    RecordsSandbox& operator=(const RecordsSandbox&) = delete;

private:
    TempFolder m_folder;
    std::string m_previous;
};
