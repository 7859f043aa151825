// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/ComposerConversionUi.h"

#include "composer/dialogs/OptionsSheet.h"
#include "message/media/ConversionSettings.h"
#include "message/media/MediaConverter.h"
#include "message/smil/EditorCapability.h"
#include "tests/composer/dialogs/AppFixture.h"
#include "tests/message/media/ConversionFakes.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs the media converter with its dialogs against a recording engine and checks both what
// Convert returns and what the user is told. SetUp starts the application, resets the shared
// conversion settings and writes a small input file. A test then chooses the engine's completion
// code or the user's answer and compares the recorded message boxes with the application's own
// texts. TearDown resets the settings before the application stops.
class ComposerConversionUiTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ConversionSettings::Current() = ConversionSettings();
        // With this set, Convert runs without asking. The second test clears it to bring up the
        // options sheet, which would otherwise block with nobody to close it.
        ConversionSettings::Current().audUseCurrent = 1;
        m_engine->format = 2;
        m_engine->info.hasAudio = 1;
        QFile input(m_inputs.filePath(QStringLiteral("tone.wav")));
        input.open(QIODevice::WriteOnly);
        input.write("RIFF");
    }
    void TearDown() override
    {
        ConversionSettings::Current() = ConversionSettings();
        AppFixture::TearDown();
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const MessageBoxRequest& box : m_boxes)
            texts << box.text;
        return texts;
    }

    QTemporaryDir m_inputs;
    QTemporaryDir m_output;
    std::shared_ptr<conversionfakes::RecordingEngine> m_engine = std::make_shared<conversionfakes::RecordingEngine>();
    ComposerConversionUi m_ui;
};

} // namespace

TEST_F(ComposerConversionUiTest, EngineResultsReachTheUserOnceThroughTheDialogs)
{
    struct Case {
        std::uint32_t completion;
        int result;
        std::vector<std::uint32_t> texts;
    };
    const Case cases[] = {
        {engines::kConversionDone, kMediaConverted, {}},
        {14, 14, {61290}},                                  // the dialog tells, Convert adds nothing
        {engines::kConversionCancelled, kMediaCancelled, {61281}},
        {engines::kConversionWriteFailed, 3, {61283}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completion);
        // All cases share one fixture, so boxes left from the case before would be counted again.
        m_boxes.clear();
        m_engine->completionResult = c.completion;
        CMediaConverter converter(m_ui, m_output.path() + u'/', QString(), m_engine);
        EXPECT_EQ(converter.Convert(m_inputs.filePath(QStringLiteral("tone.wav")), 40000), c.result);
        QStringList expected;
        // Texts are looked up by id, so the test does not depend on their wording.
        for (std::uint32_t id : c.texts)
            expected << m_app->text(id);
        EXPECT_EQ(boxTexts(), expected);
        // An output path is expected only after a successful conversion; a failed or cancelled one
        // must leave it empty.
        EXPECT_EQ(converter.GetOutputPath().isEmpty(), c.result != kMediaConverted);
    }
}

TEST_F(ComposerConversionUiTest, TheSheetAsksAndItsAnswerCounts)
{
    CEditorCapability::Current().SetContentClass(4);
    ConversionSettings::Current().audUseCurrent = 0;
    // Convert does not return while the sheet is open, so the timer is queued beforehand and fires
    // inside the sheet's modal loop. Rejecting the sheet there lets Convert continue, and it has
    // to report a cancel.
    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<COptionsSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->pageCount(), 1);
        EXPECT_NE(sheet->audioPage(), nullptr);
        sheet->reject();
    });
    CMediaConverter converter(m_ui, m_output.path() + u'/', QString(), m_engine);
    EXPECT_EQ(converter.Convert(m_inputs.filePath(QStringLiteral("tone.wav")), 40000), kMediaCancelled);
    EXPECT_EQ(boxTexts(), QStringList{m_app->text(61281)});
}
