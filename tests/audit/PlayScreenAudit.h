#pragma once

#include <string>
#include <vector>

#include "AuditFinding.h"
#include "LayoutAudit.h"
#include "base/CCGeometry.h"

class PKGamingScene;
class PKLevelData;

// The play screen's own checks: no HUD picture or text over a seated customer, its order
// bubble or its patience bar, and no two touch areas of the kitchen (wares, materials, the
// trash, the seats' areas) over each other, so that every tap has one meaning.
class PlayScreenAudit {
public:
    // audit: the screen's collected nodes (for the HUD's nodes and their paths).
    static std::vector<AuditFinding> hudOverSeats(const std::string& screen, PKGamingScene* scene,
                                                  const LayoutAudit& audit);
    static std::vector<AuditFinding> touchOverlaps(const std::string& screen, PKGamingScene* scene);
    // Kitchen items (wares, materials, trash, seats) whose touch area is not wholly on screen.
    static std::vector<AuditFinding> itemsOffScreen(const std::string& screen, PKGamingScene* scene);
    // A key of what decides where a level's items stand (its dishes, which bring their wares
    // and materials): levels with one key share one kitchen.
    static std::string kitchenKey(const PKLevelData& level);
    // Whether two convex shapes (corners in order) share more than a sliver: seat areas are
    // four-cornered and lie edge to edge.
    static bool convexOverlap(const std::vector<cocos2d::CCPoint>& a, const std::vector<cocos2d::CCPoint>& b);
};
