// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/events/NamedEvent.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

// Two kinds of manual-reset event and one wait that covers both. A ManualEvent keeps its state in
// an eventfd counter, while a NamedEvent keeps its state in the existence of a file, so setting
// creates the file and resetting unlinks it. waitForAny joins them by polling the eventfd together
// with an inotify watch on the event folder, then asks firstSet which event is signalled. Waiting
// consumes nothing: an event stays set until someone resets it.
ManualEvent::ManualEvent() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ManualEvent::~ManualEvent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ManualEvent::set()
{
    const std::uint64_t one = 1;
    // The write adds to the counter, so setting an event twice leaves it set, and one reset clears
    // both.
    return ::write(m_fd, &one, sizeof one) == sizeof one;
}

bool ManualEvent::reset()
{
    std::uint64_t count = 0;
    // Reading an eventfd returns the whole count and zeroes it. EAGAIN means that the count was
    // already zero, which counts as a successful reset.
    return ::read(m_fd, &count, sizeof count) == sizeof count || errno == EAGAIN;
}

bool ManualEvent::isSet() const
{
    // A zero timeout makes this a pure look: the counter is polled, not read, so the event stays
    // set.
    pollfd p{m_fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

namespace {

// Works byte by byte, so "a b/c" becomes "a_b_c", ".." becomes "_..", and a two-byte UTF-8 letter
// becomes two underscores. Names that map to the same result share one event.
std::string fileNameOf(const std::string& name)
{
    std::string file = name;
    for (char& c : file) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || c == '-' || c == '.';
        if (!plain)
            c = '_';
    }
    // "." and ".." would name the folder itself or its parent.
    if (file.find_first_not_of('.') == std::string::npos)
        file.insert(0, "_");
    return file;
}

} // namespace

std::string NamedEvent::eventFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char* root = std::getenv("ZINTRO_EVENT_ROOT"); root && *root)
        return root;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/zintro-events";
    return "/tmp/zintro-events-" + std::to_string(::getuid());
}

NamedEvent::NamedEvent(const std::string& name)
{
    // Each early return leaves m_path empty, which is what isValid() reports on.
    if (name.empty())
        return;
    std::error_code error;
    const std::string folder = eventFolder();
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        return;
    m_folder = folder;
    m_path = folder + "/" + fileNameOf(name);
}

bool NamedEvent::set() const
{
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool NamedEvent::reset() const
{
    // A file that is already gone means that the event is not signalled, so ENOENT is success.
    return ::unlink(m_path.c_str()) == 0 || errno == ENOENT;
}

bool NamedEvent::isSet() const
{
    return ::access(m_path.c_str(), F_OK) == 0;
}

namespace {

class FdCloser {
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Stop is checked first and wins over named events; among those, the earliest in the list wins.
// With only the second one set the result is 2.
int firstSet(const ManualEvent& stop, std::initializer_list<const NamedEvent*> events)
{
    if (stop.isSet())
        return 0;
    int index = 1;
    for (const NamedEvent* event : events) {
        if (event->isSet())
            return index;
        ++index;
    }
    return -1;
}

} // namespace

int waitForAny(const ManualEvent& stop, std::initializer_list<const NamedEvent*> events)
{
    if (!stop.isValid() || events.size() == 0)
        return -1;
    const std::string& folder = (*events.begin())->folder();
    FdCloser watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (watch.get() < 0
        || ::inotify_add_watch(watch.get(), folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0)
        return -1;
    // The watch is in place before each look, so a set between look and poll still wakes us.
    for (;;) {
        if (const int index = firstSet(stop, events); index >= 0)
            return index;
        pollfd fds[2] = {{stop.fd(), POLLIN, 0}, {watch.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // The contents of the notifications don't matter, since firstSet looks at the files again.
        // They must be drained, though, or poll would return at once on every round.
        char buffer[4096];
        while (::read(watch.get(), buffer, sizeof buffer) > 0) {
        }
    }
}
