/*
 * Runs one blocking HTTP transfer per call on a fresh libcurl easy handle. perform() puts a
 * Transfer on its stack that points into its Result; libcurl hands it back to the callbacks, which
 * collect header and body bytes, report upload progress and read the abort flag. Once
 * curl_easy_perform returns, its code and the tooLarge mark decide between completion and an error
 * text. The handle, buffers and Result belong to one call; only the global libcurl setup is
 * shared.
 */
#include "network/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace cocos2d::extension {

namespace {

struct Transfer {
    std::vector<char>* body;
    std::vector<char>* header;
    const std::atomic<bool>* abort;
    size_t limit;
    const std::function<void(uint64_t, uint64_t)>* uploadProgress;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Testing n first keeps limit - n from wrapping, and subtracting avoids an overflowing sum.
    // With limit 100 and 90 bytes held, a chunk of 20 is refused (90 > 80) while one of 10 just
    // fits.
    if (n > t->limit || t->body->size() > t->limit - n) {
        t->tooLarge = true;
        return 0; // makes libcurl fail the transfer
    }
    t->body->insert(t->body->end(), data, data + n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Header bytes past the cap are dropped, yet n is still returned, since a smaller count would
    // make libcurl fail the transfer.
    if (t->header->size() + n <= CurlTransfer::kMaxResponseBytes) t->header->insert(t->header->end(), data, data + n);
    return n;
}

// Called by libcurl at least once a second, also while connecting: lets the owner abort,
// and tells how far the upload is.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->uploadProgress && *t->uploadProgress && uploadTotal > 0)
        (*t->uploadProgress)((uint64_t)std::max<curl_off_t>(0, uploaded), (uint64_t)uploadTotal);
    // A nonzero result makes libcurl abort the transfer.
    return t->abort && t->abort->load() ? 1 : 0;
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlTransfer::Result CurlTransfer::perform(const Request& request, const std::atomic<bool>* abort)
{
    Result result;
    const std::string& method = request.method;
    if (method != "GET" && method != "POST" && method != "PUT" && method != "DELETE") {
        result.error = "unknown request type";
        return result;
    }
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "libcurl could not start a transfer";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    // A request can lower the limit but not raise it: asking for 100 MiB still gives 64 MiB.
    Transfer transfer {&result.body, &result.header, abort, std::min(request.maxResponseBytes, kMaxResponseBytes),
                       &request.uploadProgress};
    curl_slist* headers = nullptr;
    for (const std::string& line : request.headers) headers = curl_slist_append(headers, line.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which do not mix with worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, (long)std::max(0, request.connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, (long)std::max(0, request.timeout));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // A reply that announces its length is refused before its body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)transfer.limit);
    // libcurl calls onProgress only with NOPROGRESS off; otherwise the abort flag would go unread.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    if (method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        if (method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
        } else {
            // Replaces only the verb; the POSTFIELDS options below supply the body.
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        if (method != "DELETE" || !request.body.empty()) {
            // The explicit size lets the body hold zero bytes. libcurl does not copy POSTFIELDS,
            // so request.body must stay unchanged until the transfer ends. A null pointer would
            // make libcurl ask a read callback for data, hence the empty string.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, (long)request.body.size());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.empty() ? "" : request.body.data());
        }
    }

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = (int)status;
    if (code == CURLE_OK) {
        // Any status counts as completed, a 404 included; judging it is left to the caller.
        result.completed = true;
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        // Comes before the libcurl texts because a stop in onBody would otherwise show up as a
        // write error. Only this branch drops the partial body.
        result.tooLarge = true;
        result.body.clear();
        result.error = "response too large";
    } else if (errorBuffer[0]) {
        result.error = errorBuffer;
    } else {
        result.error = curl_easy_strerror(code);
    }

    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace cocos2d::extension
