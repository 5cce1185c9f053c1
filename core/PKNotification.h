#pragma once

#include "base/CCObject.h"
#include "base/CCString.h"

// A notification held back until the game may receive it: its name and its object.
class PKNotification : public cocos2d::CCObject {
public:
    // Null for a null name.
    static PKNotification* create(const char* name, cocos2d::CCObject* object);
    ~PKNotification() override;

    cocos2d::CCString* getName() const { return m_name; }
    cocos2d::CCObject* getObject() const { return m_object; }

private:
    PKNotification(const char* name, cocos2d::CCObject* object);

    cocos2d::CCString* m_name = nullptr; // retained
    cocos2d::CCObject* m_object = nullptr; // retained, may be null
};
