#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/store/StoreService.h"

namespace kitchen {

// The desktop store's memory between runs: the transactions the game has not finished and
// the products bought (for restoring). As text, one line each:
//   open <transaction> <state 1-4> <product>
//   bought <product>
// Lines that do not read (and an older ledger's "next <counter>") are skipped.
struct DesktopStoreLedger {
    std::map<std::string, StoreTransaction> unfinished;
    std::vector<std::string> purchased; // product ids, in order

    static DesktopStoreLedger fromText(const std::string& text);
    std::string toText() const;
};

} // namespace kitchen
