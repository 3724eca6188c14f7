#pragma once

#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <cstdio>

namespace lv::screenshots {

inline constexpr double kScales[] = {1.0, 2.0};

// The main window's size, and the size of a settings page inside it.
inline constexpr QSize kWindowSize(960, 600);
inline constexpr QSize kPageSize(760, 544);

// The widget with its children and window background, at `scale` device pixels per point.
inline QImage draw(QWidget& widget, double scale)
{
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(widget.palette().color(QPalette::Window));
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// Writes the picture and prints its path; false, with a message, when it cannot be written.
inline bool save(const QImage& image, const QString& path)
{
    if (!image.save(path)) {
        std::fprintf(stderr, "lorvan-screenshots: cannot write %s\n", qUtf8Printable(path));
        return false;
    }
    std::printf("%s\n", qUtf8Printable(path));
    return true;
}

// "<stem>.png" at scale 1, "<stem>@2x.png" at scale 2.
inline QString fileName(const QString& outDir, const QString& stem, double scale)
{
    return outDir + u'/' + stem + (scale == 1.0 ? QString() : QStringLiteral("@%1x").arg(scale)) + ".png";
}

} // namespace lv::screenshots
