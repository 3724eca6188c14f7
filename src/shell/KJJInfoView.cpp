/*
 * Builds a fixed-size floating panel from a layout dictionary and fills its texts from a tablet
 * profile. withNib sets the size, places each caption with its fixed text, and creates an empty
 * text child for each known outlet name. setKjjModel later finds those children by object name and
 * writes the key names and a combined wheel-group list into them. paintEvent draws the dark
 * rounded panel behind the children.
 */
#include "shell/KJJInfoView.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/LVStringFormat.h"
#include "common/widgets/LVLanguageTextField.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheels.h"
#include "prefs/MTabletKJJModel.h"
#include "shell/NibData.h"
#include "shell/ShellLog.h"

#include <QPainter>

namespace {

// These are the only outlet names accepted under "labels". Any other name is logged and skipped.
// setKjjModel forms k1Lab to k8Lab with "k%dLab", which matches kMaxKeys.
const QStringList kOutletNames{"k1Lab", "k2Lab", "k3Lab", "k4Lab", "k5Lab", "k6Lab", "k7Lab", "k8Lab", "wheelLab"};
// The window floats over any desktop, so it has its own dark panel rather than a skin's colours.
const QColor kPanelColor(0x20, 0x22, 0x26, 235);
const QColor kTextColor(0xE6, 0xE8, 0xEB);
const QColor kCaptionColor(0x6F, 0xA5, 0xF8);
constexpr double kCornerRadius = 10;

LVLanguageTextField* addText(KJJInfoView& view, const QString& name, const QRectF& frame, const QColor& color)
{
    // The text is a child of the view, so the view owns it and outlet can find it by name. Its
    // colour goes through the palette's WindowText role.
    auto* text = new LVLanguageTextField(&view);
    text->setObjectName(name);
    text->setGeometry(frame.toRect());
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, color);
    text->setPalette(palette);
    return text;
}

QString localizedName(const std::optional<QString>& name) { return LVLocalizedString(name.value_or(QString())); }

} // namespace

std::unique_ptr<KJJInfoView> KJJInfoView::withNib(const lv::Dictionary& nib, const QString& name)
{
    const std::optional<QSizeF> size = lv::nibSize(nib, QStringLiteral("size"), name);
    if (!size)
        return nullptr;
    auto view = std::make_unique<KJJInfoView>();
    view->setFixedSize(size->toSize());
    const auto captions = nib.find(QStringLiteral("captions"));
    // Captions are optional. If present but not an array, the whole layout fails. Entries that are
    // not dictionaries are skipped, but one caption with a bad frame fails the whole layout.
    if (captions != nib.end()) {
        if (!captions->second.isArray()) {
            qCWarning(lvShell) << "the captions of the layout" << name << "are no array";
            return nullptr;
        }
        for (const lv::Value& caption : captions->second.toArray()) {
            if (!caption.isDictionary())
                continue;
            const std::optional<QRectF> frame = lv::nibFrame(caption.toDictionary(), QStringLiteral("frame"), name);
            if (!frame)
                return nullptr;
            addText(*view, QStringLiteral("caption"), *frame, kCaptionColor)
                ->setStringValue(caption[QStringLiteral("text")].toString());
        }
    }
    const lv::Dictionary& labels = lv::nibPart(nib, QStringLiteral("labels"));
    for (const auto& [outletName, value] : labels) {
        if (!kOutletNames.contains(outletName)) {
            qCWarning(lvShell) << "the layout" << name << "names an unknown text" << outletName;
            continue;
        }
        // An unknown name only logs, but a named label whose frame cannot be read rejects the
        // whole layout.
        const std::optional<QRectF> frame = lv::nibFrame(labels, outletName, name);
        if (!frame)
            return nullptr;
        LVLanguageTextField* text = addText(*view, outletName, *frame, kTextColor);
        // The wheel text holds one line per group, so it is anchored to the top left.
        if (outletName == QLatin1String("wheelLab"))
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return view;
}

LVLanguageTextField* KJJInfoView::outlet(const QString& name) const
{
    return findChild<LVLanguageTextField*>(name, Qt::FindDirectChildrenOnly);
}

void KJJInfoView::setKjjModel(const std::shared_ptr<MTabletKJJModel>& profile)
{
    if (!profile)
        return;
    if (profile->keyModels) {
        // Both bounds apply. Keys past eight have no outlet. A profile with fewer keys leaves the
        // remaining texts as they were, and null key entries are skipped. For example, i = 0
        // writes to "k1Lab".
        for (std::size_t i = 0; i < profile->keyModels->size() && i < kMaxKeys; ++i) {
            LVLanguageTextField* label = outlet(LVStringWithFormat(QStringLiteral("k%dLab"), {QString::number(i + 1)}));
            if (label && (*profile->keyModels)[i])
                label->setStringValue(localizedName((*profile->keyModels)[i]->mName));
        }
    }
    // The wheel text is written even when the profile has no wheels, so an old list is cleared.
    // With two groups it reads " R1 name\n R2 name\n". A null group keeps its number but gets an
    // empty name.
    QString wheelText;
    if (profile->wheels && profile->wheels->wheelGroup) {
        const auto& groups = *profile->wheels->wheelGroup;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const QString groupName = groups[i] ? localizedName(groups[i]->mName) : QString();
            wheelText += LVStringWithFormat(QStringLiteral(" R%d %@\n"), {QString::number(i + 1), groupName});
        }
    }
    if (LVLanguageTextField* wheel = outlet(QStringLiteral("wheelLab")))
        wheel->setStringValue(wheelText);
}

void KJJInfoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPanelColor);
    // The rounded rectangle is drawn with no outline, antialiased, over the whole widget rect.
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}
