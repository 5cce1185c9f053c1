#pragma once

#include <string>
#include <vector>

namespace kitchen_test {

// The reviewed list of tests that may skip, each with its reason: one entry a line,
// "Suite.Test | reason", `*` matching any run of characters (parameterised names included),
// a `#` at the start of a line a comment. A test that skips is a failure unless an entry names it; an entry
// without a reason makes the list unusable, so that nothing is allowed unexplained.
class SkippedTestList {
public:
    struct Entry {
        std::string pattern;
        std::string reason;
    };

    // Reads the list at path; false (with the error in error()) when it cannot be read or an
    // entry is malformed.
    bool load(const std::string& path);
    // The same from the list's text; source names it in errors.
    bool parse(const std::string& text, const std::string& source);

    // The entry that allows the test "Suite.Test" to skip; null when none does.
    const Entry* allowing(const std::string& testName) const;

    const std::vector<Entry>& entries() const { return m_entries; }
    const std::string& error() const { return m_error; }

private:
    std::vector<Entry> m_entries;
    std::string m_error;
};

} // namespace kitchen_test
