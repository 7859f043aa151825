// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The busy cursor shown while the document works. Calls nest. UI thread only.
class WaitCursor {
public:
    virtual ~WaitCursor() = default;

    virtual void beginWait() = 0;
    virtual void endWait() = 0;

protected:
    WaitCursor() = default;
    WaitCursor(const WaitCursor&) = default;
    WaitCursor& operator=(const WaitCursor&) = default;
};

// Shows the wait cursor for its lifetime; nothing with a null cursor.
class WaitCursorScope {
public:
    explicit WaitCursorScope(WaitCursor* cursor)
        : m_cursor(cursor)
    {
        if (m_cursor)
            m_cursor->beginWait();
    }
    ~WaitCursorScope()
    {
        if (m_cursor)
            m_cursor->endWait();
    }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    WaitCursor* m_cursor;
};
