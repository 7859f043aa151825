// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/ProgressPhaseWeights.h"

#include "installer/engine/MsiEngine.h"
#include "platform/msi/PackageEngine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Step {
    const char* text;  // a progress text, or "start" for an action start
    // The post expected: 0 for none, else the message with its wParam and lParam.
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// Plays engine messages into the driver's handler and checks each post it makes. With
// `cancelBeforeBackward` the user has cancelled when a backward reset comes.
void play(const std::vector<Step>& script, bool cancelBeforeBackward = false)
{
    QTemporaryDir data;
    std::vector<MsiPost> posts;
    CMsiEngine driver([&posts](const MsiPost& post) { posts.push_back(post); },
                      std::make_unique<msi::PackageEngine>(data.path()));
    EXPECT_EQ(driver.MsiUiHandler(msi::MessageInitialize, {}), 0);
    for (const Step& step : script) {
        SCOPED_TRACE(step.text);
        posts.clear();
        const QString text = QString::fromLatin1(step.text);
        if (text == u"start") {
            driver.MsiUiHandler(msi::MessageActionStart, QStringLiteral("Action 10:00:00: InstallFiles. Copying"));
        } else {
            if (cancelBeforeBackward && text.contains(QStringLiteral(" 3: 1 4: ")))
                driver.RequestCancel();
            const int answer = driver.MsiUiHandler(msi::MessageProgress, text);
            EXPECT_EQ(answer, driver.GetCancelFlag() ? msi::IdCancel : msi::IdOk);
        }
        if (step.message == 0) {
            EXPECT_TRUE(posts.empty()) << "unexpected post " << posts.front().message << " " << posts.front().wParam;
            continue;
        }
        ASSERT_EQ(posts.size(), 1u) << "expected exactly one post";
        EXPECT_EQ(posts[0].message, step.message);
        EXPECT_EQ(posts[0].wParam, step.wParam);
        EXPECT_EQ(posts[0].lParam, step.lParam);
    }
    driver.MsiUiHandler(msi::MessageTerminate, {});
    EXPECT_FALSE(driver.GetCancelFlag()) << "terminate clears the cancel flag";
}

TEST(ProgressPhaseWeightsTest, OneScriptPhaseThenExecution)
{
    play({
        {"1: 0 2: 10 3: 0 4: 1 ", UM_MSI_PROGRESS_RANGE, 100, 0},  // R = T = 10 x 10
        {"1: 2 2: 3 3: 0 ", UM_MSI_PROGRESS_STEP, 3, 1},           // script ticks count as they are
        {"1: 3 2: 7 ", UM_MSI_PROGRESS_ADD, 7, 0},
        {"1: 0 2: 200 3: 0 4: 0 ", UM_MSI_PROGRESS_STEP, 10, 1},   // execution starts at R / 10
        {"1: 1 2: 20 3: 1 ", 0, 0, 0},                             // S = 20 / 200 x 100 x 0.85
        {"start", UM_MSI_PROGRESS_STEP, 18, 1},
        {"1: 2 2: 50 3: 0 ", UM_MSI_PROGRESS_STEP, 39, 1},         // 18 + 21.25, truncated
        {"1: 2 2: x", 0, 0, 0},                                    // unparsable: ignored
        {"1: 0 2: 100 3: 0 4: 0 ", 0, 0, 0},                       // second execution: P = 0.95 R
        {"1: 2 2: 10 3: 0 ", UM_MSI_PROGRESS_STEP, 95, 1},         // 95 + 0.5, truncated
    });
}

