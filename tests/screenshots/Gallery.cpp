/*
 * Builds a widget that shows each toolkit control in a captioned grid row, coloured from a theme's
 * page, panel and text colours. The constructor creates the controls and records in m_states
 * closures that put chosen ones under the pointer. apply() runs those closures later, because the
 * pointer states need an active window. Buttons whose popovers should show are kept in
 * m_popoverOwners. render() draws the gallery and then each shown popover over it at its mapped
 * position, since the popovers are drawn separately from the gallery.
 */
#include "Gallery.h"

#include "common/core/Bundle.h"
#include "common/core/LVLocalizedString.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/FloatingPopover.h"
#include "common/widgets/GButton.h"
#include "common/widgets/GHightlightedPopoverButton.h"
#include "common/widgets/GLabel.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageImageView.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVPopUpButton.h"
#include "common/widgets/LVView.h"
#include "common/widgets/MHighlightedImageBtn.h"
#include "common/widgets/MURLBarView.h"
#include "common/widgets/QrCode.h"
#include "common/widgets/WidgetTestSupport.h"
#include "shell/MThemeManager.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Used only for the literal colours written in this file.
QColor hex(const char* text) { return *colorWithRGBHex(QString::fromLatin1(text)); }

// A colour of the skin; the gallery shows the shipped skins, which have every colour.
QColor themed(const QString& text) { return colorWithRGBHex(text).value_or(Qt::magenta); }

// Takes a colour from the bundle's named colours, and magenta when the bundle has no colour by
// that name.
QColor named(const QString& name)
{
    const std::optional<lv::NamedColor> colour = lv::Bundle::main().namedColor(name);
    return colour ? QColor(colour->red, colour->green, colour->blue, colour->alpha) : QColor(Qt::magenta);
}

LVLanguageButton* languageButton(LVButton::Kind kind, const QString& key, QWidget* parent)
{
    auto* button = new LVLanguageButton(kind, parent);
    button->setLanguageString(key);
    return button;
}

LVLanguageButton* pushButton(const QString& key, QWidget* parent)
{
    // White text on blue, a darker blue while highlighted, and rounded corners.
    auto* button = languageButton(LVButton::Kind::Push, key, parent);
    button->setMTextColor(Qt::white);
    button->setBackgroundColor(hex("#3B82F6"));
    button->setHightlightBgColor(hex("#1D4ED8"));
    button->setCornerRadius(6);
    button->setNeedHightlight(true);
    return button;
}

GButtonModel look(const QString& title, const char* text, const char* background)
{
    GButtonModel model;
    model.title = title;
    model.titleColor = hex(text);
    model.backgroundColor = hex(background);
    return model;
}

// One model for each GButton state, all with the same title and differing only in colours, so the
// four copies in the gallery differ by state alone.
GButton* stateButton(QWidget* parent)
{
    auto* button = new GButton(parent);
    button->setCornerRadius(6);
    button->setSelectedModel(look(LVLocalizedString("画笔"), "#FFFFFF", "#1D4ED8"));
    button->setHighlightedModel(look(LVLocalizedString("画笔"), "#1D4ED8", "#BFDBFE"));
    button->setLongPressModel(look(LVLocalizedString("画笔"), "#FFFFFF", "#60A5FA"));
    button->setNormalModel(look(LVLocalizedString("画笔"), "#1F2937", "#D1D5DB"));
    button->setMinimumSize(96, 30);
    return button;
}

lv::Picture square(const char* fill)
{
    // A 28 px SVG holding a 24 px rounded square inset by 2; the fill string is spliced into the
    // markup as written.
    return lv::Picture::fromSvg(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"28\" height=\"28\">"
                                           "<rect x=\"2\" y=\"2\" width=\"24\" height=\"24\" rx=\"6\" fill=\"")
                                + fill + "\"/></svg>");
}

} // namespace

