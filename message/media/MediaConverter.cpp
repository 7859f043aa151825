// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/MediaConverter.h"

#include "message/media/ConversionSettings.h"
#include "message/media/ConversionUi.h"
#include "message/media/ExtensionFilter.h"
#include "message/media/MediaFileHelpers.h"
#include "message/smil/EditorCapability.h"
#include "platform/engines/ConverterEngine.h"
#include "platform/engines/EngineFactory.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>

using namespace engines;

namespace {

// Extensions that a picture reader may take for a picture but that are MPEG video.
const QString kMpegExtensions = QStringLiteral("*.mpeg;*.mpg;");
const QString kJpegExtensions = QStringLiteral("*.jpeg;*.jpg;");
constexpr std::int32_t kTarget3gp = std::int32_t(EngineFormatCode::ThreeGp);
constexpr std::int32_t kTargetAmr = std::int32_t(EngineFormatCode::Amr);
// What an engine failure becomes when the engine gave no code of its own (0 or 10 would read
// as converted or unchanged): "could not be converted".
constexpr int kFailedWithoutCode = 13;

// The fixed encoder settings of every conversion.
constexpr double kFrameRate = 10.0;
constexpr std::uint32_t kVideoBitRate = 57344;
constexpr std::uint32_t kAmrMode = 7; // 12.2 kbit/s

// Every non-empty pattern ends in a semicolon, so entries can be appended without a separator.
// Codes 3 and 13 add "*.mpg;*.mpe;*.mpeg;" to the video list and "*.mpga;*.amr;" to the audio
// list, which then also gets "*.mp3;" because 6 was absent.
constexpr FormatPatterns kFormatPatterns[] = {
    {1, "*.avi;", ""},          {2, "", "*.wav;"},   {3, "*.mpg;*.mpe;*.mpeg;", "*.mpga;"},
    {4, "*.kxm;", ""},          {5, "*.mov;*.qt;", ""}, {6, "", "*.mp3;"},
    {7, "", "*.wma;"},          {8, "*.wmv;", ""},   {9, "", "*.asf;"},
    {11, "*.mp4;", ""},         {12, "*.3gp;", ""},  {13, "", "*.amr;"},
};

int engineCode(std::uint32_t code)
{
    return code == kMediaConverted || code == kMediaUnchanged ? kFailedWithoutCode : int(code);
}

bool exceeds(QSize picture, QSize limit)
{
    // One side over the limit is enough; a side equal to it still fits.
    return picture.width() > limit.width() || picture.height() > limit.height();
}

// The picture reduced into `limit` with its aspect ratio kept; no side below one pixel.
QSize reduceInto(QSize picture, QSize limit)
{
    // Tries the full limit height first and falls back to the full width. For a limit of 640 x
    // 480, 1000 x 3000 becomes 160 x 480, while 2000 x 500 would need a width of 1920 and so
    // becomes 640 x 160. Call it only for a picture that exceeds the limit, since a smaller one
    // would be enlarged; the height must not be 0.
    const float ratio = float(picture.width()) / float(picture.height());
    const int width = int(float(limit.height()) * ratio + 0.5f);
    if (width <= limit.width())
        return {std::max(1, width), limit.height()};
    return {limit.width(), std::max(1, int(float(limit.width()) / ratio))};
}

template <class T>
void put(std::uint8_t* block, std::size_t offset, T value)
{
    // The fields are packed, so a double may start at offset 1; memcpy avoids an unaligned store.
    // T fixes the number of bytes written, which is why callers spell it out.
    std::memcpy(block + offset, &value, sizeof value); // little-endian, as is this machine
}

std::array<std::uint8_t, kVideoParamsSize> videoParams()
{
    // Zeroed first, because the fields do not cover the whole block: they fill bytes 0 to 16 and
    // byte 18, and byte 17 stays 0.
    std::array<std::uint8_t, kVideoParamsSize> block{};
    put<std::uint8_t>(block.data(), 0, 15);
    put<double>(block.data(), 1, kFrameRate);
    put<std::uint32_t>(block.data(), 9, kVideoBitRate);
    put<std::uint32_t>(block.data(), 13, 30);
    put<std::uint8_t>(block.data(), 18, 10);
    return block;
}

std::array<std::uint8_t, kAudioParamsSize> audioParams()
{
    std::array<std::uint8_t, kAudioParamsSize> block{};
    put<std::uint32_t>(block.data(), 0, kAmrMode);
    put<std::uint32_t>(block.data(), 8, 4);
    return block;
}

ConversionRequest makeRequest(QSize picture, std::uint32_t limit)
{
    ConversionRequest request;
    request.audioEncoderName = QStringLiteral("Kavex AMR-NB Audio Encoder");
    // The first character goes into the lowest byte, giving 0x31474F4B, which reads "KOG1" in
    // little-endian memory.
    request.videoFourCc = 'K' | 'O' << 8 | 'G' << 16 | std::uint32_t('1') << 24;
    request.videoEncoderName = QStringLiteral("Kavex H.263 Encoder");
    request.width = std::uint32_t(picture.width());
    request.height = std::uint32_t(picture.height());
    request.frameRate = kFrameRate;
    request.videoBitRate = kVideoBitRate;
    request.sizeLimit = limit;
    return request;
}

// The limit of a converted medium: its own setting within the budget, or the whole budget.
// Never 0, which the engine reads as no limit at all.
std::uint32_t sizeLimit(bool wholeBudget, std::int32_t setting, std::uint32_t budget)
{
    std::uint32_t limit = budget;
    // With a budget of 100000, a setting of 50000 gives 50000 and one of 300000 gives 100000. A
    // setting of 0 or less counts as unset; testing it first also keeps a negative number from
    // turning into a huge unsigned one.
    if (!wholeBudget && setting > 0)
        limit = std::min(std::uint32_t(setting), budget);
    return std::max<std::uint32_t>(1, limit);
}

} // namespace

