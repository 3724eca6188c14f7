/*
 * Builds one profile icon of the chooser from two stacked image views: a frame picture that
 * switches between its selected and normal forms, and the application's icon inset inside it.
 * setModel picks both pictures and the tooltip from the profile's application record, and
 * resizeEvent keeps the two views laid over the whole item whatever its size.
 */
#include "shell/MTabAppItem.h"

#include "common/core/LVAppInfo.h"
#include "common/widgets/LVImageView.h"
#include "prefs/MPrefKJJModel.h"

namespace {

// Gap between the frame and the icon on each side: with kSize 48 the icon area is 48 - 2*8 = 32,
// so kIconPixels asks for 64 pixels.
constexpr int kIconInset = 8;
// Drawn at twice its size so it stays sharp on a high-density display.
constexpr int kIconPixels = 2 * (MTabAppItem::kSize - 2 * kIconInset);

lv::Picture applicationIcon(const MPrefAppModel& app)
{
    // appType 0 takes the bundled default picture and never looks at the path.
    if (app.appType == 0)
        return lv::Picture::named(QStringLiteral("icon_tab_app_default"));
    lv::Picture icon =
        lv::Picture::fromIconSource(LVAppInfo::iconWithPath(app.appPath.value_or(QString())), kIconPixels);
    // When the path gives no icon, the theme's generic executable icon is used instead, so the
    // item is not left blank.
    if (icon.isNull())
        icon = lv::Picture::fromIconSource({.themeNames = {QStringLiteral("application-x-executable")}, .filePath = {}},
                                           kIconPixels);
    return icon;
}

} // namespace

MTabAppItem::MTabAppItem(QWidget* parent)
    : LVClickableView(parent), m_ivborder(new LVImageView(this)), m_ivIcon(new LVImageView(this))
{
    setObjectName(QStringLiteral("MTabAppItem"));
    m_ivborder->setObjectName(QStringLiteral("ivborder"));
    m_ivborder->setImageScaling(LVImageView::Scaling::AxesIndependently);
    m_ivIcon->setObjectName(QStringLiteral("ivIcon"));
    m_ivIcon->setImageScaling(LVImageView::Scaling::ProportionallyUpOrDown);
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
}

void MTabAppItem::setModel(std::shared_ptr<MPrefKJJModel> model, bool isSelected)
{
    m_model = std::move(model);
    m_ivborder->setImage(lv::Picture::named(isSelected ? QStringLiteral("icon_tab_app_border_select")
                                                       : QStringLiteral("icon_tab_app_border_normal")));
    // A missing profile or application record is drawn from a default-constructed record, so the
    // icon and tooltip are still replaced.
    const MPrefAppModel fallback;
    const MPrefAppModel& app = m_model && m_model->mAppInfo ? *m_model->mAppInfo : fallback;
    m_ivIcon->setImage(applicationIcon(app));
    setToolTip(app.appName.value_or(QString()));
}

void MTabAppItem::resizeEvent(QResizeEvent* event)
{
    m_ivborder->setGeometry(rect());
    // The icon keeps the same inset on all four sides, whatever size the item is given.
    m_ivIcon->setGeometry(rect().adjusted(kIconInset, kIconInset, -kIconInset, -kIconInset));
    LVClickableView::resizeEvent(event);
}
