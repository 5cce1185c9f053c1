/*
 * Builds a node tree from a scene file. createNodeWithSceneFile takes the parsed document from a
 * cache or reads it, sets the directories and attach mode that the helpers depend on, and calls
 * createObject for the top-level object. createObject makes the components, chooses the node that
 * stands for the object, and recurses into the child objects. Problems below the top level are
 * logged and the affected part is left out. The last root is retained, so getNodeByTag can search
 * it until the next scene replaces it or the reader is purged.
 */
#include "cocostudio/reader/SceneReader.h"

#include <algorithm>
#include <cstring>

#include "cocostudio/gui/Widget.h"
#include "cocostudio/reader/CocoJsonHelper.h"
#include "cocostudio/reader/GUIReader.h"
#include "nodes/CCNode.h"
#include "platform/CCFileUtils.h"
#include "sprites/CCSprite.h"
#include "sprites/CCSpriteFrameCache.h"

namespace cocos2d::extension {

namespace {

SceneReader* s_sceneReader = nullptr;
using J = CocoJsonHelper;

// Bounds the recursion in createObject. The root has depth 0, so depths 0 to 64 are built and an
// object at depth 65 is dropped with its subtree.
constexpr int kMaxSceneDepth = 64;

// Depth-first search that tests a node before its children; with duplicate tags the first one met
// wins.
CCNode* findByTag(CCNode* node, int tag)
{
    if (!node) return nullptr;
    if (node->getTag() == tag) return node;
    CCArray* children = node->getChildren();
    CCObject* o = nullptr;
    CCARRAY_FOREACH(children, o)
    {
        if (CCNode* found = findByTag(static_cast<CCNode*>(o), tag)) return found;
    }
    return nullptr;
}

} // namespace

SceneReader* SceneReader::sharedSceneReader()
{
    if (!s_sceneReader) s_sceneReader = new SceneReader();
    return s_sceneReader;
}

void SceneReader::purge()
{
    delete s_sceneReader;
    s_sceneReader = nullptr;
}

SceneReader::~SceneReader() { CC_SAFE_RELEASE(m_pNode); }

CCNode* SceneReader::getNodeByTag(int nTag) { return findByTag(m_pNode, nTag); }

// Looks beside the scene file first, then in the scene's folder as named through the search paths,
// then for the bare name. Gives "" when none exists, which callers test before loading.
std::string SceneReader::resolvePath(const std::string& name) const
{
    if (name.empty()) return "";
    std::string path = name;
    // Backslashes from Windows paths are turned round: "ui\hero.png" becomes "ui/hero.png".
    std::replace(path.begin(), path.end(), '\\', '/');
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    // An absolute path is taken as it is or not at all; the other places are not tried.
    if (fu->isAbsolutePath(path)) return fu->isFileExist(path) ? path : "";
    if (!m_strFilePath.empty() && fu->isFileExist(m_strFilePath + path)) return m_strFilePath + path;
    if (!m_strRelativeDir.empty()) {
        std::string viaFolder = fu->fullPathForFilename(m_strRelativeDir + path);
        if (fu->isFileExist(viaFolder)) return viaFolder;
    }
    std::string viaSearch = fu->fullPathForFilename(path);
    return fu->isFileExist(viaSearch) ? viaSearch : "";
}

CCNode* SceneReader::createNodeWithSceneFile(const char* pszFileName, AttachComponentType attachComponent)
{
    if (!pszFileName || !*pszFileName) {
        CCLOG("SceneReader: no file name given");
        return nullptr;
    }
    const std::string fileName = pszFileName;
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
    std::shared_ptr<rapidjson::Document> doc;
    // Keyed by full path, so two names that lead to the same file share one document.
    auto cached = m_documents.find(fullPath);
    if (cached != m_documents.end()) {
        doc = cached->second;
    } else {
        doc = std::make_shared<rapidjson::Document>();
        // A failed parse is not cached, so the next call tries the file again. It also returns
        // before the state below is touched, which leaves the previous root searchable.
        if (!J::parseFile(fileName, *doc, &fullPath)) return nullptr;
        m_documents[fullPath] = doc;
    }
    if (!doc->IsObject()) {
        CCLOG("SceneReader: %s: the top level is no JSON object", pszFileName);
        return nullptr;
    }
    // Must be set before createObject runs, since the attach mode and both directories are read
    // from these members during the build.
    m_eAttachComponent = attachComponent;
    m_strFilePath = CCFileUtils::directoryOf(fullPath);
    m_strRelativeDir = CCFileUtils::directoryOf(fileName);
    J::ContextScope scope(std::string("SceneReader: ") + fileName);
    CCNode* root = createObject(*doc, nullptr, 0);
    // The new root is retained before the old one is released. If the build gave null, the old
    // root is still let go and getNodeByTag then finds nothing.
    CC_SAFE_RETAIN(root);
    CC_SAFE_RELEASE(m_pNode);
    m_pNode = root;
    return root;
}

CCNode* SceneReader::createComponentNode(const rapidjson::Value& component)
{
    const char* cls = J::getString(component, "classname", "");
    const rapidjson::Value& fileData = J::getObject(component, "fileData");
    const char* path = J::getString(fileData, "path", "");
    if (std::strcmp(cls, "CCSprite") == 0) {
        if (!*path) {
            J::log("CCSprite component without fileData.path; skipped");
            return nullptr;
        }
        const int type = J::getInt(fileData, "resourceType");
        if (type == 1) {
            const char* plist = J::getString(fileData, "plistFile", "");
            if (*plist) {
                // A missing sheet is just logged, because the frame may already be in the cache
                // from elsewhere; the frame lookup below decides.
                std::string sheet = resolvePath(plist);
                if (sheet.empty())
                    J::log(std::string("key 'fileData.plistFile': sprite sheet '") + plist + "' not found");
                else
                    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet.c_str());
            }
            if (!CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(path)) {
                J::log(std::string("key 'fileData.path': sprite frame '") + path + "' not found");
                return nullptr;
            }
            return CCSprite::createWithSpriteFrameName(path);
        }
        // Other types are treated like 0: type 2 is logged and its path is then read as an image
        // file.
        if (type != 0) J::log("key 'fileData.resourceType': unknown type " + std::to_string(type) + "; reading a file");
        std::string file = resolvePath(path);
        if (file.empty()) {
            J::log(std::string("key 'fileData.path': file '") + path + "' not found");
            return nullptr;
        }
        CCSprite* sprite = CCSprite::create(file.c_str());
        if (!sprite) J::log(std::string("key 'fileData.path': cannot load image '") + path + "'");
        return sprite;
    }
    if (std::strcmp(cls, "GUIComponent") == 0) {
        if (!*path) {
            J::log("GUIComponent without fileData.path; skipped");
            return nullptr;
        }
        std::string file = resolvePath(path);
        if (file.empty()) {
            J::log(std::string("key 'fileData.path': layout '") + path + "' not found");
            return nullptr;
        }
        return GUIReader::shareReader()->widgetFromJsonFile(file.c_str());
    }
    J::log(std::string("component class '") + cls + "' is not supported; skipped");
    return nullptr;
}

