#include "online/CVSNSRequestResult.h"

CVSNSRequestResult* CVSNSRequestResult::create(bool ok, std::string text, std::string userId,
                                               std::vector<std::string> recipients)
{
    auto* result = new CVSNSRequestResult();
    result->ok = ok;
    result->text = std::move(text);
    result->userId = std::move(userId);
    result->recipients = std::move(recipients);
    result->autorelease();
    return result;
}
