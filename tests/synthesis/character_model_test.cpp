/*
 * Checks that a voice written to JSON reads back equal, and that reading refuses an object with a
 * key gone, of the wrong type or with a malformed id. The bad objects are copies of a good one
 * with a single change, so a refusal can only come from that change.
 */
#include "synthesis/character_model.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(CharacterModelTest, JsonRoundTripsWithAnUpperCaseId)
{
    const CharacterModel voice{QUuid::createUuid(), QStringLiteral("Voice A"),
                               QStringLiteral("/n/model/Voice A")};
    const QJsonObject json = voice.toJson();
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(),
              voice.id.toString(QUuid::WithoutBraces).toUpper());
    // QJsonObject hands out its keys sorted, so the list is alphabetical, and a key added to the
    // format fails here too.
    EXPECT_EQ(json.keys(), (QStringList{"directoryPath", "id", "name"}));
    EXPECT_EQ(CharacterModel::fromJson(json), voice);
}

TEST(CharacterModelTest, EveryKeyIsRequired)
{
    const QJsonObject good = CharacterModel{QUuid::createUuid(), QStringLiteral("V"),
                                            QStringLiteral("/v")}
                                 .toJson();
    for (const char *key : {"id", "name", "directoryPath"}) {
        QJsonObject missing = good;
        missing.remove(QString::fromUtf8(key));
        EXPECT_FALSE(CharacterModel::fromJson(missing)) << key;
        QJsonObject wrongType = good;
        wrongType.insert(QString::fromUtf8(key), 3);
        EXPECT_FALSE(CharacterModel::fromJson(wrongType)) << key;
    }
    // QUuid itself parses the braced form, so refusing it takes a check beyond a successful parse.
    for (const char *id : {"not-a-uuid", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", ""}) {
        QJsonObject bad = good;
        bad.insert(QStringLiteral("id"), QString::fromUtf8(id));
        EXPECT_FALSE(CharacterModel::fromJson(bad)) << id;
    }
    QJsonObject lower = good;
    lower.insert(QStringLiteral("id"), good.value(QStringLiteral("id")).toString().toLower());
    EXPECT_TRUE(CharacterModel::fromJson(lower)) << "either case reads";
}

} // namespace
} // namespace orvel
