#pragma once

#include <string>
#include <vector>

#include "AuditFinding.h"

// The reviewed exceptions of the layout audit, one a line:
//
//   check | classes | languages | screen | node path | reason
//
// classes and languages are "*" or comma lists (1024x768,960x640 / de,fr); screen and node
// path are patterns where "*" stands for any run of characters. Blank lines and lines
// starting with "#" are comments. Every entry must still allow a finding in each run it
// covers (its class and language, a screen the run walked): an entry that no longer fails
// is stale and fails the audit, so fixed faults leave the list. An entry whose reason starts
// with "varies:" is for a screen drawn at random (the seated customers, the prizes of the
// lucky spin) and is not stale when a run does not show its fault.
class AuditAllowList {
public:
    // False with the reasons in errors for a missing file or bad lines.
    bool load(const std::string& path, std::vector<std::string>& errors);
    bool parse(const std::string& text, std::vector<std::string>& errors);

    // Whether an entry allows the finding in this run; the entry counts as used.
    bool allows(const AuditFinding& finding, const std::string& screenClass, const std::string& language);
    // The line numbers of the entries that allow the finding in this run (each counts as used).
    std::vector<int> allowing(const AuditFinding& finding, const std::string& screenClass,
                              const std::string& language);
    // The entries (as written, with their line) that cover this run and one of the walked
    // screens but allowed nothing.
    std::vector<std::string> stale(const std::string& screenClass, const std::string& language,
                                   const std::vector<std::string>& walkedScreens) const;
    // The same entries by line number.
    std::vector<int> staleLines(const std::string& screenClass, const std::string& language,
                                const std::vector<std::string>& walkedScreens) const;

    size_t size() const { return m_entries.size(); }
    static bool matches(const std::string& pattern, const std::string& text);

private:
    struct Entry {
        std::string check;
        std::vector<std::string> classes;
        std::vector<std::string> languages;
        std::string screen;
        std::string path;
        std::string reason;
        std::string line;
        int lineNumber = 0;
        bool used = false;
    };
    static bool listed(const std::vector<std::string>& list, const std::string& value);
    std::vector<Entry> m_entries;
};
