#pragma once

#include <functional>
#include <vector>

struct PKCookingWareRecord;

// What the market decides from the cooking-ware table and the player's records: which
// offers it shows, which ware each offers, whether a ware is sold yet, and where its row
// scrolls. The lookups default to the game's catalogues and records; tests give their own.
struct PKMarketRules {
    std::function<const PKCookingWareRecord*(int wareId)> ware;
    // The level the player owns in a family (0 none) and the family's highest level.
    std::function<int(int familyBase)> ownedLevel;
    std::function<int(int familyBase)> maxLevel;
    // Whether a ware is sold by the main map's progress alone, and by any map's.
    std::function<bool(int wareId)> unlockedByMainMap;
    std::function<bool(int wareId)> unlocked;
    // The player owns the ware named "Juicer".
    std::function<bool()> ownsJuicer;

    static PKMarketRules fromGame();

    // Groups of ware ids (ascending): a family's coin-priced levels form one, each
    // gem-priced ware its own; wares without a picture are never sold. Groups with nothing
    // left to buy, and gem groups the main map has not unlocked, are left out; so is the
    // 4121 group once the player owns the juicer.
    std::vector<std::vector<int>> buildGroups(const std::vector<int>& wareIds) const;
    // The ware a group offers: the entry at the owned level, at most the last one.
    int offeredWare(const std::vector<int>& group) const;

    // The table's content offset x at opening: with a focus, one row left of the focused
    // one stays visible, never past either end; without, the last market's offset.
    // scrollOffset (the shared last offset) is updated as the market does.
    static float openingOffset(int focusIndex, bool hasFocus, float cellWidth, float contentWidth, float viewWidth,
                               float& scrollOffset);
    // After rows went: the last offset, but not past the end.
    static float offsetAfterChange(float scrollOffset, float contentWidth, float viewWidth);
};
