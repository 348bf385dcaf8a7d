/*
 * Checks the fixed catalogue of import notice kinds. One test walks the whole list for rules that
 * its entries must keep, a second compares chosen entries field by field, and the third checks the
 * key sets and the text form of the handling values. The shared entries are only read; the test
 * that alters a kind works on a copy.
 */
#include "model/import_notice_kind.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using orvel::ImportNoticeKind;
using orvel::ValidationIssue;

TEST(ImportNoticeKindTest, CatalogueEntriesAreBuiltOnceAndWellFormed)
{
    const QList<ImportNoticeKind> &kinds = ImportNoticeKind::generalKinds();
    ASSERT_EQ(kinds.size(), 37);
    // Comparing addresses shows that both calls return the same object, not two equal copies.
    EXPECT_EQ(&ImportNoticeKind::fermata(), &ImportNoticeKind::fermata());
    // The index pins the list order, so a new entry placed before fermata fails here as well as at
    // the size check.
    EXPECT_EQ(ImportNoticeKind::fermata(), kinds[8]);
    EXPECT_EQ(kinds.first().key, QStringLiteral("midiChannelsUndecided"));
    EXPECT_EQ(ImportNoticeKind::smpteMIDI(), kinds.last());

    QSet<QString> keys;
    const QRegularExpression lowerCamel(QStringLiteral("^[a-z][A-Za-z]*$"));
    for (const ImportNoticeKind &kind : kinds) {
        EXPECT_TRUE(lowerCamel.match(kind.key).hasMatch()) << kind.key.toStdString();
        keys.insert(kind.key);
        EXPECT_LE(kind.message.count(QStringLiteral("%d")), 1) << kind.key.toStdString();
        EXPECT_FALSE(kind.message.contains(QStringLiteral("%@"))) << kind.key.toStdString();
        EXPECT_LE(kind.buttons.size(), 3);
        // The two sides must agree, so fermata has exactly three buttons and any other kind has at
        // most two.
        EXPECT_EQ(kind.buttons.size() == 3, kind.key == QStringLiteral("fermata"));
    }
    // A set drops repeats, so a full 37 means that no two kinds share a key.
    EXPECT_EQ(keys.size(), 37);

    for (const ImportNoticeKind &kind : {ImportNoticeKind::swing(), ImportNoticeKind::dsWithoutSegno(),
                                         ImportNoticeKind::smpteMIDI()})
        EXPECT_FALSE(kind.message.contains(QStringLiteral("%d"))) << kind.key.toStdString();
}

TEST(ImportNoticeKindTest, SampleEntries)
{
    const ImportNoticeKind &meter = ImportNoticeKind::meterClamped();
    EXPECT_EQ(meter.key, QStringLiteral("meterClamped"));
    EXPECT_EQ(meter.severity, ValidationIssue::Severity::warning);
    EXPECT_EQ(meter.handling, ImportNoticeKind::Handling::converted);
    EXPECT_EQ(meter.category, ValidationIssue::Category::timeSigIssue);
    EXPECT_EQ(meter.buttons, QStringList({QStringLiteral("4/4 にする"), QStringLiteral("このまま")}));
    ASSERT_TRUE(meter.detail);
    EXPECT_TRUE(meter.detail->startsWith(QStringLiteral("Orvel が扱える拍子は、分子が 1〜64")));

    const ImportNoticeKind &silent = ImportNoticeKind::silentInSource();
    EXPECT_EQ(silent.category, ValidationIssue::Category::ghostVelocity);
    EXPECT_EQ(silent.handling, ImportNoticeKind::Handling::kept);
    EXPECT_EQ(silent.message, QStringLiteral("元のソフトで音量0（鳴らない音）だった音が %d 音あります。"));
    EXPECT_FALSE(silent.detail);

    ImportNoticeKind changed = ImportNoticeKind::fermata();
    // The copy is still equal here, so its hash must match. Taking away one button then makes the
    // two unequal although the key is the same.
    EXPECT_EQ(qHash(changed), qHash(ImportNoticeKind::fermata()));
    changed.buttons.removeLast();
    EXPECT_NE(changed, ImportNoticeKind::fermata());
}

TEST(ImportNoticeKindTest, KeySetsAndHandlingRawValues)
{
    EXPECT_EQ(ImportNoticeKind::syllableSplitKeys(),
              QSet<QString>({QStringLiteral("twoLyricsOnOneNote"), QStringLiteral("elision")}));
    EXPECT_EQ(ImportNoticeKind::lyricSealKeys().size(), 17);
    EXPECT_EQ(ImportNoticeKind::pitchSealKeys().size(), 14);
    EXPECT_FALSE(ImportNoticeKind::lyricSealKeys().intersects(ImportNoticeKind::pitchSealKeys()));
    // With a set as argument this is a subset test: both syllable split keys must be among the 17
    // lyric seal keys.
    EXPECT_TRUE(ImportNoticeKind::lyricSealKeys().contains(ImportNoticeKind::syllableSplitKeys()));

    // Each value must survive the trip to its text and back. The way back is case-sensitive, so
    // "Dropped" gives no value, and neither does a null string.
    for (auto handling : {ImportNoticeKind::Handling::dropped, ImportNoticeKind::Handling::converted,
                          ImportNoticeKind::Handling::kept})
        EXPECT_EQ(ImportNoticeKind::handlingFromRawValue(ImportNoticeKind::rawValue(handling)), handling);
    EXPECT_EQ(ImportNoticeKind::rawValue(ImportNoticeKind::Handling::dropped), QStringLiteral("dropped"));
    EXPECT_FALSE(ImportNoticeKind::handlingFromRawValue(QStringLiteral("Dropped")));
    EXPECT_FALSE(ImportNoticeKind::handlingFromRawValue(QString()));
}
