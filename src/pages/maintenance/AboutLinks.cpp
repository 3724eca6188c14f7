/*
 * Builds the about page's link row from a fixed table for the interface language, and accepts a
 * link's address only when it is an absolute web address.
 */
#include "pages/maintenance/AboutLinks.h"

#include "common/core/LVLocalizedString.h"

namespace lv {
namespace {

struct LinkEntry {
    const char* title;
    const char* imageName;
    const char* urlKey;
};

// A row with an empty picture name has no QR code, and one with an empty URL key has no address.
constexpr LinkEntry kChineseLinks[] = {
    {"进入官网", "", "进入官网URL"},
    {"微信公众号", "qrcode_gzh", ""},
    {"官方客服", "qrcode_kf", ""},
    {"小红书", "qrcode_xhs", "小红书URL"},
    {"哔哩哔哩", "qrcode_bilibili", "哔哩哔哩URL"},
};
// The first row, the web site, is the only link offered in every language other than simplified
// Chinese.
constexpr LinkEntry kSiteLink = kChineseLinks[0];

QString urlOf(const LinkEntry& entry)
{
    const QString key = QString::fromUtf8(entry.urlKey);
    // The URL key is looked up in the strings table, but an empty key gives an empty address
    // without any lookup.
    return key.isEmpty() ? QString() : LVLocalizedString(key);
}

} // namespace

std::vector<AboutLink> aboutLinks(LVLanguageType type)
{
    if (type != LVLanguageType::SimplifiedChinese)
        return {{LVLocalizedString(QString::fromUtf8(kSiteLink.title)), QString(), urlOf(kSiteLink)}};
    std::vector<AboutLink> links;
    for (const LinkEntry& entry : kChineseLinks)
        links.push_back({QString::fromUtf8(entry.title), QString::fromUtf8(entry.imageName), urlOf(entry)});
    return links;
}

std::optional<QUrl> webAddress(const QString& text)
{
    // The text is trimmed and parsed strictly; "mailto:" and "file:" texts then fail below, as
    // they have no host or are not http or https.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return std::nullopt;
    return url;
}

} // namespace lv
