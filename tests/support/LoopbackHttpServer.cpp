// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace testsupport {
namespace {

// Serves prepared HTTP replies to tests from a background thread. The constructor opens a loopback
// port and starts the thread, which takes one client at a time, reads its request head, records
// the path and sends the reply stored for it. The reply table and the request list are shared with
// the test's thread under m_lock. To stop, the destructor writes one byte to a pipe that the polls
// watch along with their socket; the byte is never read, so later polls see it too.
constexpr std::size_t kMaxRequestSize = 16 * 1024;

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

// A failure at any step leaves m_listener at -1 and starts no thread, which isListening() then
// reports.
LoopbackHttpServer::LoopbackHttpServer()
{
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which lets the system pick a free one; getsockname reads back which one it
    // was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0)
            ::close(listener);
        return;
    }
    // Set before the thread starts, because serve() reads it without a lock.
    m_listener = listener;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    if (m_wake[1] >= 0) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &stop, 1);
    }
    // The thread polls these descriptors until it returns, so it has to end before they are
    // closed.
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_listener, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

QString LoopbackHttpServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// May be called while the server runs; it affects requests whose path is looked up afterwards.
void LoopbackHttpServer::setReply(const QString& path, Reply reply)
{
    std::lock_guard lock(m_lock);
    m_replies[path] = std::move(reply);
}

QStringList LoopbackHttpServer::requests() const
{
    std::lock_guard lock(m_lock);
    return m_requests;
}

// True when `fd` has something to read (or was closed) before the timeout (negative: none);
// false after the timeout or when the server is told to stop.
bool LoopbackHttpServer::waitReadable(int fd, std::chrono::milliseconds timeout) const
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
    // A stop request wins over client data: when both are ready the result is false.
    return ready > 0 && (fds[1].revents & POLLIN) == 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// Returns at once. After waitReadable() gave false, this tells a stop request from a timeout.
bool LoopbackHttpServer::stopping() const
{
    pollfd stop{m_wake[0], POLLIN, 0};
    return ::poll(&stop, 1, 0) > 0;
}

// send may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns a
// client that has gone into an error instead of a SIGPIPE that would end the test process.
bool LoopbackHttpServer::sendAll(int client, const char* data, std::size_t size) const
{
    while (size > 0) {
        const ssize_t sent = ::send(client, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

void LoopbackHttpServer::serve()
{
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // After an interrupted poll both revents are still 0, so the loop simply polls again.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Runs to its end before the next accept, so other clients wait in the listen queue.
        // answer() returns from many places and leaves closing the client to this loop.
        answer(client);
        ::close(client);
    }
}

void LoopbackHttpServer::answer(int client)
{
    QByteArray request;
    while (!request.contains("\r\n\r\n")) {
        // The size is checked before each read of up to 4096 bytes, so a request can grow to 16384
        // + 4096 = 20480 bytes at most.
        if (request.size() > static_cast<qsizetype>(kMaxRequestSize) || !waitReadable(client, std::chrono::milliseconds(-1)))
            return;
        char buffer[4096];
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, got);
    }
    // "GET /a HTTP/1.1" gives the path "/a". A line with fewer than two words gives an empty path,
    // which is recorded and looked up like the others.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() >= 2 ? QString::fromUtf8(words[1]) : QString();
    Reply reply;
    {
        std::lock_guard lock(m_lock);
        m_requests.append(path);
        // The reply is copied, so the lock is not held during the delay and the sending.
        const auto found = m_replies.find(path);
        if (found != m_replies.end())
            reply = found->second;
        else
            reply = Reply{404, "missing", true, -1, std::chrono::milliseconds(0), -1};
    }
    // Waits out the delay, but gives up at once when the client leaves or the server stops.
    if (reply.delay.count() > 0 && (waitReadable(client, reply.delay) || stopping()))
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    // An announced length may differ from the body on purpose: body "abc" with announcedLength 10
    // promises 10 bytes, sends 3 and closes, which the client sees as a broken transfer.
    if (reply.contentLength)
        head += "Content-Length: "
            + QByteArray::number(reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // A stallAfter larger than the body is cut to the body's size; 0 sends the head alone and then
    // stalls.
    const std::int64_t sent = reply.stallAfter >= 0 ? std::min<std::int64_t>(reply.stallAfter, reply.body.size())
                                                    : reply.body.size();
    if (!sendAll(client, head.constData(), static_cast<std::size_t>(head.size()))
        || !sendAll(client, reply.body.constData(), static_cast<std::size_t>(sent)))
        return;
    if (reply.stallAfter >= 0) {
        // Holds the connection open until the client gives up or the server stops.
        while (waitReadable(client, std::chrono::milliseconds(-1))) {
            char buffer[256];
            if (::recv(client, buffer, sizeof buffer, 0) <= 0)
                return;
        }
    }
}

} // namespace testsupport
