/*
 * Narrows the recipes of a ware down as items are placed on it. Candidates stay until clear, while
 * the open set is a subset that prune shrinks and reset or rebuild fills again from the
 * candidates.
 */
#include "gameplay/PKWareRecipeBook.h"

#include "data/PKRecipeStep.h"
#include "gameplay/PKReachableItem.h"

bool PKWareRecipeBook::addCandidate(const PKRecipeStep* step)
{
    if (!step || m_candidates.count(step->foodId)) return false;
    m_candidates[step->foodId] = step;
    m_open[step->foodId] = step;
    return true;
}

bool PKWareRecipeBook::hasInput(const PKRecipeStep* step, int itemId)
{
    // An input slot may be null and is then skipped.
    for (const PKReachableItem* input : step->getInputs())
        if (input && input->getItemId() == itemId) return true;
    return false;
}

bool PKWareRecipeBook::needed(int itemId) const
{
    for (const auto& [id, step] : m_open)
        if (hasInput(step, itemId)) return true;
    return false;
}

void PKWareRecipeBook::prune(int itemId)
{
    for (auto it = m_open.begin(); it != m_open.end();) {
        // erase returns the iterator after the removed entry, so the loop must not advance again.
        it = hasInput(it->second, itemId) ? std::next(it) : m_open.erase(it);
    }
}

void PKWareRecipeBook::reset(int n)
{
    m_open.clear();
    for (const auto& [id, step] : m_candidates)
        if (n == -1 || step->getInputs().size() == static_cast<size_t>(n)) m_open[id] = step;
}

void PKWareRecipeBook::rebuild(const std::vector<int>& placedIds)
{
    // prune can only close recipes, so all are reopened first; otherwise one closed by an item
    // since taken away would stay closed. With inputs {1, 2} and {1, 3}, placed ids 1 and 3 leave
    // only the second.
    reset(-1);
    for (int id : placedIds) prune(id);
}

const PKRecipeStep* PKWareRecipeBook::findComplete(size_t n) const
{
    // Only the number of inputs is compared, so the open set must already be pruned by the placed
    // items.
    for (const auto& [id, step] : m_open)
        if (id != 0 && step->getInputs().size() == n) return step;
    return nullptr;
}

std::map<std::string, int> PKWareRecipeBook::openIds() const
{
    std::map<std::string, int> ids;
    for (const auto& [id, step] : m_open) ids[step->keyName] = id;
    return ids;
}

void PKWareRecipeBook::clear()
{
    m_candidates.clear();
    m_open.clear();
}
