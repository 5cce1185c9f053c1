#pragma once

#include <memory>
#include <string>

#include "online/CVAnalytics.h"
#include "platform/clients/AnalyticsLog.h"

// The desktop analytics client: every report becomes a line of the analytics log (hashed
// user id, rotated by size). The application key arrives when the front starts it.
class CVAnalyticsLogClient : public CVAnalytics::Client {
public:
    explicit CVAnalyticsLogClient(kitchen::AnalyticsLog::Options options);

    void start(const std::string& appKey, int reportPolicy, const char* channel) override;
    void itemUse(const char* item, int amount, double price) override;
    void virtualPurchase(const char* item, int amount, double price) override;
    void payment(double cash, int source, const char* item, int amount, double price) override;
    void levelStarted(const char* level) override;
    void levelFinished(const char* level) override;
    void levelFailed(const char* level) override;

private:
    void write(const char* event, std::vector<kitchen::AnalyticsLog::Field> fields);

    kitchen::AnalyticsLog::Options m_options;
    std::unique_ptr<kitchen::AnalyticsLog> m_log;
};
