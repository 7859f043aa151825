// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The media conversion engine: reads a sound or video file and writes it as 3GP (H.263 picture,
// AMR-NB sound) or as AMR, within a byte limit. Calls are made on the UI thread; the conversion
// runs on the engine's own thread, from which the progress and completion callbacks come. Close
// and the engine's destruction wait for that thread, so a callback must never wait for the UI
// thread (post to it instead).

#include "platform/engines/MediaEngine.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace engines {

// Callback codes (first argument of ConverterCallback).
enum ConverterCallbackCode : std::uint32_t {
    kStepTotal = 2025,    // first value: total units of the current step
    kStepProgress = 2026, // first value: units done
    kNextStep = 2027,     // a further step begins
    kTotalChanged = 2028, // first value: new total
    kConversionFinished = 4025, // first value: ConversionResult; second: output duration in ms on 0
};

// Results of a conversion and the out codes of failed calls. Never 0 or 10 for a failure: callers
// read 0 as converted and 10 as "used unchanged".
enum ConversionResult : std::uint32_t {
    kConversionDone = 0,
    kConversionNoRequest = 1,     // Start without a valid RequestConversion, or without a file
    kConversionUnreadable = 2,    // the input cannot be read or decoded
    kConversionWriteFailed = 3,   // the output cannot be written
    kConversionBadRequest = 4,    // sizes, rates or target format not supported
    kConversionNoEncoder = 7,     // the H.263 or AMR-NB encoder is missing
    kConversionLimitTooSmall = 8, // not even a moment of the clip fits the byte limit
    kConversionCancelled = 9,
    kConversionBusy = 13,         // a conversion is already running
};

// Signature of the progress and completion callback: code, first, second, third value.
using ConverterCallback = std::function<void(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)>;

// The request record (all values but the picture size and the size limit are fixed by callers).
struct ConversionRequest {
    std::uint32_t reserved0 = 0;
    std::uint32_t audioEnabled = 1;
    std::uint32_t audioFormatTag = 0x4201;
    QString audioEncoderName;          // "Kavex AMR-NB Audio Encoder"
    std::uint8_t audioFlag = 1;
    std::uint32_t audioSampleRate = 8000; // Hz
    std::uint32_t audioChannels = 1;
    std::uint32_t videoEnabled = 1;
    std::uint32_t videoFourCc = 0;     // "KOG1"
    QString videoEncoderName;          // "Kavex H.263 Encoder"
    std::uint8_t videoFlag = 1;
    std::uint32_t width = 0;           // picture size; 0 for sound
    std::uint32_t height = 0;
    std::uint32_t reserved52 = 0;
    double frameRate = 10.0;
    std::uint32_t videoBitRate = 57344; // bit/s
    std::uint32_t keyFrameInterval = 30;
    std::uint32_t reserved72 = 0;
    std::uint32_t sizeLimit = 0;       // bytes of the output file; 0 means no limit
    std::uint32_t reserved80 = 0;
};

// Video parameter block: 20 bytes, packed (offset 0 byte 15, 1 f64 frame rate, 9 u32 bit rate,
// 13 u32 30, 17 byte 0, 18 byte 10, 19 byte 0).
inline constexpr std::size_t kVideoParamsSize = 20;
// Audio parameter block: 12 bytes, three u32: AMR-NB mode (7 = 12.2 kbit/s), 0, 4.
inline constexpr std::size_t kAudioParamsSize = 12;

class IConverterEngine : public virtual IUnknown {
public:
    static constexpr Guid kIid = Guid::fromString("{188bc065-2a88-4cc6-92f3-1a66aa633c94}");

    virtual HRESULT Open(const QString& path, std::int32_t& format, std::int32_t& status) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetMediaInfo(MediaInfo& info) = 0;
    // Takes the request and the two parameter blocks (copied). On failure `code` is a
    // ConversionResult other than 0.
    virtual HRESULT RequestConversion(const ConversionRequest& request,
                                      const std::uint8_t* videoParams, std::size_t videoParamsSize,
                                      const std::uint8_t* audioParams, std::size_t audioParamsSize,
                                      std::uint32_t& code) = 0;
    virtual HRESULT SetCompletionCallback(ConverterCallback callback, std::uint32_t flags,
                                          std::uint32_t code) = 0;
    // Starts converting the open file to `outputBase` plus ".3gp" (format 12) or ".amr" (13).
    // Exactly one completion follows a successful Start; none follows a failed one.
    virtual HRESULT Start(const QString& outputBase, std::int32_t targetFormat, std::uint32_t& code) = 0;
    virtual HRESULT SetProgressCallback(ConverterCallback callback, std::uint32_t flags,
                                        std::uint32_t units) = 0;
    // Asks a running conversion to stop; its completion then reports kConversionCancelled and the
    // output file is removed.
    virtual HRESULT Cancel() = 0;
    // One entry per conversion step (the count is what callers use).
    virtual HRESULT GetItems(std::vector<std::uint32_t>& items) = 0;
    virtual HRESULT GetInputTypes(std::vector<std::int32_t>& codes) = 0;
};

} // namespace engines
