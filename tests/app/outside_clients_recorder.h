/*
 * Every journal class appends text to one shared ClientJournal, so the calls reaching the social,
 * cloud, conversion and video clients stand interleaved in the order they happened.
 * installJournalClients() puts the four objects in the process-wide slots, and code that asks for
 * a shared client then writes to the journal without knowing it. Answers are fixed or worked out
 * on the spot, and nothing goes out to a network. The clients keep only a reference, so the
 * journal has to live until uninstallJournalClients() has removed them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "online/CVPlayRecorder.h"
#include "platform/clients/CloudClient.h"
#include "platform/clients/ConversionTracker.h"
#include "platform/clients/SocialClient.h"
#include "platform/video/VideoClient.h"

// Stand-ins for the outside clients that write every call, in order, to one journal, so a
// test can read the order of the launch across clients.
struct ClientJournal {
    // Oldest call first. The texts are put together inside the clients, so a changed word or space
    // there changes what a test reads here.
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
};

class JournalSocialClient : public kitchen::SocialClient {
public:
    explicit JournalSocialClient(ClientJournal& journal) : m_journal(journal) {}
    void didFinishLaunching(const kitchen::LaunchOptions& options) override
    {
        // Only the number of options is kept: a launch with no options reads "social launch 0".
        m_journal.add("social launch " + std::to_string(options.size()));
    }
    void activateApp() override { m_journal.add("social activate"); }
    bool handleOpenURL(const std::string& url, const std::string& source, const std::string&) override
    {
        m_journal.add("social url " + url + " from " + source);
        return url.rfind("fb", 0) == 0;
    }
    void fetchFriends() override { m_journal.add("social friends"); }
    void fetchRequests() override { m_journal.add("social requests"); }

private:
    ClientJournal& m_journal;
};

class JournalCloudClient : public kitchen::CloudClient {
public:
    explicit JournalCloudClient(ClientJournal& journal) : m_journal(journal) {}
    void initialize(const kitchen::CloudClientConfiguration& c) override
    {
        // The client key never enters the journal, only whether one was given, so the line ends in
        // " key" or " nokey".
        m_journal.add("cloud init " + c.applicationId + " " + c.server + (c.clientKey.empty() ? " nokey" : " key"));
    }
    void enableRevocableSessionInBackground() override { m_journal.add("cloud revocable sessions"); }
    void initializeSocialLogin(const kitchen::LaunchOptions&) override { m_journal.add("cloud social login"); }
    bool setInstallationDeviceToken(const std::string& token) override
    {
        // Compared before the stored token is overwritten. A first "abc" returns true and a second
        // "abc" returns false, yet both leave a line.
        bool changed = token != m_token;
        m_token = token;
        m_journal.add("cloud token " + token);
        return changed;
    }
    void saveInstallationInBackground() override { m_journal.add("cloud save installation"); }
    void logInWithSocialIdentity(const std::string& id, const std::string&, LoginCallback done) override
    {
        m_journal.add("cloud login " + id);
        // The login fails at once, inside the call, so whatever the callback journals comes after
        // the login line. An empty callback is skipped.
        if (done) done(kErrorConnectionFailed, "");
    }
    void logOut() override { m_journal.add("cloud logout"); }
    std::string currentUserId() const override { return ""; }
    // The handler is dropped, so this client never reports an ended session.
    void setSessionEndedHandler(std::function<void()>) override {}
    void shutdown(double) override { m_journal.add("cloud shutdown"); }

private:
    ClientJournal& m_journal;
    std::string m_token;
};

class JournalConversionTracker : public kitchen::ConversionTracker {
public:
    explicit JournalConversionTracker(ClientJournal& journal) : m_journal(journal) {}
    void enableAutomatedUsageReporting(const std::string& id) override { m_journal.add("conversion usage " + id); }
    void reportConversion(const std::string& id, const std::string& label, const std::string& value,
                          bool repeatable) override
    {
        // All four arguments go into one line, the flag as its last word, for example "conversion
        // report 7 buy 0.99 once".
        m_journal.add("conversion report " + id + " " + label + " " + value + (repeatable ? " repeatable" : " once"));
    }

private:
    ClientJournal& m_journal;
};

class JournalVideoClient : public kitchen::VideoClient {
public:
    explicit JournalVideoClient(ClientJournal& journal) : m_journal(journal) {}
    bool isSupported() const override { return true; }
    void configure(const Configuration& c) override { m_journal.add("video configured " + c.clientId + " " + c.redirectUrl); }
    // Only the presence of the receiver is noted. The pointer is not kept, so no recording event
    // ever comes back from this client.
    void start(kitchen::VideoClientEvents* events) override { m_journal.add(events ? "video parent" : "video parent none"); }
    // Leaves no line, unlike stopRecording(), so a journal cannot show that the client itself was
    // stopped.
    void stop() override {}
    void startRecording() override { m_journal.add("video start"); }
    void pauseRecording() override { m_journal.add("video pause"); }
    void resumeRecording() override { m_journal.add("video resume"); }
    void stopRecording() override { m_journal.add("video stop"); }
    // Stays false even after startRecording(): the client notes calls but keeps no recording
    // state.
    bool isRecording() const override { return false; }
    void playVideo(const std::string& url) override { m_journal.add("video play " + url); }
    void showCommunity() override { m_journal.add("video community"); }
    void mergeDeveloperData(const kitchen::PlatformValue&) override {}

private:
    ClientJournal& m_journal;
};

// Installs all four journal clients; uninstall() puts the defaults back.
inline void installJournalClients(ClientJournal& journal)
{
    kitchen::SocialClient::setShared(std::make_unique<JournalSocialClient>(journal));
    kitchen::CloudClient::setShared(std::make_unique<JournalCloudClient>(journal));
    kitchen::ConversionTracker::setShared(std::make_unique<JournalConversionTracker>(journal));
    // The recorder goes before the video client is exchanged, so one created under the previous
    // client does not carry on into the journalled run.
    CVPlayRecorder::purge();
    kitchen::VideoClient::setShared(std::make_unique<JournalVideoClient>(journal));
}

// Has to run while the journal still exists. LaunchTest::TearDown() calls it after every test,
// including those that installed no journal.
inline void uninstallJournalClients()
{
    kitchen::SocialClient::setShared(nullptr);
    kitchen::CloudClient::setShared(nullptr);
    kitchen::ConversionTracker::setShared(nullptr);
    CVPlayRecorder::purge();
    kitchen::VideoClient::setShared(nullptr);
}
