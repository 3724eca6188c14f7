#pragma once

#include "common/core/LVLanguageModel.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace lv {

// One link of the about page's link row.
struct AboutLink {
    // As shown.
    QString title;
    // The bundle picture of its QR code, shown while the pointer is over it; empty for none.
    QString imageName;
    // The address, from the strings table of the interface language; empty for a link that only shows
    // its QR code.
    QString url;
};

// The links for an interface language: the maker's five in simplified Chinese, titled in Chinese; in
// any other language the web site alone, its title in that language.
std::vector<AboutLink> aboutLinks(LVLanguageType type);

// The address a link may open in the browser: an absolute http or https address with a host. None for
// anything else (an empty text, a file, a program's own scheme), so a strings table can never make the
// page open something other than a web page.
std::optional<QUrl> webAddress(const QString& text);

} // namespace lv
