// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace testsupport {

// A small HTTP/1.1 server for tests, on 127.0.0.1 only and a port of the system's choice, that
// answers GETs by path from a table, one connection at a time, on a thread of its own. It
// starts in the constructor and stops (closing whatever is open) in the destructor.
class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        bool contentLength = true; // false: no Content-Length, the body ends when the connection closes
        std::int64_t announcedLength = -1; // Content-Length to send in place of the body's size
        std::chrono::milliseconds delay{0}; // before anything is sent
        std::int64_t stallAfter = -1;       // send this many body bytes, then nothing more
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool isListening() const { return m_listener >= 0; }
    // "http://127.0.0.1:<port>"
    QString url() const;
    // Paths without a reply answer 404.
    void setReply(const QString& path, Reply reply);
    // The paths asked for so far, in order.
    QStringList requests() const;

private:
    void serve();
    void answer(int client);
    bool waitReadable(int fd, std::chrono::milliseconds timeout) const;
    bool stopping() const;
    bool sendAll(int client, const char* data, std::size_t size) const;

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    mutable std::mutex m_lock; // guards m_replies, m_requests
    std::map<QString, Reply> m_replies;
    QStringList m_requests;
    std::thread m_thread;
};

} // namespace testsupport
