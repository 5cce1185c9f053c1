/*
 * Books prizes into the player's data and picks the materials worth offering as prizes. credit()
 * chooses the store by id range, adds the amount and then reports it to the event tracker with the
 * resulting total. mostUsedMaterials() returns only ids from the premium range, which credit()
 * handles in its first branch.
 */
#include "ui/dialogs/PKRewardCredit.h"

#include <algorithm>
#include <map>

#include "data/PKDataManager.h"
#include "data/PKEnergyManager.h"
#include "data/PKItemsManager.h"
#include "data/PKLevelData.h"
#include "data/PKLevelDatabase.h"
#include "data/PKMaterialManager.h"
#include "data/PKMaterialRecord.h"
#include "online/CVEventTracker.h"
#include "online/CVSNSController.h"

bool PKRewardCredit::credit(const PKRewardItem& reward, const char* reason)
{
    PKDataManager* data = PKDataManager::getInstance();
    CVEventTracker* tracker = CVEventTracker::getInstance();
    const char* user = CVSNSController::getInstance()->getUserId();
    const int count = reward.count;
    if (reward.id >= 2001 && reward.id <= 2998) {
        const PKMaterialRecord* material = nullptr;
        // An unknown id leaves before anything is added or reported.
        if (!PKMaterialManager::getInstance()->getMaterialById(reward.id, material) || !material) return false;
        int total = data->addOrganicCount(material->keyName.c_str(), count);
        tracker->trackItemEarned(user, material->keyName.c_str(), reason, count, total);
        return true;
    }
    if (reward.id >= 5001 && reward.id <= 5018) {
        std::string key = PKItemsManager::getInstance()->getItemKey(reward.id);
        if (key.empty()) return false;
        data->addItemCount(key.c_str(), count);
        tracker->trackItemEarned(user, key.c_str(), reason, count, data->getItemCount(key.c_str()));
        return true;
    }
    switch (reward.id) {
    case 6001: {
        int before = data->getCoin();
        data->addCoin(count);
        tracker->trackCoinsEarned(user, reason, count, before, data->getCoin());
        return true;
    }
    case 6002: {
        int before = data->getCash();
        data->addCash(count);
        tracker->trackCashEarned(user, reason, count, before, data->getCash());
        return true;
    }
    case 6003: {
        PKEnergyManager* energy = PKEnergyManager::getInstance();
        int before = energy->getEnergy();
        energy->addEnergy(count, reason);
        // The new total is worked out as before + count, where coins and gems are read back after
        // adding.
        tracker->trackEnergyEarned(user, reason, count, before, before + count);
        return true;
    }
    default: return false;
    }
}

std::vector<int> PKRewardCredit::mostUsedMaterials(int firstLevel, int lastLevel, size_t count)
{
    PKLevelDatabase* levels = PKLevelDatabase::getInstance();
    std::map<std::string, int> tally;
    // Levels start at 1, so a lower first level is raised. If last is below first, the result is
    // empty.
    for (int level = std::max(firstLevel, 1); level <= lastLevel; ++level) {
        PKLevelData* data = levels->getLevelData(level);
        if (!data) continue;
        for (const std::string& name : data->organicMaterials) ++tally[name];
    }
    std::vector<std::pair<std::string, int>> ranked(tally.begin(), tally.end());
    // The map yields names in order and a stable sort keeps that order among equals: with onion 3,
    // basil 3 and rice 5, the result is rice, basil, onion.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<int> ids;
    PKMaterialManager* materials = PKMaterialManager::getInstance();
    for (const auto& [name, uses] : ranked) {
        if (ids.size() >= count) break;
        int id = materials->getMaterialId(name);
        // A name without a premium id is passed over and does not use up one of the `count`
        // places.
        if (id >= 2001 && id <= 2998) ids.push_back(id);
    }
    return ids;
}
