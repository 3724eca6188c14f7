/*
 * Builds the display list from an X server's RandR 1.5 monitors over xcb, and captures a display
 * by reading the root window. create checks the connection, the RandR version and the root screen,
 * works out the root window's pixel layout and the EDID atom once, and hands them to the private
 * constructor. displays asks the server for the monitor list on every call, and describe fills
 * each entry from the monitor's first output: its connector name, its connection state and its
 * EDID. capture finds the display by id, grabs its frame through ZPixmapDecoder and scales the
 * result when the asked size differs.
 */
#include "linux/RandrDisplays.h"

#include "linux/DisplayIdentity.h"
#include "linux/LinuxLog.h"

#include <QImage>

#include <cstdlib>
#include <utility>

namespace lv::platform {
namespace {

// xcb hands back replies and errors allocated with malloc, which the caller must release with
// free; this deleter lets unique_ptr do that.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// A Reply holds one xcb reply; holding null, as after a failed request, is fine.
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Logs and releases a request's error; true when there was one.
bool failed(xcb_generic_error_t* error, const char* request)
{
    // A request that succeeded leaves the error pointer null.
    if (!error)
        return false;
    qCWarning(lvLinux, "%s failed with X error %d", request, int(error->error_code));
    std::free(error);
    return true;
}

// EDID base block and one extension block, in 32-bit units.
constexpr std::uint32_t edidReadLength = 256 / 4;

// Works out the ZPixmap layout of the root window. Byte order comes from the setup, bits per pixel
// and scanline pad from the pixmap format matching the root depth, and the colour masks from the
// root visual. Returns none when either the format or the visual is not found.
std::optional<ZPixmapDecoder::Format> pixelFormat(xcb_connection_t* connection, const xcb_screen_t& screen)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    ZPixmapDecoder::Format format;
    format.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    bool found = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        // Each matching format overwrites the last, so the last one the setup lists is used.
        if (it.data->depth == screen.root_depth) {
            format.bitsPerPixel = it.data->bits_per_pixel;
            format.scanlinePad = it.data->scanline_pad;
            found = true;
        }
    }
    if (!found)
        return std::nullopt;
    for (auto depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem; xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == screen.root_visual) {
                format.redMask = visual.data->red_mask;
                format.greenMask = visual.data->green_mask;
                format.blueMask = visual.data->blue_mask;
                return format;
            }
        }
    }
    return std::nullopt;
}

// Copies the image's bytes with its own stride into a ScreenImage that owns them. For example, a
// 100x50 ARGB32 image has a stride of 400 and 20000 bytes.
ScreenImage toScreenImage(const QImage& image)
{
    ScreenImage result{
        .width = image.width(), .height = image.height(), .stride = int(image.bytesPerLine()), .pixels = {}};
    result.pixels = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return result;
}

} // namespace

std::unique_ptr<RandrDisplays> RandrDisplays::create(xcb_connection_t* connection, TaskQueue& mainQueue)
{
    // A null connection, or one that xcb reports as broken, yields no object.
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_randr_id);
    // Without the extension the server cannot list monitors, so this logs and returns none.
    if (!extension || !extension->present) {
        qCInfo(lvLinux, "the X server has no RandR; no display list");
        return nullptr;
    }
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), &error));
    if (failed(error, "RandR version query") || !version)
        return nullptr;
    // For example, 1.4 is refused because its minor version is below 5, while 1.6 and 2.0 pass.
    if (version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5)) {
        qCInfo(lvLinux, "RandR %u.%u has no monitors (1.5 needed)", version->major_version, version->minor_version);
        return nullptr;
    }

    // The default screen of the connection; sessions with several X screens are long gone.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;
    // The display list needs no pixel layout, so an unknown layout does not stop creation;
    // bitsPerPixel 0 is passed in its place.
    const std::optional<ZPixmapDecoder::Format> format = pixelFormat(connection, *screen);
    if (!format)
        qCWarning(lvLinux, "the root window's pixel layout is unknown; captures will fail");

    constexpr char edidName[] = "EDID";
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof edidName - 1, edidName), &error));
    // A failed lookup is only logged: without the atom, monitors are still listed and named by
    // their connector.
    failed(error, "EDID atom lookup");
    const xcb_atom_t edidAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);

    return std::unique_ptr<RandrDisplays>(new RandrDisplays(
        connection, *screen, edidAtom, format.value_or(ZPixmapDecoder::Format{.bitsPerPixel = 0}), mainQueue));
}

RandrDisplays::RandrDisplays(xcb_connection_t* connection, const xcb_screen_t& screen, xcb_atom_t edidAtom,
                             const ZPixmapDecoder::Format& format, TaskQueue& mainQueue)
    : m_connection(connection)
    , m_root(screen.root)
    , m_edidAtom(edidAtom)
    , m_format(format)
    , m_coalescer(mainQueue)
    , m_signals([this] { m_coalescer.noteChange(); })
{
}

std::vector<DisplayInfo> RandrDisplays::displays() const
{
    xcb_generic_error_t* error = nullptr;
    // get_active is 1, so only active monitors are listed.
    Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(m_connection, xcb_randr_get_monitors(m_connection, m_root, 1), &error));
    if (failed(error, "RandR monitor list") || !reply)
        return {};

    std::vector<DisplayInfo> result;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it))
        result.push_back(describe(*it.data));
    // A session may name no primary monitor; the desktop then treats the first one as main.
    bool anyPrimary = false;
    for (const DisplayInfo& d : result)
        anyPrimary = anyPrimary || d.primary;
    // For example, two monitors with neither marked primary make the first one listed primary; an
    // empty list stays empty.
    if (!anyPrimary && !result.empty())
        result.front().primary = true;
    return result;
}

