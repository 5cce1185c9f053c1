#pragma once

// Tag of the play screen under its scene.
constexpr int kGamingSceneTag = 65283;

// Whether a level is being played: the director's running scene holds a child of tag
// 65283 that is the play screen.
bool isGamingSceneRunning();
