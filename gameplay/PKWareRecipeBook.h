#pragma once

#include <map>
#include <string>
#include <vector>

class PKRecipeStep;

// The recipes of one cooking ware: the candidates it can cook and the open ones that still
// fit the items lying on it, both by food id. The steps belong to the food catalogue.
class PKWareRecipeBook {
public:
    // False when the food already is a candidate or has no recipe.
    bool addCandidate(const PKRecipeStep* step);

    // Some open recipe has an input with that id.
    bool needed(int itemId) const;
    // Closes every open recipe without an input of that id.
    void prune(int itemId);
    // Opens the candidates with exactly n inputs, or all of them for n = -1.
    void reset(int n);
    // Opens every candidate, then prunes by each placed id.
    void rebuild(const std::vector<int>& placedIds);
    // The open recipe of lowest food id with exactly n inputs (food id 0 never matches).
    const PKRecipeStep* findComplete(size_t n) const;

    bool hasCandidate(int foodId) const { return m_candidates.count(foodId) > 0; }
    bool isOpen(int foodId) const { return m_open.count(foodId) > 0; }
    bool noneOpen() const { return m_open.empty(); }
    const std::map<int, const PKRecipeStep*>& candidates() const { return m_candidates; }
    const std::map<int, const PKRecipeStep*>& open() const { return m_open; }
    // Food key to food id of every open recipe.
    std::map<std::string, int> openIds() const;
    void clear();

private:
    static bool hasInput(const PKRecipeStep* step, int itemId);

    std::map<int, const PKRecipeStep*> m_candidates;
    std::map<int, const PKRecipeStep*> m_open;
};
