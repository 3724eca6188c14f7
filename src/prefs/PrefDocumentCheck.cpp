#include "prefs/PrefDocumentCheck.h"

#include "common/core/TextLimits.h"
#include "prefs/MPenYGPref.h"
#include "prefs/MTabletGZQYPref.h"
#include "prefs/PrefsLog.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array kAreaFields = {"offset_x_scale", "offset_y_scale", "offset_width_scale", "offset_height_scale"};
constexpr std::array kRotations = {0, 90, 180, 270};
// Sums of fractions may miss 1 by rounding.
constexpr double kSlack = 1e-9;

const lv::Value& at(const lv::Value& tree, std::initializer_list<QString> path)
{
    const lv::Value* node = &tree;
    for (const QString& key : path)
        node = &(*node)[key];
    return *node;
}

// The value under `key`, nothing when there is none.
const lv::Value& fieldOf(const lv::Dictionary& fields, const QString& key)
{
    static const lv::Value nothing;
    const auto found = fields.find(key);
    return found == fields.end() ? nothing : found->second;
}

// The kinds a reader tells apart: numbers and flags read as one another.
enum class Shape { None, Number, Text, Data, List, Dictionary };

Shape shapeOf(const lv::Value& value)
{
    switch (value.kind()) {
    case lv::Value::Kind::Null:
        return Shape::None;
    case lv::Value::Kind::Bool:
    case lv::Value::Kind::Integer:
    case lv::Value::Kind::Real:
        return Shape::Number;
    case lv::Value::Kind::String:
        return Shape::Text;
    case lv::Value::Kind::Data:
        return Shape::Data;
    case lv::Value::Kind::Array:
        return Shape::List;
    case lv::Value::Kind::Dictionary:
        return Shape::Dictionary;
    }
    return Shape::None;
}

QString shapeName(Shape shape)
{
    switch (shape) {
    case Shape::None:
        return QStringLiteral("nothing");
    case Shape::Number:
        return QStringLiteral("a number");
    case Shape::Text:
        return QStringLiteral("text");
    case Shape::Data:
        return QStringLiteral("data");
    case Shape::List:
        return QStringLiteral("a list");
    case Shape::Dictionary:
        return QStringLiteral("a dictionary");
    }
    return {};
}

std::optional<double> number(const lv::Value& value)
{
    if (value.isInteger())
        return double(value.toInteger());
    if (!value.isReal() || !std::isfinite(value.toReal()))
        return std::nullopt;
    return value.toReal();
}

// The first field of the area that no drawn area could have; none for a sound area. A missing field
// counts: the reader takes it for 0, and an area of no width maps the pen nowhere.
std::optional<QString> badAreaField(const lv::Dictionary& area)
{
    std::array<double, 4> values{};
    for (std::size_t i = 0; i < kAreaFields.size(); ++i) {
        const QString name = QLatin1String(kAreaFields[i]);
        const auto found = area.find(name);
        const std::optional<double> value = found == area.end() ? std::nullopt : number(found->second);
        const bool isSize = i >= 2;
        if (!value || *value < (isSize ? PrefDocumentCheck::kMinAreaFraction : 0) || *value > (isSize ? 1 : 1 - kSlack))
            return name;
        values[i] = *value;
    }
    if (values[0] + values[2] > 1 + kSlack)
        return QLatin1String(kAreaFields[2]);
    if (values[1] + values[3] > 1 + kSlack)
        return QLatin1String(kAreaFields[3]);
    return std::nullopt;
}

bool isTabletSize(double value) { return value >= 1 && value <= PrefDocumentCheck::kMaxTabletUnits; }
// Tilt comes as one byte.
constexpr double kLargestTiltByte = 255;
bool isTiltByte(double value) { return value >= 0 && value <= kLargestTiltByte && value == std::trunc(value); }
bool isScreenType(double value)
{
    return value == double(MTabletGZQYPref::kScreenTypeAll) || value == double(MTabletGZQYPref::kScreenTypeSingle);
}
bool isRotation(double value)
{
    return std::any_of(kRotations.begin(), kRotations.end(), [value](int r) { return value == r; });
}
bool isPenMode(double value)
{
    return value == double(MPenYGPref::kModePen) || value == double(MPenYGPref::kModeMouse);
}
// The slider stores a single-precision value widened to double: 0.1 comes back a little above 0.1.
bool isMouseSpeed(double value)
{
    constexpr double kFloatSlack = 1e-6;
    return value >= MPenYGPref::kMinMouseSpeed - kFloatSlack && value <= MPenYGPref::kMaxMouseSpeed + kFloatSlack;
}

// A number the input engine reads for every report, and what a file may hold there.
struct NumberField {
    const char* section;
    const char* field;
    bool (*usable)(double);
    // Taken when neither the file nor the model's shipped document holds a usable value; none: the
    // field is left out.
    std::optional<double> fallback;
    bool integral;
};

