#pragma once

// A social network that only records what the game asked of it; the tests answer for it
// through CVSNSController's outcome calls.

#include <string>
#include <utility>
#include <vector>

#include "platform/clients/SocialClient.h"

struct SocialJournal {
    std::vector<std::string> deleted;
    std::vector<std::pair<std::string, std::vector<std::string>>> sent; // message, recipients
};

class RecordingSocialClient : public kitchen::SocialClient {
public:
    explicit RecordingSocialClient(SocialJournal& journal) : m_journal(journal) {}
    void didFinishLaunching(const kitchen::LaunchOptions&) override {}
    void activateApp() override {}
    bool handleOpenURL(const std::string&, const std::string&, const std::string&) override { return false; }
    void fetchFriends() override {}
    void fetchRequests() override {}
    void deleteRequest(const std::string& id) override { m_journal.deleted.push_back(id); }
    void sendRequest(const std::string& message, const std::string&, const std::vector<std::string>& to) override
    {
        m_journal.sent.emplace_back(message, to);
    }

private:
    SocialJournal& m_journal;
};
