/*
 * Checks the value type behind the update offer on its own, with no server. The tests follow an
 * offer's path: fromJson() turns the published document into an OrvelUpdateInfo or refuses it,
 * notes() picks the text for a language, and updateDownloadURL() decides whether the link may be
 * offered and in which form. toJson() is checked for its exact bytes and for coming back equal
 * through fromJson().
 */
#include "web/orvel_update_info.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(OrvelUpdateInfoTest, DecodingTable)
{
    struct Case {
        const char *json;
        std::optional<int64_t> build; // none: not usable
    };
    // A whole number written as 121.0 passes, but 121.5, a string and 18446744073709551615 (2^64 -
    // 1, too large for int64_t) do not. An unknown key or a null note is ignored, whereas a note
    // of the wrong type refuses the whole document.
    const Case cases[] = {
        {R"({"version":"1.3","build":121,"url":"https://x/"})", 121},
        {R"({"version":"1.3","build":121.0,"url":"https://x/"})", 121},
        {R"({"version":"1.3","build":121,"url":"https://x/","extra":[1]})", 121},
        {R"({"version":"1.3","build":121,"url":"https://x/","notes_ja":null})", 121},
        {R"({"version":"1.3","build":"121","url":"https://x/"})", std::nullopt},
        {R"({"version":"1.3","build":121.5,"url":"https://x/"})", std::nullopt},
        {R"({"version":"1.3","build":18446744073709551615,"url":"https://x/"})", std::nullopt},
        {R"({"version":"1.3","build":1e300,"url":"https://x/"})", std::nullopt},
        {R"({"version":1.3,"build":121,"url":"https://x/"})", std::nullopt},
        {R"({"build":121,"url":"https://x/"})", std::nullopt},
        {R"({"version":"1.3","build":121})", std::nullopt},
        {R"({"version":"1.3","build":121,"url":"https://x/","notes_en":5})", std::nullopt},
        {R"([{"version":"1.3","build":121,"url":"https://x/"}])", std::nullopt},
        {R"(not json)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto info = OrvelUpdateInfo::fromJson(QByteArray(c.json));
        EXPECT_EQ(info ? std::optional<int64_t>(info->build) : std::nullopt, c.build) << c.json;
    }
}

TEST(OrvelUpdateInfoTest, EncodesInDeclaredOrderAndRoundTrips)
{
    OrvelUpdateInfo info{QStringLiteral("1.3"), 121, QStringLiteral("https://x/"),
                         QStringLiteral("日本語"), std::nullopt, QStringLiteral("14")};
    // min_os comes before notes_ja although its value is last in the initializer, and the empty
    // optional leaves no key at all.
    EXPECT_EQ(info.toJson(),
              QByteArray(R"({"version":"1.3","build":121,"url":"https://x/","min_os":"14","notes_ja":"日本語"})"));
    EXPECT_EQ(OrvelUpdateInfo::fromJson(info.toJson()), info);
}

TEST(OrvelUpdateInfoTest, NotesByLanguage)
{
    using L = AppLanguage::Lang;
    OrvelUpdateInfo info;
    info.notesEn = QStringLiteral("English");
    EXPECT_EQ(info.notes(L::Ja), QStringLiteral("English"));
    info.notesJa = QStringLiteral("日本語");
    EXPECT_EQ(info.notes(L::Ja), QStringLiteral("日本語"));
    EXPECT_EQ(info.notes(L::Ko), QStringLiteral("English"));
    // An empty string counts as missing and falls back to the other language; blanks, as in the
    // last case, count as text.
    info.notesEn = QString();
    EXPECT_EQ(info.notes(L::En), QStringLiteral("日本語"));
    info.notesJa = QString();
    EXPECT_FALSE(info.notes(L::Ja));
    info.notesJa = QStringLiteral("  ");
    EXPECT_EQ(info.notes(L::Zh), QStringLiteral("  "));
}

TEST(OrvelUpdateInfoTest, DownloadLinks)
{
    const QUrl root(QStringLiteral("https://corvane.example/"));
    struct Case {
        const char *link;
        const char *expected; // nullptr: no button
    };
    // The language segment en or ko becomes ja, with query and fragment kept; fr and the
    // capitalised Corvane path pass unchanged. An http link, port 8443, a user name or a foreign
    // host gives no URL.
    const Case cases[] = {
        {"https://CORVANE.example/en/corvane/orvel.html?ref=app#dl",
         "https://corvane.example/ja/corvane/orvel.html?ref=app#dl"},
        {"https://corvane.example/ko/corvane/orvel.html", "https://corvane.example/ja/corvane/orvel.html"},
        {"https://corvane.example/download/orvel.zip", "https://corvane.example/download/orvel.zip"},
        {"https://corvane.example/fr/corvane/orvel.html", "https://corvane.example/fr/corvane/orvel.html"},
        {"https://corvane.example/en/Corvane/orvel.html", "https://corvane.example/en/Corvane/orvel.html"},
        {"http://corvane.example/download/orvel.zip", nullptr},
        {"https://corvane.example:8443/download/orvel.zip", nullptr},
        {"https://user@corvane.example/download/orvel.zip", nullptr},
        {"https://elsewhere.example/download/orvel.zip", nullptr},
        {"not a link", nullptr},
    };
    for (const Case &c : cases) {
        const auto url = updateDownloadURL(QString::fromUtf8(c.link), root, AppLanguage::Lang::Ja);
        if (!c.expected)
            EXPECT_FALSE(url) << c.link;
        else
            EXPECT_EQ(url.value_or(QUrl()).toString(), QString::fromUtf8(c.expected)) << c.link;
    }
}

} // namespace
