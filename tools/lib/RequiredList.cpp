/*
 * Turns directive lists into Line records and reports rows it cannot use. loadDir gathers the .txt
 * files of a folder, sorts them and hands each text to parse, which splits it into rows and looks
 * up each directive in shapes(). That table decides how the rest of the row is read: as quoted or
 * plain tokens through tokenize, or as a few leading tokens followed by raw SQL. Good rows are
 * appended to the caller's vector even when others fail, so the bool result has to be checked
 * before the list is relied on.
 */
#include "RequiredList.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "FileIo.h"

namespace tools {

namespace {

struct Shape {
    int minArgs;          // including the SQL text for sql-like directives
    int leadingBeforeSql; // -1: no SQL text
};

const std::map<std::string, Shape>& shapes()
{
    // Two examples: "syntax" {3, 2} takes two plain tokens and then the SQL, three arguments in
    // all, while "sameframes" {0, -1} may stand alone on its row.
    static const std::map<std::string, Shape> s {
        {"file", {1, -1}},       {"image", {1, -1}},  {"db", {1, -1}},         {"table", {3, -1}},
        {"tableexact", {3, -1}}, {"sql", {2, 1}},     {"norows", {2, 1}},      {"hasrows", {2, 1}},
        {"syntax", {3, 2}},      {"frame", {2, -1}},  {"armature", {2, -1}},   {"movements", {3, -1}},
        {"bones", {3, -1}},      {"tags", {2, -1}},   {"widgets", {2, -1}},    {"font", {1, -1}},
        {"bmfont", {2, -1}},     {"text", {1, -1}},   {"languages", {1, -1}},  {"bank", {1, -1}},
        {"event", {2, -1}},      {"attach", {3, -1}}, {"sameframes", {0, -1}}, {"framediffers", {4, -1}},
    };
    return s;
}

} // namespace

// Appends to tokens without clearing it. A quote opens a quoted token only where a token starts:
// ab"c d" yields the two tokens ab"c and d". An empty pair of quotes yields an empty token, which
// still counts as an argument.
bool RequiredList::tokenize(const std::string& text, std::vector<std::string>& tokens, std::string& error)
{
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::string token;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                // A backslash is dropped only before a quote or another backslash; before other
                // characters it stays in the token, so "a\n" keeps all three characters.
                if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\'))
                    token += text[i++];
                else if (c == '"') {
                    closed = true;
                    break;
                } else
                    token += c;
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') token += text[i++];
        }
        tokens.push_back(token);
    }
    return true;
}

// Success means that this call added no message to diag, so messages left there by earlier files
// do not make it fail.
bool RequiredList::parse(const std::string& text, const std::string& name, std::vector<Line>& out, Diagnostics& diag)
{
    size_t before = diag.messages().size();
    size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string row = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? text.size() : eol + 1;
        // Counted before blank and comment rows are skipped, so reported numbers match the file as
        // an editor shows it.
        number++;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        size_t first = row.find_first_not_of(" \t");
        // A # counts as a comment mark only as the first non-blank character; later in the row it
        // belongs to the arguments.
        if (first == std::string::npos || row[first] == '#') continue;
        row = row.substr(first);

        size_t cut = row.find_first_of(" \t");
        Line line;
        line.file = name;
        line.line = number;
        line.directive = row.substr(0, cut);
        auto shape = shapes().find(line.directive);
        if (shape == shapes().end()) {
            diag.error(name, number, "unknown directive \"" + line.directive + "\"");
            continue;
        }
        std::string rest = cut == std::string::npos ? std::string() : row.substr(cut);
        std::string error;
        if (shape->second.leadingBeforeSql < 0) {
            if (!tokenize(rest, line.args, error)) {
                diag.error(name, number, error);
                continue;
            }
        } else {
            // Leading plain tokens, then the SQL text verbatim.
            size_t i = 0;
            // With "syntax a b SELECT 1" the loop takes a and b and leaves i just behind b, so the
            // code below stores "SELECT 1". Quotes have no special meaning on this path, which
            // lets SQL string literals through unchanged.
            for (int k = 0; k < shape->second.leadingBeforeSql; ++k) {
                i = rest.find_first_not_of(" \t", i);
                if (i == std::string::npos) break;
                size_t end = rest.find_first_of(" \t", i);
                line.args.push_back(rest.substr(i, end == std::string::npos ? std::string::npos : end - i));
                i = end == std::string::npos ? rest.size() : end;
            }
            if (i != std::string::npos && i < rest.size()) {
                size_t s = rest.find_first_not_of(" \t", i);
                if (s != std::string::npos) line.args.push_back(rest.substr(s));
            }
        }
        // Also catches SQL directives cut short: "sql x" gives one argument where two are needed.
        if ((int)line.args.size() < shape->second.minArgs) {
            diag.error(name, number,
                       "\"" + line.directive + "\" needs at least " + std::to_string(shape->second.minArgs)
                           + " arguments");
            continue;
        }
        out.push_back(std::move(line));
    }
    return diag.messages().size() == before;
}

bool RequiredList::loadDir(const std::string& dir, std::vector<Line>& out, Diagnostics& diag)
{
    std::vector<std::string> files;
    std::error_code ec;
    // With the error_code form a missing folder gives an empty loop and sets ec instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path().string());
    if (ec) {
        diag.error(dir, "cannot list the folder");
        return false;
    }
    // Directory iteration has no defined order; sorting keeps records and messages in the same
    // order on each run.
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const auto& file : files) {
        auto text = FileIo::readText(file);
        if (!text) {
            diag.error(file, "cannot read the file");
            ok = false;
            continue;
        }
        // parse stands on the left of && so that later files are still read after one has failed.
        ok = parse(*text, file, out, diag) && ok;
    }
    return ok;
}

} // namespace tools
