#pragma once

// Hands the play mode the goal dialog it opens when a level starts (PKGameInfoDialog), and the
// win dialog its rewards dialog (PKRewardsDialog).
// Called once at launch, and by tests that play a level as the player sees it.
void installLevelEndDialogs();
