// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/MediaInfoCache.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Knows one sound; counts every question.
class CountingProvider : public MediaInfoProvider {
public:
    // Logs the path before choosing an answer, so a question that ends in nullopt is counted as
    // well.
    std::optional<MediaFacts> ReadMediaInfo(const QString& path) override
    {
        asked.append(path);
        if (path != u"beep.amr")
            return std::nullopt;
        MediaFacts facts;
        facts.durationMs = 1500;
        facts.hasAudio = true;
        return facts;
    }
    QStringList asked;
};

TEST(MediaInfoCacheTest, AsksOncePerFileAndAnswersAsTheProviderDid)
{
    CountingProvider provider;
    MediaInfoCache cache(provider);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto sound = cache.ReadMediaInfo(u"beep.amr"_qs);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->durationMs, 1500u);
        EXPECT_TRUE(sound->hasAudio);
        EXPECT_FALSE(cache.ReadMediaInfo(u"gone.amr"_qs)) << "a file that cannot be measured stays so";
        EXPECT_EQ(cache.ReadMediaInfo(u"Beep.amr"_qs), std::nullopt) << "another name is another file";
    }
    // Six lookups leave three entries: the second round is answered from the cache, the missing
    // file's nullopt included. Comparing the whole list also fixes the order and shows that the
    // path reaches the provider with its case unchanged.
    EXPECT_EQ(provider.asked, QStringList({u"beep.amr"_qs, u"gone.amr"_qs, u"Beep.amr"_qs}));
}

} // namespace
