/*
 * Builds SQLite files from SQL text with SqlDatabaseBuilder and checks both outcomes. The success
 * case reopens the file through the sqlite3 C API, so the rows are read without the builder's
 * help. The failure cases check the Diagnostics text and that no output file remains.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "FileIo.h"
#include "SqlDatabaseBuilder.h"
#include "tools/tools_test_support.h"

using namespace tools;

TEST(SqlDatabaseBuilderTest, BuildsTablesAndRows)
{
    ToolsTempDir tmp;
    // As the sqlite3 shell dumps it: the file's own transaction is absorbed by the builder's.
    std::string sql
        = "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\nCREATE TABLE food (ID INTEGER PRIMARY KEY, KeyName TEXT);\n"
          "INSERT INTO food VALUES (3001, 'Burger'), (3002, 'Cola; with ice');\n"
          "-- a comment\n"
          "COMMIT;\n";
    Diagnostics diag;
    std::string out = tmp / "data/Food/FoodInfo.s3db";
    ASSERT_TRUE(SqlDatabaseBuilder::buildFromText(sql, "f.sql", out, diag)) << allMessages(diag);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(out.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Row 3002 holds a semicolon inside its quoted text, so cutting the script at each semicolon
    // would break the INSERT.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT KeyName FROM food WHERE ID = 3002", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "Cola; with ice");
    // The column text belongs to the statement, so it is compared before this call; the statement
    // goes before the connection, which sqlite3_close would otherwise refuse to close.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(SqlDatabaseBuilderTest, ErrorsNameTheStatementLineAndLeaveNoFile)
{
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"CREATE TABLE t (a);\n\nINSERT INTO t VALUES (1);\nINSERT INTO u VALUES (2);\n",
         "s.sql:4: SQL error: no such table: u"},
        {"CREATE TABLE t (a);\nINSERT INTO t\n  VALUES (1,\n  2);\n", "s.sql:2: SQL error: table t has 1 columns"},
        {"CREATE TABLE t (a UNIQUE);\nINSERT INTO t VALUES (1);\nINSERT INTO t VALUES (1);\n",
         "s.sql:3: SQL error: UNIQUE"},
        {"CREATE TABLE t (a);\nCREAT TABLE u (b);\n", "s.sql:2: SQL error: near \"CREAT\""},
        {"BEGIN;\nCREATE TABLE t (a);\nROLLBACK;\n", "s.sql:3: ROLLBACK and savepoints are not allowed"},
    };
    for (const auto& c : cases) {
        ToolsTempDir tmp;
        Diagnostics diag;
        EXPECT_FALSE(SqlDatabaseBuilder::buildFromText(c.sql, "s.sql", tmp / "x.s3db", diag));
        EXPECT_NE(allMessages(diag).find(c.expected), std::string::npos) << c.sql << "\n got: " << allMessages(diag);
        EXPECT_FALSE(FileIo::exists(tmp / "x.s3db"));
    }
}
