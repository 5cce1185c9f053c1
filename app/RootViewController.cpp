/*
 * Accepts only orientations 3 and 4, and swaps the sides of a size taller than wide.
 */
#include "app/RootViewController.h"

#include <utility>

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    return orientation == kLandscapeRight || orientation == kLandscapeLeft;
}

void RootViewController::landscapeSize(int& width, int& height)
{
    if (height > width) std::swap(width, height);
}
