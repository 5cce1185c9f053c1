/*
 * Reads names, integers and decimals from the front of a text piece and moves a position along as
 * they match. The number matchers skip blanks first and put the position back when nothing parses,
 * while literal and name look at the very next character. Conversion goes through std::from_chars,
 * so the result does not depend on the locale. The static helpers either cut a text into views or
 * run a temporary scanner over it.
 */
#include "data/PKColumnScanner.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isNameChar(char c, std::string_view extra)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c == '_' || c == ' ') return true;
    return extra.find(c) != std::string_view::npos;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at the start of s (sign, digits, point, exponent); 0 when
// there is none. Only plain decimals: no hex, infinity or NaN spellings.
size_t numberLength(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    // At least one digit is needed on either side of the point: "-.5" gives 3 and "7." gives 2,
    // but "." and "+" give 0.
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent counts only when a digit follows, so "2e" and "2e+" match just the "2" and
        // leave the rest to the caller.
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

bool parseNumber(std::string_view s, size_t& used, float& out)
{
    used = numberLength(s);
    if (used == 0) return false;
    std::string_view digits = s.substr(0, used);
    // std::from_chars accepts a leading '-' but not a '+'.
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The range is checked on the double, since converting a value too large for float is
    // undefined. "1e39" fails here and out stays untouched.
    if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

bool parseInteger(std::string_view s, size_t& used, int& out)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == start) return false;
    // Only a '+' is cut off; '-' stays for from_chars. s is not empty here, because at least one
    // digit was found.
    std::string_view digits = s.substr(s[0] == '+' ? 1 : 0, i - (s[0] == '+' ? 1 : 0));
    int value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // "3000000000" does not fit an int and fails, with used and out left as they were.
    if (ec != std::errc()) return false;
    used = i;
    out = value;
    return true;
}

} // namespace

void PKColumnScanner::skipBlanks()
{
    while (m_pos < m_text.size() && isBlank(m_text[m_pos])) ++m_pos;
}

bool PKColumnScanner::literal(char c)
{
    if (m_pos >= m_text.size() || m_text[m_pos] != c) return false;
    ++m_pos;
    return true;
}

bool PKColumnScanner::name(std::string& out, std::string_view extra)
{
    size_t end = m_pos;
    while (end < m_text.size() && isNameChar(m_text[end], extra)) ++end;
    if (end == m_pos) return false;
    // Blanks are name characters, so leading and trailing ones end up in out.
    out.assign(m_text.substr(m_pos, end - m_pos));
    m_pos = end;
    return true;
}

bool PKColumnScanner::integer(int& out)
{
    // Kept from before the blanks, so that a failed match gives them back too.
    size_t saved = m_pos;
    skipBlanks();
    size_t used = 0;
    if (!parseInteger(m_text.substr(m_pos), used, out)) {
        m_pos = saved;
        return false;
    }
    m_pos += used;
    return true;
}

bool PKColumnScanner::number(float& out)
{
    size_t saved = m_pos;
    skipBlanks();
    size_t used = 0;
    if (!parseNumber(m_text.substr(m_pos), used, out)) {
        m_pos = saved;
        return false;
    }
    m_pos += used;
    return true;
}

std::vector<std::string_view> PKColumnScanner::split(std::string_view text, char sep, bool keepEmpty)
{
    // The pieces are views into text and hold only while its characters live. "a,,b" cut at ','
    // gives "a", "" and "b" with keepEmpty, otherwise "a" and "b".
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        size_t cut = text.find(sep, start);
        std::string_view piece = text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
        if (keepEmpty || !piece.empty()) pieces.push_back(piece);
        if (cut == std::string_view::npos) break;
        // May equal text.size() when sep is the last character; the next round then yields one
        // empty piece and ends.
        start = cut + 1;
    }
    return pieces;
}

float PKColumnScanner::leadingNumber(std::string_view text)
{
    PKColumnScanner scanner(text);
    float value = 0.f;
    return scanner.number(value) ? value : 0.f;
}

int PKColumnScanner::leadingInteger(std::string_view text)
{
    // Text after the number is ignored: "3.7" gives 3 and "12abc" gives 12.
    PKColumnScanner scanner(text);
    int value = 0;
    return scanner.integer(value) ? value : 0;
}
