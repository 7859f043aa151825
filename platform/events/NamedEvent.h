// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>

// Manual-reset events in the manner of Win32 events.
//
// ManualEvent is unnamed and lives in this process (an eventfd). NamedEvent is shared between
// processes: it is a file in the event folder, signalled while the file exists, so any process
// (or a shell with `touch`) can set it. The folder is the one the environment variable
// ZINTRO_EVENT_ROOT names, else $XDG_RUNTIME_DIR/zintro-events, else /tmp/zintro-events-<uid>.
//
// Thread use: set, reset and isSet may be called from any thread.

class ManualEvent {
public:
    ManualEvent();
    ~ManualEvent();
    ManualEvent(const ManualEvent&) = delete;
    ManualEvent& operator=(const ManualEvent&) = delete;

    bool isValid() const { return m_fd >= 0; }
    bool set();
    bool reset();
    bool isSet() const;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

class NamedEvent {
public:
    // Opens the event of that name, creating the event folder when needed; not signalled when new.
    // A name maps to one file: characters other than letters, digits, '-' and '.' become '_'.
    explicit NamedEvent(const std::string& name);

    bool isValid() const { return !m_path.empty(); }
    bool set() const;
    bool reset() const;
    bool isSet() const;

    const std::string& folder() const { return m_folder; }

    static std::string eventFolder();

private:
    std::string m_folder;
    std::string m_path;
};

// Waits without time limit until `stop` or one of `events` is set, all in the same event folder.
// Gives 0 for the stop event, 1 + the index of a set named event, or -1 when waiting fails.
int waitForAny(const ManualEvent& stop, std::initializer_list<const NamedEvent*> events);