constexpr std::array<NumberField, 9> kNumberFields = {{
    {"tabletInfo_pref", "maxWidth", isTabletSize, std::nullopt, false},
    {"tabletInfo_pref", "maxHeight", isTabletSize, std::nullopt, false},
    {"tabletInfo_pref", "maxPress", isTabletSize, std::nullopt, false},
    {"tabletInfo_pref", "maxTiltX", isTiltByte, std::nullopt, true},
    {"tabletInfo_pref", "maxTiltY", isTiltByte, std::nullopt, true},
    {"tablet_gzqy_pref", "mScreenType", isScreenType, double(MTabletGZQYPref::kScreenTypeAll), true},
    {"tablet_gzqy_pref", "mBoardDegrees", isRotation, 0.0, true},
    {"pen_yg_pref", "mMode", isPenMode, double(MPenYGPref::kModePen), true},
    {"pen_yg_pref", "mMouseSpeed", isMouseSpeed, 1.0, false},
}};

constexpr std::array kCurvePoints = {"start_point", "ctrl_point1", "ctrl_point2", "end_point"};

// The first piece of the pressure curve that is missing or outside 0 to 1, as a path below the
// curve ("" for the curve itself); none for a sound curve.
std::optional<QString> badCurvePiece(const lv::Value& curve)
{
    if (!curve.isDictionary())
        return QString();
    for (const char* point : kCurvePoints) {
        const lv::Value& fractions = curve[QLatin1String(point)];
        if (!fractions.isDictionary())
            return QLatin1Char('.') + QLatin1String(point);
        for (const char* axis : {"x_scale", "y_scale"}) {
            const std::optional<double> value = number(fractions[QLatin1String(axis)]);
            if (!value || *value < 0 || *value > 1)
                return QLatin1Char('.') + QLatin1String(point) + QLatin1Char('.') + QLatin1String(axis);
        }
    }
    return std::nullopt;
}

// The curve that passes pressure through unchanged.
lv::Dictionary straightCurve()
{
    const auto point = [](double fraction) { return lv::Dictionary{{"x_scale", fraction}, {"y_scale", fraction}}; };
    constexpr double kFirstControl = 0.25;
    constexpr double kSecondControl = 0.75;
    return lv::Dictionary{{"start_point", point(0)},
                          {"ctrl_point1", point(kFirstControl)},
                          {"ctrl_point2", point(kSecondControl)},
                          {"end_point", point(1)}};
}

// Lets `change` edit the dictionary under `key`, when there is one (values are immutable: the edited
// copy takes its place).
template <class Change>
void editDictionary(lv::Dictionary& parent, const QString& key, Change change)
{
    const auto found = parent.find(key);
    if (found == parent.end() || !found->second.isDictionary())
        return;
    lv::Dictionary child = found->second.toDictionary();
    change(child);
    found->second = lv::Value(std::move(child));
}

class Repair {
public:
    Repair(lv::Dictionary document, const std::optional<lv::Dictionary>& modelDefault, const QString& file)
        : m_document(std::move(document))
        , m_default(modelDefault ? lv::Value(*modelDefault) : lv::Value())
        , m_file(file)
    {
    }

    lv::Dictionary run()
    {
        checkSections();
        for (const NumberField& field : kNumberFields) {
            const QString section = QLatin1String(field.section);
            editDictionary(m_document, section, [&](lv::Dictionary& fields) { checkNumber(fields, section, field); });
        }
        const QString workArea = QStringLiteral("tablet_gzqy_pref");
        editDictionary(m_document, workArea, [&](lv::Dictionary& area) { checkWorkArea(area, workArea); });
        const QString pressure = QStringLiteral("pen_yg_pref");
        editDictionary(m_document, pressure, [&](lv::Dictionary& fields) { checkCurve(fields, pressure); });
        checkFieldShapes();
        return std::move(m_document);
    }

private:
    void log(const QString& field, const QString& taken) const
    {
        qCWarning(lvPrefs).noquote() << "the settings file" << m_file << "has no usable" << field << "; it takes"
                                     << taken;
    }

    void checkSections()
    {
        for (const char* name : PrefDocumentCheck::kSections) {
            const QString section = QLatin1String(name);
            const auto found = m_document.find(section);
            const lv::Value& shipped = m_default[section];
            const bool missing = found == m_document.end();
            // A section the model does not ship either is not missed.
            if ((!missing && found->second.isDictionary()) || (missing && !shipped.isDictionary()))
                continue;
            const QString state =
                missing ? QStringLiteral("is missing")
                        : QStringLiteral("holds %1 instead of a dictionary").arg(shapeName(shapeOf(found->second)));
            const QString taken = shipped.isDictionary() ? QStringLiteral("it takes the model's default section")
                                                         : QStringLiteral("the model ships none to take its place");
            qCWarning(lvPrefs).noquote()
                << QStringLiteral("the settings file %1: the section %2 %3; %4").arg(m_file, section, state, taken);
            if (!shipped.isDictionary())
                continue;
            m_document.insert_or_assign(section, shipped);
        }
    }

