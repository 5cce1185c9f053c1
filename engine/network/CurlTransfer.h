#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace cocos2d::extension {

// One blocking HTTP transfer over libcurl, for the worker threads of the HTTP clients. Only
// http and https are fetched, certificates are verified, and a reply larger than 64 MiB
// fails. Setting the abort flag (from any thread) ends a transfer within about a second,
// also while it connects.
class CurlTransfer {
public:
    struct Request {
        std::string method = "GET"; // GET, POST, PUT or DELETE
        std::string url;
        std::vector<std::string> headers; // "Name: value"
        std::vector<char> body;           // sent with POST and PUT (and DELETE when not empty)
        int connectTimeout = 30;          // seconds; 0 = no limit
        int timeout = 60;                 // the whole transfer; 0 = no limit
    };

    struct Result {
        // The transfer completed and a status arrived (any status).
        bool completed = false;
        int status = 0;
        std::vector<char> body;
        std::vector<char> header;
        // Why the transfer did not complete (libcurl's text).
        std::string error;
    };

    static Result perform(const Request& request, const std::atomic<bool>* abort = nullptr);
};

} // namespace cocos2d::extension
