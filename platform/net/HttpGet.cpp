// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/HttpGet.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace net {
namespace {

// Runs one blocking GET through libcurl and feeds the answer to an HttpSink. Get puts a Transfer
// on its stack and hands its address to both callbacks, which run inside curl_easy_perform on the
// same thread. onBody announces the response and then passes on bytes, while onProgress polls the
// stop check and watches for stalls. Both end a transfer through their return value and leave the
// reason in Transfer, which Get reads with the curl code to choose the NetResult.
struct EasyFree { void operator()(CURL* handle) const { curl_easy_cleanup(handle); } };
using EasyPtr = std::unique_ptr<CURL, EasyFree>;

// Typed long because curl_easy_setopt is variadic and reads this option as a long.
constexpr long kMaxRedirects = 5;

using Clock = std::chrono::steady_clock;

// What the callbacks share during one request.
struct Transfer {
    CURL* handle = nullptr;
    HttpSink* sink = nullptr;
    const RequestOptions* options = nullptr;
    bool responseSent = false;
    bool sinkStopped = false;
    bool stalled = false;
    curl_off_t lastReceived = 0;
    Clock::time_point lastProgress = Clock::now();

    bool sendResponse()
    {
        if (responseSent)
            return true;
        responseSent = true;
        Response response;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
        curl_off_t length = -1;
        // curl reports -1 for an unknown length, so the default of -1 in Response then stands.
        if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
            response.contentLength = length;
        sinkStopped = !sink->onResponse(response);
        return !sinkStopped;
    }
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (!transfer->sendResponse())
        return CURL_WRITEFUNC_ERROR;
    // An empty block skips the sink but still returns 0, which equals the bytes offered and so
    // counts as success.
    if (bytes > 0 && !transfer->sink->onData(data, bytes)) {
        transfer->sinkStopped = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(user);
    const RequestOptions& options = *transfer->options;
    if (options.stop && options.stop())
        return 1;
    const Clock::time_point now = Clock::now();
    // Any change of the count restarts the stall clock. With a stallTimeout of 5000 ms, an
    // unchanged count passes at 5000 ms and aborts at 5001 ms.
    if (received != transfer->lastReceived) {
        transfer->lastReceived = received;
        transfer->lastProgress = now;
    } else if (options.stallTimeout.count() >= 0 && now - transfer->lastProgress > options.stallTimeout) {
        transfer->stalled = true;
        return 1;
    }
    return 0;
}

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

NetResult Get(const QString& url, const RequestOptions& options, HttpSink& sink)
{
    initialiseLibrary();
    EasyPtr handle(curl_easy_init());
    if (!handle)
        return NetResult::Failed;
    const QByteArray address = url.toUtf8();
    Transfer transfer{handle.get(), &sink, &options};

    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Installer");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // Progress callbacks are off by default in curl; without this line neither stop nor the stall
    // check would run.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    if (options.totalTimeout.count() >= 0)
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    if (options.stallTimeout.count() >= 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.stallTimeout.count()));

    const CURLcode code = curl_easy_perform(h);
    // An HTTP error such as 404 also arrives here, and the sink sees it in the status. For an
    // empty body this call delivers the response.
    if (code == CURLE_OK)
        return transfer.sendResponse() ? NetResult::Ok : NetResult::Stopped;
    // Must precede the next test: a stall aborts through onProgress, so its code is also
    // CURLE_ABORTED_BY_CALLBACK.
    if (code == CURLE_OPERATION_TIMEDOUT || transfer.stalled)
        return NetResult::TimedOut;
    if (transfer.sinkStopped || code == CURLE_ABORTED_BY_CALLBACK)
        return NetResult::Stopped;
    return NetResult::Failed;
}

} // namespace net
