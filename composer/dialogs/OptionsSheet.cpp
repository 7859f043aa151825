// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/OptionsSheet.h"

#include "composer/app/ZintroApp.h"
#include "composer/controls/DialogSkin.h"
#include "composer/controls/KavexTabCtrl.h"
#include "composer/controls/SkinnedButton.h"
#include "composer/dialogs/AudioOptions.h"
#include "composer/dialogs/ImageOptions.h"
#include "composer/dialogs/VideoOptions.h"
#include "composer/dialogs/internal/DialogResources.h"
#include "message/media/ConversionSettings.h"
#include "platform/suite/BitmapButton.h"

#include <QPainter>

namespace {

// Shows the sound, picture and video conversion options as tabs and saves them when the user
// confirms. SetPages picks the pages, and DoModal creates them from the current
// ConversionSettings, runs the sheet and, if it is accepted, writes the page fields back through
// takeValues. A page pointer that stays null means that the page was not asked for, and its
// settings are left alone. OnInitDialog adds the skin, tab captions and buttons, so it relies on
// the pages being there already.
constexpr std::uint32_t kAudioCaption = 61263;
constexpr std::uint32_t kImageCaption = 61264;
constexpr std::uint32_t kVideoCaption = 61265;
constexpr std::uint32_t kOkText = 61301;
constexpr std::uint32_t kCancelText = 61262;
constexpr int kBytesPerKb = 1024;

void openHelpOnRequest(CKavexPropertyPage* page)
{
    // The page is both sender and context, so the connection ends with the page. The application
    // is looked up at each request and may be absent.
    QObject::connect(page, &CKavexPropertyPage::helpRequested, page, [](unsigned context) {
        if (CZintroApp* app = zintroApp())
            app->WinHelp(context);
    });
}

} // namespace

COptionsSheet::COptionsSheet(std::uint32_t captionId, QWidget* parent, int firstPage)
    : CKavexPropertySheet(dialogText(captionId), parent, firstPage)
{
}

COptionsSheet::~COptionsSheet() = default;

// Only records the choice; the pages are made in DoModal, so call this first.
void COptionsSheet::SetPages(bool audio, bool image, bool video)
{
    m_withAudio = audio;
    m_withImage = image;
    m_withVideo = video;
}

void COptionsSheet::addPages()
{
    const ConversionSettings& settings = ConversionSettings::Current();
    const int maximumKb = int(m_budget / kBytesPerKb);
    // The null check keeps a second DoModal from adding the page again; the existing page then
    // keeps its own values.
    if (m_withAudio && !m_audio) {
        m_audio = new CAudioOptions;
        m_audio->useMaxSize = settings.audUseMaxSize;
        // Settings hold bytes and the page whole kilobytes: 307200 becomes 300 here, and
        // takeValues multiplies it back.
        m_audio->limitKb = settings.audSizeLimit / kBytesPerKb;
        m_audio->useCurrent = settings.audUseCurrent;
        m_audio->maximumKb = maximumKb;
        openHelpOnRequest(m_audio);
        AddPage(m_audio);
    }
    if (m_withImage && !m_image) {
        m_image = new CImageOptions;
        m_image->shrink = settings.imgShrink;
        m_image->quality = settings.imgCompression;
        m_image->targetIndex = settings.imgTargetIndex;
        m_image->useCurrent = settings.imgUseCurrent;
        openHelpOnRequest(m_image);
        AddPage(m_image);
    }
    if (m_withVideo && !m_video) {
        m_video = new CVideoOptions;
        m_video->useMaxSize = settings.vidUseMaxSize;
        // The page knows two sizes, 0 and 1, so any stored index other than 0 counts as 1.
        m_video->resolutionIndex = settings.vidResIndex != 0 ? 1 : 0;
        m_video->limitKb = settings.vidSizeLimit / kBytesPerKb;
        m_video->useCurrent = settings.vidUseCurrent;
        m_video->maximumKb = maximumKb;
        openHelpOnRequest(m_video);
        AddPage(m_video);
    }
}

int COptionsSheet::DoModal()
{
    addPages();
    // Set before the sheet runs, because OnInitDialog builds the skin from this direction.
    setRightToLeft(g_bRightToLeft);
    const int result = CKavexPropertySheet::DoModal();
    // After any other result the settings stay as they were.
    if (result == QDialog::Accepted)
        takeValues();
    return result;
}

void COptionsSheet::takeValues() const
{
    ConversionSettings& settings = ConversionSettings::Current();
    if (m_audio) {
        settings.audUseMaxSize = m_audio->useMaxSize;
        settings.audSizeLimit = m_audio->limitKb * kBytesPerKb;
        settings.audUseCurrent = m_audio->useCurrent;
    }
    if (m_image) {
        settings.imgShrink = m_image->shrink;
        settings.imgCompression = m_image->quality;
        settings.imgTargetIndex = m_image->targetIndex;
        settings.imgUseCurrent = m_image->useCurrent;
        // The index is turned into a size through the page's own list. If the index is not in it,
        // imageTarget keeps its earlier value.
        m_image->GetResolution(m_image->targetIndex, settings.imageTarget);
    }
    if (m_video) {
        settings.vidUseMaxSize = m_video->useMaxSize;
        settings.vidResIndex = m_video->resolutionIndex;
        settings.vidSizeLimit = m_video->limitKb * kBytesPerKb;
        settings.vidUseCurrent = m_video->useCurrent;
        settings.videoSize = CVideoOptions::GetVideoSize(m_video->resolutionIndex);
    }
}

void COptionsSheet::OnInitDialog()
{
    CKavexPropertySheet::OnInitDialog();
    m_skin = std::make_unique<DialogSkin>(rightToLeft(), dialogResources(), dialogBackground());
    m_skin->attach(this);
    for (int id : {int(kTabControlId), int(kOkId), int(kCancelId)})
        m_skin->moveOutOfBand(this, id);

    int tab = 0;
    // The order must match addPages. tab advances only for pages that exist, so with pictures and
    // video alone, pictures is tab 0 and video is tab 1.
    for (const auto& [present, caption] : {std::pair{m_audio != nullptr, kAudioCaption},
                                           std::pair{m_image != nullptr, kImageCaption},
                                           std::pair{m_video != nullptr, kVideoCaption}})
        if (present)
            GetTabCtrl()->setTabText(tab++, dialogText(caption));

    m_ok = ReplaceDialogButton(this, kOkId, dialogText(kOkText), dialogResources());
    m_cancel = ReplaceDialogButton(this, kCancelId, dialogText(kCancelText), dialogResources());
    // The replacement buttons report clicks through commandIssued, so OK and Cancel are connected
    // to accept and reject here.
    if (m_ok)
        connect(m_ok.get(), &CKBitmapButton::commandIssued, this, [this] { accept(); });
    if (m_cancel)
        connect(m_cancel.get(), &CKBitmapButton::commandIssued, this, [this] { reject(); });
}

void COptionsSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A paint that comes before OnInitDialog has no skin yet and draws nothing.
    if (m_skin)
        m_skin->paint(painter, rect());
}
