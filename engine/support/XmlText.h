#pragma once

#include <string>
#include <string_view>

namespace cocos2d {

// Writes text into XML so that tinyxml2 reads back exactly the same bytes. Besides the
// markup characters, the parser changes two things on its own: it turns "\r\n" and "\r"
// into "\n", and it drops element text made only of blanks. Carriage returns and other
// control characters therefore go out as character references, and so does every
// character of a blank-only text.
class XmlText {
public:
    // Element content.
    static void append(std::string& out, std::string_view text);
    // A double-quoted attribute value.
    static void appendAttribute(std::string& out, std::string_view text);
};

} // namespace cocos2d
