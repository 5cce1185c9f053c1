#pragma once

#include <string>

#include "Diagnostics.h"

namespace tools {

// Turns one SQL source (schema and rows) into an SQLite database file. Statements run one by
// one inside a single transaction, so an error names the line where its statement starts.
class SqlDatabaseBuilder {
public:
    static bool build(const std::string& sqlPath, const std::string& dbPath, Diagnostics& diag);
    // Same, from text; name labels the messages.
    static bool buildFromText(const std::string& sql, const std::string& name, const std::string& dbPath,
                              Diagnostics& diag);
};

} // namespace tools
