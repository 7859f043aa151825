// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/CSDWrapper.h"

#include "platform/suite/CSDWrapperListener.h"
#include "platform/suite/DeviceChooserDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

namespace {

// Tracks which connected phone the program uses by comparing each fresh list of phones with the
// one before. Changes in the watched folders lead to Refresh, which replaces m_connected, reports
// a lost selection and, if the mode allows, takes a new supported phone. SelectDevice starts with
// Refresh too, then settles on a phone silently or through the chooser, whose list Refresh keeps
// current while it is open. Both ways end in select, which tells the listeners. Supported models
// and mode must be set before the Refresh that Initialize queues, or that pass will not take a
// phone already connected.
bool contains(const std::vector<phonefolders::ConnectedPhone>& phones, const QString& deviceId)
{
    return std::any_of(phones.begin(), phones.end(),
                       [&](const phonefolders::ConnectedPhone& p) { return p.deviceId == deviceId; });
}

} // namespace

CCSDWrapper::CCSDWrapper() = default;
CCSDWrapper::~CCSDWrapper() = default;

void CCSDWrapper::Initialize(QWidget* mainWindow)
{
    m_mainWindow = mainWindow;
    m_watcher = std::make_unique<QFileSystemWatcher>();
    // The watcher is the context object here and for the timer below, so both callbacks, which
    // capture `this`, end with it.
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_watcher.get(),
                     [this] { Refresh(); });
    watchPhoneFolders();
    QTimer::singleShot(0, m_watcher.get(), [this] { Refresh(); });
}

void CCSDWrapper::SetSelectionMode(int mode)
{
    m_selectionMode = mode;
}

// Until this is called no model counts as supported. Empty parts are dropped, so "A;;B;" gives A
// and B.
void CCSDWrapper::SetSupportedDevices(const QString& models)
{
    m_supported = models.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void CCSDWrapper::SetHideUnsupported(bool hide)
{
    m_hideUnsupported = hide;
}

void CCSDWrapper::AddListener(CCSDWrapperListener* listener)
{
    // Ignoring a repeated listener keeps each event from reaching it twice.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

bool CCSDWrapper::isSupported(const QString& model) const
{
    return m_supported.contains(model, Qt::CaseInsensitive);
}

// Asks for the connected phones afresh instead of using m_connected, so the count does not depend
// on an earlier Refresh.
std::vector<phonefolders::ConnectedPhone> CCSDWrapper::supportedPhones() const
{
    std::vector<phonefolders::ConnectedPhone> phones = phonefolders::connectedPhones();
    std::erase_if(phones, [this](const phonefolders::ConnectedPhone& p) { return !isSupported(p.model); });
    return phones;
}

int CCSDWrapper::GetSupportedDeviceCount() const
{
    return static_cast<int>(supportedPhones().size());
}

// The index refers to m_connected and may change with the next Refresh.
int CCSDWrapper::indexOf(const QString& deviceId) const
{
    const auto found = std::find_if(m_connected.begin(), m_connected.end(),
                                    [&](const phonefolders::ConnectedPhone& p) { return p.deviceId == deviceId; });
    return found == m_connected.end() ? -1 : static_cast<int>(found - m_connected.begin());
}

void CCSDWrapper::select(const phonefolders::ConnectedPhone& phone)
{
    // Set before the listeners are called, so one that triggers Refresh finds a phone already
    // selected. Replacing a phone that is still connected brings no OnDeviceDetached.
    m_selected = phone.deviceId;
    const QString location = phonefolders::phoneFolder(phone.deviceId).value_or(QString());
    for (CCSDWrapperListener* listener : m_listeners)
        listener->OnDeviceAttached(phone.deviceId, phone.model, phone.model, location, QString());
}

int CCSDWrapper::SelectDevice(int silent)
{
    // Drops a selection whose phone has gone, so a selected id below means a connected phone.
    Refresh();
    if (silent) {
        if (!m_selected.isEmpty())
            return indexOf(m_selected);
        const auto supported = supportedPhones();
        // With none or several there is no clear answer, and nothing is selected.
        if (supported.size() != 1)
            return -1;
        select(supported.front());
        return indexOf(m_selected);
    }
    return runChooser();
}

int CCSDWrapper::runChooser()
{
    DeviceChooserDlg chooser([this](const QString& model) { return isSupported(model); },
                             m_hideUnsupported, m_mainWindow);
    // The dialog runs its own event loop, so Refresh can run meanwhile and reaches the dialog
    // through this pointer.
    m_chooser = &chooser;
    chooser.setPhones(m_connected, m_selected);
    const int answer = m_runChooser ? m_runChooser(chooser) : chooser.exec();
    m_chooser = nullptr;
    const QString chosen = chooser.chosenDevice();
    // The phone may have gone while the dialog was open.
    const auto phones = phonefolders::connectedPhones();
    const auto found = std::find_if(phones.begin(), phones.end(),
                                    [&](const phonefolders::ConnectedPhone& p) { return p.deviceId == chosen; });
    // Cancelling also returns -1, but an earlier selection stays in force.
    if (answer != QDialog::Accepted || found == phones.end() || !isSupported(found->model))
        return -1;
    select(*found);
    return indexOf(m_selected);
}

void CCSDWrapper::Refresh()
{
    const std::vector<phonefolders::ConnectedPhone> before = std::exchange(m_connected, phonefolders::connectedPhones());
    if (m_watcher)
        watchPhoneFolders();
    if (m_chooser)
        m_chooser->setPhones(m_connected, m_selected);
    // Done before new phones are looked at, so one that arrives in the same pass can take the
    // place of the lost one.
    if (!m_selected.isEmpty() && !contains(m_connected, m_selected)) {
        const QString gone = std::exchange(m_selected, QString());
        for (CCSDWrapperListener* listener : m_listeners)
            listener->OnDeviceDetached(gone);
    }
    // A listener may select a phone, which looks at the phones again: walk a copy.
    const std::vector<phonefolders::ConnectedPhone> now = m_connected;
    for (const phonefolders::ConnectedPhone& phone : now) {
        // Only newly arrived phones count: if A is selected, B is already connected and A goes, B
        // is not taken. The selection is tested again for each phone, so the first one taken stops
        // the rest.
        if (contains(before, phone.deviceId) || !m_selected.isEmpty() || m_selectionMode == 0)
            continue;
        if (isSupported(phone.model)) {
            select(phone);
        } else {
            for (CCSDWrapperListener* listener : m_listeners)
                listener->OnUnsupportedDeviceAttached();
        }
    }
}

// A phone appears as a folder in the root and becomes connected when its model file is
// written, so both the root and each phone's folder are watched.
void CCSDWrapper::watchPhoneFolders()
{
    const QString root = phonefolders::rootFolder();
    QStringList wanted{root};
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        wanted << root + QLatin1Char('/') + name;
    // The watcher drops a folder that is deleted, so a phone that comes back is missing here and
    // is added again.
    const QStringList watched = m_watcher->directories();
    for (const QString& folder : wanted) {
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            m_watcher->addPath(folder);
    }
}
