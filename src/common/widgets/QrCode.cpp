/*
 * Encodes text as a QR code with libqrencode and copies its modules into a row-major vector of
 * booleans, so later reads need no library object. `isDark` indexes that vector with a bounds
 * check. `svg` walks every module through `isDark` and draws each dark one as a unit square,
 * offset by the quiet zone.
 */
#include "common/widgets/QrCode.h"

#include "common/widgets/WidgetsLog.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace lv {

std::optional<QrCode> QrCode::encode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Empty text is refused here, before the library is called.
    if (bytes.isEmpty())
        return std::nullopt;
    // Version 0 lets libqrencode pick the smallest version that holds the bytes. The unique_ptr
    // frees the library's code on every return path.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) {
        // On failure libqrencode sets errno; for example, too much data for any version reports a
        // range error.
        qCWarning(lvUi) << "cannot make a QR code of" << bytes.size() << "bytes:" << std::strerror(errno);
        return std::nullopt;
    }
    QrCode qr;
    qr.m_size = code->width;
    // The library's data is width × width bytes, row by row. For version 1 that is 21 × 21 = 441
    // entries.
    qr.m_modules.resize(std::size_t(code->width) * std::size_t(code->width));
    for (std::size_t i = 0; i < qr.m_modules.size(); ++i)
        qr.m_modules[i] = (code->data[i] & 1) != 0;
    return qr;
}

bool QrCode::isDark(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_size || y >= m_size)
        return false;
    // Row-major index: with size 21, module (x 3, y 2) is entry 2 × 21 + 3 = 45.
    return m_modules[std::size_t(y) * std::size_t(m_size) + std::size_t(x)];
}

QByteArray QrCode::svg(int quietZone) const
{
    // With size 21 and the default quiet zone of 4, the image is 29 units a side.
    const int side = m_size + 2 * quietZone;
    QByteArray path;
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            // Each dark module becomes a closed 1 × 1 square, shifted by the quiet zone, inside
            // one path. The white rect behind the path forms the light modules and the quiet zone.
            if (isDark(x, y))
                path += "M" + QByteArray::number(x + quietZone) + "," + QByteArray::number(y + quietZone) + "h1v1h-1z";
        }
    }
    const QByteArray sideText = QByteArray::number(side);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + sideText + "\" height=\"" + sideText
         + "\" viewBox=\"0 0 " + sideText + " " + sideText + "\" shape-rendering=\"crispEdges\">" + "<rect width=\""
         + sideText + "\" height=\"" + sideText + "\" fill=\"#ffffff\"/>" + "<path fill=\"#000000\" d=\"" + path
         + "\"/></svg>";
}

} // namespace lv
