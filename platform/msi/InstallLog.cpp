// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/InstallLog.h"

#include "platform/msi/MsiTypes.h"

#include <QDateTime>

namespace msi {

namespace {

// Writes an operation's log as prefixed text lines, filtered by the mode given to open. The
// message, verbose and property methods each test their own bit of m_mode and hand the finished
// line to writeLine, the single place that touches the file's contents. Since writeLine ignores
// calls while the file is closed, callers may log without checking whether open succeeded.
QString kindName(std::uint32_t messageType)
{
    switch (messageType & kMessageKindMask) {
    case MessageFatalExit: return QStringLiteral("Fatal");
    case MessageError: return QStringLiteral("Error");
    case MessageWarning: return QStringLiteral("Warning");
    case MessageUser: return QStringLiteral("User");
    case MessageInfo: return QStringLiteral("Info");
    case MessageOutOfDiskSpace: return QStringLiteral("Disk");
    case MessageActionStart: return QStringLiteral("Action");
    case MessageActionData: return QStringLiteral("Data");
    case MessageCommonData: return QStringLiteral("Common");
    default: return QStringLiteral("Message");
    }
}

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

bool InstallLog::open(const QString& path, std::uint32_t mode, std::uint32_t attributes)
{
    // Ends a log that is still open with its closing line before the file name changes.
    close();
    m_file.setFileName(path);
    const QIODevice::OpenMode openMode = QIODevice::WriteOnly | QIODevice::Text
        | ((attributes & kLogAttributeAppend) ? QIODevice::Append : QIODevice::Truncate);
    if (!m_file.open(openMode))
        return false;
    m_mode = mode;
    writeLine(QStringLiteral("=== Logging started: ") + now() + QStringLiteral(" ==="));
    return true;
}

void InstallLog::close()
{
    if (!m_file.isOpen())
        return;
    // The closing line must come before the file is closed, because writeLine drops anything after
    // that.
    writeLine(QStringLiteral("=== Logging stopped: ") + now() + QStringLiteral(" ==="));
    m_file.close();
}

void InstallLog::message(std::uint32_t messageType, const QString& text)
{
    // Drops the message-box bits, so an error sent with buttons and an icon still counts as an
    // error.
    const std::uint32_t kind = messageType & kMessageKindMask;
    // Progress, initialise and terminate share their bits with the dump, verbose and debug
    // switches, so they are never written as messages.
    if (kind == MessageProgress || kind == MessageInitialize || kind == MessageTerminate)
        return;
    // For example, MessageWarning is 0x02000000, which gives bit 1 << 2 = 4, the value of
    // LogWarning.
    if (m_mode & messageBit(kind))
        writeLine(kindName(kind) + QStringLiteral(": ") + text);
}

void InstallLog::verbose(const QString& text)
{
    if (m_mode & LogVerbose)
        writeLine(QStringLiteral("Engine: ") + text);
}

void InstallLog::property(const QString& name, const QString& value)
{
    if (m_mode & LogPropertyDump)
        writeLine(QStringLiteral("Property: ") + name + QStringLiteral(" = ") + value);
}

void InstallLog::writeLine(const QString& line)
{
    if (!m_file.isOpen())
        return;
    m_file.write(line.toUtf8());
    m_file.write("\n");
    // Flushing each line hands it to the system at once, so lines already written survive if the
    // process dies midway.
    m_file.flush();
}

} // namespace msi
