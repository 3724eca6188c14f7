#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace lv {

// A QR code (error correction level M, the smallest version that holds the text, bytes as UTF-8).
class QrCode {
public:
    // None when the text is empty or too long for any version.
    static std::optional<QrCode> encode(const QString& text);

    // Modules per side (21 for version 1, 4 more per version).
    int size() const { return m_size; }
    // True for a dark module; outside the code is light.
    bool isDark(int x, int y) const;
    // The code as SVG with a light quiet zone of `quietZone` modules, one unit per module, so it is
    // drawn sharp at any size.
    QByteArray svg(int quietZone = 4) const;

private:
    int m_size = 0;
    std::vector<bool> m_modules;
};

} // namespace lv
