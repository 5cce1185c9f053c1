/*
 * Turns the text of a skip list into pattern and reason entries and matches test names against
 * them. load() reads the whole file and hands it to parse(), which drops the entries and error
 * held before, so one object can take a new list. Parsing is all or nothing: the first malformed
 * line empties the list again. allowing() then answers from the parsed entries, the earliest match
 * in list order winning.
 */
#include "support/SkippedTestList.h"

#include <fnmatch.h>

#include <fstream>
#include <sstream>

namespace kitchen_test {

namespace {

std::string trimmed(const std::string& s)
{
    // "\r" is in the set so that a list saved with CRLF line ends parses the same.
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

} // namespace

bool SkippedTestList::load(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        m_error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

bool SkippedTestList::parse(const std::string& text, const std::string& source)
{
    m_entries.clear();
    m_error.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#') continue;
        // Only the first bar splits, so a reason may hold more bars. Without one, substr(0, npos)
        // takes the whole line as pattern and the reason stays empty, which is refused below.
        const size_t bar = content.find('|');
        Entry entry;
        entry.pattern = trimmed(content.substr(0, bar));
        if (bar != std::string::npos) entry.reason = trimmed(content.substr(bar + 1));
        if (entry.pattern.find('.') == std::string::npos || entry.reason.empty()) {
            m_error = source + ":" + std::to_string(number) + ": expected \"Suite.Test | reason\", got \"" + content + "\"";
            m_entries.clear();
            return false;
        }
        m_entries.push_back(std::move(entry));
    }
    return true;
}

const SkippedTestList::Entry* SkippedTestList::allowing(const std::string& testName) const
{
    for (const Entry& entry : m_entries) {
        // No FNM_PATHNAME: `*` also covers the slashes of parameterised names.
        if (::fnmatch(entry.pattern.c_str(), testName.c_str(), 0) == 0) return &entry;
    }
    return nullptr;
}

} // namespace kitchen_test
