#pragma once

// Orientation answers of the game's view: landscape only, full screen, no status bar.
class RootViewController {
public:
    static constexpr int kLandscapeRight = 3;
    static constexpr int kLandscapeLeft = 4;
    static constexpr int kLandscapeMask = 24; // left and right

    static bool shouldAutorotateToInterfaceOrientation(int orientation);
    static int supportedInterfaceOrientations() { return kLandscapeMask; }
    static bool shouldAutorotate() { return true; }
    static bool prefersStatusBarHidden() { return true; }
    // A window size turned to landscape (the long side across).
    static void landscapeSize(int& width, int& height);
};
