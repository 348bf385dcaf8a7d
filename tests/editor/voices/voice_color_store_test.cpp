// Voice colours: the palette, the hash slots, the automatic assignment and
// the user's colours kept in the user defaults.
#include "editor/voices/voice_color_store.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace orvel {
namespace {

// Gives each test its own settings file in a temporary folder, so stored colours don't leak
// between tests or into the user's settings.
class VoiceColorStoreTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Each call opens a new QSettings on the same file. Within one process, Qt lets such objects
    // see each other's changes at once, so a test can look at what a store wrote without a sync.
    std::shared_ptr<QSettings> settings()
    {
        return std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("defaults.ini")),
                                           QSettings::IniFormat);
    }

    QTemporaryDir m_dir;
};

TEST_F(VoiceColorStoreTest, PaletteIsTheBaseColoursWithHalfTheirChroma)
{
    const QStringList expected = {
        QStringLiteral("#85C0B7"), QStringLiteral("#E9C6CE"), QStringLiteral("#AF97CA"),
        QStringLiteral("#B46B65"), QStringLiteral("#C3D68D"), QStringLiteral("#EEDFA0"),
        QStringLiteral("#D78CB1"), QStringLiteral("#BFAE9D"), QStringLiteral("#8C8DAF"),
        QStringLiteral("#A27787"),
    };
    // The order counts as well as the colours, because slots are indexes into this list of ten.
    EXPECT_EQ(VoiceColorStore::palette(), expected);
}

TEST_F(VoiceColorStoreTest, HashSlotsAreFnv1aOfTheUtf8Bytes)
{
    // The slot is the 32-bit hash modulo ten: the basis 2166136261 ends in 1, and "abc" hashes to
    // 0x1A47E90B = 440920331, which ends in 1 too. "beta" shares that slot, a collision the
    // assignment tests build on.
    EXPECT_EQ(VoiceColorStore::paletteIndex(QString()), 1); // the offset basis
    EXPECT_EQ(VoiceColorStore::paletteIndex(QStringLiteral("abc")), 1);
    EXPECT_EQ(VoiceColorStore::paletteIndex(QStringLiteral("beta")), 1);
    // Multi-byte names hash their UTF-8 bytes, the same in every run.
    EXPECT_EQ(VoiceColorStore::paletteIndex(QStringLiteral("めろう")),
              VoiceColorStore::paletteIndex(QString::fromUtf8("めろう")));
}

TEST_F(VoiceColorStoreTest, AssignmentProbesPastTakenSlotsInSortedOrder)
{
    const auto palette = VoiceColorStore::palette();
    const auto assigned =
        VoiceColorStore::assignColors({QStringLiteral("beta"), QStringLiteral("abc")});
    // Both names hash to slot 1. "abc" sorts first and takes it although it was given second;
    // "beta" finds it taken and moves on to slot 2.
    EXPECT_EQ(assigned.value(QStringLiteral("abc")), palette[1]);
    EXPECT_EQ(assigned.value(QStringLiteral("beta")), palette[2]);
    // The given order does not matter.
    EXPECT_EQ(VoiceColorStore::assignColors({QStringLiteral("abc"), QStringLiteral("beta")}),
              assigned);
}

TEST_F(VoiceColorStoreTest, TenNamesGetTenSlotsAndLaterOnesTheirPosition)
{
    QStringList names;
    // Makes the names "a" to "l", already sorted, so a name's index is also its position in the
    // assignment.
    for (char c = 'a'; c < 'a' + 12; ++c)
        names.append(QString(QLatin1Char(c)));
    const auto assigned = VoiceColorStore::assignColors(names);
    QSet<QString> firstTen;
    for (qsizetype i = 0; i < 10; ++i)
        firstTen.insert(assigned.value(names[i]));
    // A set drops duplicates, so a size of ten means that no two of the first ten names share a
    // colour.
    EXPECT_EQ(firstTen.size(), 10);
    // With the slots all taken, the position modulo ten decides: "k" is at 10 and gets slot 0, "l"
    // is at 11 and gets slot 1.
    EXPECT_EQ(assigned.value(QStringLiteral("k")), VoiceColorStore::palette()[0]);
    EXPECT_EQ(assigned.value(QStringLiteral("l")), VoiceColorStore::palette()[1]);
}

