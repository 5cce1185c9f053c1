/*
 * Makes autoreleased episode records, which a keeper must retain, and reads their level range from
 * text.
 */
#include "data/PKMapData.h"

#include "base/ccMacros.h"
#include "data/PKColumnScanner.h"

PKMapData* PKMapData::create(int id, const std::string& name, int defaultCookingWareType)
{
    auto* data = new PKMapData();
    data->id = id;
    data->name = name;
    data->defaultCookingWareType = defaultCookingWareType;
    data->autorelease();
    return data;
}

void PKMapData::parseLevels(const char* levels)
{
    if (!levels) return;
    PKColumnScanner scanner(levels);
    int first = 0;
    int last = 0;
    // Locals take the numbers first, so "[5" leaves the old range whole; the closing bracket is
    // not checked.
    if (scanner.literal('[') && scanner.integer(first) && scanner.literal(',') && scanner.integer(last)) {
        firstLevel = first;
        lastLevel = last;
    } else {
        CCLOG("PKMapData: episode %d has no level range in '%s'", id, levels);
    }
}
