#pragma once

#include <string>
#include <string_view>
#include <vector>

// A cursor over one piece of a content column, matching the small grammar the level and map
// tables are written in: literal characters, names made of letters, digits, '_' and blanks
// (plus chosen extra characters), and decimal numbers. Each match either consumes what it
// read and returns true, or consumes nothing and returns false, so a caller counts how many
// fields of a pattern parsed. Everything is bounded by the piece; nothing is copied into
// fixed buffers.
class PKColumnScanner {
public:
    explicit PKColumnScanner(std::string_view text) : m_text(text) {}

    // The next character when it equals c.
    bool literal(char c);
    // One or more name characters (letters, digits, '_', blank, and any of extra).
    bool name(std::string& out, std::string_view extra = {});
    // Optional blanks, then a decimal integer with an optional sign; fails on overflow.
    bool integer(int& out);
    // Optional blanks, then a finite decimal number (sign, digits, point, exponent).
    bool number(float& out);

    std::string_view rest() const { return m_text.substr(m_pos); }
    bool atEnd() const { return m_pos >= m_text.size(); }

    // Cuts text at sep. With keepEmpty false, empty pieces are dropped.
    static std::vector<std::string_view> split(std::string_view text, char sep, bool keepEmpty);
    // The number at the start of text after blanks, 0.0 when there is none.
    static float leadingNumber(std::string_view text);
    // The integer at the start of text after blanks, 0 when there is none.
    static int leadingInteger(std::string_view text);

private:
    void skipBlanks();

    std::string_view m_text;
    size_t m_pos = 0;
};
