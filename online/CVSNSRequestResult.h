#pragma once

#include <string>
#include <vector>

#include "base/CCObject.h"
#include "platform/clients/SocialClient.h"

// The outcome of a sent game request or of a request deletion, posted with
// "cvsns_event_request_sent" and "cvsns_event_request_delete".
class CVSNSRequestResult : public cocos2d::CCObject {
public:
    static CVSNSRequestResult* create(bool ok, std::string text, std::string userId,
                                      std::vector<std::string> recipients = {});

    bool ok = false;
    // The request's message (sent) or its id (deleted).
    std::string text;
    // The player's own id (sent) or the deleted request's sender (empty when unknown).
    std::string userId;
    // The recipients the game chose (empty when the player picked them).
    std::vector<std::string> recipients;
    // Why a sent request was not stored for some recipient, when their inbox was full.
    kitchen::RequestRefusal refusal = kitchen::RequestRefusal::None;
    // The text that tells the player so (a key of the language texts), or null.
    const char* refusalText() const;
};