// Creates one object with its subtree and attaches it to the parent itself, so the recursive call
// can ignore the result. The root is created with a null parent.
CCNode* SceneReader::createObject(const rapidjson::Value& dict, CCNode* parent, int depth)
{
    if (depth > kMaxSceneDepth) {
        J::log("scene tree deeper than " + std::to_string(kMaxSceneDepth) + " levels; the rest is skipped");
        return nullptr;
    }
    if (!dict.IsObject()) {
        J::log("a game object entry is no object; skipped");
        return nullptr;
    }
    const char* cls = J::getString(dict, "classname", "CCNode");
    const char* name = J::getString(dict, "name", "");
    // The outer context goes in front, so a message names the whole chain, as in "SceneReader:
    // a.json: object 'x': object 'y'".
    const std::string outer = J::getContext();
    J::ContextScope scope(outer + ": object '" + name + "'");
    if (std::strcmp(cls, "CCNode") != 0) {
        J::log(std::string("class '") + cls + "' is not a game object; skipped with its children");
        return nullptr;
    }

    // Components first: in render-node mode a sprite component becomes the object itself.
    CCNode* render = nullptr;
    // Holds the components until it is known which node they will hang under.
    CCArray* extras = CCArray::create();
    const int componentCount = J::getArraySize(dict, "components");
    for (int i = 0; i < componentCount; ++i) {
        const rapidjson::Value& c = J::getArrayElement(dict, "components", i);
        if (!c.IsObject()) {
            J::log("components[" + std::to_string(i) + "] is no object; skipped");
            continue;
        }
        CCNode* node = createComponentNode(c);
        if (!node) continue;
        bool isSprite = std::strcmp(J::getString(c, "classname", ""), "CCSprite") == 0;
        // Just the first sprite can stand for the object, and never for the root, which has no
        // parent. For sprite, GUI, sprite below a parent in this mode, the first sprite becomes
        // the node and the other two its children.
        if (isSprite && !render && m_eAttachComponent == ATTACH_RENDERNODE && parent)
            render = node;
        else
            extras->addObject(node);
    }

    CCNode* gb = render ? render : CCNode::create();
    if (!gb) return nullptr;
    // Attached before the properties are set, because setPropertyFromJsonDict orders the node
    // through its parent.
    if (parent) parent->addChild(gb);
    setPropertyFromJsonDict(dict, gb);
    CCObject* o = nullptr;
    // Components are added before the child objects, so at equal z-order they are drawn beneath
    // them.
    CCARRAY_FOREACH(extras, o) gb->addChild(static_cast<CCNode*>(o));

    const int childCount = J::getArraySize(dict, "gameobjects");
    for (int i = 0; i < childCount; ++i) createObject(J::getArrayElement(dict, "gameobjects", i), gb, depth + 1);
    return gb;
}

// Works on the object's own node, so the components and child objects below it move, scale, turn
// and hide along with it.
void SceneReader::setPropertyFromJsonDict(const rapidjson::Value& dict, CCNode* node)
{
    node->setPosition(CCPoint(J::getFloat(dict, "x"), J::getFloat(dict, "y")));
    // A missing key counts as visible; 0 hides the node.
    node->setVisible(J::getInt(dict, "visible", 1) != 0);
    node->setTag(J::getInt(dict, "objecttag", -1));
    // The order among siblings follows the z-order; the parent re-sorts at the next draw.
    if (CCNode* parent = node->getParent())
        parent->reorderChild(node, J::getInt(dict, "zorder"));
    else
        node->setZOrder(J::getInt(dict, "zorder"));
    node->setScaleX(J::getFloat(dict, "scalex", 1.f));
    node->setScaleY(J::getFloat(dict, "scaley", 1.f));
    node->setRotation(J::getFloat(dict, "rotation"));
}

} // namespace cocos2d::extension
