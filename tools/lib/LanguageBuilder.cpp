/*
 * Turns per-language text files into one property list and checks them strictly on the way.
 * build() calls readSources(), which passes each file to readSource() to fill a shared table, then
 * compares the key sets of the languages; toXml() turns the table into a plist that is written
 * last. Problems go to diag and reading continues where it can, so one run shows many of them.
 * Success is judged by whether the number of messages has grown.
 */
#include "LanguageBuilder.h"

#include <set>

#include "FileIo.h"
#include "PlistValue.h"

namespace tools {

// readSources() accepts only files named after one of these codes. Its error text spells out the
// same list, so a new code has to be added in both places.
const std::vector<std::string>& LanguageBuilder::knownCodes()
{
    static const std::vector<std::string> codes {"en", "cn", "tw", "fr", "it", "de", "es", "jp", "pt", "th", "ko"};
    return codes;
}

// Decodes each sequence to its code point. min is the smallest value that needs that many bytes,
// so overlong forms fail: 0xC0 0x80 decodes to 0, which is below 0x80.
bool LanguageBuilder::isValidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        int extra = 0;
        unsigned min = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0)
            extra = 1, min = 0x80;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, min = 0x800;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, min = 0x10000;
        else
            return false;
        // i + extra is the last byte the sequence needs, so this catches one cut off at the end
        // and keeps the loop below inside the string.
        if (i + extra >= s.size() && extra > 0) return false;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three extra bytes. 0xC3 0xA9 gives 3, then 3 * 64 + 41 = 233, which is U+00E9.
        unsigned cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = (unsigned char)s[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Surrogates D800 to DFFF are reserved for UTF-16 and may not be encoded in UTF-8.
        if (extra > 0 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        i += extra + 1;
    }
    return true;
}

bool LanguageBuilder::readSource(const std::string& text, const std::string& name, const std::string& code,
                                 Table& table, Diagnostics& diag)
{
    size_t before = diag.messages().size();
    if (text.size() >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB
        && (unsigned char)text[2] == 0xBF)
        diag.error(name, 1, "remove the byte-order mark");
    // Kept per file, because the shared table may already hold the same key from another language.
    std::set<std::string> seen;
    size_t pos = 0;
    int line = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string row = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        // A last line without a newline is still read, and the position then ends the loop.
        pos = eol == std::string::npos ? text.size() : eol + 1;
        line++;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        // Checked row by row rather than for the whole text, so that the message can name the
        // line.
        if (!isValidUtf8(row)) {
            diag.error(name, line, "not valid UTF-8");
            continue;
        }
        if (row.find_first_not_of(" \t") == std::string::npos) continue;
        // Only a '#' in the first column makes a comment.
        if (row[0] == '#') continue;
        size_t tab = row.find('\t');
        if (tab == std::string::npos) {
            diag.error(name, line, "expected \"key<TAB>text\", found no TAB");
            continue;
        }
        std::string key = row.substr(0, tab);
        std::string value = row.substr(tab + 1);
        if (key.empty()) {
            diag.error(name, line, "empty key");
            continue;
        }
        if (key.front() == ' ' || key.back() == ' ') {
            diag.error(name, line, "key \"" + key + "\" has blanks at an end");
            continue;
        }
        if (value.find('\t') != std::string::npos) {
            diag.error(name, line, "a second TAB in the text of \"" + key + "\"");
            continue;
        }
        // An empty text is allowed and is stored as such.
        if (!value.empty() && value.find_first_not_of(' ') == std::string::npos) {
            // XML readers drop blank-only text, so the game would see an empty string.
            diag.error(name, line, "the text of \"" + key + "\" is only blanks");
            continue;
        }
        // Exactly two blanks between other characters: a slip (runs of three or more are the
        // gaps a goal sentence leaves for its icons and numbers).
        for (size_t at = value.find("  "); at != std::string::npos; at = value.find("  ", at + 1)) {
            size_t end = value.find_first_not_of(' ', at);
            // In "a  b" the pair starts at 1 and the next character is at 3, so it is reported.
            // Three blanks fail the end test at the first position and the preceding-blank test at
            // the second. Pairs at the start or end of the text pass.
            if (at > 0 && value[at - 1] != ' ' && end == at + 2) {
                diag.error(name, line, "a doubled blank in the text of \"" + key + "\"");
                break;
            }
        }
        for (char c : value)
            if ((unsigned char)c < 0x20) {
                // The break leaves only this inner loop. The row is still stored, so its key is
                // not reported as missing as well.
                diag.error(name, line, "control character in the text of \"" + key + "\"");
                break;
            }
        // On a repeated key the first text stays in the table.
        if (!seen.insert(key).second) {
            diag.error(name, line, "key \"" + key + "\" appears twice");
            continue;
        }
        table[key][code] = value;
    }
    return diag.messages().size() == before;
}

bool LanguageBuilder::readSources(const std::vector<std::string>& paths, Table& table, Diagnostics& diag)
{
    size_t before = diag.messages().size();
    std::string master;
    std::map<std::string, std::string> pathOfCode;
    for (const auto& path : paths) {
        std::string base = FileIo::baseName(path);
        std::string code = FileIo::stripExtension(base);
        bool known = false;
        for (const auto& k : knownCodes()) known = known || k == code;
        if (!known || base != code + ".tsv") {
            diag.error(path,
                       "file name must be <code>.tsv with a language code the game uses (en, cn, tw, fr, it, de, "
                       "es, jp, pt, th, ko)");
            continue;
        }
        auto text = FileIo::readText(path);
        if (!text) {
            diag.error(path, "cannot read the file");
            continue;
        }
        // Noted only once the file could be read, so an unreadable one does not also get a message
        // for every key. Rows that readSource() rejects are not stored, though, so they show up
        // again as missing keys in the comparison below.
        pathOfCode[code] = path;
        readSource(*text, path, code, table, diag);
    }
    if (!pathOfCode.count("en")) {
        diag.error(paths.empty() ? std::string("content/text") : FileIo::dirName(paths.front()),
                   "en.tsv is missing: it is the master list of keys");
        // Stops here, since without English every key of the other files would be reported as
        // unknown.
        return false;
    }
    // Every language holds exactly the keys of English.
    for (const auto& [code, path] : pathOfCode) {
        if (code == "en") continue;
        // The table holds the union of the keys of all the files, so a single pass finds both
        // missing and surplus keys. Each language is held against English alone, not against the
        // others.
        for (const auto& [key, texts] : table) {
            bool inEn = texts.count("en") > 0, inThis = texts.count(code) > 0;
            if (inEn && !inThis) diag.error(path, "missing key \"" + key + "\" (present in en.tsv)");
            if (!inEn && inThis) diag.error(path, "key \"" + key + "\" is not in en.tsv");
        }
    }
    return diag.messages().size() == before;
}

std::string LanguageBuilder::toXml(const Table& table)
{
    PlistValue root = PlistValue::dict();
    // Both map levels are sorted, so the output does not depend on the order of the paths.
    for (const auto& [key, texts] : table) {
        PlistValue entry = PlistValue::dict();
        for (const auto& [code, text] : texts) entry.set(code, PlistValue::string(text));
        root.set(key, std::move(entry));
    }
    return root.toXml();
}

bool LanguageBuilder::build(const std::vector<std::string>& paths, const std::string& outPath, Diagnostics& diag)
{
    Table table;
    // A single problem in a source stops the build before the output file is touched.
    if (!readSources(paths, table, diag)) return false;
    if (!FileIo::writeAtomic(outPath, toXml(table))) {
        diag.error(outPath, "cannot write the file");
        return false;
    }
    return true;
}

} // namespace tools
