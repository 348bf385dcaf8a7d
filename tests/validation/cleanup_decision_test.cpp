// The clean-up decisions are stored by name; only the exact name reads back.
#include "validation/cleanup_decision.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(CleanupDecisionTest, NamesReadBackExactly)
{
    for (const CleanupDecision decision :
         {CleanupDecision::ask, CleanupDecision::autoFix, CleanupDecision::autoSkip})
        EXPECT_EQ(cleanupDecisionFromRawValue(rawValue(decision)), decision);
    EXPECT_EQ(rawValue(CleanupDecision::autoFix), QStringLiteral("autoFix"));
    for (const char *other : {"Ask", "autofix", "auto_skip", "", "invalidYouon"})
        EXPECT_FALSE(cleanupDecisionFromRawValue(QString::fromLatin1(other))) << other;
}

} // namespace
} // namespace orvel
