#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

// A read-only connection to one content database. The file is opened read-only and never
// created; the connection closes with the object or on close().
class PKSqliteDatabase {
public:
    PKSqliteDatabase() = default;
    ~PKSqliteDatabase();

    PKSqliteDatabase(const PKSqliteDatabase&) = delete;
    PKSqliteDatabase& operator=(const PKSqliteDatabase&) = delete;

    // The SQLite result code (0 on success). A failed open leaves no handle behind.
    int openReadOnly(const std::string& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }

    // The number of rows the query yields (0 when it cannot be prepared).
    int countRows(const char* sql) const;

private:
    sqlite3* m_db = nullptr;
};

// One prepared statement on an open connection; parameters are only ever bound, never
// formatted into the text. Finalized with the object.
class PKSqliteStatement {
public:
    PKSqliteStatement(sqlite3* db, const char* sql);
    ~PKSqliteStatement();

    PKSqliteStatement(const PKSqliteStatement&) = delete;
    PKSqliteStatement& operator=(const PKSqliteStatement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // Resets the statement and binds an integer to the first parameter.
    bool resetAndBind(int value);
    // True while a row is available.
    bool step();

    int columnCount() const;
    // "" when out of range.
    std::string columnName(int column) const;
    bool isNull(int column) const;
    int columnInt(int column) const;
    double columnDouble(int column) const;
    // UTF-8 text; "" for null.
    std::string columnText(int column) const;
    // The cell fetched as UTF-16 and converted to UTF-8; "" for null.
    std::string columnText16(int column) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// UTF-16 (native byte order) to UTF-8. Unpaired surrogates become U+FFFD.
std::string pkUtf16ToUtf8(const char16_t* text, size_t length);
