#pragma once

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>

namespace cocos2d {
class CCNode;
}

namespace cocos2d::extension {

typedef enum {
    // Every game object is a plain node; a sprite component becomes its first child.
    ATTACH_EMPTY_NODE,
    // A game object with a sprite component is that sprite.
    ATTACH_RENDERNODE,
    ATTACH_DEFAULT = ATTACH_EMPTY_NODE,
} AttachComponentType;

// Builds a node tree from a UI-editor scene file: the top object and its nested
// "gameobjects" (class "CCNode") become nodes with their tag ("objecttag"), position,
// z-order, scale, rotation and visibility. Components: "CCSprite" adds a sprite from
// "fileData" (a file next to the scene file or through the search paths, or a sprite frame
// after its "plistFile" sheet is loaded); "GUIComponent" adds the widget tree of a layout
// file. Other components are logged and left out.
//
// Bad input never stops a read: a missing or malformed file gives null, objects of other
// classes are skipped (logged), wrong key types and missing images are logged with the
// file, object and key. A file is parsed once; reading it again builds a fresh tree. The
// last tree built is kept (retained) for getNodeByTag until the next read or purge().
class SceneReader {
public:
    static SceneReader* sharedSceneReader();
    static void purge();
    static void purgeSceneReader() { purge(); }
    static const char* sceneReaderVersion() { return "1.2.0.0"; }

    // An autoreleased root node, or null.
    CCNode* createNodeWithSceneFile(const char* pszFileName, AttachComponentType attachComponent = ATTACH_EMPTY_NODE);
    // Depth-first search of the last tree built (the root included); null when absent.
    CCNode* getNodeByTag(int nTag);
    AttachComponentType getAttachComponentType() const { return m_eAttachComponent; }

private:
    SceneReader() = default;
    ~SceneReader();
    CCNode* createObject(const rapidjson::Value& dict, CCNode* parent, int depth);
    void setPropertyFromJsonDict(const rapidjson::Value& dict, CCNode* node);
    // The node a component adds (a sprite or a widget tree), or null.
    CCNode* createComponentNode(const rapidjson::Value& component);
    std::string resolvePath(const std::string& path) const;

    std::string m_strFilePath;    // directory of the file being read, ending with '/'
    std::string m_strRelativeDir; // its directory as named
    AttachComponentType m_eAttachComponent = ATTACH_EMPTY_NODE;
    CCNode* m_pNode = nullptr;
    std::map<std::string, std::shared_ptr<rapidjson::Document>> m_documents;
};

typedef SceneReader CCSSceneReader;

} // namespace cocos2d::extension
