/*
 * Pins how loosely typed JSON values are read: each helper returns the value when its kind fits
 * and nothing otherwise. Every table row holds a JSON snippet that goes through parsed() and then
 * into the helpers, with the snippet printed on failure.
 */
#include "import/source/source_json_values.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// If a snippet is not valid JSON, the array comes back empty and at(0) gives an undefined value. A
// typo in a row would therefore look like an absent field, not like a parse error.
QJsonValue parsed(const char *json)
{
    // Wrapped in an array so scalars parse too.
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

TEST(SourceJsonValuesTest, NumbersAcceptBooleansButNeverStrings)
{
    // Booleans count as 1 and 0, but a number inside quotes is refused. The "-0" row shows only
    // that a number is read, since -0.0 and 0.0 compare equal.
    struct Case {
        const char *json;
        std::optional<double> number;
    } cases[] = {
        {"480", 480.0},
        {"12.5", 12.5},
        {"true", 1.0},
        {"false", 0.0},
        {"-0", -0.0},
        {"1e300", 1e300},
        {"\"120\"", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sourceNumber(parsed(c.json)), c.number) << c.json;
    // A missing key is an undefined value.
    EXPECT_EQ(sourceNumber(QJsonObject().value(u"bpm")), std::nullopt);
}

TEST(SourceJsonValuesTest, FieldsOfAnotherKindAreAbsent)
{
    // Only the boolean column compares values; the others tell whether the helper returned
    // anything. The numbers 1 and 0 are accepted as booleans and 2 is not. An empty list passes as
    // a list of objects because it holds no element of another kind.
    struct Case {
        const char *json;
        std::optional<bool> boolean;
        bool string, object, array, objectArray;
    } cases[] = {
        {"true", true, false, false, false, false},
        {"1", true, false, false, false, false},
        {"false", false, false, false, false, false},
        {"0", false, false, false, false, false},
        {"2", std::nullopt, false, false, false, false},
        {"\"true\"", std::nullopt, true, false, false, false},
        {"null", std::nullopt, false, false, false, false},
        {"{}", std::nullopt, false, true, false, false},
        {"[]", std::nullopt, false, false, true, true},
        {"[{}, {}]", std::nullopt, false, false, true, true},
        // One element of another kind makes the whole list absent.
        {"[{\"a\": 1}, 5]", std::nullopt, false, false, true, false},
    };
    for (const Case &c : cases) {
        const QJsonValue value = parsed(c.json);
        EXPECT_EQ(sourceBool(value), c.boolean) << c.json;
        EXPECT_EQ(sourceString(value).has_value(), c.string) << c.json;
        EXPECT_EQ(sourceObject(value).has_value(), c.object) << c.json;
        EXPECT_EQ(sourceArray(value).has_value(), c.array) << c.json;
        EXPECT_EQ(sourceObjectArray(value).has_value(), c.objectArray) << c.json;
    }
}

} // namespace
} // namespace orvel
