/*
 * Wraps a read-only SQLite connection and its prepared statements, and converts UTF-16 cells to
 * UTF-8. A statement borrows the raw connection handle, so it must be destroyed before the
 * database is closed or reopened: sqlite3_close refuses while statements are unfinalized. A
 * statement that cannot be prepared keeps a null handle and then acts like an empty result, with
 * no rows and no columns.
 */
#include "data/PKSqliteDatabase.h"

#include <sqlite3.h>

#include "cocos2d.h"

PKSqliteDatabase::~PKSqliteDatabase() { close(); }

int PKSqliteDatabase::openReadOnly(const std::string& path)
{
    close();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        CCLOG("PKSqliteDatabase: cannot open '%s': %s", path.c_str(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // SQLite usually returns a handle even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return rc;
    }
    m_db = db;
    return SQLITE_OK;
}

void PKSqliteDatabase::close()
{
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

int PKSqliteDatabase::countRows(const char* sql) const
{
    PKSqliteStatement statement(m_db, sql);
    int count = 0;
    while (statement.step()) ++count;
    return count;
}

PKSqliteStatement::PKSqliteStatement(sqlite3* db, const char* sql)
{
    if (!db || !sql) return;
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        CCLOG("PKSqliteStatement: cannot prepare '%s': %s", sql, sqlite3_errmsg(db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

PKSqliteStatement::~PKSqliteStatement() { sqlite3_finalize(m_stmt); }

bool PKSqliteStatement::resetAndBind(int value)
{
    if (!m_stmt) return false;
    // SQLite rejects a bind on a statement that has been stepped and not reset. Parameter numbers
    // start at 1, while column numbers start at 0.
    sqlite3_reset(m_stmt);
    return sqlite3_bind_int(m_stmt, 1, value) == SQLITE_OK;
}

// False covers errors as well as the end of the rows.
bool PKSqliteStatement::step() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }

int PKSqliteStatement::columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }

std::string PKSqliteStatement::columnName(int column) const
{
    if (column < 0 || column >= columnCount()) return std::string();
    const char* name = sqlite3_column_name(m_stmt, column);
    return name ? name : "";
}

bool PKSqliteStatement::isNull(int column) const
{
    // An out-of-range column counts as null, which lets the text getters return an empty string
    // without a check of their own.
    return column < 0 || column >= columnCount() || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

int PKSqliteStatement::columnInt(int column) const
{
    return (column < 0 || column >= columnCount()) ? 0 : sqlite3_column_int(m_stmt, column);
}

double PKSqliteStatement::columnDouble(int column) const
{
    return (column < 0 || column >= columnCount()) ? 0.0 : sqlite3_column_double(m_stmt, column);
}

std::string PKSqliteStatement::columnText(int column) const
{
    if (isNull(column)) return std::string();
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    // Asked for after the text, since fetching may convert the cell and the size must match the
    // converted form. Using it keeps embedded zero bytes.
    int bytes = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : std::string();
}

std::string PKSqliteStatement::columnText16(int column) const
{
    if (isNull(column)) return std::string();
    const void* text = sqlite3_column_text16(m_stmt, column);
    int bytes = sqlite3_column_bytes16(m_stmt, column);
    if (!text) return std::string();
    // The size is in bytes and the converter expects 16-bit units: 10 bytes are 5 units.
    return pkUtf16ToUtf8(static_cast<const char16_t*>(text), static_cast<size_t>(bytes) / 2);
}

std::string pkUtf16ToUtf8(const char16_t* text, size_t length)
{
    std::string out;
    // Upper bound: a single unit needs at most 3 bytes, and a surrogate pair turns 2 units into 4.
    out.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                // Each half carries 10 bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600;
                // the extra increment then skips the second half.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
                ++i;
            } else {
                // Only this unit is consumed; the one after it is converted on its own.
                cp = 0xFFFD;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // U+1F600 becomes F0 9F 98 80.
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
