#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class QRectF;
class QSvgRenderer;

namespace lv {

namespace platform {
struct IconSource;
}

// A picture of the bundle: SVG drawn as vectors at whatever size and scale factor it is shown, or a
// raster image. Copies share the loaded picture. A default picture is none.
class Picture {
public:
    Picture() = default;
    // The bundle's image of that name (images/<name>.svg, .png or .jpg); none when it has none.
    static Picture named(const QString& name);
    // A picture file of at most kMaxFileBytes; none for anything else, a pipe or folder included.
    static constexpr qsizetype kMaxFileBytes = 16 * 1024 * 1024;
    static Picture fromFile(const QString& path);
    static Picture fromSvg(const QByteArray& svg);
    // `pixelated`: scaled without smoothing, for pictures made of whole cells such as QR codes.
    static Picture fromImage(const QImage& image, bool pixelated = false);
    // An application's or a file's icon: its image file, else the first of its names the icon theme has,
    // drawn at `pixels` square. None when neither is there.
    static Picture fromIconSource(const platform::IconSource& icon, int pixels);

    bool isNull() const;
    // The file it was read from; empty for a picture made in memory.
    QString sourcePath() const;
    // Its own size in points; empty for none.
    QSizeF size() const;
    // Draws into `target` as it is given (the caller fits it); none draws nothing.
    void paint(QPainter& painter, const QRectF& target, double opacity = 1.0) const;
    // The rectangle of `bounds` the picture takes when scaled proportionally (never up when `upscale` is
    // false) and centred.
    QRectF fittedRect(const QRectF& bounds, bool upscale) const;

    bool operator==(const Picture& other) const { return m_data == other.m_data; }

private:
    struct Data;
    std::shared_ptr<const Data> m_data;
};

} // namespace lv
