#pragma once

namespace cocos2d {
class CCNode;
}

// The "New" mark of the level book (its recipe bookmark, the recipe list's rows): the word at
// one size that reads on the smallest screen class, on a plate that grows to the word however
// long it is in the language, slightly turned.
class PKNewBadge {
public:
    // Centred on its origin and turned; null without its plate. A flat badge is upright and no
    // taller than its plate's corners need, for narrow rows.
    static cocos2d::CCNode* create(bool flat = false);
};
