/*
 * Checks that the support and product page addresses join the site root, the segment of the shown
 * language and a fixed page, and that the NEUTRINO address is a bare https root.
 */
#include "app/web_services/web_links.h"

#include <gtest/gtest.h>

using namespace orvel;
using Lang = AppLanguage::Lang;

namespace {

TEST(WebLinksTest, MakerPagesCarryTheShownLanguage)
{
    const struct {
        Lang lang;
        const char *segment;
    } cases[] = {
        {Lang::Ja, "ja"}, {Lang::En, "en"}, {Lang::Zh, "zh-Hans"}, {Lang::Ko, "ko"},
    };
    const QString root = QString::fromLatin1(WebLinks::kMakerSiteRoot);
    // The addresses are joined as plain text, so the root has to end in a slash: root + "zh-Hans"
    // + "/support.html#faq-orvel" would otherwise run two parts together.
    ASSERT_TRUE(root.endsWith(u'/'));
    for (const auto &c : cases) {
        const QString segment = QString::fromLatin1(c.segment);
        const auto faq = WebLinks::supportFAQURL(c.lang);
        ASSERT_TRUE(faq.has_value()) << c.segment;
        EXPECT_EQ(faq->toString(), root + segment + "/support.html#faq-orvel");
        EXPECT_EQ(faq->fragment(), "faq-orvel");
        const QUrl product = WebLinks::productPageURL(c.lang);
        EXPECT_TRUE(product.isValid());
        EXPECT_EQ(product.toString(), root + segment + "/corvane/orvel.html");
    }
}

TEST(WebLinksTest, NeutrinoSiteIsItsRoot)
{
    const QUrl url = neutrinoSiteURL();
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.path(), "/");
}

} // namespace
