// The standing policies of the ambiguous clean-up patterns round-trip
// through the user defaults; anything but the exact stored names reads as ask.
#include "validation/cleanup_policy_store.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvel {
namespace {

using Rule = CleanupPolicyStore::Rule;

// Each test gets a temporary directory of its own, removed with the fixture, so no stored policy
// reaches another test or the user's real settings.
class CleanupPolicyStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Every call makes a new settings object on the same file. A test can therefore write through
    // one object and read through another, as a restarted program would.
    std::shared_ptr<QSettings> defaults()
    {
        return std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    }

    QTemporaryDir m_dir;
};

TEST_F(CleanupPolicyStoreTest, NothingStoredMeansAskEverywhere)
{
    const CleanupPolicyStore store(defaults());
    for (const AmbiguousPattern pattern : allAmbiguousPatterns())
        EXPECT_EQ(store.decision(pattern), CleanupDecision::ask);
    // A pattern left at ask is not counted as a rule, so the list is empty rather than holding one
    // ask entry for each pattern.
    EXPECT_TRUE(store.activeRules().isEmpty());
}

TEST_F(CleanupPolicyStoreTest, OnlyTheExactNamesReadBack)
{
    // The names differ in case, or are empty or unknown, and read as ask. The last row is a list
    // of one string, which QVariant::toString would turn into "autoFix", so a plain conversion to
    // text is not enough to pass it.
    const struct {
        QVariant stored;
        CleanupDecision expected;
    } cases[] = {
        {QStringLiteral("autoFix"), CleanupDecision::autoFix},
        {QStringLiteral("autoSkip"), CleanupDecision::autoSkip},
        {QStringLiteral("ask"), CleanupDecision::ask},
        {QStringLiteral("AutoFix"), CleanupDecision::ask},
        {QStringLiteral("autofix"), CleanupDecision::ask},
        {QStringLiteral(""), CleanupDecision::ask},
        {QStringLiteral("skip"), CleanupDecision::ask},
        {QStringList{QStringLiteral("autoFix")}, CleanupDecision::ask},
    };
    for (const auto &c : cases) {
        // The rows share one file and one key, so each row overwrites the value left by the row
        // before it.
        auto settings = defaults();
        settings->setValue(QStringLiteral("cleanupPolicy.ghostVelocity"), c.stored);
        settings->sync();
        EXPECT_EQ(CleanupPolicyStore::storedDecision(QStringLiteral("ghostVelocity"), *settings), c.expected)
            << c.stored.toString().toStdString();
        // The static reader and a newly built store have to agree on the same stored value.
        EXPECT_EQ(CleanupPolicyStore(settings).decision(AmbiguousPattern::ghostVelocity), c.expected);
    }
}

TEST_F(CleanupPolicyStoreTest, SettingNotifiesOnlyAChangeButAlwaysWritesAndSurvivesARestart)
{
    auto settings = defaults();
    CleanupPolicyStore store(settings);
    QSignalSpy spy(&store, &CleanupPolicyStore::decisionChanged);

    store.set(CleanupDecision::autoSkip, AmbiguousPattern::ghostVelocity);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<AmbiguousPattern>(), AmbiguousPattern::ghostVelocity);

    // An equal set notifies nobody but still writes: a hand-edited value
    // that read as ask is overwritten.
    settings->setValue(QStringLiteral("cleanupPolicy.ghostVelocity"), QStringLiteral("AUTOSKIP"));
    // The new decision is compared with the one the store holds, not with the file. The file now
    // has a text that would read as ask, yet no second signal comes, and the write puts the exact
    // name back.
    store.set(CleanupDecision::autoSkip, AmbiguousPattern::ghostVelocity);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(settings->value(QStringLiteral("cleanupPolicy.ghostVelocity")).toString(), QStringLiteral("autoSkip"));

    // A second store on the same file stands for the restarted program. The pattern that was never
    // set still reads as ask.
    const CleanupPolicyStore restarted(defaults());
    EXPECT_EQ(restarted.decision(AmbiguousPattern::ghostVelocity), CleanupDecision::autoSkip);
    EXPECT_EQ(restarted.decision(AmbiguousPattern::invalidYouon), CleanupDecision::ask);
}

TEST_F(CleanupPolicyStoreTest, ActiveRulesKeepPatternOrderAndResettingKeepsTheKeys)
{
    auto settings = defaults();
    CleanupPolicyStore store(settings);
    // The rules are set in the reverse of pattern order, so the expected list shows that the order
    // of setting does not matter. The third pattern stays at ask and is left out.
    store.set(CleanupDecision::autoSkip, AmbiguousPattern::tieLyricDup);
    store.set(CleanupDecision::autoFix, AmbiguousPattern::invalidYouon);
    EXPECT_EQ(store.activeRules(), (QList<Rule>{{AmbiguousPattern::invalidYouon, CleanupDecision::autoFix},
                                                {AmbiguousPattern::tieLyricDup, CleanupDecision::autoSkip}}));

    // "Back to asking" for all three, in pattern order.
    for (const AmbiguousPattern pattern : allAmbiguousPatterns())
        store.set(CleanupDecision::ask, pattern);
    EXPECT_TRUE(store.activeRules().isEmpty());
    // Going back to ask stores the word "ask" instead of removing the key. A removed key would
    // read here as an empty text and fail.
    for (const char *key : {"cleanupPolicy.invalidYouon", "cleanupPolicy.tieLyricDup", "cleanupPolicy.ghostVelocity"})
        EXPECT_EQ(settings->value(QString::fromLatin1(key)).toString(), QStringLiteral("ask")) << key;
}

} // namespace
} // namespace orvel
