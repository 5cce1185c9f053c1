/*
 * Keeps the UI actions of each loaded JSON file under that file's name, and finds and plays them
 * by action name. initWithDictionary must have filled a file's list before its actions can be
 * found. The lists own their actions, so a pointer returned from here has to be retained by a
 * caller that keeps it beyond a reload, releaseActions or purge.
 */
#include "cocostudio/reader/ActionManager.h"

#include <cstring>

#include "cocostudio/reader/ActionObject.h"
#include "cocostudio/reader/CocoJsonHelper.h"

namespace cocos2d::extension {

namespace {

ActionManager* s_manager = nullptr;
using J = CocoJsonHelper;

std::string baseName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void releaseAll(std::vector<ActionObject*>& list)
{
    for (ActionObject* a : list) {
        // Stopped first, because an action retained elsewhere survives the release and would
        // otherwise play on.
        a->stop();
        a->release();
    }
    list.clear();
}

} // namespace

ActionManager* ActionManager::shareManager()
{
    if (!s_manager) s_manager = new ActionManager();
    return s_manager;
}

// The pointer is cleared as well, so the next shareManager call starts a new, empty manager.
void ActionManager::purge() { CC_SAFE_RELEASE_NULL(s_manager); }

ActionManager::~ActionManager() { releaseActions(); }

void ActionManager::initWithDictionary(const char* jsonName, const rapidjson::Value& dic, CCObject* root)
{
    if (!jsonName) return;
    std::vector<ActionObject*>& list = m_actions[jsonName];
    // Loading the same name again replaces its actions instead of adding duplicates.
    releaseAll(list);
    int count = J::getArraySize(dic, "actionlist");
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& a = J::getArrayElement(dic, "actionlist", i);
        if (!a.IsObject()) {
            J::log("actionlist[" + std::to_string(i) + "] is no object; skipped");
            continue;
        }
        auto* action = new ActionObject();
        action->initWithDictionary(a, root);
        list.push_back(action);
    }
}

ActionObject* ActionManager::getActionByName(const char* jsonName, const char* actionName)
{
    if (!jsonName || !actionName) return nullptr;
    auto find = [&](const std::vector<ActionObject*>& list) -> ActionObject* {
        for (ActionObject* a : list)
            if (std::strcmp(a->getName(), actionName) == 0) return a;
        return nullptr;
    };
    auto it = m_actions.find(jsonName);
    if (it != m_actions.end()) {
        if (ActionObject* a = find(it->second)) return a;
    }
    // Falls back to the name without folders, so "Main.json" finds actions loaded as
    // "ui/Main.json". This also runs when the exact entry exists but lacks the action.
    const std::string wanted = baseName(jsonName);
    for (auto& [name, list] : m_actions) {
        if (baseName(name) != wanted) continue;
        if (ActionObject* a = find(list)) return a;
    }
    CCLOG("ActionManager: no action '%s' in '%s'", actionName, jsonName);
    return nullptr;
}

ActionObject* ActionManager::playActionByName(const char* jsonName, const char* actionName)
{
    return playActionByName(jsonName, actionName, nullptr);
}

ActionObject* ActionManager::playActionByName(const char* jsonName, const char* actionName, CCCallFunc* func)
{
    ActionObject* action = getActionByName(jsonName, actionName);
    // When nothing is found, func is not passed on and the caller gets null.
    if (action) action->play(func);
    return action;
}

void ActionManager::releaseActions()
{
    for (auto& [name, list] : m_actions) releaseAll(list);
    m_actions.clear();
}

} // namespace cocos2d::extension
