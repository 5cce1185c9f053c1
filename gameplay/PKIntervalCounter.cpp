/*
 * Counts ticks against a threshold that reroll draws; the constructor calls reroll itself, so a
 * new counter is ready to tick.
 */
#include "gameplay/PKIntervalCounter.h"

#include "gameplay/PKRandomSource.h"

PKIntervalCounter::PKIntervalCounter(int min_, int max_, PKRandomSource* random) :
    min(min_), max(max_), m_random(random ? random : &PKRandomSource::shared())
{
    reroll();
}

void PKIntervalCounter::reroll()
{
    threshold = m_random->nextInt(min, max);
    count = 0;
}

bool PKIntervalCounter::tick()
{
    if (threshold == 0) return false;
    ++count;
    return count >= threshold;
}
