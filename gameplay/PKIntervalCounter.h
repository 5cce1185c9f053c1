#pragma once

class PKRandomSource;

// Fires after a random number of ticks between min and max: the play mode's dirty-table
// counter (ticked once per arriving customer). A reached threshold stays reached until the
// owner rerolls; a threshold of 0 never fires.
class PKIntervalCounter {
public:
    // Draws from the given source (not owned), or the shared one when null.
    PKIntervalCounter(int min, int max, PKRandomSource* random = nullptr);

    // A new threshold, count back to 0.
    void reroll();
    // Counts one; true when the count has reached the threshold.
    bool tick();

    int min;
    int max;
    int threshold = 0;
    int count = 0;

private:
    PKRandomSource* m_random;
};
