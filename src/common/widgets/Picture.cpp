/*
 * Loads pictures into a shared, unchangeable Data holding an SVG renderer or a raster image, and
 * draws and fits them. Every factory returns a null Picture when it fails, and failed file and SVG
 * loads log a warning. named resolves the name through the bundle, and fromIconSource prefers a
 * file path over theme names.
 */
#include "common/widgets/Picture.h"

#include "common/core/Bundle.h"
#include "common/widgets/WidgetsLog.h"
#include "platform/RegularFile.h"
#include "platform/Workspace.h"

#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace lv {

// Where svg is set it decides size and painting; path stays empty for pictures made in memory.
struct Picture::Data {
    QString path;
    std::unique_ptr<QSvgRenderer> svg;
    QImage image;
    bool pixelated = false;
};

Picture Picture::named(const QString& name)
{
    const QString path = Bundle::main().imagePath(name);
    if (path.isEmpty()) {
        qCWarning(lvUi) << "no picture named" << name << "in the bundle";
        return {};
    }
    return fromFile(path);
}

Picture Picture::fromFile(const QString& path)
{
    // Icon files are named by desktop entries the user picks: read so that a pipe or device there is
    // refused instead of waited on, and a huge file is not read at all.
    const platform::RegularFile::Read read = platform::RegularFile::read(path, kMaxFileBytes);
    if (!read.bytes) {
        qCWarning(lvUi).noquote() << "cannot read the picture:" << read.failure.message;
        return {};
    }
    auto data = std::make_shared<Data>();
    data->path = path;
    // The extension alone picks the decoder; any other file goes to QImage, which detects the
    // format from the bytes.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        data->svg = std::make_unique<QSvgRenderer>(*read.bytes);
        if (!data->svg->isValid()) {
            qCWarning(lvUi) << "cannot read the SVG picture" << path;
            return {};
        }
    } else if (!data->image.loadFromData(*read.bytes)) {
        qCWarning(lvUi) << "cannot read the picture" << path;
        return {};
    }
    Picture picture;
    picture.m_data = std::move(data);
    return picture;
}

Picture Picture::fromSvg(const QByteArray& svg)
{
    auto data = std::make_shared<Data>();
    data->svg = std::make_unique<QSvgRenderer>(svg);
    if (!data->svg->isValid()) {
        qCWarning(lvUi) << "cannot read an SVG picture of" << svg.size() << "bytes";
        return {};
    }
    Picture picture;
    picture.m_data = std::move(data);
    return picture;
}

Picture Picture::fromImage(const QImage& image, bool pixelated)
{
    // A null image gives a null picture without a warning.
    if (image.isNull())
        return {};
    auto data = std::make_shared<Data>();
    data->image = image;
    data->pixelated = pixelated;
    Picture picture;
    picture.m_data = std::move(data);
    return picture;
}

Picture Picture::fromIconSource(const platform::IconSource& icon, int pixels)
{
    if (!icon.filePath.isEmpty())
        return fromFile(icon.filePath);
    // Names are tried in order; the first the theme has is rasterised once at pixels square.
    for (const QString& name : icon.themeNames) {
        const QIcon themed = QIcon::fromTheme(name);
        if (!themed.isNull())
            return fromImage(themed.pixmap(pixels, pixels).toImage());
    }
    return {};
}

bool Picture::isNull() const { return !m_data; }

QString Picture::sourcePath() const { return m_data ? m_data->path : QString(); }

QSizeF Picture::size() const
{
    if (!m_data)
        return {};
    if (m_data->svg)
        return m_data->svg->defaultSize();
    // Raster size is in points: a 64×64 image at device pixel ratio 2 reports 32×32.
    return QSizeF(m_data->image.size()) / m_data->image.devicePixelRatio();
}

void Picture::paint(QPainter& painter, const QRectF& target, double opacity) const
{
    if (!m_data || target.isEmpty())
        return;
    painter.save();
    // Multiplies the painter's current opacity, so nested fades combine; restore() puts it back.
    painter.setOpacity(painter.opacity() * opacity);
    if (m_data->svg) {
        m_data->svg->render(&painter, target);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !m_data->pixelated);
        painter.drawImage(target, m_data->image);
    }
    painter.restore();
}

QRectF Picture::fittedRect(const QRectF& bounds, bool upscale) const
{
    const QSizeF own = size();
    // A picture of zero size, none included, or empty bounds gives an empty rectangle, which paint
    // then skips.
    if (own.isEmpty() || bounds.isEmpty())
        return {};
    // The smaller ratio keeps the aspect: a 100×50 picture in 40×40 bounds scales by 0.4 to 40×20,
    // placed 10 down.
    double scale = std::min(bounds.width() / own.width(), bounds.height() / own.height());
    if (!upscale)
        scale = std::min(scale, 1.0);
    const QSizeF shown = own * scale;
    return QRectF(bounds.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
}

} // namespace lv
