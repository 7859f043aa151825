// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/config/ConfigurationTypes.h"
#include "installer/engine/WebUpdateMessages.h"
#include "installer/windows/Window.h"
#include "installer/windows/WindowMessage.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class CAlertDlg;
class CProgressbar;
class CSkinButton;
class CSkinImage;
class CWebUpdateClient;
class QImage;
class QPainter;
struct DrawItem;

enum class WebUpdatePanelState : int {
    NotStarted = 0,
    Downloading = 1,
    DownloadFinished = 2,
    DownloadCancelled = 3,
    Checking = 4,
    UpdateAvailable = 5,
    CheckFailed = 6,
    CheckCancelled = 7,
    DownloadFailed = 8,
    Restarting = 9,
    UpToDate = 10,
};

// A report of the web update client as it travels to the panel's window.
struct WebUpdatePayload : MessagePayload {
    explicit WebUpdatePayload(WebUpdatePost report) : post(std::move(report)) {}
    WebUpdatePost post;
};

// What travels with UM_RESTART_WITH_UPDATE to the controller: the downloaded installer and the
// panel, which hears UM_DOWNLOAD_FAILED (DownloadFailure::NotTrusted) when the file is refused.
struct UpdateRestartRequest : MessagePayload {
    UpdateRestartRequest(QString downloaded, QWidget* panel) : path(std::move(downloaded)), sender(panel) {}
    QString path;
    QPointer<QWidget> sender;
};

// The web update band at the bottom of the welcome page: checks for a newer installer on its
// first paint, shows the result, downloads the update on request with a progress bar, sizes,
// percentage and remaining time, and hands the downloaded file to the controller, which
// verifies it and restarts with it. It asks its page to disable Next while a check or a
// download runs (UM_DISABLE_NEXT, UM_ENABLE_NEXT posted to the page).
//
// Its pictures and texts are drawn by the page's paint (Paint, page coordinates); its own window
// paints nothing, and its action button is a real child window. UI thread only.
class CWebUpdateWnd : public CWindow {
public:
    static constexpr int kButtonId = 1;
    static constexpr int kProgressBarId = 0x6A;
    static constexpr QRect kStatusRect{QPoint(85, 340), QPoint(440, 440)};
    static constexpr QRect kDownloadRect{QPoint(40, 343), QPoint(450, 373)};
    static constexpr QRect kPercentRect{QPoint(40, 390), QPoint(180, 430)};
    static constexpr QRect kTimeRect{QPoint(190, 390), QPoint(440, 430)};

    // `page` must have its window and outlive the panel; `mainWindow` receives the restart
    // request; `productName` fills the up-to-date text. The client starts when the
    // configuration's web update is enabled and `languageCode` is not empty.
    CWebUpdateWnd(CWindow* page, QObject* mainWindow, const QString& languageCode, QString productName);
    ~CWebUpdateWnd() override;

    // The panel's place in the page; the window moves there.
    void SetRect(const QRect& rect);
    const QRect& GetRect() const { return m_rect; }
    // Draws the panel into the page at page coordinates.
    void Paint(QPainter& painter);
    bool WindowProc(QEvent* event) override;

    WebUpdatePanelState GetState() const { return m_state; }
    CSkinButton* GetButton() const { return m_button.get(); }
    CProgressbar* GetProgressbar() const { return m_bar.get(); }
    // The text the panel shows now besides the time (status, or download and percentage).
    QString GetStatusText() const;
    QString GetTimeText() const;

private:
    void onCommand();
    void onChecked(int result, const std::optional<UpdateInfo>& info);
    void onProgress(std::int64_t total, std::int64_t received);
    void onDone(const QString& path);
    void onCancelled();
    void onFailed();
    void askCancel();
    void startDownload();
    void completeDownload();
    void setNext(bool enabled);
    void repaint(const QRect& pageRect) const;
    void repaintPanel() const;
    // Page rectangles of the left-to-right layout at their place in the page's layout.
    bool isRightToLeft() const;
    QRect onPage(const QRect& rect) const;
    int readingSide() const;
    void drawText(QPainter& painter, const QRect& rect, const QString& text) const;
    void drawImage(QPainter& painter, QPoint at, const QImage& image, const QRect& source) const;
    void drawBar(QPainter& painter) const;
    void drawLine(QPainter& painter, const QRect& rect, const QString& text) const;
    QString downloadText() const;
    QString percentText() const;

    CWindow* m_page;
    QPointer<QObject> m_mainWindow;
    QString m_productName;
    WebUpdatePanelState m_state = WebUpdatePanelState::NotStarted;
    QRect m_rect;
    CSkinImage* m_background = nullptr;
    CSkinImage* m_line = nullptr;
    QFont m_font;
    std::unique_ptr<CSkinButton> m_button;
    std::unique_ptr<CProgressbar> m_bar;
    std::unique_ptr<CWebUpdateClient> m_client;
    std::unique_ptr<CAlertDlg> m_cancelQuestion;
    bool m_questionOpen = false;
    UpdateInfo m_info;
    std::int64_t m_totalMb = 0;
    std::int64_t m_receivedMb = 0;
    std::int64_t m_percent = 0;
    TimeLeft m_timeLeft;
    QString m_downloadedPath;
    std::optional<bool> m_nextEnabled;
};