CMediaConverter::CMediaConverter(ConversionUi& ui, QString temporaryFolder, QString passThroughAudio)
    : CMediaConverter(ui, std::move(temporaryFolder), std::move(passThroughAudio), [] {
          std::shared_ptr<IUnknown> object;
          createInstance(CLSID_ConverterEngine, object);
          return interfaceCast<IConverterEngine>(object);
      }())
{
}

CMediaConverter::CMediaConverter(ConversionUi& ui, QString temporaryFolder, QString passThroughAudio,
                                 std::shared_ptr<IConverterEngine> engine)
    : m_ui(ui), m_temporaryFolder(std::move(temporaryFolder)),
      m_passThroughAudio(std::move(passThroughAudio)), m_engine(std::move(engine))
{
}

CMediaConverter::~CMediaConverter() = default;

QString CMediaConverter::GetOutputFileName() const
{
    return QFileInfo(m_outputPath).fileName();
}

// Wraps convertFile so that all its exits are handled alike: the output path survives only with
// kMediaConverted, and every result except converted and unchanged goes to showError,
// kMediaCancelled included.
int CMediaConverter::Convert(const QString& path, std::uint32_t budget)
{
    const int result = convertFile(path, budget);
    if (result != kMediaConverted)
        m_outputPath.clear();
    if (result != kMediaConverted && result != kMediaUnchanged)
        m_ui.showError(result);
    return result;
}

int CMediaConverter::convertFile(const QString& path, std::uint32_t budget)
{
    m_durationMs = 0;
    m_outputPath.clear();
    // Without an engine every file ends here, pictures too, although ConvertImage itself does not
    // use the engine.
    if (path.isEmpty() || !m_engine)
        return kMediaNoConverter;
    if (IsConvertibleImage(path))
        return ImageNeedsConversion(path) ? ConvertImage(path) : kMediaUnchanged;
    // Tested before the converter engine opens the file, so a listed sound is kept without asking
    // that engine; measure only supplies its duration.
    if (listHasExtension(m_passThroughAudio, lowerExtension(path))) {
        measure(path);
        return kMediaUnchanged;
    }
    std::int32_t format = 0;
    std::int32_t status = 0;
    // The call can succeed and still report a non-zero status, so both are checked.
    if (failed(m_engine->Open(path, format, status)) || status != 0) {
        m_engine->Close();
        return kMediaUnusable;
    }
    // Goes by the format the engine detected, not by the file's extension, and applies whatever
    // the budget is.
    if (format == kTarget3gp || format == kTargetAmr) {
        MediaInfo info;
        if (succeeded(m_engine->GetMediaInfo(info)))
            m_durationMs = info.durationMs;
        m_engine->Close();
        return kMediaUnchanged;
    }
    // ConvertAudioVideo needs the file open and may return early at many points; closing here
    // covers all of them.
    const int result = ConvertAudioVideo(path, budget);
    m_engine->Close();
    return result;
}

