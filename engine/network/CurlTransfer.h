#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cocos2d::extension {

// One blocking HTTP transfer over libcurl, for the worker threads of the HTTP clients. Only
// http and https are fetched, certificates are verified, and a reply larger than the
// request's limit (64 MiB unless it sets less) is aborted as soon as it passes the limit and
// fails. Setting the abort flag (from any thread) ends a transfer within about a second,
// also while it connects.
class CurlTransfer {
public:
    static constexpr size_t kMaxResponseBytes = 64u * 1024u * 1024u;

    struct Request {
        std::string method = "GET"; // GET, POST, PUT or DELETE
        std::string url;
        std::vector<std::string> headers;            // "Name: value"
        std::vector<char> body;                      // sent with POST and PUT (and DELETE when not empty)
        int connectTimeout = 30;                     // seconds; 0 = no limit
        int timeout = 60;                            // the whole transfer; 0 = no limit
        size_t maxResponseBytes = kMaxResponseBytes; // the reply body; more fails the transfer
        // Bytes of the body sent so far and in all, called on the transferring thread as
        // libcurl advances (also with nothing new); null for none.
        std::function<void(uint64_t sent, uint64_t total)> uploadProgress;
    };

    struct Result {
        // The transfer completed and a status arrived (any status).
        bool completed = false;
        int status = 0;
        std::vector<char> body;
        std::vector<char> header;
        // The reply passed the request's limit (and the transfer was aborted).
        bool tooLarge = false;
        // Why the transfer did not complete (libcurl's text).
        std::string error;
    };

    static Result perform(const Request& request, const std::atomic<bool>* abort = nullptr);
};

} // namespace cocos2d::extension
