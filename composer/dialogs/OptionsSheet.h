// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/controls/KavexPropertySheet.h"

#include <cstdint>
#include <memory>

class CAudioOptions;
class CImageOptions;
class CVideoOptions;
class CKBitmapButton;
class DialogSkin;

// The options sheet on the dialog skin: the audio, image and video pages that edit
// ConversionSettings::Current(). The record changes only when the user accepts. UI thread only.
class COptionsSheet : public CKavexPropertySheet {
    Q_OBJECT
public:
    static constexpr std::uint32_t kCaption = 61280;

    COptionsSheet(std::uint32_t captionId, QWidget* parent, int firstPage);
    ~COptionsSheet() override;

    // Which pages DoModal shows, in the order audio, image, video; all three until set.
    void SetPages(bool audio, bool image, bool video);
    // The message's remaining size in bytes, the most a sound or video may take.
    void SetSizeLimit(std::uint32_t bytes) { m_budget = bytes; }
    int DoModal() override;

    CAudioOptions* audioPage() const { return m_audio; }
    CImageOptions* imagePage() const { return m_image; }
    CVideoOptions* videoPage() const { return m_video; }

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void addPages();
    void takeValues() const;

    CAudioOptions* m_audio = nullptr; // children of the sheet once added
    CImageOptions* m_image = nullptr;
    CVideoOptions* m_video = nullptr;
    bool m_withAudio = true;
    bool m_withImage = true;
    bool m_withVideo = true;
    std::uint32_t m_budget = 0;
    std::unique_ptr<DialogSkin> m_skin;
    std::unique_ptr<CKBitmapButton> m_ok;
    std::unique_ptr<CKBitmapButton> m_cancel;
};
