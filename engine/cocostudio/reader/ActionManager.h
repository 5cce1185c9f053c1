#pragma once

#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

#include "base/CCObject.h"

namespace cocos2d {
class CCCallFunc;
}

namespace cocos2d::extension {

class ActionObject;

// The UI actions of every layout read so far, by layout file name and action name. The
// layout reader hands each file's "animation" block here; reading a file again replaces
// its actions (they then drive the newest tree). Names are matched as given to the layout
// reader, then by the file's base name.
class ActionManager : public CCObject {
public:
    static ActionManager* shareManager();
    static void purge();
    static void purgeActionManager() { purge(); }

    void initWithDictionary(const char* jsonName, const rapidjson::Value& dic, CCObject* root);
    // Null (with a log line) when there is no such action.
    ActionObject* getActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName, CCCallFunc* func);
    // Stops and drops every action.
    void releaseActions();

private:
    ActionManager() = default;
    ~ActionManager() override;
    std::map<std::string, std::vector<ActionObject*>> m_actions;
};

} // namespace cocos2d::extension
