// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/controls/CustomButton.h"
#include "composer/editors/PageEditState.h"
#include "composer/editors/PageEditorRules.h"
#include "composer/editors/PageMediaPreparer.h"
#include "message/smil/SmilTypes.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CElement;
class CMediaConverter;
class CMMSController;
class CModuleHelper;
class CRegion;
class ConversionUi;

namespace engines {
class IConverterEngine;
}

// What the page editor takes from outside besides the document. Tests replace the parts that
// would ask the user.
struct PageEditorServices {
    // The converter engine; null when there is none.
    std::shared_ptr<engines::IConverterEngine> converterEngine;
    // The converter's dialogs; null: the composer's options sheet and progress dialog.
    ConversionUi* conversion = nullptr;
    // Asks for a file with a filter in the "text|patterns|...||" form, starting on filter
    // `initialFilter` (0 based); the path, or empty on Cancel. Empty: the desktop's file dialog.
    std::function<QString(const QString& filter, int initialFilter)> chooseFile;
};

// The page editor's canvas: the phone screen scaled into the window with its "Image" and "Text"
// slots, the sound row with play and stop below it, and the text editor. It edits one page that
// is in no body; nothing reaches the model before ApplyToPage. The canvas is never mirrored.
// UI thread only.
class CPageEditorWnd : public QWidget, private MediaFitting {
    Q_OBJECT
public:
    // Commands and control ids.
    enum Id : unsigned {
        kPlay = 104,
        kPicture = 110,
        kSound = 111,
        kText = 112,
        kEditorWindow = 114,
        kVideo = 123,
        kRemove = 32789,
    };

    explicit CPageEditorWnd(PageEditorServices services);
    ~CPageEditorWnd() override;

    void SetPage(CElement* page) { m_page = page; }
    void SetDocument(CMMSController* document) { m_document = document; }
    void SetAudioModules(CModuleHelper* soundAndVideo, CModuleHelper* midi);
    void SetVisualModule(CModuleHelper* picture) { m_pictureEngine = picture; }
    void SetVisualModule2(CModuleHelper* soundAndVideo) { m_previewEngine = soundAndVideo; }

    // Creates the window at `topLeft` of `parent` with its controls, and loads the page. False
    // without a layout with a root-layout: the window then has no size and no controls.
    bool Create(QWidget* parent, QPoint topLeft);

    // Converts or measures the page's new media into the temporary folder within the bytes the
    // message has left, and writes a changed text. False keeps the editor open.
    bool PrepareMedia();
    // Writes the editor's state into the page. Call after PrepareMedia succeeded.
    void ApplyToPage();

    // The commands of the tool bar and the slots (see Id).
    void OnCommand(unsigned id);

    // What the editor shows, for its owner and tests.
    const PageEditState& state() const { return m_state; }
    unsigned focusedSlot() const { return m_focusedSlot; }
    bool canAddVideo() const;
    bool canAddAudio() const;
    QString zoomText() const { return m_zoomText; }
    QRect canvasRect() const { return m_canvas; }
    QRect pictureRect() const { return m_pictureRect; }
    QRect textRect() const { return m_textRect; }
    QRect soundRect() const { return m_soundRect; }
    QPlainTextEdit* textEditor() const { return m_textEditor; }
    CCustomButton& pictureSlot() { return m_pictureSlot; }
    CCustomButton& soundSlot() { return m_soundSlot; }
    CCustomButton& textSlot() { return m_textSlot; }
    CCustomButton& playButton() { return m_playButton; }
    bool isPlaying() const { return m_playing != nullptr; }

    // The drop protocol: what a drag of `files` or of text offers, and the drops themselves at
    // `position` (window coordinates). True when something was taken.
    bool acceptsFiles(const QStringList& files, QPoint position) const;
    bool dropFiles(const QStringList& files, QPoint position);
    bool dropText(const QString& text, QPoint position);

    // The duration of a file the converter engine reads, its picture size and kind (see
    // pageeditor::kindForFormat); false when its information could not be read.
    bool GetFileMediaInfo(const QString& path, std::uint32_t& durationMs, QSize& picture, ElementKind& kind);

signals:
    // The dialog enables or grays its tool-bar button `id`.
    void enableToolButton(unsigned id, bool enable);
    // Escape in the text editor.
    void cancelRequested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // MediaFitting
    bool hasConverter() override;
    Outcome convert(const QString& path, std::uint32_t budget) override;
    std::uint32_t measureDuration(const QString& path) override;
    void showTooLarge(const QString& fileName) override;
    void showNoConverter() override;
    void showFileError(FileErrorCause cause, const QString& path) override;

    void CreateControls();
    void LoadPage();
    void UpdateButtons();
    void LayoutCanvas();
    void ShowImage(const QString& path);
    void ShowVideoSlot(const QString& path);
    void ShowAudioName(const QString& path);
    void ShowCaption(CCustomButton& slot, const QString& caption);
    void ShowPicture(CCustomButton& slot, const QImage& picture, FitMode fit);
    void restyle(CCustomButton& slot, std::uint32_t style);
    void OpenTextEditor();
    void InsertVisual(unsigned command);
    void InsertSound();
    void TogglePlay();
    void RemoveFocused();
    void StopSound();
    void SetFocusedSlot(unsigned slot);
    void LimitText();
    QString ChooseFile(const QString& filter, int initialFilter);
    QString pictureCaption() const;
    std::uint32_t GetMediaDuration(const QString& path);
    CMediaConverter* MediaConverter();
    QString temporaryFolder() const;
    // Which slot a point lies in, for drops: kPicture, kSound, kText or 0.
    unsigned slotAt(QPoint position) const;

    PageEditorServices m_services;
    std::unique_ptr<ConversionUi> m_ownConversion; // when the services bring none
    CMMSController* m_document = nullptr;
    CElement* m_page = nullptr;
    PageEditState m_state;

    const CRegion* m_textRegion = nullptr;
    const CRegion* m_imageRegion = nullptr;
    QSize m_root;
    std::optional<pageeditor::EditorLayout> m_layout;
    QRect m_canvas;
    QRect m_pictureRect;
    QRect m_textRect;
    QRect m_soundRect;
    QRect m_playRect;
    QRect m_unscaledText;
    QRect m_unscaledPicture;
    ColorRef m_textColour = 0;
    ColorRef m_imageColour = 0;
    FitMode m_imageFit = FitMode::Meet;
    int m_zoomTextHeight = 0;
    QString m_zoomText = QStringLiteral("100%");
    int m_textLimit = 0;

    unsigned m_focusedSlot = 0;
    CCustomButton m_pictureSlot;
    CCustomButton m_soundSlot;
    CCustomButton m_playButton;
    CCustomButton m_textSlot;
    QPointer<QPlainTextEdit> m_textEditor;

    CModuleHelper* m_soundEngine = nullptr;
    CModuleHelper* m_midiEngine = nullptr;
    CModuleHelper* m_pictureEngine = nullptr;
    CModuleHelper* m_previewEngine = nullptr;
    CModuleHelper* m_playing = nullptr;

    std::unique_ptr<CMediaConverter> m_converter;
    QImage m_playImage;
    QImage m_stopImage;
    QImage m_videoPlaceholder;
    // What a drag in progress may drop on.
    bool m_dragPicture = false;
    bool m_dragSound = false;
    bool m_dragText = false;
};
