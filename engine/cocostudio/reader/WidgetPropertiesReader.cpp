/*
 * Builds a widget tree from a parsed layout document. createWidget records the design size, loads
 * the sprite sheets, builds the tree recursively and then hands the animations to ActionManager.
 * For each entry the object factory supplies a widget and a reader for its class, and the reader
 * applies the options before the children are added. Problems are logged with the path of widgets
 * that leads to them, and the build goes on without the part concerned.
 */
#include "cocostudio/reader/WidgetPropertiesReader.h"

#include <map>
#include <string>

#include "cocostudio/gui/Layout.h"
#include "cocostudio/gui/ListView.h"
#include "cocostudio/reader/ActionManager.h"
#include "cocostudio/reader/CocoJsonHelper.h"
#include "cocostudio/reader/GUIReader.h"
#include "cocostudio/reader/ObjectFactory.h"
#include "cocostudio/reader/WidgetReader.h"
#include "director/CCDirector.h"
#include "sprites/CCSpriteFrameCache.h"

namespace cocos2d::extension {

namespace {

using J = CocoJsonHelper;

// Deeper trees are cut off rather than exhausting the stack.
constexpr int kMaxWidgetDepth = 64;

// Class names of older editors mapped to the widget classes.
std::string canonicalClassName(const std::string& name)
{
    static const std::map<std::string, std::string> aliases = {
        {"Panel", "Layout"},
        {"TextArea", "Label"},
        {"TextButton", "Button"},
        {"DragPanel", "ScrollView"},
    };
    auto it = aliases.find(name);
    // Names without an alias pass through unchanged, including the empty one.
    return it == aliases.end() ? name : it->second;
}

} // namespace

Widget* WidgetPropertiesReader::createWidget(const rapidjson::Value& dic, const char* fullPath, const char* fileName)
{
    m_strFilePath = fullPath ? fullPath : "";
    GUIReader* guiReader = GUIReader::shareReader();

    CCSize design(J::getFloat(dic, "designWidth"), J::getFloat(dic, "designHeight"));
    // One bad dimension is enough to replace both, so a width of 960 with a height of 0 gives the
    // window size.
    if (design.width <= 0.f || design.height <= 0.f) {
        J::log("design size missing or not positive; using the window size");
        design = CCDirector::sharedDirector()->getWinSize();
    }
    guiReader->storeFileDesignSize(fileName, design);

    // Sheets must be loaded before the tree is built: readResource looks sprite frames up in the
    // cache and leaves out an image whose frame is not there yet.
    const int textureCount = J::getArraySize(dic, "textures");
    for (int i = 0; i < textureCount; ++i) {
        const rapidjson::Value& t = J::getArrayElement(dic, "textures", i);
        const std::string key = "textures[" + std::to_string(i) + "]";
        if (!t.IsString()) {
            J::log("key '" + key + "' is no string; skipped");
            continue;
        }
        std::string full = guiReader->resolveResourcePath(t.GetString());
        // A sheet that cannot be found costs only its own images; the others still load.
        if (full.empty()) {
            J::log("key '" + key + "': sprite sheet '" + t.GetString() + "' not found");
            continue;
        }
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(full.c_str());
    }

    const rapidjson::Value& tree = J::getObject(dic, "widgetTree");
    if (!tree.IsObject()) {
        J::log("no widgetTree object; nothing to build");
        return nullptr;
    }
    Widget* widget = widgetFromJsonDictionary(tree, 0);
    if (!widget) return nullptr;
    // A root panel without a size takes the design size.
    if (widget->getSize().equals(CCSizeZero)) {
        if (auto* root = dynamic_cast<Layout*>(widget)) root->setSize(design);
    }
    const rapidjson::Value& actions = J::getObject(dic, "animation");
    // Runs after the build because the actions are handed over together with the finished root
    // widget.
    if (actions.IsObject()) ActionManager::shareManager()->initWithDictionary(fileName, actions, widget);
    return widget;
}

// Builds a tree without the setup createWidget does: no design size, sheets or animations are
// read, so the sprite frames it names must already be cached.
Widget* WidgetPropertiesReader::widgetFromJsonDictionary(const rapidjson::Value& data)
{
    return widgetFromJsonDictionary(data, 0);
}

Widget* WidgetPropertiesReader::widgetFromJsonDictionary(const rapidjson::Value& data, int depth)
{
    // The root has depth 0, so levels 0 to 64 are built and an entry at depth 65 is dropped with
    // everything below it.
    if (depth > kMaxWidgetDepth) {
        J::log("widget tree deeper than " + std::to_string(kMaxWidgetDepth) + " levels; the rest is skipped");
        return nullptr;
    }
    if (!data.IsObject()) {
        J::log("a widget entry is no object; skipped");
        return nullptr;
    }
    const char* classname = J::getString(data, "classname", "");
    const std::string canonical = canonicalClassName(classname);
    const rapidjson::Value& options = J::getObject(data, "options");
    const char* name = J::getString(options, "name", "");

    const std::string outer = J::getContext();
    // Each level appends its widget to the outer context, so an entry logged for a nested button
    // ends in something like ": widget 'root' (Panel): widget 'ok' (Button)". The class is shown
    // as the file spells it, not as its alias.
    J::ContextScope scope(outer + ": widget '" + name + "' (" + classname + ")");

    ObjectFactory* factory = ObjectFactory::getInstance();
    Widget* widget = canonical.empty() ? nullptr : factory->createGUI(canonical);
    // The reader is found by name from the canonical class: "TextArea" becomes "Label" and asks
    // for "LabelReader".
    WidgetReaderProtocol* reader = widget ? factory->createWidgetReaderProtocol(canonical + "Reader") : nullptr;
    if (!widget) {
        J::log(std::string("unknown class '") + classname + "'; read as a plain widget");
        widget = Widget::create();
        if (!widget) return nullptr;
    }
    // Covers both the plain widget made above and a known class without a reader of its own; only
    // the shared options are then read.
    if (!reader) reader = WidgetReader::getInstance();
    reader->setPropsFromJsonDictionary(widget, options);

    const int childCount = J::getArraySize(data, "children");
    auto* list = dynamic_cast<ListView*>(widget);
    for (int i = 0; i < childCount; ++i) {
        Widget* child = widgetFromJsonDictionary(J::getArrayElement(data, "children", i), depth + 1);
        // A child that could not be built is left out, and its siblings are still added in file
        // order.
        if (!child) continue;
        // A list view takes its children as items rather than through addChild.
        if (list)
            list->pushBackCustomItem(child);
        else
            widget->addChild(child);
    }
    // Linear and relative panels place their children now, so positions read right away
    // are final.
    if (auto* layout = dynamic_cast<Layout*>(widget)) layout->doLayout();
    return widget;
}

} // namespace cocos2d::extension
