// The purchase journal (Documents/PurchaseJournal.txt): paid transactions not yet credited,
// read at every start. Nothing read is lost when the journal is written again.
#include "FuzzSupport.h"
#include "online/PKPurchaseJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::writeScratch("PurchaseJournal.txt", data, size);
    PKPurchaseJournal journal(path);
    journal.load();
    auto entries = journal.entries();
    // A new purchase rewrites the file; the next start finds every entry and the new one.
    if (journal.add("fuzz-check-transaction", "fuzz.check.product")) {
        entries.emplace_back("fuzz-check-transaction", "fuzz.check.product");
        PKPurchaseJournal next(path);
        next.load();
        fuzz::check(next.entries() == entries);
    }
    fuzz::drainAutoreleased();
    return 0;
}