// Besides answering, this loads the picture into m_bitmap, from which ImageNeedsConversion and
// ConvertImage take their size and pixels. It must therefore run before them, for the same path.
bool CMediaConverter::IsConvertibleImage(const QString& path)
{
    m_bitmap.DeleteBitmap(BitmapType::Loaded);
    m_bitmap.DeleteBitmap(BitmapType::Resized);
    return m_bitmap.KLoadBitmap(path) && !listHasExtension(kMpegExtensions, lowerExtension(path));
}

bool CMediaConverter::ImageNeedsConversion(const QString& path) const
{
    const ConversionSettings& settings = ConversionSettings::Current();
    const QSize picture(m_bitmap.GetBitmapWidth(), m_bitmap.GetBitmapHeight());
    // Any one condition suffices. An empty target is ruled out before the comparison, since every
    // picture would exceed it. With imgUseCurrent off, even a small JPEG goes on to ConvertImage,
    // where the user may be asked.
    return !listHasExtension(kJpegExtensions, lowerExtension(path))
        || exceeds(picture, CEditorCapability::Current().GetMaxResolution())
        || (settings.imgShrink && settings.imageTarget.isValid() && !settings.imageTarget.isEmpty()
            && exceeds(picture, settings.imageTarget))
        || !settings.imgUseCurrent;
}

int CMediaConverter::ConvertImage(const QString& path)
{
    const CEditorCapability& capability = CEditorCapability::Current();
    // A class without pictures has no resolution; keep every side at least one pixel.
    const QSize classLimit = capability.GetMaxResolution().expandedTo(QSize(1, 1));
    const QSize picture(m_bitmap.GetBitmapWidth(), m_bitmap.GetBitmapHeight());

    bool towardsTarget = false;
    const ConversionSettings& before = ConversionSettings::Current();
    // Current settings count only if their target fits the class limit on both sides. Otherwise
    // the user is asked, except in the ImageBasic class, which goes straight to the class limit.
    if (before.imgUseCurrent) {
        towardsTarget = before.imageTarget.width() <= classLimit.width()
            && before.imageTarget.height() <= classLimit.height();
    } else if (capability.GetContentClass() != std::int32_t(ContentClass::ImageBasic)) {
        if (!m_ui.editSettings(ConversionUi::Pages{false, true, false}, 0))
            return kMediaCancelled;
        towardsTarget = true;
    }
    // Fetched again because editSettings may have changed the settings since `before` was read.
    const ConversionSettings& settings = ConversionSettings::Current();
    // A target outside the list is no target; whatever the settings say, the class limit holds.
    const QSize target = settings.imageTarget.isEmpty() ? classLimit : settings.imageTarget;
    const bool shrink = towardsTarget && settings.imgShrink && exceeds(picture, target);
    // With a class limit of 640 x 480 and shrinking towards 320 x 240, a 1600 x 1200 picture ends
    // at 320 x 240; without shrinking it ends at 640 x 480. boundedTo takes the smaller value side
    // by side, so a target of 800 x 100 becomes 640 x 100.
    const QSize limit = shrink ? target.boundedTo(classLimit) : classLimit;

    // Tells SaveBitmap which of the two bitmaps to write; a picture within the limit is re-encoded
    // at its own size.
    BitmapType saved = BitmapType::Loaded;
    if (exceeds(picture, limit)) {
        const QSize reduced = reduceInto(picture, limit);
        if (!m_bitmap.Resize(BitmapType::Loaded, 0, reduced.width(), reduced.height(), true))
            return kMediaUnusable;
        saved = BitmapType::Resized;
    }
    m_bitmap.SetJPEGCompressionFactor(std::clamp(settings.imgCompression, 1, 100));
    // "holiday.png" becomes "holiday.JPG", or "holiday0.JPG" when that name is taken.
    const QString output = MakeAsciiUniqueName(m_temporaryFolder, QFileInfo(path).fileName(),
                                               QStringLiteral(".JPG"));
    if (output.isEmpty() || !m_bitmap.SaveBitmap(saved, 0, output, CKBitmapUtil::SaveJpeg))
        return kMediaUnusable;
    m_outputPath = output;
    return kMediaConverted;
}