    // Runs after the value checks, which repair the values they know in their own way.
    void checkFieldShapes()
    {
        for (const char* name : PrefDocumentCheck::kSections) {
            const QString section = QLatin1String(name);
            editDictionary(m_document, section,
                           [&](lv::Dictionary& fields) { checkShapes(fields, section, m_default[section]); });
        }
    }

    // The fields that the shipped dictionary holds too must be of its kinds; others are not judged.
    void checkShapes(lv::Dictionary& fields, const QString& where, const lv::Value& shipped) const
    {
        if (!shipped.isDictionary())
            return;
        for (auto& [key, value] : fields) {
            const lv::Value& expected = shipped[key];
            const Shape want = shapeOf(expected);
            const Shape have = shapeOf(value);
            const QString field = where + QLatin1Char('.') + key;
            if (want == Shape::None)
                continue;
            if (have != want) {
                log(field + QStringLiteral(" (") + shapeName(have) + QStringLiteral(" instead of ") + shapeName(want)
                        + QLatin1Char(')'),
                    QStringLiteral("the model's default"));
                value = expected;
            } else if (have == Shape::Dictionary) {
                lv::Dictionary inner = value.toDictionary();
                checkShapes(inner, field, expected);
                value = lv::Value(std::move(inner));
            }
        }
    }

    // A missing value takes the shipped one where the model ships a usable one, and is left to the
    // reader's default otherwise; a value that is not usable takes the shipped one, or the field's own
    // fallback, or is left out.
    void checkNumber(lv::Dictionary& fields, const QString& section, const NumberField& rule) const
    {
        const QString name = QLatin1String(rule.field);
        const lv::Value& shipped = at(m_default, {section, name});
        const std::optional<double> shippedValue = number(shipped);
        const bool shippedUsable = shippedValue && rule.usable(*shippedValue);
        const auto found = fields.find(name);
        if (found == fields.end() && !shippedUsable)
            return;
        if (found != fields.end()) {
            const std::optional<double> value = number(found->second);
            if (value && rule.usable(*value))
                return;
        }
        const QString field = section + QLatin1Char('.') + name;
        if (shippedUsable) {
            log(field, QStringLiteral("the model's default"));
            fields.insert_or_assign(name, shipped);
        } else if (rule.fallback) {
            log(field, QString::number(*rule.fallback));
            fields.insert_or_assign(name, rule.integral ? lv::Value(std::int64_t(*rule.fallback))
                                                        : lv::Value(*rule.fallback));
        } else {
            log(field, QStringLiteral("nothing: the model has no default; it is left out"));
            fields.erase(found);
        }
    }

    // The dictionary under `key` is there: a missing one, or one of another kind, takes `shipped` when
    // that is a dictionary and an empty one otherwise, for the checks after to fill.
    void ensureDictionary(lv::Dictionary& parent, const QString& key, const lv::Value& shipped,
                          const QString& where) const
    {
        const auto found = parent.find(key);
        if (found != parent.end() && found->second.isDictionary())
            return;
        log(where, shipped.isDictionary() ? QStringLiteral("the model's default")
                                          : QStringLiteral("an empty one: the model has none"));
        parent.insert_or_assign(key, shipped.isDictionary() ? shipped : lv::Value(lv::Dictionary{}));
    }

    // Runs after the numbers: the rotation and the screen choice are usable by now. Every area the
    // engine reads for the choice made here is there and whole, so every sample lands on the displays.
    void checkWorkArea(lv::Dictionary& area, const QString& section) const
    {
        const lv::Value& defaultSection = at(m_default, {section});
        const QString allScreen = QStringLiteral("allScreen");
        const QString allScreenWhere = section + QLatin1Char('.') + allScreen;
        ensureDictionary(area, allScreen, defaultSection[allScreen], allScreenWhere);
        editDictionary(area, allScreen,
                       [&](lv::Dictionary& screen) { checkArea(screen, allScreenWhere, defaultSection[allScreen]); });

        const QString boards = QStringLiteral("rotateDegrees_board_dict");
        const QString boardsWhere = section + QLatin1Char('.') + boards;
        ensureDictionary(area, boards, defaultSection[boards], boardsWhere);
        const QString rotation =
            QString::number(std::int64_t(number(fieldOf(area, QStringLiteral("mBoardDegrees"))).value_or(0)));
        editDictionary(area, boards, [&](lv::Dictionary& rotations) {
            ensureDictionary(rotations, rotation, defaultSection[boards][rotation],
                             boardsWhere + QLatin1Char('.') + rotation);
            // Clang cannot capture a structured binding.
            for (const auto& item : rotations) {
                const QString& key = item.first;
                editDictionary(rotations, key, [&](lv::Dictionary& entry) {
                    checkArea(entry, boardsWhere + QLatin1Char('.') + lv::forLog(key), defaultSection[boards][key]);
                });
            }
        });
        checkScreenAreas(area, section, defaultSection);
    }

