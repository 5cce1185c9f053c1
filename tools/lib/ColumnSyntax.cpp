/*
 * Tests one text value against a named grammar and explains the first mismatch it meets. check()
 * picks the branch for the kind, cuts the value up with split() and unwrap(), and tests the fields
 * with isName(), isInt(), isNumber() and isFood(). Several list kinds go through pieces(), which
 * runs a per-piece test and writes the reason itself. No parsed result is kept between calls, so
 * they can come in any order.
 */
#include "ColumnSyntax.h"

#include <cctype>
#include <cstdlib>

namespace tools {

namespace {

// The result has at least one element: "" gives {""} and "a;b;" gives {"a", "b", ""}. Code that
// counts fields therefore sees a trailing separator as one more, empty field.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t pos = s.find(sep, start);
        out.push_back(s.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return out;
}

// "(inner)" -> inner
bool unwrap(const std::string& piece, std::string& inner)
{
    // The size test comes first because front() and back() need a non-empty string. Just the outer
    // characters are looked at, so "()" yields an empty inner text that the field tests have to
    // refuse.
    if (piece.size() < 2 || piece.front() != '(' || piece.back() != ')') return false;
    inner = piece.substr(1, piece.size() - 2);
    return true;
}

// The cut is at the first '&', and isName() refuses that character, so "a&b" passes while "a&b&c"
// and "a&" fail.
bool isFood(const std::string& s)
{
    auto amp = s.find('&');
    if (amp == std::string::npos) return ColumnSyntax::isName(s);
    return ColumnSyntax::isName(s.substr(0, amp)) && ColumnSyntax::isName(s.substr(amp + 1));
}

// Runs check on every non-empty ';' piece; the game skips empty pieces.
template <typename F>
bool pieces(const std::string& value, std::string& reason, const char* shape, F check)
{
    // An empty value splits into one empty piece and so passes. The first bad piece ends the scan,
    // and reason describes that piece alone.
    for (const auto& piece : split(value, ';')) {
        if (piece.empty()) continue;
        if (!check(piece)) {
            reason = "piece \"" + piece + "\" is not " + shape;
            return false;
        }
    }
    return true;
}

} // namespace

const std::vector<std::string>& ColumnSyntax::kinds()
{
    // An entry needs a branch of the same name in check(); a kind listed here without one would
    // pass isKind() and then fail on every value.
    static const std::vector<std::string> k {"star_score", "orders",      "weighted_orders", "special_orders",
                                             "guide_orders", "pair_float", "pair_int",       "decay",
                                             "arrivals",   "requirement", "rewards",         "hint",
                                             "names"};
    return k;
}

bool ColumnSyntax::isKind(const std::string& kind)
{
    for (const auto& k : kinds())
        if (k == kind) return true;
    return false;
}

bool ColumnSyntax::isName(const std::string& s)
{
    if (s.empty()) return false;
    // The cast is needed because isalnum() is undefined for negative char values, which bytes
    // outside ASCII can be.
    for (char c : s)
        if (!std::isalnum((unsigned char)c) && c != '_' && c != ' ') return false;
    return true;
}

bool ColumnSyntax::isInt(const std::string& s)
{
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtol(s.c_str(), &end, 10);
    // strtol() skips leading blanks, so the first character is tested apart: " 5" fails, as does
    // "5x", where end stops at the x. A sign is accepted, so "-5" passes.
    return *end == 0 && !std::isspace((unsigned char)s[0]);
}

bool ColumnSyntax::isNumber(const std::string& s)
{
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    // Same scheme as isInt(), but with strtod(), so "1.5" and "1e3" both pass.
    return *end == 0 && !std::isspace((unsigned char)s[0]);
}

bool ColumnSyntax::check(const std::string& kind, const std::string& value, std::string& reason)
{
    auto fail = [&](const std::string& why) {
        reason = why;
        return false;
    };
    if (kind == "star_score") {
        auto parts = split(value, ';');
        if (parts.size() != 3 || !isInt(parts[0]) || !isInt(parts[1]) || !isInt(parts[2]))
            return fail("expected three integers \"a;b;c\"");
        return true;
    }
    if (kind == "orders") {
        return pieces(value, reason, "(food,customer,weight) or (food,customer,weight,count)",
                      [](const std::string& p) {
                          std::string inner;
                          if (!unwrap(p, inner)) return false;
                          auto f = split(inner, ',');
                          if (f.size() != 3 && f.size() != 4) return false;
                          // f[3] is read only when there are four fields; the size test in front
                          // of it guards the index.
                          return isFood(f[0]) && isName(f[1]) && isNumber(f[2]) && (f.size() == 3 || isInt(f[3]));
                      });
    }
    if (kind == "weighted_orders") {
        // An order list the generator can draw from: no negative weight, and some weight at all.
        if (!check("orders", value, reason)) return false;
        // The "orders" check above has shown that each non-empty piece unwraps and has a third
        // field, which makes the [2] below valid. Without that check first, a short piece would be
        // read out of bounds.
        double total = 0;
        bool any = false;
        for (const auto& piece : split(value, ';')) {
            std::string inner;
            if (!unwrap(piece, inner)) continue;
            double weight = std::strtod(split(inner, ',')[2].c_str(), nullptr);
            if (weight < 0) return fail("piece \"" + piece + "\" has a negative weight");
            total += weight;
            any = true;
        }
        // An empty list leaves any false and passes. Weights 0 and 0 fail, while 0 and 2 pass with
        // a total of 2.
        if (any && total <= 0) return fail("every order weighs 0: no customer would ever come");
        return true;
    }
    if (kind == "special_orders") {
        return pieces(value, reason, "([first,last],food,customer)", [](const std::string& p) {
            std::string inner;
            if (!unwrap(p, inner) || inner.empty() || inner[0] != '[') return false;
            // For "[1,3],soup,girl" close is 4, the range text is "1,3" and rest is ",soup,girl".
            // The range is cut out first because its comma would otherwise split the fields
            // wrongly.
            auto close = inner.find(']');
            if (close == std::string::npos) return false;
            auto range = split(inner.substr(1, close - 1), ',');
            if (range.size() != 2 || !isInt(range[0]) || !isInt(range[1])) return false;
            std::string rest = inner.substr(close + 1);
            if (rest.empty() || rest[0] != ',') return false;
            auto f = split(rest.substr(1), ',');
            return f.size() == 2 && isFood(f[0]) && isName(f[1]);
        });
    }
    if (kind == "guide_orders") {
        return pieces(value, reason, "(food,customer)", [](const std::string& p) {
            std::string inner;
            if (!unwrap(p, inner)) return false;
            auto f = split(inner, ',');
            // Both fields go through isName(), so a food joined with '&' is refused here, unlike
            // in "orders".
            return f.size() == 2 && isName(f[0]) && isName(f[1]);
        });
    }
    if (kind == "pair_float" || kind == "pair_int" || kind == "decay") {
        auto f = split(value, ',');
        bool ok = f.size() == 2;
        if (ok && kind == "pair_float") ok = isNumber(f[0]) && isNumber(f[1]);
        if (ok && kind == "pair_int") ok = isInt(f[0]) && isInt(f[1]);
        if (ok && kind == "decay") ok = isInt(f[0]) && isNumber(f[1]);
        if (!ok)
            return fail(kind == "pair_int"         ? "expected two integers \"a,b\""
                            : kind == "pair_float" ? "expected two numbers \"a,b\""
                                                   : "expected \"every,factor\" (integer, number)");
        return true;
    }
    if (kind == "arrivals") {
        auto f = split(value, ',');
        for (size_t i = 0; i < f.size(); ++i) {
            // "10,20," ends in an empty field that is let through. The size test keeps an empty
            // value from passing as a trailing comma.
            if (i + 1 == f.size() && f[i].empty() && f.size() > 1) continue; // trailing comma
            if (!isNumber(f[i])) return fail("arrival time \"" + f[i] + "\" is not a number");
        }
        return true;
    }
    if (kind == "requirement") {
        if (value == "null") return true;
        auto star = value.find('*');
        // The cut is at the first '*', so "cake*3" gives "cake" and "3", while "a*b*2" fails
        // because "b*2" is no integer.
        if (star == std::string::npos || !isName(value.substr(0, star)) || !isInt(value.substr(star + 1)))
            return fail("expected \"name*count\" or \"null\"");
        return true;
    }
    if (kind == "rewards") {
        return pieces(value, reason, "(name*count)", [](const std::string& p) {
            std::string inner;
            if (!unwrap(p, inner)) return false;
            auto star = inner.find('*');
            return star != std::string::npos && isName(inner.substr(0, star)) && isInt(inner.substr(star + 1));
        });
    }
    if (kind == "hint") {
        if (value.empty()) return true;
        std::string inner;
        if (!unwrap(value, inner)) return fail("expected \"(id|text)\" or \"(id)\"");
        auto bar = inner.find('|');
        // Without a bar, find() gives npos and substr() takes the whole inner text as the id, so
        // "(12)" passes.
        std::string id = inner.substr(0, bar);
        if (!isInt(id) || id[0] == '-') return fail("the hint id \"" + id + "\" is not a number");
        // For "(12|)" bar is 2 and the inner size is 3, so nothing follows the bar.
        if (bar != std::string::npos && inner.size() == bar + 1) return fail("the hint text is empty");
        return true;
    }
    if (kind == "names") {
        if (value.empty() || value == "null") return true;
        // Empty pieces count here, unlike in pieces(): "a;;b" and "a;" both fail.
        for (const auto& name : split(value, ';'))
            if (!isName(name))
                return fail("name \"" + name
                            + "\" is empty or has characters other than letters, digits, '_' and blanks");
        return true;
    }
    return fail("unknown syntax kind \"" + kind + "\"");
}

} // namespace tools
