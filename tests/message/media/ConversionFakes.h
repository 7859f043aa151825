// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A converter UI that records what the user would see, and a converter engine that records what
// it is asked, for the media converter's tests.

#include "message/media/ConversionUi.h"
#include "platform/engines/ConverterEngine.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace conversionfakes {

// Waits, without an event loop, for the completion of the engine it is attached to.
class WaitingProgress : public ConversionProgress {
public:
    explicit WaitingProgress(const std::shared_ptr<engines::IConverterEngine>& engine);
    bool run() override;
    std::uint32_t result() const override { return m_state->result; }
    std::uint32_t completionValue() const override { return m_state->value; }

private:
    struct State {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        std::uint32_t result = 0;
        std::uint32_t value = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class RecordingUi : public ConversionUi {
public:
    bool editSettings(Pages pages, std::uint32_t budget) override;
    std::unique_ptr<ConversionProgress>
    attachProgress(const std::shared_ptr<engines::IConverterEngine>& engine) override;
    void showError(int result) override { errors.push_back(result); }

    // Answers the options sheet; may change the settings as the user would.
    std::function<bool(Pages)> answerSheet = [](Pages) { return true; };
    std::vector<Pages> sheets;
    std::vector<std::uint32_t> budgets;
    std::vector<int> errors;
    int progressShown = 0;
};

// An engine that answers from its fields and logs each call by name.
class RecordingEngine : public engines::IConverterEngine {
public:
    void* queryInterface(const engines::Guid& iid) override;
    engines::HRESULT Open(const QString& path, std::int32_t& format, std::int32_t& status) override;
    engines::HRESULT Close() override;
    engines::HRESULT GetMediaInfo(engines::MediaInfo& info) override;
    engines::HRESULT RequestConversion(const engines::ConversionRequest& request, const std::uint8_t* videoParams,
                                       std::size_t videoParamsSize, const std::uint8_t* audioParams,
                                       std::size_t audioParamsSize, std::uint32_t& code) override;
    engines::HRESULT SetCompletionCallback(engines::ConverterCallback callback, std::uint32_t, std::uint32_t) override;
    engines::HRESULT Start(const QString& outputBase, std::int32_t targetFormat, std::uint32_t& code) override;
    engines::HRESULT SetProgressCallback(engines::ConverterCallback callback, std::uint32_t, std::uint32_t) override;
    engines::HRESULT Cancel() override;
    engines::HRESULT GetItems(std::vector<std::uint32_t>& items) override;
    engines::HRESULT GetInputTypes(std::vector<std::int32_t>& codes) override;

    // Answers
    bool openFails = false;
    std::int32_t format = 2;
    engines::MediaInfo info;
    bool requestFails = false;
    std::uint32_t requestCode = 0;
    bool startFails = false;
    std::uint32_t startCode = 0;
    std::uint32_t completionResult = 0; // sent from Start, on the caller's thread
    std::uint32_t completionValue = 1234;
    std::vector<std::int32_t> inputTypes;

    // What was asked
    QStringList calls;
    engines::ConversionRequest request;
    std::vector<std::uint8_t> videoBlock;
    std::vector<std::uint8_t> audioBlock;
    QString startBase;
    std::int32_t startFormat = 0;

private:
    engines::ConverterCallback m_completion;
};

} // namespace conversionfakes
