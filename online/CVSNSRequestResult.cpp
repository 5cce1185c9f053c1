/*
 * Builds the autoreleased outcome object of a request and maps its refusal to a text key.
 */
#include "online/CVSNSRequestResult.h"

CVSNSRequestResult* CVSNSRequestResult::create(bool ok, std::string text, std::string userId,
                                               std::vector<std::string> recipients)
{
    auto* result = new CVSNSRequestResult();
    result->ok = ok;
    result->text = std::move(text);
    result->userId = std::move(userId);
    result->recipients = std::move(recipients);
    // Gives the creating reference to the pool, so a holder must retain the result to keep it;
    // refusal is still None here.
    result->autorelease();
    return result;
}

const char* CVSNSRequestResult::refusalText() const
{
    switch (refusal) {
    case kitchen::RequestRefusal::SenderFull: return "request_refused_sender_full";
    case kitchen::RequestRefusal::InboxFull: return "request_refused_inbox_full";
    case kitchen::RequestRefusal::None: break;
    }
    return nullptr;
}
