/*
 * Decides which wares the market offers and where its row is scrolled. fromGame fills a set of
 * functions with lookups in the game's managers; buildGroups and offeredWare see the game only
 * through these, so each call reads the current state. The offset methods are plain arithmetic on
 * widths: 0 shows the row's start and negative values move it left.
 */
#include "ui/store/PKMarketRules.h"

#include <algorithm>
#include <map>

#include "data/PKCookingWareManager.h"
#include "data/PKCookingWareRecord.h"
#include "data/PKDataManager.h"
#include "data/PKStoreManager.h"

namespace {

constexpr int kJuiceGroupFirstWare = 4121;

bool unlockedOnMap(int wareId, int mapType)
{
    const std::map<int, int>& unlocks = PKStoreManager::getInstance()->getUnlockLevels();
    auto found = unlocks.find(wareId);
    // A ware without an entry is open from the start. With an entry of 5, open level 6 is enough,
    // while open level 5 also needs a star on it.
    if (found == unlocks.end()) return true;
    PKDataManager* data = PKDataManager::getInstance();
    int open = data->getOpenLevel(mapType);
    return open > found->second || (open == found->second && data->getLevelStars(found->second) > 0);
}

int familyKeyLevel(int familyBase)
{
    const PKCookingWareRecord* first = PKCookingWareManager::getInstance()->getCookingWareById(familyBase + 1);
    return first ? PKDataManager::getInstance()->getCookingwareLevel(first->keyName.c_str()) : 0;
}

} // namespace

PKMarketRules PKMarketRules::fromGame()
{
    PKMarketRules rules;
    rules.ware = [](int id) { return PKCookingWareManager::getInstance()->getCookingWareById(id); };
    rules.ownedLevel = familyKeyLevel;
    rules.maxLevel = [](int base) { return PKCookingWareManager::getInstance()->getMaxLevel(base + 1); };
    rules.unlockedByMainMap = [](int id) { return unlockedOnMap(id, PKDataManager::kMapMain); };
    rules.unlocked = [](int id) {
        if (unlockedOnMap(id, PKDataManager::kMapMain)) return true;
        int map = PKDataManager::getInstance()->getMapType();
        // A seasonal map can open a ware early, but only while the player is on that map.
        return (map == PKDataManager::kMapChristmas || map == PKDataManager::kMapFestora) && unlockedOnMap(id, map);
    };
    rules.ownsJuicer = [] { return PKDataManager::getInstance()->getCookingwareLevel("Juicer") > 0; };
    return rules;
}

std::vector<std::vector<int>> PKMarketRules::buildGroups(const std::vector<int>& wareIds) const
{
    std::vector<std::vector<int>> groups;
    int previousTwin = 0;
    for (int id : wareIds) {
        const PKCookingWareRecord* record = ware(id);
        if (!record || record->texturePath.empty()) continue;
        // Level 1 or a cash price starts a new group; other wares join the last one. The check for
        // no groups keeps back() valid.
        if (record->level == 1 || record->cash != 0 || groups.empty()) groups.emplace_back();
        std::vector<int>& group = groups.back();
        // A ware named as the twin of the one before it is left out, unless it starts a group, so
        // no group is ever empty.
        if (group.empty() || id != previousTwin) group.push_back(id);
        previousTwin = record->twinsId;
    }
    std::erase_if(groups, [&](const std::vector<int>& group) {
        const PKCookingWareRecord* first = ware(group.front());
        int owned = ownedLevel(first->familyBase);
        if (owned == maxLevel(first->familyBase)) return true;
        if (first->coin != 0 && static_cast<int>(group.size()) == owned) return true;
        // A group led by a cash-only ware stays hidden until the main map unlocks it; seasonal
        // maps do not count here.
        if (first->coin == 0 && first->cash != 0) return !unlockedByMainMap(group.front());
        return false;
    });
    if (ownsJuicer()) {
        auto juice = std::find_if(groups.begin(), groups.end(),
                                  [](const std::vector<int>& group) { return group.front() == kJuiceGroupFirstWare; });
        if (juice != groups.end()) groups.erase(juice);
    }
    return groups;
}

int PKMarketRules::offeredWare(const std::vector<int>& group) const
{
    if (group.empty()) return 0;
    const PKCookingWareRecord* first = ware(group.front());
    int owned = first ? ownedLevel(first->familyBase) : 0;
    // Owned level 1 picks index 1, the second ware. The clamp keeps a level beyond the group on
    // its last ware.
    return group[std::clamp(owned, 0, static_cast<int>(group.size()) - 1)];
}

float PKMarketRules::openingOffset(int focusIndex, bool hasFocus, float cellWidth, float contentWidth, float viewWidth,
                                   float& scrollOffset)
{
    if (!hasFocus) return scrollOffset;
    // Leaves one card to the left of the focused one: with cells of 200, index 3 gives -400. Index
    // 0 would give 200, so it is held at 0.
    float x = cellWidth - cellWidth * focusIndex;
    if (x > 0) {
        scrollOffset = 0;
        return 0;
    }
    scrollOffset = x;
    if (x + contentWidth < viewWidth) {
        x = viewWidth - contentWidth;
        scrollOffset = x;
    }
    return x;
}

float PKMarketRules::offsetAfterChange(float scrollOffset, float contentWidth, float viewWidth)
{
    float overflow = contentWidth - viewWidth;
    // With content 1000 and view 800, an offset of -400 is pulled back to -200, so no gap opens at
    // the end.
    return scrollOffset < -overflow && overflow > 0 ? -overflow : scrollOffset;
}
