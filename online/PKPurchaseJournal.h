#pragma once

#include <string>
#include <utility>
#include <vector>

// Paid store transactions whose goods are not yet credited and finished, kept in a file in
// Documents and rewritten atomically on every change. A transaction enters it before the
// game is told of the purchase and leaves it only after the goods are credited and the store
// has been told to finish it, so a purchase survives the game stopping anywhere between.
class PKPurchaseJournal {
public:
    explicit PKPurchaseJournal(std::string path);

    // Entries of the file; an unreadable line is skipped with a log line.
    void load();
    // {transaction id, product id} in the order they came.
    const std::vector<std::pair<std::string, std::string>>& entries() const { return m_entries; }
    bool contains(const std::string& transactionId) const;
    // Both return whether the file was written (false also when nothing changed).
    bool add(const std::string& transactionId, const std::string& productId);
    bool remove(const std::string& transactionId);

    // Documents/"PurchaseJournal.txt".
    static std::string defaultPath();

private:
    bool save() const;

    std::string m_path;
    std::vector<std::pair<std::string, std::string>> m_entries;
};
