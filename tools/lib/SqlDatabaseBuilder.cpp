/*
 * Runs an SQL script into a temporary SQLite file and renames that to the target only when the
 * script and the final commit have worked, so a script that fails leaves an existing database as
 * it was. build() reads the file and hands its text to buildFromText(), which prepares and steps
 * the statements one at a time while counting newlines for the messages. BEGIN, COMMIT and END in
 * the script are dropped, because the builder holds its own transaction open from first to last.
 */
#include "SqlDatabaseBuilder.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include <sqlite3.h>

#include "FileIo.h"

namespace tools {

namespace {

// BEGIN, COMMIT or END as the statement's first keyword (after comments).
bool isTransactionControl(const char* sql)
{
    std::string s = sql ? sql : "";
    size_t i = 0;
    // Blanks and comments can alternate, so this goes on until something else is met. A comment
    // without an end uses up the text and leaves no keyword.
    while (i < s.size()) {
        if (std::isspace((unsigned char)s[i]))
            i++;
        else if (s.compare(i, 2, "--") == 0)
            i = s.find('\n', i) == std::string::npos ? s.size() : s.find('\n', i);
        else if (s.compare(i, 2, "/*") == 0)
            i = s.find("*/", i) == std::string::npos ? s.size() : s.find("*/", i) + 2;
        else
            break;
    }
    // Only letters are taken, so "BEGIN;" and "begin transaction" both give BEGIN.
    std::string word;
    while (i < s.size() && std::isalpha((unsigned char)s[i])) word += (char)std::toupper((unsigned char)s[i++]);
    return word == "BEGIN" || word == "COMMIT" || word == "END";
}

} // namespace

bool SqlDatabaseBuilder::build(const std::string& sqlPath, const std::string& dbPath, Diagnostics& diag)
{
    auto text = FileIo::readText(sqlPath);
    if (!text) {
        diag.error(sqlPath, "cannot read the file");
        return false;
    }
    return buildFromText(*text, sqlPath, dbPath, diag);
}

bool SqlDatabaseBuilder::buildFromText(const std::string& sql, const std::string& name, const std::string& dbPath,
                                       Diagnostics& diag)
{
    if (!FileIo::makeParentDirs(dbPath)) {
        diag.error(dbPath, "cannot create the folder");
        return false;
    }
    // The process id keeps builds running side by side apart. A leftover of that name is removed,
    // since SQLite would open it and add to it.
    std::string temp = dbPath + ".tmp" + std::to_string(::getpid());
    std::remove(temp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
        diag.error(dbPath, std::string("cannot create the database: ") + sqlite3_errmsg(db));
        // SQLite wants the handle closed even when opening failed.
        sqlite3_close(db);
        return false;
    }
    // Journal and syncing would only cost time: a failed build throws the file away.
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);

    bool ok = true;
    const char* start = sql.c_str();
    const char* end = start + sql.size();
    const char* cursor = start;
    int line = 1;
    while (cursor < end) {
        // Skip blanks so the reported line is the statement's first line.
        while (cursor < end && (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n')) {
            if (*cursor == '\n') line++;
            cursor++;
        }
        if (cursor >= end) break;
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, cursor, (int)(end - cursor), &stmt, &tail);
        if (rc != SQLITE_OK) {
            diag.error(name, line, std::string("SQL error: ") + sqlite3_errmsg(db));
            ok = false;
            break;
        }
        if (stmt && isTransactionControl(sqlite3_sql(stmt))) {
            // The builder runs the whole file in its own transaction (files dumped by the
            // sqlite3 shell carry BEGIN TRANSACTION and COMMIT; those are skipped).
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
        // stmt is null for a dropped statement and for text that holds only comments.
        if (stmt) {
            rc = sqlite3_step(stmt);
            while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) {
                diag.error(name, line, std::string("SQL error: ") + sqlite3_errmsg(db));
                ok = false;
            }
            sqlite3_finalize(stmt);
            if (!ok) break;
            // Autocommit is on again only if the script ended the builder's transaction, for
            // example by ROLLBACK.
            if (sqlite3_get_autocommit(db)) {
                diag.error(name, line,
                           "ROLLBACK and savepoints are not allowed (the builder runs the file in one transaction)");
                ok = false;
                break;
            }
        }
        for (const char* p = cursor; p < tail; ++p)
            if (*p == '\n') line++;
        if (tail == cursor) break;
        cursor = tail;
    }
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        diag.error(name, std::string("SQL error at commit: ") + sqlite3_errmsg(db));
        ok = false;
    }
    // The database must be closed before its file is renamed or removed.
    sqlite3_close(db);
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, dbPath, ec);
    if (ec) {
        std::remove(temp.c_str());
        diag.error(dbPath, "cannot write the database");
        return false;
    }
    return true;
}

} // namespace tools
