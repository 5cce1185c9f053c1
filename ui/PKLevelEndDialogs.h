#pragma once

// Hands the play mode the goal dialog it opens when a level starts (PKGameInfoDialog), the win
// dialog its rewards dialog (PKRewardsDialog) and the ad pacing of the level end (rate prompt,
// interstitial, the result dialogs' banner). Called once at launch, and by tests that play a
// level as the player sees it.
void installLevelEndDialogs();
