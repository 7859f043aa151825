// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

// One HTTP or HTTPS GET, as the web update makes it. Only http and https are spoken, also
// after a redirect (at most 5 are followed); the user agent is "Installer".
namespace net {

enum class NetResult : int {
    Ok = 0,
    Failed = 1,   // no connection, refused, name not found, broken transfer, bad URL
    TimedOut = 2, // the whole request or a stall outlasted its limit
    Stopped = 3,  // the sink or the stop check ended the transfer
};

struct Response {
    long status = 0;                 // HTTP status of the final response
    std::int64_t contentLength = -1; // Content-Length; -1 when the server sent none
};

// Receives the transfer. onResponse comes once, before the first body bytes (or at the end for
// an empty body); returning false from either call stops the transfer (NetResult::Stopped).
class HttpSink {
public:
    virtual ~HttpSink() = default;
    virtual bool onResponse(const Response& response) = 0;
    virtual bool onData(const char* data, std::size_t size) = 0;
};

struct RequestOptions {
    // The whole request, connecting included; negative: no limit.
    std::chrono::milliseconds totalTimeout{-1};
    // Connecting, and then the longest wait for the next bytes; negative: no limit.
    std::chrono::milliseconds stallTimeout{-1};
    // Polled while the transfer runs (at least about once a second); true stops it.
    std::function<bool()> stop;
};

// Runs the request on the calling thread until it ends.
NetResult Get(const QString& url, const RequestOptions& options, HttpSink& sink);

} // namespace net
