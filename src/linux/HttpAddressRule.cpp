/*
 * Decides whether a URL may be fetched: refusal returns nothing for any https address and for http
 * on a loopback host, and a plain-words reason for everything else.
 */
#include "linux/HttpAddressRule.h"

#include <QHostAddress>

namespace lv::platform {

std::optional<QString> HttpAddressRule::refusal(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("The address \"%1\" is not a valid web address.").arg(url.toDisplayString());
    // The scheme is compared lowercased, so "HTTPS" counts as https.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host()))
        return std::nullopt;
    if (scheme == QLatin1String("http"))
        return QStringLiteral("Refused to fetch %1 over plain HTTP; only HTTPS is allowed for other hosts.")
            .arg(url.host());
    return QStringLiteral("Refused to fetch \"%1\": only HTTPS addresses are allowed.").arg(url.toDisplayString());
}

bool HttpAddressRule::isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    // A host that is not a literal address, any name other than localhost, parses to a null
    // QHostAddress and is refused.
    return !address.isNull() && address.isLoopback();
}

} // namespace lv::platform
