// The clean-up's ambiguous patterns are stored by name; only the exact name
// reads back.
#include "validation/ambiguous_pattern.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(AmbiguousPatternTest, NamesReadBackExactly)
{
    for (const AmbiguousPattern pattern :
         {AmbiguousPattern::invalidYouon, AmbiguousPattern::tieLyricDup,
          AmbiguousPattern::ghostVelocity})
        EXPECT_EQ(ambiguousPatternFromRawValue(rawValue(pattern)), pattern);
    EXPECT_EQ(rawValue(AmbiguousPattern::tieLyricDup), QStringLiteral("tieLyricDup"));
    for (const char *other : {"InvalidYouon", "ghostvelocity", "", "emptyLyric", "ask"})
        EXPECT_FALSE(ambiguousPatternFromRawValue(QString::fromLatin1(other))) << other;
}

} // namespace
} // namespace orvel
