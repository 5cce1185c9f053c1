/*
 * Escapes text for XML byte by byte, with one routine for both element content and attribute
 * values. The attribute flag decides about quotes, tabs and newlines.
 */
#include "support/XmlText.h"

namespace cocos2d {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void appendReference(std::string& out, unsigned char c)
{
    out += "&#";
    out += std::to_string(c);
    out += ';';
}

void appendEscaped(std::string& out, std::string_view text, bool attribute)
{
    // Needs a full pass before any output: a space and a newline alone become "&#32;&#10;", while
    // "a b" keeps its space. Empty text writes nothing.
    bool allBlank = !text.empty();
    for (char c : text) allBlank = allBlank && isBlank(c);
    for (char ch : text) {
        // Unsigned, so UTF-8 bytes from 0x80 up do not compare as negative and fall under the 0x20
        // test.
        auto c = (unsigned char)ch;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        default:
            if (c < 0x20 && (attribute || allBlank || (c != '\t' && c != '\n')))
                appendReference(out, c);
            else if (c == ' ' && allBlank)
                appendReference(out, c);
            else
                out += ch;
        }
    }
}

} // namespace

void XmlText::append(std::string& out, std::string_view text) { appendEscaped(out, text, false); }

void XmlText::appendAttribute(std::string& out, std::string_view text) { appendEscaped(out, text, true); }

} // namespace cocos2d
