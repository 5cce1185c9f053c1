// A reply of the maker's web service (feeds, news) as the game turns it into engine objects.
#include "FuzzSupport.h"
#include "base/CCDictionary.h"
#include "online/WebServiceReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string reply(fuzz::text(data, size));
    cocos2d::CCObject* parsed = Corvandel::WebService::WebServiceReply::parse(reply);
    // A reply is either engine objects, or (no JSON value of a container) the text itself.
    if (auto* text = dynamic_cast<cocos2d::CCString*>(parsed)) fuzz::check(text->m_sString == reply);
    fuzz::drainAutoreleased();
    return 0;
}
