#pragma once

#include <string>

// The key of the content managers' id-keyed tables: ordering and equality use the id
// alone; the name rides along (the managers keep a separate name -> id map).
struct PKIdNamePair {
    PKIdNamePair() = default;
    PKIdNamePair(int id, std::string name);

    bool operator<(const PKIdNamePair& other) const { return id < other.id; }
    bool operator==(const PKIdNamePair& other) const { return id == other.id; }

    int id = 0;
    std::string name;
};
