#pragma once

namespace cocos2d {
class CCNode;
}

// A layout moved whole into a dialog's content node keeps its placeholders there; these put
// the dialog's own nodes in their place.
class PKPlaceholder {
public:
    // node takes the position, z-order and tag of content's child `tag` (and its scale when
    // takeScale) and is added to parent (a node at the content's origin, content itself by
    // default); the placeholder goes. False, with nothing added, when either is missing.
    static bool replace(cocos2d::CCNode* content, int tag, cocos2d::CCNode* node, bool takeScale = false,
                        cocos2d::CCNode* parent = nullptr);
};
