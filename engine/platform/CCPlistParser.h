#pragma once

#include <cstddef>
#include <string>

namespace cocos2d {

class CCArray;
class CCDictionary;
class CCObject;

// Apple XML property lists <-> CCDictionary / CCArray.
//
// Reading follows the engine's loader: dict and array nest, and every scalar becomes a
// CCString (integer and real keep their text, true/false become "1"/"0", date and data are
// kept as text). Malformed XML or a document that is no plist gives null and a log line.
// Returned containers carry one reference owned by the caller and nothing in them is
// autoreleased, so parsing is safe on a worker thread.
//
// Writing maps CCString to <string>, CCInteger to <integer>, CCFloat/CCDouble to <real>,
// CCBool to <true/>/<false/>, and nests CCDictionary/CCArray. Other objects are skipped
// with a log line.
class CCPlistParser {
public:
    // sourceName only labels log lines (usually the file path).
    static CCDictionary* dictionaryFromData(const char* data, size_t len, const char* sourceName = "plist data");
    static CCArray* arrayFromData(const char* data, size_t len, const char* sourceName = "plist data");
    // The top-level dict or array, whichever the document holds.
    static CCObject* objectFromData(const char* data, size_t len, const char* sourceName = "plist data");

    static std::string stringFromDictionary(CCDictionary* dict);
    static std::string stringFromArray(CCArray* array);
};

} // namespace cocos2d
