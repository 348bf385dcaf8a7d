/*
 * Checks the reading service without a dictionary and, where one is installed, on unusual input.
 * Without a dictionary, reading gives no value, readingOrSurface falls back to the text itself,
 * and unavailableReason says why.
 */
#include "lyrics/hiragana_reading_service.h"

#include "support/lyric_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using orvel::HiraganaReadingService;
using orvel::test::u;

TEST(HiraganaReadingServiceTest, MissingDictionaryGivesTheSurfaceAndAReason)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    HiraganaReadingService service(empty.path());
    EXPECT_FALSE(service.isAvailable());
    EXPECT_FALSE(service.reading(u("漢字")).has_value());
    EXPECT_EQ(service.readingOrSurface(u("漢字")), u("漢字"));
    EXPECT_TRUE(service.unavailableReason().contains(empty.path()));

    // The braces matter: with round brackets around QString() this line would declare a function
    // instead of an object.
    HiraganaReadingService none{QString()};
    EXPECT_FALSE(none.isAvailable());
    EXPECT_FALSE(none.unavailableReason().isEmpty());
}

TEST(HiraganaReadingServiceTest, ReadsAwkwardInputWithoutFailing)
{
    const QString folder = HiraganaReadingService::findDictionaryFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "no MeCab IPA dictionary installed";
    HiraganaReadingService service(folder);
    ASSERT_TRUE(service.isAvailable()) << service.unavailableReason().toStdString();
    // Blank input gives an empty reading that is present, unlike the missing value that stands for
    // an unavailable dictionary.
    EXPECT_EQ(service.reading(QString()), QString());
    EXPECT_EQ(service.reading(u("  \n")), QString());
    // Control characters, an embedded NUL and emoji come through as text.
    QString odd = u("あ\x01い");
    // The NUL is appended as a QChar because text taken from a plain C string would end at it.
    odd.append(QChar(0)).append(u("😀"));
    const std::optional<QString> reading = service.reading(odd);
    ASSERT_TRUE(reading.has_value());
    EXPECT_TRUE(reading->contains(u("😀")));
    // A long lyric line is read in one go.
    EXPECT_EQ(service.reading(QString(2000, QChar(u'あ')))->size(), 2000);
}
