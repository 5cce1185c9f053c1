#pragma once

// A gem button's face that says what it buys ("Refill", the gem, 6): its texts in order, and
// whether it stands inside the button's picture at a readable width.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PKBaseButton.h"
#include "label/CCLabelTTF.h"
#include "nodes/CCNode.h"

namespace pricefacecheck {

inline cocos2d::CCRect worldBox(cocos2d::CCNode* node)
{
    return cocos2d::CCRectApplyAffineTransform(
        cocos2d::CCRect(0, 0, node->getContentSize().width, node->getContentSize().height),
        node->nodeToWorldTransform());
}

// The first node under `root` (depth first) with the tag.
inline cocos2d::CCNode* findTagged(cocos2d::CCNode* root, int tag)
{
    if (!root) return nullptr;
    if (cocos2d::CCArray* children = root->getChildren())
        for (cocos2d::CCObject* child : *children) {
            auto* node = static_cast<cocos2d::CCNode*>(child);
            if (node->getTag() == tag) return node;
            if (cocos2d::CCNode* found = findTagged(node, tag)) return found;
        }
    return nullptr;
}

// Checks the face (the button's display child `faceTag`) shows exactly `texts` and stays inside
// the button's picture, at least half its width.
inline void expectFace(PKBaseButton* button, int faceTag, const std::vector<std::string>& texts)
{
    ASSERT_NE(nullptr, button);
    cocos2d::CCNode* face = button->getDisplayChildByTag(faceTag);
    ASSERT_NE(nullptr, face) << "the button has no face saying what it buys";
    std::vector<std::string> shown;
    cocos2d::CCRect drawn;
    bool first = true;
    for (cocos2d::CCObject* child : *face->getChildren()) {
        auto* part = static_cast<cocos2d::CCNode*>(child);
        if (auto* label = dynamic_cast<cocos2d::CCLabelTTF*>(part)) shown.push_back(label->getString());
        drawn = first ? worldBox(part) : drawn.unionWithRect(worldBox(part));
        first = false;
    }
    EXPECT_EQ(shown, texts);
    // The button's picture: the first node of its face.
    const cocos2d::CCRect picture
        = worldBox(static_cast<cocos2d::CCNode*>(button->getContentNode()->getChildren()->objectAtIndex(0)));
    EXPECT_TRUE(picture.containsPoint(drawn.origin) && picture.containsPoint(ccp(drawn.getMaxX(), drawn.getMaxY())))
        << "the face leaves its button";
    EXPECT_GT(drawn.size.width, picture.size.width * 0.5f) << "the face is too small to read";
}

} // namespace pricefacecheck
