#pragma once

// Whether the world map is up and not covered by the title panel. The map scene sets it
// when its entry transition ends and when the player leaves the title panel for the map,
// and clears it when the title panel opens from the map and when the map scene exits.
// Purchase notifications are held while it is false (PKNotificationObserver).
bool isMapActive();
void setMapActive(bool active);
