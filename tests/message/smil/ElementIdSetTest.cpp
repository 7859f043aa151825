// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/internal/ElementIdSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

// Random adds and removes over a small id pool, so that runs of colliding slots form and are
// torn up again by removals; the set must agree with a plain counted map at every step.
TEST(ElementIdSet, AgreesWithACountedMapThroughAddsAndRemoves)
{
    std::mt19937 random(7);
    std::map<QString, int> expected;
    ElementIdSet ids;
    for (int step = 0; step < 20000; ++step) {
        const QString id = QStringLiteral("ELID%1").arg(random() % 300);
        if (random() % 3 == 0) {
            ids.Remove(id);
            if (auto found = expected.find(id); found != expected.end() && --found->second == 0)
                expected.erase(found);
        } else {
            ids.Add(id);
            ++expected[id];
        }
        const bool repeats = std::any_of(expected.begin(), expected.end(), [](const auto& e) { return e.second > 1; });
        ASSERT_EQ(ids.HasRepeats(), repeats) << "at step " << step;
        if (step % 97 == 0) {
            for (int n = 0; n < 300; ++n) {
                const QString probe = QStringLiteral("ELID%1").arg(n);
                ASSERT_EQ(ids.Contains(probe), expected.count(probe) == 1) << probe.toStdString() << " at step " << step;
            }
        }
    }
}

TEST(ElementIdSet, NullIdsAreNoIdsAndAnEmptySetAnswersNo)
{
    ElementIdSet ids;
    EXPECT_FALSE(ids.Contains(QStringLiteral("a")));
    ids.Remove(QStringLiteral("a"));
    ids.Add(QString());
    EXPECT_FALSE(ids.Contains(QString()));
    ids.Add(QStringLiteral(""));
    EXPECT_TRUE(ids.Contains(QStringLiteral(""))) << "an empty id is still an id";
    ids.Reserve(100000);
    ids.Add(QStringLiteral("b"));
    ids.Add(QStringLiteral("b"));
    ids.Remove(QStringLiteral("b"));
    EXPECT_TRUE(ids.Contains(QStringLiteral("b"))) << "one of two uses is left";
    ids.Remove(QStringLiteral("b"));
    EXPECT_FALSE(ids.Contains(QStringLiteral("b")));
}

} // namespace
