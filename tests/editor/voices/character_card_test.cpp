/*
 * Checks the badges that CharacterCard works out for a list of voices: a short label that tells
 * names apart, and a colour. Both come from one call to badges(), which takes the voices and a
 * colour store and returns a hash keyed by voice name.
 */
#include "editor/voices/character_card.h"

#include "editor/voices/voice_color_store.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace orvel {
namespace {

// Gives each entry its own random id, even for a repeated name, so entries differ by id while
// badges go by name.
QList<CharacterModel> voices(const QStringList &names)
{
    QList<CharacterModel> list;
    for (const QString &name : names)
        list.append({QUuid::createUuid(), name, QStringLiteral("/n/model/") + name});
    return list;
}

// Reduces badges to name and label. The hash compares without regard to order.
QHash<QString, QString> labels(const QStringList &names, const VoiceColorStore &colors)
{
    QHash<QString, QString> out;
    const auto badges = CharacterCard::badges(voices(names), colors);
    for (auto it = badges.cbegin(); it != badges.cend(); ++it)
        out.insert(it.key(), it.value().label);
    return out;
}

TEST(CharacterCardTest, LabelsTellTheVoicesOfAListApart)
{
    const VoiceColorStore colors(nullptr);
    struct Case {
        QStringList names;
        QHash<QString, QString> expected;
    };
    // Keys keep the name as given, while labels come from the trimmed name: "  bass" and "Bell"
    // share a B, so they become "BA" and "BE". The emoji is five UTF-16 units but one grapheme, so
    // cutting by units would break it. A blank name still gets an entry, with an empty label.
    const Case cases[] = {
        {{"Alto", "alice"}, {{"Alto", "AL"}, {"alice", "AL"}}},
        {{"Alto"}, {{"Alto", "A"}}},
        {{"  bass", "Bell"}, {{"  bass", "BA"}, {"Bell", "BE"}}},
        {{"B", "Bell"}, {{"B", "B"}, {"Bell", "BE"}}},     // one character stays one
        {{"\tzeta ", "Ω"}, {{"\tzeta ", "Z"}, {"Ω", "Ω"}}}, // tabs trimmed too
        {{"がくぽ", "が"}, {{"がくぽ", "がく"}, {"が", "が"}}},
        {{"👩‍🎤Singer", "Bass"}, {{"👩‍🎤Singer", "👩‍🎤"}, {"Bass", "B"}}}, // one grapheme
        {{"  ", "X"}, {{"  ", ""}, {"X", "X"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(labels(c.names, colors), c.expected) << c.names.join(u'|').toStdString();
    EXPECT_TRUE(CharacterCard::badges({}, colors).isEmpty());
}

TEST(CharacterCardTest, ColoursFollowTheUsersChoiceThenTheAssignment)
{
    QTemporaryDir dir;
    auto settings = std::make_shared<QSettings>(dir.filePath(QStringLiteral("d.ini")),
                                                QSettings::IniFormat);
    VoiceColorStore colors(settings);
    const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")};
    // Works out the expected colours from the same list, duplicate included; the store itself
    // isn't given any names.
    const QHash<QString, QString> assigned = VoiceColorStore::assignColors(names);
    auto badges = CharacterCard::badges(voices(names), colors);
    EXPECT_EQ(badges.size(), 2) << "a name listed twice has one badge";
    EXPECT_EQ(badges.value(QStringLiteral("A")).hex, assigned.value(QStringLiteral("A")));

    colors.setOverride(QStringLiteral("#123456"), QStringLiteral("A"));
    // Badges are a snapshot, so they are fetched again after the override. B must keep its
    // assigned colour when A's is replaced.
    badges = CharacterCard::badges(voices(names), colors);
    EXPECT_EQ(badges.value(QStringLiteral("A")).hex, QStringLiteral("#123456"));
    EXPECT_EQ(badges.value(QStringLiteral("B")).hex, assigned.value(QStringLiteral("B")));
}

} // namespace
} // namespace orvel
