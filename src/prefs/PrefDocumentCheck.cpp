#include "prefs/PrefDocumentCheck.h"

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

// The first field of the area that no drawn area could have; none for a sound or absent area.
std::optional<QString> badAreaField(const lv::Dictionary& area)
{
    std::array<double, 4> values{};
    for (std::size_t i = 0; i < kAreaFields.size(); ++i) {
        const QString name = QLatin1String(kAreaFields[i]);
        const auto found = area.find(name);
        if (found == area.end()) {
            values[i] = i < 2 ? 0 : 1;
            continue;
        }
        const std::optional<double> value = number(found->second);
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
        checkTabletSize();
        checkWorkArea();
        checkFieldShapes();
        return std::move(m_document);
    }

private:
    void log(const QString& field, const QString& taken) const
    {
        qCWarning(lvPrefs).noquote() << "the settings file" << m_file << "has an unusable" << field << "; it takes"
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

    // Runs after the value checks, which repair the numbers they know in their own way.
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

    void checkTabletSize()
    {
        editDictionary(m_document, QStringLiteral("tabletInfo_pref"),
                       [this](lv::Dictionary& info) { checkSizes(info); });
    }

    void checkSizes(lv::Dictionary& info) const
    {
        for (const QString& name : {QStringLiteral("maxWidth"), QStringLiteral("maxHeight")}) {
            const lv::Value& fallback = at(m_default, {QStringLiteral("tabletInfo_pref"), name});
            auto found = info.find(name);
            // The pen maps nothing on a tablet without a size: a missing one is unusable too, when
            // there is one to take its place.
            if (found == info.end() && !number(fallback))
                continue;
            if (found == info.end())
                found = info.emplace(name, lv::Value()).first;
            const std::optional<double> value = number(found->second);
            if (value && *value >= 1 && *value <= PrefDocumentCheck::kMaxTabletUnits)
                continue;
            const QString field = QStringLiteral("tabletInfo_pref.") + name;
            if (number(fallback)) {
                log(field, QStringLiteral("the model's default"));
                found->second = fallback;
            } else {
                log(field, QStringLiteral("nothing: the model has no default; it is left out"));
                info.erase(found);
            }
        }
    }

    void checkWorkArea()
    {
        const QString section = QStringLiteral("tablet_gzqy_pref");
        editDictionary(m_document, section, [&](lv::Dictionary& area) { checkWorkArea(area, section); });
    }

    void checkWorkArea(lv::Dictionary& area, const QString& section) const
    {
        const auto degrees = area.find(QStringLiteral("mBoardDegrees"));
        if (degrees != area.end()) {
            const std::optional<double> value = number(degrees->second);
            const bool known =
                value && std::any_of(kRotations.begin(), kRotations.end(), [&](int r) { return *value == r; });
            if (!known) {
                const lv::Value& fallback = at(m_default, {section, QStringLiteral("mBoardDegrees")});
                log(section + QStringLiteral(".mBoardDegrees"), QStringLiteral("the model's default"));
                degrees->second = number(fallback) ? fallback : lv::Value(std::int64_t(0));
            }
        }
        const lv::Value& defaultSection = at(m_default, {section});
        const QString allScreen = QStringLiteral("allScreen");
        editDictionary(area, allScreen, [&](lv::Dictionary& screen) {
            checkArea(screen, section + QLatin1Char('.') + allScreen, defaultSection[allScreen]);
        });
        const QString boards = QStringLiteral("rotateDegrees_board_dict");
        editDictionary(area, boards, [&](lv::Dictionary& rotations) {
            // Clang cannot capture a structured binding.
            for (const auto& item : rotations) {
                const QString& rotation = item.first;
                editDictionary(rotations, rotation, [&](lv::Dictionary& entry) {
                    checkArea(entry, section + QLatin1Char('.') + boards + QLatin1Char('.') + rotation,
                              defaultSection[boards][rotation]);
                });
            }
        });
        // Displays are the user's own; their areas fall back to the shipped area of a single screen.
        const QString screens = QStringLiteral("singleScreen_dict");
        const lv::Value& singleScreen =
            defaultSection[screens][QLatin1String(MTabletGZQYPref::kSingleScreenTemplateKey)];
        editDictionary(area, screens, [&](lv::Dictionary& displays) {
            for (const auto& item : displays) {
                const QString& display = item.first;
                editDictionary(displays, display, [&](lv::Dictionary& entry) {
                    checkArea(entry, section + QLatin1Char('.') + screens + QLatin1Char('.') + display, singleScreen);
                });
            }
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