TEST_F(VoiceColorStoreTest, ColourComesFromOverrideThenAssignmentThenHash)
{
    VoiceColorStore store(settings());
    const QString voice = QStringLiteral("beta");
    // The empty name yields no colour at all, not the hash slot of an empty string.
    EXPECT_FALSE(store.colorHex(QString()));
    EXPECT_EQ(store.colorHex(voice), VoiceColorStore::palette()[1]); // hash slot
    store.setCharacterNames({QStringLiteral("abc"), voice});
    EXPECT_EQ(store.colorHex(voice), VoiceColorStore::palette()[2]); // probed past abc
    store.setOverride(QStringLiteral("#123456"), voice);
    EXPECT_EQ(store.colorHex(voice), QStringLiteral("#123456"));
    // Without the override the colour falls back to the assigned slot 2, not to the hash slot 1,
    // since the names are still set.
    store.removeOverride(voice);
    EXPECT_EQ(store.colorHex(voice), VoiceColorStore::palette()[2]);
}

TEST_F(VoiceColorStoreTest, NotifiesAndWritesOnlyOnRealChanges)
{
    VoiceColorStore store(settings());
    QSignalSpy overrides(&store, &VoiceColorStore::overridesChanged);
    QSignalSpy names(&store, &VoiceColorStore::characterNamesChanged);
    QSignalSpy assigned(&store, &VoiceColorStore::assignedChanged);

    store.setOverride(QStringLiteral("#111111"), QString()); // the empty name: nothing
    store.removeOverride(QStringLiteral("nobody"));
    EXPECT_EQ(overrides.count(), 0);
    // The calls that changed nothing must not create the key either.
    EXPECT_FALSE(settings()->contains(QLatin1String(VoiceColorStore::kSettingsKey)));

    store.setOverride(QStringLiteral("#111111"), QStringLiteral("A"));
    // Setting the same colour again is no change, so the count stays at one.
    store.setOverride(QStringLiteral("#111111"), QStringLiteral("A"));
    EXPECT_EQ(overrides.count(), 1);

    store.setCharacterNames({QStringLiteral("x"), QStringLiteral("y")});
    store.setCharacterNames({QStringLiteral("y"), QStringLiteral("x")});
    // The name list is compared in its given order, so swapping x and y counts as a change, while
    // the assignment sorts first and comes out the same.
    EXPECT_EQ(names.count(), 2);
    EXPECT_EQ(assigned.count(), 1); // same names, same colours

    // Removing the last colour leaves an empty map behind, not a missing key.
    store.removeOverride(QStringLiteral("A"));
    const QVariant stored = settings()->value(QLatin1String(VoiceColorStore::kSettingsKey));
    // The type is what tells the two cases apart: a missing key gives an invalid QVariant, whose
    // toMap() is empty as well.
    EXPECT_EQ(stored.typeId(), QMetaType::QVariantMap);
    EXPECT_TRUE(stored.toMap().isEmpty());
}

TEST_F(VoiceColorStoreTest, UserColoursSurviveARestartAndBadEntriesAreIgnored)
{
    {
        // The inner block destroys the first store, so the second one has to take its colours from
        // the settings, as after a restart.
        VoiceColorStore store(settings());
        store.setOverride(QStringLiteral("#ABCDEF"), QStringLiteral("ボイス"));
        store.setOverride(QStringLiteral("not a colour"), QStringLiteral("B"));
    }
    VoiceColorStore again(settings());
    EXPECT_EQ(again.colorHex(QStringLiteral("ボイス")), QStringLiteral("#ABCDEF"));
    // The text isn't checked to be a colour, so any string comes back as it was stored.
    EXPECT_EQ(again.colorHex(QStringLiteral("B")), QStringLiteral("not a colour"));

    auto defaults = settings();
    // One value that isn't a string, the 7, makes the store drop the whole map, the valid entry
    // for "A" included.
    defaults->setValue(
        QLatin1String(VoiceColorStore::kSettingsKey),
        QVariantMap{{QStringLiteral("A"), QStringLiteral("#000000")}, {QStringLiteral("B"), 7}});
    defaults->sync();
    EXPECT_TRUE(VoiceColorStore(settings()).overrides().isEmpty());
    // A value that isn't a map at all is treated the same way: the store starts with no overrides.
    defaults->setValue(QLatin1String(VoiceColorStore::kSettingsKey), QStringLiteral("#000000"));
    defaults->sync();
    EXPECT_TRUE(VoiceColorStore(settings()).overrides().isEmpty());
}

} // namespace
} // namespace orvel
