/*
 * Turns JSON text into a tree of cocos2d objects. parse decides whether the text counts as JSON at
 * all, and objectOf then walks the document recursively, building containers from the converted
 * children. A null result means "nothing to store", and the containers skip such children.
 */
#include "online/WebServiceReply.h"

#include <cstdint>

#include "base/CCArray.h"
#include "base/CCDictionary.h"
#include "base/CCString.h"
#include "base/ccMacros.h"
#include "support/JsonText.h"

using namespace cocos2d;

namespace Corvandel {
namespace WebService {

CCObject* WebServiceReply::parse(const std::string& text)
{
    rapidjson::Document document;
    std::string error;
    if (!JsonText::parse(document, text, error)) {
        // Must come before the plain-text fallback, or an oversized reply would reach the caller
        // as an ordinary CCString.
        if (JsonText::isOverLimit(error)) {
            CCLOG("web service: a reply is refused: %s", error.c_str());
            return nullptr;
        }
        // Plain-text answers ("no_new") arrive as the text itself.
        return CCString::create(text);
    }
    // So do bare values at the root.
    if (!(document.IsObject() || document.IsArray())) return CCString::create(text);
    return objectOf(document);
}

CCObject* WebServiceReply::objectOf(const rapidjson::Value& value)
{
    if (value.IsObject()) {
        CCDictionary* dictionary = CCDictionary::create();
        for (const auto& member : value.GetObject()) {
            // A skipped member looks the same as an absent one: {"a":null} gives an empty
            // dictionary. Passing the name's length keeps names with embedded zero characters
            // whole.
            if (CCObject* converted = objectOf(member.value)) {
                dictionary->setObject(converted, std::string(member.name.GetString(), member.name.GetStringLength()));
            }
        }
        return dictionary;
    }
    if (value.IsArray()) {
        // Only an array empty in the JSON gives null. [null] still gives a CCArray, with no
        // elements.
        if (value.Empty()) return nullptr;
        CCArray* array = CCArray::createWithCapacity(value.Size());
        for (const rapidjson::Value& item : value.GetArray()) {
            if (CCObject* converted = objectOf(item)) array->addObject(converted);
        }
        return array;
    }
    if (value.IsString()) return CCString::create(std::string(value.GetString(), value.GetStringLength()));
    if (value.IsBool()) return CCBool::create(value.GetBool());
    // The order of the number tests matters: a small positive value passes IsInt, IsUint and
    // IsInt64 alike, so the narrowest test goes first. 3000000000 fails IsInt, passes IsUint and
    // becomes -1294967296.
    if (value.IsInt()) return CCInteger::create(value.GetInt());
    // The low 32 bits, as the signed value they make.
    if (value.IsUint()) return CCInteger::create((int)(int32_t)value.GetUint());
    if (value.IsInt64() || value.IsUint64()) return nullptr;
    if (value.IsDouble()) return CCDouble::create(value.GetDouble());
    return nullptr;
}

} // namespace WebService
} // namespace Corvandel
