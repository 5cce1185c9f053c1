#pragma once

#include <map>
#include <string>

#include "base/CCObject.h"

namespace cocos2d::extension {

class Widget;
class WidgetReaderProtocol;

// Makes objects by class name: the layout reader asks it for widgets ("Button", "Layout",
// ...) and for their readers ("ButtonReader", ...). The engine's widget and reader classes
// are registered when the factory is made; the game may register more.
class ObjectFactory {
public:
    typedef CCObject* (*Instance)();
    struct TInfo {
        TInfo() = default;
        TInfo(const std::string& type, Instance ins = nullptr) : _class(type), _fun(ins) {}
        std::string _class;
        Instance _fun = nullptr;
    };
    typedef std::map<std::string, TInfo> FactoryMap;

    static ObjectFactory* getInstance();
    // Deletes the factory; the next getInstance makes a fresh one.
    static void destroyInstance();

    // Null for unknown names. Widgets come autoreleased; readers are their singletons.
    CCObject* createObject(const std::string& name);
    Widget* createGUI(const std::string& name);
    WidgetReaderProtocol* createWidgetReaderProtocol(const std::string& name);
    void registerType(const TInfo& t);
    void removeAll() { m_typeMap.clear(); }

private:
    ObjectFactory();
    FactoryMap m_typeMap;
};

} // namespace cocos2d::extension
