// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/suite/BitmapUtil.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ConversionUi;

namespace engines {
class IConverterEngine;
class IMediaEngineV1;
}

// Results of CMediaConverter::Convert; any other value is the converter engine's own error code.
enum MediaConvertResult : int {
    kMediaConverted = 0,     // the output path names the new file in the temporary folder
    kMediaNoConverter = 1,   // no input path, no converter engine, or no media information
    kMediaUnusable = 2,      // the engine cannot read the file, or the picture cannot be written
    kMediaCancelled = 9,     // by the user, in the options sheet or the progress dialog
    kMediaUnchanged = 10,    // the file fits as it is; the caller keeps it
    kMediaFailedShown = 14,  // the engine failed and the user has been told already
};

// Decides for one added media file whether it fits the message as it is, or converts it into
// the temporary folder: pictures to JPEG within the content class's resolution, video to 3GP
// (H.263 and AMR-NB), sound to AMR, within the message's remaining bytes. Settings come from
// ConversionSettings::Current(), limits from CEditorCapability::Current(). UI thread only.
class CMediaConverter {
public:
    // The converter engine comes from the engine factory (none when it cannot be made).
    // `temporaryFolder` receives the outputs; `passThroughAudio` lists the sounds that phones
    // play as they are ("*.mid;*.amr;"). `ui` must outlive the converter.
    CMediaConverter(ConversionUi& ui, QString temporaryFolder, QString passThroughAudio);
    // As above with the given engine (null: none).
    CMediaConverter(ConversionUi& ui, QString temporaryFolder, QString passThroughAudio,
                    std::shared_ptr<engines::IConverterEngine> engine);
    ~CMediaConverter();
    CMediaConverter(const CMediaConverter&) = delete;
    CMediaConverter& operator=(const CMediaConverter&) = delete;

    // `budget` is the message's remaining size in bytes. A MediaConvertResult or an engine code;
    // every result but 0 and 10 has been shown to the user.
    int Convert(const QString& path, std::uint32_t budget);

    bool hasEngine() const { return m_engine != nullptr; }
    // The last converted file; empty unless the last Convert gave 0.
    const QString& GetOutputPath() const { return m_outputPath; }
    QString GetOutputFileName() const;
    // Of the last converted or measured file, in ms; 0 for pictures.
    std::uint32_t GetDuration() const { return m_durationMs; }

    // Appends the patterns of the formats the engine reads to the two lists. False without an
    // engine or when it cannot tell.
    bool GetInputFilters(QString& audioList, QString& videoList) const;
    static void AppendFilterPatterns(const std::vector<std::int32_t>& codes, QString& audioList,
                                     QString& videoList);

private:
    int convertFile(const QString& path, std::uint32_t budget);
    bool IsConvertibleImage(const QString& path);
    bool ImageNeedsConversion(const QString& path) const;
    int ConvertImage(const QString& path);
    int ConvertAudioVideo(const QString& path, std::uint32_t budget);
    int runConversion(const QString& path, bool video, QSize picture, std::uint32_t limit);
    void measure(const QString& path);

    ConversionUi& m_ui;
    QString m_temporaryFolder;
    QString m_passThroughAudio;
    std::shared_ptr<engines::IConverterEngine> m_engine;
    std::shared_ptr<engines::IMediaEngineV1> m_infoEngine; // made when first needed
    QString m_outputPath;
    std::uint32_t m_durationMs = 0;
    CKBitmapUtil m_bitmap; // the picture that IsConvertibleImage loaded
};
