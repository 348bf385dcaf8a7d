/*
 * Checks how the NEUTRINO settings are stored as JSON, restored and compared. One config with its
 * fields filled in serves both the round trip and the damaged-input test, which breaks single keys
 * of its JSON and expects the rest to survive. Equality is tested apart, since the round trip
 * relies on it.
 */
#include "synthesis/neutrino_config.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace orvel {
namespace {

NEUTRINOConfig everythingSet()
{
    NEUTRINOConfig c;
    c.neutrinoDirectory = QStringLiteral("/home/u/NEUTRINO");
    c.selectedCharacterName = QStringLiteral("VoiceA");
    c.numThreads = 8;
    c.transposeKey = -3;
    c.supportModel = QStringLiteral("Support");
    c.useGpu = true;
    c.gpuId = 2;
    c.useBestGpu = true;
    c.singlePhraseMode = true;
    c.singlePhraseNumber = 5;
    // A field left at its default would hide a loss in the round trip, because fromJson would fill
    // in the same value.
    c.skipTiming = c.skipF0 = c.skipMelspec = c.skipWav = true;
    return c;
}

TEST(NEUTRINOConfigTest, RoundTripsEveryField)
{
    const NEUTRINOConfig c = everythingSet();
    const QJsonObject json = c.toJson();
    // One key for each field set above; the count also notices a field added to the JSON but not
    // to this test.
    EXPECT_EQ(json.size(), 14);
    EXPECT_TRUE(NEUTRINOConfig::fromJson(json) == c);
    EXPECT_TRUE(NEUTRINOConfig::fromJson(NEUTRINOConfig().toJson()) == NEUTRINOConfig());
}

TEST(NEUTRINOConfigTest, AMissingOrDamagedKeyTakesItsDefaultAndKeepsTheRest)
{
    QJsonObject json = everythingSet().toJson();
    json.remove(QStringLiteral("numThreads"));
    json.insert(QStringLiteral("gpuId"), QStringLiteral("two"));
    json.insert(QStringLiteral("useGpu"), QJsonValue::Null);
    // A fraction is not a valid whole number: the key falls back to 0 and is not cut to 2.
    json.insert(QStringLiteral("transposeKey"), 2.5);
    json.insert(QStringLiteral("somethingElse"), 1);
    const NEUTRINOConfig c = NEUTRINOConfig::fromJson(json);
    EXPECT_EQ(c.numThreads, 4);
    EXPECT_EQ(c.gpuId, 0);
    EXPECT_FALSE(c.useGpu);
    EXPECT_EQ(c.transposeKey, 0);
    EXPECT_EQ(c.neutrinoDirectory, QStringLiteral("/home/u/NEUTRINO"));
    EXPECT_EQ(c.singlePhraseNumber, 5);
    EXPECT_TRUE(c.skipWav);
}

TEST(NEUTRINOConfigTest, EqualityComparesEveryFieldAndCanonicalText)
{
    NEUTRINOConfig a, b;
    b.gpuId = 1; // unequal even though the GPU is off
    EXPECT_FALSE(a == b);

    a = b = NEUTRINOConfig();
    // The two paths look alike but differ in code units, so a plain string comparison would call
    // them unequal.
    a.neutrinoDirectory = QStringLiteral("/home/u/\u30DC");        // ボ precomposed
    b.neutrinoDirectory = QStringLiteral("/home/u/\u30DB\u3099");  // ホ + combining mark
    EXPECT_TRUE(a == b);
}

} // namespace
} // namespace orvel
