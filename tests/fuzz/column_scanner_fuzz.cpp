// Text columns of the level and map tables (content a side-loaded archive can replace), read
// by the scanner their parsers share, in the pattern of an order list:
// "(name,name,number[,integer]);...". A match consumes what it read, a miss nothing.
#include "FuzzSupport.h"
#include "data/PKColumnScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text = fuzz::text(data, size);
    PKColumnScanner::leadingNumber(text);
    PKColumnScanner::leadingInteger(text);
    for (std::string_view piece : PKColumnScanner::split(text, ';', false)) {
        PKColumnScanner scan(piece);
        std::string first, second;
        float weight = 0;
        int forced = 0;
        size_t left = scan.rest().size();
        auto consumed = [&](bool matched) {
            size_t now = scan.rest().size();
            fuzz::check(matched ? now <= left : now == left);
            left = now;
            return matched;
        };
        if (consumed(scan.literal('(')) && consumed(scan.name(first, "'&-")) && consumed(scan.literal(','))
            && consumed(scan.name(second)) && consumed(scan.literal(',')) && consumed(scan.number(weight))) {
            fuzz::check(weight == weight); // finite numbers only
            if (consumed(scan.literal(','))) consumed(scan.integer(forced));
            consumed(scan.literal(')'));
        }
    }
    return 0;
}