TEST(ProgressPhaseWeightsTest, TwoScriptPhasesKeepEachExecutionWithinItsBound)
{
    play({
        {"1: 0 2: 10 3: 0 4: 1 ", UM_MSI_PROGRESS_RANGE, 100, 0},
        {"1: 0 2: 20 3: 0 4: 1 ", UM_MSI_PROGRESS_STEP, 10, 1},    // second script: P = R / 10
        {"1: 0 2: 100 3: 0 4: 0 ", UM_MSI_PROGRESS_STEP, 20, 1},   // 2 x (R / 10)
        {"1: 1 2: 10 3: 1 ", 0, 0, 0},                             // S = 3.5 (weight 0.35)
        {"start", UM_MSI_PROGRESS_STEP, 23, 1},
        {"1: 2 2: 50 3: 0 ", UM_MSI_PROGRESS_STEP, 40, 1},         // + 17.5
        {"1: 2 2: 100 3: 0 ", 0, 0, 0},                            // would pass 0.55 R: nothing
        {"1: 0 2: 100 3: 0 4: 0 ", 0, 0, 0},                       // phase 2 starts at 0.55 R
        {"1: 2 2: 20 3: 0 ", UM_MSI_PROGRESS_STEP, 56, 1},         // weight 0.05
    });
}

TEST(ProgressPhaseWeightsTest, RollbackRunsBackFromTheCurrentPosition)
{
    play(
        {
            {"1: 0 2: 10 3: 0 4: 1 ", UM_MSI_PROGRESS_RANGE, 100, 0},
            {"1: 0 2: 100 3: 0 4: 0 ", UM_MSI_PROGRESS_STEP, 10, 1},
            {"1: 2 2: 40 3: 0 ", UM_MSI_PROGRESS_STEP, 44, 1},      // + 34
            {"1: 0 2: 4 3: 1 4: 0 ", 0, 0, 0},                      // rollback: R = P = 44, T = 4
            {"1: 2 2: 1 3: 0 ", UM_MSI_PROGRESS_STEP, 33, 0},       // - 44 / 4, backward
            {"1: 2 2: 9 3: 0 ", UM_MSI_PROGRESS_STEP, 0, 0},        // never below the start
        },
        true);
}

TEST(ProgressPhaseWeightsTest, ZeroTicksNeverDivide)
{
    play({
        {"1: 0 2: 0 3: 0 4: 1 ", UM_MSI_PROGRESS_RANGE, 0, 0},
        {"1: 2 2: 5 3: 0 ", 0, 0, 0},                              // no range: nothing
        {"1: 0 2: 10 3: 0 4: 1 ", UM_MSI_PROGRESS_STEP, 0, 1},
        {"1: 0 2: 0 3: 0 4: 0 ", UM_MSI_PROGRESS_STEP, 0, 1},
        {"1: 1 2: 5 3: 1 ", 0, 0, 0},
        {"start", 0, 0, 0},
    });
    ProgressPhaseWeights weights;
    weights.OnReset(10, 0, 1, false);
    weights.OnReset(0, 0, 0, false);  // T = 0 with R = 100
    weights.OnReset(0, 0, 0, false);
    weights.OnActionInfo(5, 1);
    EXPECT_FALSE(weights.OnReport(5).has_value());
    EXPECT_TRUE(weights.OnActionStart().has_value());  // S = 0: the bar stays
    EXPECT_EQ(weights.position(), 95);
}

TEST(ProgressPhaseWeightsTest, FieldParsingNeedsOnlyTheFieldsOfItsType)
{
    EXPECT_TRUE(ParseProgressFields(QStringLiteral("1: 2 2: 5 ")));
    EXPECT_TRUE(ParseProgressFields(QStringLiteral("1: 1 2: 5 3: 1 ")));
    EXPECT_FALSE(ParseProgressFields(QStringLiteral("1: 1 2: 5 ")));
    EXPECT_FALSE(ParseProgressFields(QStringLiteral("1: 0 2: 5 3: 0 ")));
    EXPECT_FALSE(ParseProgressFields(QStringLiteral("1: 0 2: 5 3: 0 4: 1")));  // no closing blank
    EXPECT_FALSE(ParseProgressFields(QStringLiteral("1: 12 2: 5 ")));
    EXPECT_FALSE(ParseProgressFields(QStringLiteral("1: 2 2: 99999999999 ")));
    const auto fields = ParseProgressFields(QStringLiteral("1: 0 2: 123 3: 1 4: 1 "));
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)[1], 123);
    EXPECT_EQ((*fields)[2], 1);
    EXPECT_EQ((*fields)[3], 1);
}

} // namespace
