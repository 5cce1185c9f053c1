#pragma once

// Level numbers on which a customer kind counts as in range; both ends included.
struct PKLevelRange {
    int first = 0;
    int last = 0;
};
