#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/PKGameUtils.h"
#include "platform/CCFileUtils.h"
#include "platform/CCLanguage.h"
#include "platform/shell/ScriptedShell.h"

namespace levels_test {

// The built content (the `content` target), or "" when the tests run without it.
inline std::string builtResources()
{
    const char* resources = std::getenv("KITCHEN_RESOURCES");
    if (!resources) return std::string();
    if (!std::filesystem::exists(std::filesystem::path(resources) / "data" / "GameConfig" / "GameConfig.s3db")) return std::string();
    return resources;
}

// The device's preferred languages, which fix the game language once the caches are reset.
inline void useDeviceLanguage(const std::string& tag)
{
    auto shell = std::make_unique<kitchen::ScriptedShell>();
    shell->languages = {tag};
    kitchen::Shell::setShared(std::move(shell));
    resetGameUtilsCachesForTesting();
}

inline void restoreDeviceLanguage()
{
    kitchen::Shell::setShared(nullptr);
    cocos2d::setPreferredLanguagesProvider(nullptr);
    resetGameUtilsCachesForTesting();
}

// A scratch folder that is the search path root and the writable path (player records).
class TempFolder {
public:
    TempFolder()
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("levels_test_" + std::to_string(::getpid()) + "_" + std::to_string(s_counter++));
        std::filesystem::create_directories(m_path / "docs");
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

    // Writes a database from SQL at the relative path.
    std::string writeDatabase(const std::string& relative, const std::string& sql) const
    {
        std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::remove(file);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        // One transaction: a commit per statement would sync the file each time.
        std::string script = "PRAGMA synchronous=OFF; BEGIN; " + sql + " COMMIT;";
        EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        return file.string();
    }

private:
    static inline int s_counter = 0;
    std::filesystem::path m_path;
};

// Every row of a one-column query on a database file, as text ("" for NULL).
inline std::vector<std::string> queryColumn(const std::string& file, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace levels_test
