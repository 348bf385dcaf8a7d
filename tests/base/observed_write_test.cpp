/*
 * Checks that observedWrite stores a value between two announcements to its owner, and when it
 * leaves them out. The Recorder plays the owner and copies the slot's content at each
 * announcement, so the list it gathers proves both the order of the calls and the moment of the
 * store. Under the Silent rule an equal value is not announced; under EveryWrite it is.
 */
#include "base/observed_write.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// An owner that writes down what its two announcements saw in the slot.
struct Recorder {
    enum class Property { name };

    QString slot = QStringLiteral("old");
    QStringList heard;

    // Reads the slot at the time of the call: hearing "before:new" would mean that the store came
    // too early.
    void propertyAboutToChange(Property) { heard.append(QStringLiteral("before:") + slot); }
    void propertyChanged(Property) { heard.append(QStringLiteral("after:") + slot); }
};

TEST(ObservedWriteTest, AnnouncesAroundTheStoreAsTheRuleAsks)
{
    struct Case {
        const char *name;
        WriteRule rule;
        const char *value;
        bool announced;
        QStringList heard;
    };
    // The pair for an equal value reads "old" twice, since the write changes nothing that can be
    // seen.
    const QStringList aroundTheChange = {QStringLiteral("before:old"), QStringLiteral("after:new")};
    const QStringList aroundTheSame = {QStringLiteral("before:old"), QStringLiteral("after:old")};
    const Case cases[] = {
        {"silent, a new value", WriteRule::Silent, "new", true, aroundTheChange},
        {"silent, the same value", WriteRule::Silent, "old", false, {}},
        {"every write, a new value", WriteRule::EveryWrite, "new", true, aroundTheChange},
        {"every write, the same value", WriteRule::EveryWrite, "old", true, aroundTheSame},
    };
    for (const Case &c : cases) {
        // A fresh owner for each case, so the slot starts at "old" and nothing has been heard.
        Recorder owner;
        const QString value = QString::fromLatin1(c.value);
        // The rule is a template argument and must be known at compile time, so the table's
        // runtime value picks between two instantiations.
        const bool announced =
            c.rule == WriteRule::Silent
                ? observedWrite<WriteRule::Silent>(owner, Recorder::Property::name, owner.slot, value)
                : observedWrite<WriteRule::EveryWrite>(owner, Recorder::Property::name, owner.slot,
                                                       value);
        EXPECT_EQ(announced, c.announced) << c.name;
        EXPECT_EQ(owner.heard, c.heard) << c.name;
        EXPECT_EQ(owner.slot, value) << c.name;
    }
}

} // namespace
} // namespace orvel
