// Property lists through the engine's reader (sprite sheets, the language file, records as dictionaries). A
// dictionary read is written and read again to the same text.
#include "FuzzSupport.h"
#include "base/CCDictionary.h"
#include "platform/CCPlistParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    cocos2d::CCObject* read = cocos2d::CCPlistParser::objectFromData(text, size, "fuzz");
    if (auto* dict = dynamic_cast<cocos2d::CCDictionary*>(read)) {
        std::string saved = cocos2d::CCPlistParser::stringFromDictionary(dict);
        cocos2d::CCDictionary* reread = cocos2d::CCPlistParser::dictionaryFromData(saved.data(), saved.size(), "fuzz");
        fuzz::check(reread != nullptr);
        fuzz::check(cocos2d::CCPlistParser::stringFromDictionary(reread) == saved);
        reread->release();
    }
    if (read) read->release();
    fuzz::drainAutoreleased();
    return 0;
}