// Expects the engine to have the file open. Runs at once when the current settings may be used,
// otherwise asks the user first. Sound in the ImageBasic class is never asked about and gets the
// whole budget.
int CMediaConverter::ConvertAudioVideo(const QString& path, std::uint32_t budget)
{
    MediaInfo info;
    if (failed(m_engine->GetMediaInfo(info)))
        return kMediaNoConverter;
    m_durationMs = info.durationMs;
    const bool video = info.hasVideo != 0;
    const bool imageBasic = CEditorCapability::Current().GetContentClass() == std::int32_t(ContentClass::ImageBasic);

    const ConversionSettings& current = ConversionSettings::Current();
    if (video && current.vidUseCurrent)
        return runConversion(path, true, VideoTargetSize(current.vidResIndex),
                             sizeLimit(current.vidUseMaxSize, current.vidSizeLimit, budget));
    if (!video && (current.audUseCurrent || imageBasic))
        return runConversion(path, false, QSize(0, 0),
                             sizeLimit(imageBasic || current.audUseMaxSize, current.audSizeLimit, budget));

    if (!m_ui.editSettings(ConversionUi::Pages{!video, false, video}, budget))
        return kMediaCancelled;
    const ConversionSettings& chosen = ConversionSettings::Current();
    if (video)
        return runConversion(path, true, VideoTargetSize(chosen.vidResIndex),
                             sizeLimit(chosen.vidUseMaxSize, chosen.vidSizeLimit, budget));
    return runConversion(path, false, QSize(0, 0), sizeLimit(chosen.audUseMaxSize, chosen.audSizeLimit, budget));
}

// The engine is driven in a fixed order: request, attach the progress, start, run. The output path
// and duration are set only once run has succeeded.
int CMediaConverter::runConversion(const QString& path, bool video, QSize picture, std::uint32_t limit)
{
    const auto videoBlock = videoParams();
    const auto audioBlock = audioParams();
    // Starts at 0 so that a failure which leaves it unset becomes kFailedWithoutCode in
    // engineCode.
    std::uint32_t code = 0;
    if (failed(m_engine->RequestConversion(makeRequest(picture, limit), videoBlock.data(), videoBlock.size(),
                                           audioBlock.data(), audioBlock.size(), code)))
        return engineCode(code);

    // Attached before Start, so that it is in place when the conversion begins.
    std::unique_ptr<ConversionProgress> progress = m_ui.attachProgress(m_engine);
    if (!progress)
        return kFailedWithoutCode;
    const QString extension = video ? QStringLiteral(".3gp") : QStringLiteral(".amr");
    const QString output = MakeAsciiUniqueName(m_temporaryFolder, QFileInfo(path).fileName(), extension);
    if (output.isEmpty())
        return kMediaUnusable;
    // Start takes the path without its extension plus a format code, while m_outputPath keeps the
    // full name; the engine must add the same extension for the two to agree.
    const QString base = output.chopped(extension.size());
    if (failed(m_engine->Start(base, video ? kTarget3gp : kTargetAmr, code)))
        return engineCode(code);
    if (!progress->run())
        return engineCode(progress->result());
    m_outputPath = output;
    // Replaces the source's duration, which ConvertAudioVideo stored earlier.
    m_durationMs = progress->completionValue();
    return kMediaConverted;
}

void CMediaConverter::measure(const QString& path)
{
    // Created once and kept for later sounds. If creating, opening or querying fails, the duration
    // stays at the 0 that convertFile set.
    if (!m_infoEngine) {
        std::shared_ptr<IUnknown> object;
        createInstance(CLSID_MidiEngine, object);
        m_infoEngine = interfaceCast<IMediaEngineV1>(object);
    }
    if (!m_infoEngine)
        return;
    m_infoEngine->SetOwnerWindow(nullptr); // measuring only: nothing plays, nothing to tell
    std::uint8_t format = 0;
    std::int32_t status = 0;
    if (failed(m_infoEngine->Open(path, format, status)))
        return;
    LegacyMediaInfo info;
    if (succeeded(m_infoEngine->GetMediaInfo(info)))
        m_durationMs = info.durationMs;
    m_infoEngine->Close();
}

bool CMediaConverter::GetInputFilters(QString& audioList, QString& videoList) const
{
    std::vector<std::int32_t> codes;
    // On failure both lists are left as they were, without even the "*.mp3;" that
    // AppendFormatPatterns adds for an empty set of codes.
    if (!m_engine || failed(m_engine->GetInputTypes(codes)))
        return false;
    AppendFilterPatterns(codes, audioList, videoList);
    return true;
}

void CMediaConverter::AppendFilterPatterns(const std::vector<std::int32_t>& codes, QString& audioList,
                                           QString& videoList)
{
    AppendFormatPatterns(kFormatPatterns, codes, audioList, videoList);
}