    // Displays are the user's own; their areas fall back to the shipped area of a single screen. The
    // engine reads them only while one display is chosen.
    void checkScreenAreas(lv::Dictionary& area, const QString& section, const lv::Value& defaultSection) const
    {
        const QString screens = QStringLiteral("singleScreen_dict");
        const QString screensWhere = section + QLatin1Char('.') + screens;
        const QString templateKey = QLatin1String(MTabletGZQYPref::kSingleScreenTemplateKey);
        const lv::Value& singleScreen = defaultSection[screens][templateKey];
        const lv::Value chosen = fieldOf(area, QStringLiteral("mDisplayID_str"));
        const bool oneDisplay =
            number(fieldOf(area, QStringLiteral("mScreenType"))) == double(MTabletGZQYPref::kScreenTypeSingle);
        if (oneDisplay)
            ensureDictionary(area, screens, defaultSection[screens], screensWhere);
        editDictionary(area, screens, [&](lv::Dictionary& displays) {
            for (const auto& item : displays) {
                const QString& display = item.first;
                editDictionary(displays, display, [&](lv::Dictionary& entry) {
                    checkArea(entry, screensWhere + QLatin1Char('.') + lv::forLog(display), singleScreen);
                });
            }
            // The chosen display maps through its own entry: without one the pen would land on a corner.
            if (!oneDisplay || !chosen.isString() || displays.contains(chosen.toString()))
                return;
            const QString key = chosen.toString();
            lv::Dictionary entry{{QStringLiteral("mDisplayID_str"), key}};
            checkArea(entry, screensWhere + QLatin1Char('.') + lv::forLog(key),
                      displays.contains(templateKey) ? displays.at(templateKey) : singleScreen);
            displays.insert_or_assign(key, lv::Value(std::move(entry)));
        });
    }

    void checkArea(lv::Dictionary& area, const QString& where, const lv::Value& fallback) const
    {
        const std::optional<QString> bad = badAreaField(area);
        if (!bad)
            return;
        const bool usable = fallback.isDictionary() && !badAreaField(fallback.toDictionary());
        log(where + QLatin1Char('.') + *bad, usable
                                                 ? QStringLiteral("the model's default area")
                                                 : QStringLiteral("the whole area: the model has no usable default"));
        for (std::size_t i = 0; i < kAreaFields.size(); ++i) {
            const QString name = QLatin1String(kAreaFields[i]);
            const lv::Value& shipped = fallback[name];
            area.insert_or_assign(name, usable && shipped.isNumber() ? shipped : lv::Value(i < 2 ? 0.0 : 1.0));
        }
        // An entry that was empty takes the rest of the shipped one too (a tablet area's type); the
        // display an area belongs to stays its own.
        if (!usable)
            return;
        for (const auto& [key, value] : fallback.toDictionary()) {
            if (key != QLatin1String("mDisplayID_str"))
                area.try_emplace(key, value);
        }
    }

    void checkCurve(lv::Dictionary& pressure, const QString& section) const
    {
        const QString name = QStringLiteral("mBezier");
        const lv::Value& shipped = at(m_default, {section, name});
        const bool shippedUsable = !badCurvePiece(shipped);
        const auto found = pressure.find(name);
        if (found == pressure.end() && !shippedUsable)
            return;
        const std::optional<QString> bad = found == pressure.end() ? QString() : badCurvePiece(found->second);
        if (!bad)
            return;
        log(section + QLatin1Char('.') + name + *bad,
            shippedUsable ? QStringLiteral("the model's default curve") : QStringLiteral("the straight curve"));
        pressure.insert_or_assign(name, shippedUsable ? shipped : lv::Value(straightCurve()));
    }

    lv::Dictionary m_document;
    const lv::Value m_default;
    const QString& m_file;
};

} // namespace

lv::Dictionary PrefDocumentCheck::repaired(const lv::Dictionary& read,
                                           const std::optional<lv::Dictionary>& modelDefault, const QString& file)
{
    return Repair(read, modelDefault, file).run();
}

bool PrefDocumentCheck::holdsAnySection(const lv::Dictionary& document)
{
    return std::any_of(kSections.begin(), kSections.end(), [&document](const char* name) {
        const auto found = document.find(QLatin1String(name));
        return found != document.end() && found->second.isDictionary();
    });
}
