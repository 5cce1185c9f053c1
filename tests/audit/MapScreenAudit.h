#pragma once

#include <string>
#include <vector>

#include "AuditFinding.h"
#include "LayoutAudit.h"

class PKMapScene;

// The world map's own checks, on what it shows at rest: no map button (a level's face and
// stars, a barrier, the promotion) partly under the money bar's strip at the top, where the
// view cuts it, nor under a button of the scene's edge columns or the money bar; and no two
// map buttons over each other, so that every button is seen whole and tapped for itself.
class MapScreenAudit {
public:
    // audit: the screen's collected nodes (for the buttons' paths).
    static std::vector<AuditFinding> buttonsUnderHud(const std::string& screen, PKMapScene* scene,
                                                     const LayoutAudit& audit);
    static std::vector<AuditFinding> buttonOverlaps(const std::string& screen, PKMapScene* scene,
                                                    const LayoutAudit& audit);
};
