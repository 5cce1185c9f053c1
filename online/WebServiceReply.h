#pragma once

#include <rapidjson/document.h>

#include <string>

namespace cocos2d {
class CCObject;
}

namespace Corvandel {
namespace WebService {

// A reply of the maker's web service (and the promotion feed kept from one) as engine
// objects: the reader CVWebService hands its subclasses, apart from the transfer so that it
// can be checked (and fuzzed) on its own.
class WebServiceReply {
public:
    // The autoreleased engine object of a reply text: a text that is not one JSON object or
    // array comes back whole as a CCString; null for null and for a text nested deeper or
    // longer than JSON readers accept.
    static cocos2d::CCObject* parse(const std::string& text);
    // The autoreleased engine object of one JSON value: objects become CCDictionary (members
    // that convert to null left out), non-empty arrays CCArray (null elements left out; an
    // empty array gives null), strings CCString, numbers within 32 bits CCInteger (the low 32
    // bits, so 3000000000 becomes negative), other reals CCDouble, booleans CCBool; null and
    // integers that need 64 bits give null.
    static cocos2d::CCObject* objectOf(const rapidjson::Value& value);
};

} // namespace WebService
} // namespace Corvandel