Gallery::Gallery(const MThemeManager& theme, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gallery"));
    setAutoFillBackground(true);
    // These three theme colours drive the palette: Window takes the page colour, Base and Button
    // the panel colour, and the text roles the text colour.
    const QColor page = themed(theme.functionDetailBackgroundColor);
    const QColor panel = themed(theme.functionSubItemBackgroundColor);
    const QColor text = themed(theme.functionTextColor);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, page);
    palette.setColor(QPalette::Base, panel);
    palette.setColor(QPalette::Button, panel);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, text);
    setPalette(palette);
    QPalette captionPalette = palette;
    QColor caption = text;
    // Captions use the text colour at 70 % opacity.
    caption.setAlphaF(0.7f);
    captionPalette.setColor(QPalette::WindowText, caption);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(14);
    int row = 0;
    // Each call puts a caption in column 0 and a horizontal line of widgets in column 1 of the
    // current row, then moves to the next row. The trailing stretch keeps the widgets packed left
    // at their natural widths.
    const auto addRow = [&](const QString& captionText, const std::vector<QWidget*>& widgets) {
        auto* label = new QLabel(captionText, this);
        label->setPalette(captionPalette);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        for (QWidget* widget : widgets)
            line->addWidget(widget, 0, Qt::AlignVCenter);
        line->addStretch(1);
        grid->addLayout(line, row, 1);
        ++row;
    };

    // LVButton and its language-following kinds.
    auto* normal = pushButton("应用", this);
    auto* hovered = pushButton("应用", this);
    auto* disabled = pushButton("应用", this);
    disabled->setEnabled(false);
    // Left with its default colours, in contrast to the styled push buttons beside it.
    auto* noColour = languageButton(LVButton::Kind::Push, "取消", this);
    // The hover is not applied now but by apply(), once the window is active.
    m_states.push_back([hovered] { lv::test::enter(hovered); });
    addRow("LVButton push", {normal, hovered, disabled, noColour});

    auto* radioOn = languageButton(LVButton::Kind::Radio, "鼠标模式", this);
    auto* radioOff = languageButton(LVButton::Kind::Radio, "笔模式", this);
    radioOn->setChecked(true);
    auto* checkOn = languageButton(LVButton::Kind::CheckBox, "关闭提示", this);
    auto* checkOff = languageButton(LVButton::Kind::CheckBox, "关闭滚轮", this);
    checkOn->setChecked(true);
    addRow("LVButton radio, check box", {radioOn, radioOff, checkOn, checkOff});

    auto* toggleOn = languageButton(LVButton::Kind::Toggle, "关闭压感", this);
    auto* toggleOff = languageButton(LVButton::Kind::Toggle, "关闭快捷键", this);
    toggleOn->setChecked(true);
    addRow("LVButton toggle", {toggleOn, toggleOff});

    // Texts, pictures and pull-downs.
    auto* field = new LVLanguageTextField(this);
    field->setLanguageString("驱动版本");
    auto* popUp = new LVPopUpButton(this);
    popUp->addItems({LVLocalizedString("简体中文"), QStringLiteral("English")});
    popUp->setBackgroundColor(panel);
    popUp->setBorderColor(hex("#9CA3AF"));
    popUp->setBorderWidth(1);
    popUp->setCornerRadius(6);
    popUp->setMinimumSize(150, 28);
    // Unstyled, to show the pull-down's default look next to the styled one.
    auto* platformPopUp = new LVPopUpButton(this);
    platformPopUp->addItems({LVLocalizedString("屏幕比例"), LVLocalizedString("自定义")});
    addRow("LVLanguageTextField, LVPopUpButton", {field, popUp, platformPopUp});

    auto* icon = new LVImageView(this);
    icon->setImage(lv::Picture::named("AppIcon"));
    icon->setImageScaling(LVImageView::Scaling::ProportionallyUpOrDown);
    icon->setFixedSize(48, 48);
    auto* framed = new LVView(this);
    framed->setBackgroundColor(panel);
    framed->setBorderColor(named("HighlightColor"));
    framed->setBorderWidth(2);
    framed->setCornerRadius(12);
    framed->setFixedSize(96, 48);
    auto* languageImage = new LVLanguageImageView(this);
    languageImage->setLanguageImageName("AppIcon");
    languageImage->setFixedSize(32, 32);
    addRow("LVImageView, LVView", {icon, framed, languageImage});

    // GButton in its four states.
    auto* g0 = stateButton(this);
    auto* g1 = stateButton(this);
    // g0 stays in its normal state; g2 is hovered later by apply().
    g1->setF_State(GButtonState::Selected);
    auto* g2 = stateButton(this);
    m_states.push_back([g2] { lv::test::enter(g2); });
    auto* g3 = stateButton(this);
    g3->setF_State(GButtonState::LongPress);
    addRow("GButton 0 1 2 3", {g0, g1, g2, g3});

    // GLabel: one that fits, one that scrolls.
    auto* fits = new GLabel(this);
    fits->setFixedSize(220, 24);
    fits->setBackgroundColor(panel);
    fits->setTextColor(text);
    fits->setAlignment(Qt::AlignHCenter);
    fits->setStringValue(LVLocalizedString("驱动版本") + " 0.1.0");
    auto* scrolls = new GLabel(this);
    scrolls->setFixedSize(220, 24);
    scrolls->setBackgroundColor(panel);
    scrolls->setTextColor(text);
    // Four joined phrases, set to run wider than the 220 px label so the row shows the scrolling
    // case.
    scrolls->setStringValue(QStringLiteral("KT202 %1 · %2 · %3 · %4")
                                .arg(LVLocalizedString("增大画笔"), LVLocalizedString("减小画笔"),
                                     LVLocalizedString("向上滚动"), LVLocalizedString("向下滚动")));
    addRow("GLabel fit, too wide", {fits, scrolls});

    // The link bar with a QR code on its first link.
    auto* bar = new MURLBarView(this);
    bar->setFixedSize(360, 28);
    const std::optional<lv::QrCode> code = lv::QrCode::encode(QStringLiteral("https://lorvan.com"));
    // When encoding fails, the first link gets an empty picture and the bar is still shown.
    const lv::Picture qr = code ? lv::Picture::fromSvg(code->svg()) : lv::Picture();
    const QColor linkColour = named("HighlightColor");
    bar->setItems({{LVLocalizedString("官网"), text, linkColour, qr},
                   {LVLocalizedString("论坛"), text, linkColour, {}},
                   {LVLocalizedString("联系我们"), text, linkColour, {}}});
    // The first link gets both the hover and the popover. render() casts every owner to
    // GHightlightedPopoverButton, so only such buttons may be added to m_popoverOwners.
    auto* link = bar->buttons().front();
    m_states.push_back([link] { lv::test::enter(link); });
    m_popoverOwners.push_back(link);
    // Set before addRow while row still names this row; the 190 px minimum height leaves room in
    // the grid for the popover.
    grid->setRowMinimumHeight(row, 190);
    addRow("MURLBarView, popover", {bar});
    // Uses row - 1 because addRow has already advanced row. Aligning the bar to the bottom leaves
    // the extra height above it.
    grid->itemAtPosition(row - 1, 1)->layout()->setAlignment(bar, Qt::AlignBottom);

    // Image buttons off, hovered and on.
    std::vector<QWidget*> imageButtons;
    for (int i = 0; i < 3; ++i) {
        auto* button = new MHighlightedImageBtn(this);
        button->setNormalImage(square("#9CA3AF"));
        button->setHighlightedImage(square("#3B82F6"));
        button->setBackgroundColor(panel);
        button->setHighlightedColor(named("HighlightColor2"));
        button->setFixedSize(36, 36);
        // Button 0 is off, button 1 is off and hovered by apply(), and button 2 is on.
        button->setState(i == 2 ? MHighlightedImageBtn::State::On : MHighlightedImageBtn::State::Off);
        if (i == 1)
            m_states.push_back([button] { lv::test::enter(button); });
        imageButtons.push_back(button);
    }
    addRow("MHighlightedImageBtn", imageButtons);
    // The controls column takes the spare width, so the captions column stays as narrow as its
    // widest caption.
    grid->setColumnStretch(1, 1);
}

void Gallery::apply()
{
    // The closures run in the order the constructor recorded them.
    for (const auto& state : m_states)
        state();
}

QImage Gallery::render(double devicePixelRatio)
{
    QImage image(size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // Starts transparent; the gallery's auto-filled background then paints the page colour over
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QWidget::render(&painter);
    for (QWidget* owner : m_popoverOwners) {
        auto* button = static_cast<GHightlightedPopoverButton*>(owner);
        if (!button->isPopoverShown())
            continue;
        lv::FloatingPopover* popover = button->popover();
        // The popover's geometry is global, so it is mapped into gallery coordinates before
        // drawing.
        const QPoint at = mapFromGlobal(popover->geometry().topLeft());
        // Only DrawChildren is passed, so the popover's window background is not painted.
        popover->QWidget::render(&painter, at, QRegion(), QWidget::DrawChildren);
    }
    return image;
}
