/*
 * Registers with the shared notification center on construction, sorts what arrives by its dynamic
 * type, and unregisters on destruction, so a test can keep one on its stack and read the results
 * afterwards.
 */
#pragma once

#include <string>
#include <vector>

#include "base/CCObject.h"
#include "base/CCString.h"
#include "events/CCNotificationCenter.h"
#include "online/CVSNSRequestResult.h"

// Counts the notifications of one name and keeps what they carried: a request result, a
// boolean or a text.
class Heard : public cocos2d::CCObject {
public:
    explicit Heard(const char* name)
    {
        cocos2d::CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(Heard::on),
                                                                               name, nullptr);
    }
    // The center holds a plain pointer to its observer, so this has to be taken off before the
    // memory goes.
    ~Heard() override { cocos2d::CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    void on(cocos2d::CCObject* object)
    {
        // A null object, or one of another type, is counted but leaves the kept values alone.
        ++count;
        if (auto* r = dynamic_cast<CVSNSRequestResult*>(object))
            last = {r->ok, r->text, r->userId, r->recipients, r->refusal};
        if (auto* b = dynamic_cast<cocos2d::CCBool*>(object)) values.push_back(b->getValue());
        if (auto* s = dynamic_cast<cocos2d::CCString*>(object)) texts.emplace_back(s->getCString());
    }
    struct Result {
        bool ok = false;
        std::string text, userId;
        std::vector<std::string> recipients;
        kitchen::RequestRefusal refusal = kitchen::RequestRefusal::None;
    };
    int count = 0;
    Result last;
    std::vector<bool> values;
    std::vector<std::string> texts;
};
