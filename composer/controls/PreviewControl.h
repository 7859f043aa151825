// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilTypes.h"
#include "platform/engines/PresentationPlayer.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CBmpButton;
class CBmpSlider;
class CModuleHelper;
class ResourceChain;

namespace engines {
class IVideoOutput;
}

// The reusable preview pane: it opens one file through the first of its engine clients whose
// filter names the file's extension, shows the video (or a picture for a sound) in its display
// area, and offers play, pause and stop, a position slider and an info text with the title,
// position and duration, and the file's size. The clients and the resources are borrowed and
// must outlive the pane. The engines report by notifications posted to the pane. UI thread only.
class CPreviewControl : public QWidget {
    Q_OBJECT
public:
    enum Control : unsigned { kPlay = 104, kPause = 105, kStop = 106, kSlider = 107, kPane = 1234 };
    // While the slider is dragged, at most one seek per this many ms, and one at the end.
    static constexpr int kSeekThrottleMs = 333;

    // `resources` gives the skin pictures and texts; `clock` times the seek throttle (the event
    // loop's when null).
    explicit CPreviewControl(const ResourceChain& resources, CModuleHelper* client = nullptr,
                             std::unique_ptr<engines::PlayerClock> clock = nullptr);
    ~CPreviewControl() override;

    // Appends a non-null client; the order is the order in which they are tried.
    void AddModule(CModuleHelper* client);
    // Makes the pane a visible child of `parent` over `rect` with its buttons and slider. False
    // when the skin pictures of the buttons, the slider or the sound picture are missing.
    bool Create(QWidget* parent, const QRect& rect, const QString& name);
    // Display area and control row colours (COLORREF). The buttons and slider take them only
    // when set before Create.
    void SetColors(std::uint32_t display, std::uint32_t control);

    // Closes what is open, then opens `path`; true when a client opened it.
    bool LoadFile(const QString& path);
    void Play();
    void Pause();
    void Stop();
    // Idempotent.
    void Close();

    QSize GetMediaSize() const { return m_mediaSize; }
    std::uint32_t GetDuration() const { return m_durationMs; }
    ElementKind GetMediaKind() const { return m_kind; }
    // The pane size that shows `media`: at least 50 x 50 pixels above the control row.
    static QSize CalcWindowSize(QSize media);
    // Room for the three buttons side by side and a display area of at least 50 pixels.
    QSize minimumSizeHint() const override;

    bool isOpen() const { return m_open; }
    bool isPlaying() const { return m_playing; }
    bool canSeek() const { return m_seekable; }
    std::uint32_t position() const { return m_positionMs; }
    const QString& messageText() const { return m_messageText; }
    const QString& sizeText() const { return m_sizeText; }
    // The lines under the buttons: title, position and duration, size.
    QString infoText() const;
    QRect videoRect() const;
    CBmpSlider* slider() const { return m_slider; }
    CBmpButton* button(Control id) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool openMedia(const QString& path, CModuleHelper& client);
    bool createControls();
    void layoutControls();
    void onCommand(unsigned id);
    void onEngineNotification(int message, std::uintptr_t wParam);
    void onSlider(int message, int position);
    void showStopped();
    void attachVideoOutput();
    void detachVideoOutput();
    QRect infoRect() const;
    QString text(std::uint32_t id) const;

    const ResourceChain& m_resources;
    std::unique_ptr<engines::PlayerClock> m_throttle;
    CModuleHelper* m_current = nullptr;
    std::vector<CModuleHelper*> m_clients;
    std::shared_ptr<engines::IVideoOutput> m_video;
    QSize m_mediaSize;
    std::uint32_t m_positionMs = 0;
    std::uint32_t m_durationMs = 0;
    ElementKind m_kind = ElementKind::Ref;
    std::array<CBmpButton*, 3> m_buttons{}; // play, pause, stop; owned by the pane as children
    CBmpSlider* m_slider = nullptr;         // child of the pane
    int m_minimumWidth = 0;
    int m_buttonRowHeight = 0;
    QString m_title;
    QString m_messageText;
    QString m_sizeText;
    QFont m_font;
    QImage m_soundPicture;
    bool m_open = false;
    bool m_playing = false;
    bool m_resume = false;
    bool m_seekable = false;   // the slider may seek in this file
    bool m_seekAllowed = false; // the throttle lets the next slider move seek
    bool m_throttleRunning = false;
    std::uint32_t m_displayColour = 0xFFFFFF;
    std::uint32_t m_controlColour = 0xFFFFFF;
};
