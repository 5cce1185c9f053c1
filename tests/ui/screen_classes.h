#pragma once

// The three screen classes the game lays out for (their content folders and sizes), for the
// tests that run at each.

struct ScreenClass {
    const char* folder;
    int width;
    int height;
};

inline constexpr ScreenClass kClasses[] = {{"1280x720", 1280, 720}, {"1024x768", 1024, 768}, {"960x640", 960, 640}};
