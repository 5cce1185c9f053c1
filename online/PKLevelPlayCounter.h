#pragma once

class PKGamePlayData;

// Names the play-statistics record of each play of a level: "Level<level>-Times<n>", n
// being the level's stored play count plus one.
class PKLevelPlayCounter {
public:
    static PKLevelPlayCounter* getInstance();
    static void purge();

    PKLevelPlayCounter(const PKLevelPlayCounter&) = delete;
    PKLevelPlayCounter& operator=(const PKLevelPlayCounter&) = delete;

    // A new record the caller owns (release it when done).
    PKGamePlayData* createPlayData(int level);

private:
    PKLevelPlayCounter() = default;
};
