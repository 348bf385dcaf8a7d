/*
 * Pins the picture file names of the user and of voices, and the lookup of a fallback voice. A
 * voice's file name carries a hash of its name's exact UTF-8 bytes, so names differing in case or
 * composition get separate files. The lookup is looser: it also accepts canonically equal
 * spellings, though case still counts.
 */
#include "editor/pictures/user_image_names.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(UserImageNamesTest, HashesTheUtf8BytesWithoutLeadingZeros)
{
    struct Case {
        QString name;
        QString hex;
    };
    // With no bytes to mix in, the hash stays at the 64-bit FNV-1a offset basis, as the empty name
    // shows.
    const Case cases[] = {
        {QString(), QStringLiteral("cbf29ce484222325")},
        {QStringLiteral("a"), QStringLiteral("af63dc4c8601ec8c")},
        // The hash begins with a zero nibble: 15 digits, not padded.
        {QStringLiteral("voice100"), QStringLiteral("69e3a349223ce98")},
        // Composed and decomposed spellings of one name are different bytes.
        {QStringLiteral("がくぽ"), QStringLiteral("aa8a6cf3b9cac6af")},
        {QStringLiteral("か\u3099くほ\u309A"), QStringLiteral("230aac724815d269")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fnv1aHex(c.name), c.hex) << c.name.toStdString();
}

TEST(UserImageNamesTest, NamesTheFilesOfTheUserAndOfEachVoice)
{
    EXPECT_EQ(UserImageNames::userIconFileName(), QStringLiteral("avatar.png"));
    // An empty name still gives a file name, from the hash of no bytes.
    EXPECT_EQ(UserImageNames::voiceFileName(QString()), QStringLiteral("voice-cbf29ce484222325.png"));
    EXPECT_NE(UserImageNames::voiceFileName(QStringLiteral("Alto")),
              UserImageNames::voiceFileName(QStringLiteral("alto")));
    EXPECT_NE(UserImageNames::voiceFileName(QStringLiteral("がくぽ")),
              UserImageNames::voiceFileName(QStringLiteral("か\u3099くほ\u309A")));
}

TEST(UserImageNamesTest, TheFallbackVoiceIsTheFirstCanonicallyEqualName)
{
    const CharacterModel composed{QUuid::createUuid(), QStringLiteral("がくぽ"), QStringLiteral("/n/model/a")};
    const CharacterModel again{QUuid::createUuid(), QStringLiteral("がくぽ"), QStringLiteral("/n/model/b")};
    const CharacterModel upper{QUuid::createUuid(), QStringLiteral("Alto"), QStringLiteral("/n/model/Alto")};
    // Both "composed" and "again" equal the decomposed name sought below; "composed" stands
    // earlier, so /n/model/a must win over /n/model/b.
    const QList<CharacterModel> voices{upper, composed, again};

    const auto found = UserImageNames::fallbackVoice(QStringLiteral("か\u3099くほ\u309A"), voices);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->directoryPath, QStringLiteral("/n/model/a"));
    EXPECT_EQ(UserImageNames::voiceFolderIconPath(*found), QStringLiteral("/n/model/a/icon.png"));
    EXPECT_FALSE(UserImageNames::fallbackVoice(QStringLiteral("alto"), voices)) << "case matters";
    EXPECT_FALSE(UserImageNames::fallbackVoice(QStringLiteral("Tenor"), voices));
    // An empty name finds nothing, even though this voice's name is equally empty.
    const CharacterModel unnamed{QUuid::createUuid(), QString(), QStringLiteral("/n/model/")};
    EXPECT_FALSE(UserImageNames::fallbackVoice(QString(), {unnamed}));
}

} // namespace
} // namespace orvel
