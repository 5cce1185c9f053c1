/*
 * Returns an episode's slot by reference, so the default must be static.
 */
#include "data/PKMaterialRecord.h"

const std::string& PKMaterialRecord::slotForEpisode(int episodeId) const
{
    static const std::string kDefaultSlot = "m1";
    auto it = positions.find(episodeId);
    return it == positions.end() ? kDefaultSlot : it->second;
}