DisplayInfo RandrDisplays::describe(const xcb_randr_monitor_info_t& monitor) const
{
    DisplayInfo info;
    // RandR gives the geometry in root-window pixels, and it is used as it is for the frame.
    info.frame = QRectF(monitor.x, monitor.y, monitor.width, monitor.height);
    info.primary = monitor.primary != 0;
    // A monitor needs a non-zero area to count as active; 1920x0 does not.
    info.active = monitor.width > 0 && monitor.height > 0;
    // A monitor made by hand with no output behind it counts as plugged in.
    info.online = true;

    QByteArray edidBlock;
    const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(&monitor);
    // Only the first output of a monitor is asked, so a monitor spanning several outputs reports
    // the first one's connector, connection state and EDID.
    if (xcb_randr_monitor_info_outputs_length(&monitor) > 0) {
        xcb_generic_error_t* error = nullptr;
        Reply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
            m_connection, xcb_randr_get_output_info(m_connection, outputs[0], XCB_CURRENT_TIME), &error));
        if (!failed(error, "RandR output query") && output) {
            const int length = xcb_randr_get_output_info_name_length(output.get());
            info.connector =
                QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output.get())), length);
            info.online = output->connection == XCB_RANDR_CONNECTION_CONNECTED;
        }
        // The EDID read is a separate request and is tried even when the output query failed.
        edidBlock = edid(outputs[0]);
    }
    // When no output gave a name, as for a monitor made by hand, the monitor's own name atom is
    // used.
    if (info.connector.isEmpty())
        info.connector = atomName(monitor.name);

    info.id = DisplayIdentity::displayId(info.connector);
    info.builtin = DisplayIdentity::isBuiltinConnector(info.connector);
    // An empty EDID block, or one without a name, leaves the name empty, and the connector stands
    // in.
    info.name = DisplayIdentity::monitorName(edidBlock);
    if (info.name.isEmpty())
        info.name = info.connector;
    return info;
}

QString RandrDisplays::atomName(xcb_atom_t atom) const
{
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), &error));
    if (failed(error, "monitor name lookup") || !reply)
        return {};
    // Atom names in the reply carry no terminating nul, so the length is passed explicitly.
    return QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

QByteArray RandrDisplays::edid(std::uint32_t output) const
{
    // Without the EDID atom there is no property to ask for.
    if (m_edidAtom == XCB_ATOM_NONE)
        return {};
    xcb_generic_error_t* error = nullptr;
    // Reads from offset 0 up to edidReadLength 32-bit units (256 bytes) of any type, with the
    // delete flag set to 0.
    Reply<xcb_randr_get_output_property_reply_t> reply(xcb_randr_get_output_property_reply(
        m_connection,
        xcb_randr_get_output_property(m_connection, output, m_edidAtom, XCB_ATOM_ANY, 0, edidReadLength, 0, 0),
        &error));
    // Only 8-bit data is taken as EDID bytes, so the data length counts bytes.
    if (failed(error, "EDID read") || !reply || reply->format != 8)
        return {};
    return QByteArray(reinterpret_cast<const char*>(xcb_randr_get_output_property_data(reply.get())),
                      xcb_randr_get_output_property_data_length(reply.get()));
}

void RandrDisplays::setChangeCallback(ChangeCallback callback) { m_coalescer.setCallback(std::move(callback)); }

std::optional<ScreenImage> RandrDisplays::capture(std::uint32_t displayId, int width, int height) const
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // Each capture lists the displays anew, so the id is matched against the current arrangement;
    // an unknown id gives none.
    for (const DisplayInfo& display : displays()) {
        if (display.id != displayId)
            continue;
        std::optional<ScreenImage> full = grab(display.frame);
        // A failed grab, or one already at the asked size, is returned without scaling.
        if (!full || (full->width == width && full->height == height))
            return full;
        // Reads the decoded pixels in place as ARGB32 without copying them; full owns the bytes
        // and lives until the end of this scope.
        const QImage source(reinterpret_cast<const uchar*>(full->pixels.constData()), full->width, full->height,
                            full->stride, QImage::Format_ARGB32);
        // Scaling ignores the aspect ratio: a 1920x1080 grab asked as 320x240 is squeezed to
        // exactly 320x240. The conversion makes the result ARGB32 whatever format scaling
        // produced.
        return toScreenImage(source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_ARGB32));
    }
    return std::nullopt;
}

std::optional<ScreenImage> RandrDisplays::grab(const QRectF& frame) const
{
    // toRect rounds the frame to whole pixels; a zero width or height gives none.
    const QRect area = frame.toRect();
    if (area.isEmpty())
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, std::int16_t(area.x()), std::int16_t(area.y()),
                      std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u),
        &error));
    if (failed(error, "screen capture") || !reply)
        return std::nullopt;
    const int length = xcb_get_image_data_length(reply.get());
    // A negative data length gives no image.
    if (length < 0)
        return std::nullopt;
    // The decoder gets the reply bytes, the area's size and the layout that create worked out.
    return ZPixmapDecoder::decode(xcb_get_image_data(reply.get()), std::size_t(length), area.width(), area.height(),
                                  m_format);
}

} // namespace lv::platform
