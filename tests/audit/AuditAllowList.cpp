/*
 * Parses a text of six-field exception lines and decides which audit findings they excuse. Each
 * entry keeps its line number and a used flag, which a query with a matching finding sets and the
 * stale queries read. So pass all findings of a run through the allowing calls before asking for
 * stale entries, or entries not yet reached are reported as stale.
 */
#include "AuditAllowList.h"

#include <fnmatch.h>

#include <fstream>
#include <sstream>

namespace {

// Compared letter for letter with an entry's first field; parse reports an entry whose check is
// not listed here.
const char* const kChecks[] = {
    "label-overflow",  "label-overlap",    "label-over-control", "word-break",    "small-text",    "offscreen",
    "touch-overlap",   "touch-through",    "above-dim",          "hud-over-seat", "contrast",      "nine-slice",
    "badge-over-text", "label-edge",       "lone-word",          "dialog-out",    "map-under-hud", "map-button-overlap",
    "frame-missing",   "dialog-over-text", "screen-edge",        "empty-box",     "pale-text",     "answer-colours"};

// Also drops the "\r" that getline leaves on lines ending in CRLF.
std::string trim(const std::string& text)
{
    size_t a = text.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = text.find_last_not_of(" \t\r");
    return text.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(trim(part));
    // getline yields no last part after a closing separator, so "a|b|" would give two fields; this
    // adds the empty third. Empty text gives no parts at all.
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

} // namespace

bool AuditAllowList::load(const std::string& path, std::vector<std::string>& errors)
{
    std::ifstream in(path);
    if (!in) {
        errors.push_back("cannot read the allow-list " + path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), errors);
}

// Appends to the entries already held. Only a wrong field count drops a line; an entry with
// another error is reported but still stored.
bool AuditAllowList::parse(const std::string& text, std::vector<std::string>& errors)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // The caller's list may already hold messages, so success means that none were added here.
    size_t before = errors.size();
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number is the one an editor shows.
        ++number;
        std::string body = trim(line);
        if (body.empty() || body[0] == '#') continue;
        std::vector<std::string> fields = split(body, '|');
        std::string where = "allow-list line " + std::to_string(number) + ": ";
        if (fields.size() != 6) {
            errors.push_back(where + "needs 6 fields separated by |");
            continue;
        }
        Entry entry;
        entry.check = fields[0];
        entry.classes = split(fields[1], ',');
        entry.languages = split(fields[2], ',');
        entry.screen = fields[3];
        entry.path = fields[4];
        entry.reason = fields[5];
        entry.line = body;
        entry.lineNumber = number;
        bool known = false;
        for (const char* check : kChecks) known = known || entry.check == check;
        if (!known) errors.push_back(where + "unknown check \"" + entry.check + "\"");
        if (entry.reason.empty()) errors.push_back(where + "an exception needs its reason");
        if (entry.screen.empty() || entry.path.empty()) errors.push_back(where + "screen and node path are required");
        m_entries.push_back(entry);
    }
    return errors.size() == before;
}

bool AuditAllowList::matches(const std::string& pattern, const std::string& text)
{
    // Node paths hold brackets; only "*" is special here.
    std::string escaped;
    for (char c : pattern) {
        if (c == '[' || c == ']' || c == '?' || c == '\\') escaped += '\\';
        escaped += c;
    }
    // With no flags "*" also runs across "/". A pattern "Node[2]*" becomes "Node\[2\]*" and so
    // matches the brackets themselves, not a set of characters.
    return fnmatch(escaped.c_str(), text.c_str(), 0) == 0;
}

bool AuditAllowList::listed(const std::vector<std::string>& list, const std::string& value)
{
    for (const std::string& item : list)
        if (item == "*" || item == value) return true;
    return false;
}

bool AuditAllowList::allows(const AuditFinding& finding, const std::string& screenClass, const std::string& language)
{
    return !allowing(finding, screenClass, language).empty();
}

std::vector<int> AuditAllowList::allowing(const AuditFinding& finding, const std::string& screenClass,
                                          const std::string& language)
{
    std::vector<int> lines;
    for (Entry& entry : m_entries) {
        if (entry.check != finding.check || !listed(entry.classes, screenClass) || !listed(entry.languages, language))
            continue;
        if (!matches(entry.screen, finding.screen) || !matches(entry.path, finding.path)) continue;
        // The loop doesn't stop at the first match: when two entries cover one finding both are
        // marked, so neither turns up as stale.
        entry.used = true;
        lines.push_back(entry.lineNumber);
    }
    return lines;
}

std::vector<int> AuditAllowList::staleLines(const std::string& screenClass, const std::string& language,
                                            const std::vector<std::string>& walkedScreens) const
{
    std::vector<int> out;
    for (const Entry& entry : m_entries) {
        if (entry.used || !listed(entry.classes, screenClass) || !listed(entry.languages, language)) continue;
        // Screens whose content is drawn at random (seated customers, prizes) may not show it.
        if (entry.reason.rfind("varies:", 0) == 0) continue;
        bool walked = false;
        // An entry whose screen pattern fits no walked screen had no chance to be used, so it is
        // not called stale.
        for (const std::string& screen : walkedScreens) walked = walked || matches(entry.screen, screen);
        if (walked) out.push_back(entry.lineNumber);
    }
    return out;
}

std::vector<std::string> AuditAllowList::stale(const std::string& screenClass, const std::string& language,
                                               const std::vector<std::string>& walkedScreens) const
{
    std::vector<std::string> out;
    // Looks entries up again by line number, which is unique within one parsed text.
    for (int line : staleLines(screenClass, language, walkedScreens))
        for (const Entry& entry : m_entries)
            if (entry.lineNumber == line) out.push_back("line " + std::to_string(line) + ": " + entry.line);
    return out;
}
