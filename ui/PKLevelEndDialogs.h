#pragma once

// Hands the play mode the goal dialog it opens when a level starts (PKGameInfoDialog).
// Called once at launch, and by tests that play a level as the player sees it.
void installLevelEndDialogs();
