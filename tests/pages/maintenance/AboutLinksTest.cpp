/*
 * Tests how `aboutLinks` builds the about page's link list for a language type, and which texts
 * `webAddress` accepts as openable addresses. The fixture sets the user language through an
 * `LVLanguageHandler`. That handler is built from the fake platform's user defaults and system
 * languages. Each test sets the language before building a list, so the titles come out in that
 * language. Simplified Chinese gives five links, some of them pictures; every other type tried
 * gives the web-site link alone.
 */
#include "pages/maintenance/AboutLinks.h"
#include "common/core/LVLanguageHandler.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace lv::test {
namespace {

struct AboutLinksTest : ::testing::Test {
    // Call this before `aboutLinks`, since the titles are looked up in whatever language is set at
    // that moment.
    void useLanguage(const char* code) { languages.setUserLanguage(QString::fromLatin1(code)); }

    platform::FakePlatform platform;
    // Declared after `platform` so that `platform` already exists when its user defaults and
    // system languages are handed over; reordering the two members would pass in an unbuilt
    // object.
    LVLanguageHandler languages{platform.userDefaults(), platform.systemLanguages()};
};

TEST_F(AboutLinksTest, SimplifiedChineseHasTheFiveLinksInTheirOrderWithTheirPicturesAndAddresses)
{
    // With zh-Hans set, each title comes back as its untranslated key, which is why the expected
    // titles are the simplified Chinese texts themselves.
    useLanguage("zh-Hans");
    const std::vector<AboutLink> links = aboutLinks(LVLanguageType::SimplifiedChinese);
    ASSERT_EQ(links.size(), 5U);
    // `hasAddress` false marks a picture-only link: its url must be empty and `webAddress` must
    // refuse it, while every other link's url must parse.
    const struct {
        const char* title;
        const char* imageName;
        bool hasAddress;
    } expected[] = {{"进入官网", "", true},
                    {"微信公众号", "qrcode_gzh", false},
                    {"官方客服", "qrcode_kf", false},
                    {"小红书", "qrcode_xhs", true},
                    {"哔哩哔哩", "qrcode_bilibili", true}};
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(links[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(links[i].imageName, QString::fromUtf8(expected[i].imageName));
        // The rejected url text is streamed so a failing case shows what `webAddress` refused.
        EXPECT_EQ(webAddress(links[i].url).has_value(), expected[i].hasAddress) << links[i].url.toStdString();
        EXPECT_EQ(links[i].url.isEmpty(), !expected[i].hasAddress);
    }
}

TEST_F(AboutLinksTest, AnyOtherLanguageHasTheWebSiteAloneInThatLanguage)
{
    useLanguage("en");
    // `None` is included with the named languages, so the single-link fallback also covers no
    // language at all; the title is English because "en" was set above.
    for (const LVLanguageType type : {LVLanguageType::English, LVLanguageType::TraditionalChinese,
                                      LVLanguageType::Japanese, LVLanguageType::None}) {
        const std::vector<AboutLink> links = aboutLinks(type);
        ASSERT_EQ(links.size(), 1U);
        EXPECT_EQ(links[0].title, "Visit the website");
        EXPECT_TRUE(links[0].imageName.isEmpty());
        EXPECT_TRUE(webAddress(links[0].url)) << links[0].url.toStdString();
    }
}

// The cases show surrounding spaces and an upper-case scheme are accepted, while a missing scheme,
// a scheme-relative form, an empty host, a space in the host and every other scheme are refused.
TEST(WebAddress, OnlyAbsoluteHttpAndHttpsAddressesWithAHostAreOpened)
{
    const struct {
        const char* text;
        bool opened;
    } cases[] = {
        {"https://www.lorvan.com/", true},
        {"http://www.lorvan.com/en/?a=1#b", true},
        {"HTTPS://WWW.LORVAN.COM", true},
        {"  https://www.lorvan.com/  ", true},
        {"", false},
        {"进入官网URL", false},
        {"www.lorvan.com", false},
        {"//www.lorvan.com", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"ftp://www.lorvan.com/", false},
        {"javascript:alert(1)", false},
        {"mailto:help@lorvan.com", false},
        {"smb://server/share", false},
        {"https://www.lor van.com/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QUrl> address = webAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(address.has_value(), c.opened);
        if (address) {
            // Even the upper-case input must come back with the scheme exactly "http" or "https".
            EXPECT_TRUE(address->scheme() == "http" || address->scheme() == "https");
        }
    }
}

} // namespace
} // namespace lv::test
