#pragma once

// Hands the play mode the interface parts it reaches without knowing them: the HUD and
// the continue offer. Called once at launch (and by tests that play levels).
void installPlayScreenServices();
