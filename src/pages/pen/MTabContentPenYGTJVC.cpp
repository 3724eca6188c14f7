/*
 * Runs the pressure page: a curve editor on the left, and on the right the positioning mode, the
 * cursor speed slider, a test pad and a pressure readout. viewDidLoad builds the widgets and wires
 * the pad's segment and status reports to the readout and the curve editor's save request to the
 * store. It then fills the controls from the current document's pressure section. Each change
 * writes straight into that section, which is fetched from the store on every use, and saves the
 * whole document. The readout passes a mouse segment's pressure through the stored curve; a pen
 * segment comes already curved.
 */
#include "pages/pen/MTabContentPenYGTJVC.h"

#include "common/widgets/ColorHex.h"
#include "common/widgets/FadingSlider.h"
#include "common/widgets/LVButton.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVView.h"
#include "device/MHIDManager.h"
#include "pages/PagesLog.h"
#include "pages/pen/MPenYGBezierView.h"
#include "pages/pen/MPenYGDrawView.h"
#include "prefs/MPenYGBezier.h"
#include "prefs/MPenYGPref.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletInfoPref.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"
#include "shell/ThemeSource.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QSlider>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

constexpr QSizeF kBezierSize(300, 300);
constexpr int kPanelInset = 12;
constexpr QSize kPadSize(320, 170);
// The tint of the pressure bar and the speed slider.
const QColor kTint(0x00, 0x85, 0x58);

// A caption text field with an object name and a language key.
LVLanguageTextField* caption(const QString& name, const QString& key, QWidget* parent)
{
    auto* text = new LVLanguageTextField(parent);
    text->setObjectName(name);
    text->setLanguageString(key);
    return text;
}

LVLanguageButton* button(const QString& name, const QString& key, LVButton::Kind kind, QWidget* parent)
{
    auto* button = new LVLanguageButton(kind, parent);
    button->setObjectName(name);
    button->setLanguageString(key);
    return button;
}

// A panel of the page that holds one view with a margin round it.
LVView* panel(QWidget* content, QWidget* parent)
{
    // Adding content to the layout reparents it to this view. refreshTheme relies on that when it
    // reaches the panel through parentWidget().
    auto* view = new LVView(parent);
    view->setObjectName(content->objectName() + QStringLiteral("Panel"));
    view->setCornerRadius(8);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(kPanelInset, kPanelInset, kPanelInset, kPanelInset);
    layout->addWidget(content);
    return view;
}

// The bar and the slider: their filled part in the page's tint, faded while they are off, their track in the skin's
// panel colour.
void tint(QWidget& widget, const std::optional<QColor>& track)
{
    QPalette palette = widget.palette();
    // Highlight is the filled part of both the bar and the slider.
    lv::setSkinColor(palette, QPalette::Highlight, kTint);
    // If the panel colour does not parse, only the filled part changes and the track keeps its
    // earlier colours.
    if (track) {
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
            lv::setSkinColor(palette, role, *track);
    }
    widget.setPalette(palette);
}

} // namespace

MTabContentPenYGTJVC::MTabContentPenYGTJVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes,
                                           QWidget* parent)
    : MContentTabVC(parent), m_devices(devices), m_store(store), m_themes(themes)
{
    setObjectName(QStringLiteral("MTabContentPenYGTJVC"));
}

void MTabContentPenYGTJVC::viewDidLoad()
{
    MContentTabVC::viewDidLoad();
    buildViews();
    // Every callback goes through the guarded pointer, so a report that arrives after the page is
    // gone does nothing.
    QPointer<MTabContentPenYGTJVC> self(this);
    m_mDrawView->setStatusChanged([self](int status) {
        // Leaving and releasing both set the readout back to zero; entering leaves it as it is.
        if (self && status != MPenYGDrawView::Entered)
            self->resetReadout();
    });
    m_mDrawView->setMouseDragBlock([self](const MPenYGDrawModel& segment) {
        if (self)
            self->showPressure(segment);
    });
    m_mBezierView->setBezierToSave([self] {
        if (self)
            self->savePref();
    });
    m_mBezierView->setMSize(kBezierSize);
    // The widgets must exist before this, since it sets their checked state, value and visibility.
    refreshCurDevice();
    refreshTheme(*m_themes.theme());
    lv::observeThemeChanges(this, [this](const std::shared_ptr<const MThemeManager>& theme) { refreshTheme(*theme); });
}

void MTabContentPenYGTJVC::buildViews()
{
    m_mBezierView = new MPenYGBezierView(this);
    m_mDrawView = new MPenYGDrawView(this);
    m_mDrawView->setFixedSize(kPadSize);
    m_lbPress = new LVLanguageTextField(this);
    m_lbPress->setObjectName(QStringLiteral("lbPress"));
    m_lbPress->setMinimumWidth(56);
    m_lbPress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pressProgress = new QProgressBar(this);
    m_pressProgress->setObjectName(QStringLiteral("pressProgress"));
    // showPressure scales by maximum(), so the bar's range and the readout stay in step.
    m_pressProgress->setRange(0, kPressRange);
    m_pressProgress->setTextVisible(false);
    m_pressProgress->setFixedHeight(8);
    m_penModeBtn = button(QStringLiteral("penModeBtn"), QStringLiteral("笔模式"), LVButton::Kind::Radio, this);
    m_mouseModeBtn = button(QStringLiteral("mouseModeBtn"), QStringLiteral("鼠标模式"), LVButton::Kind::Radio, this);
    // The page decides which mode shows as chosen, including neither for a value it does not know.
    m_penModeBtn->setAutoExclusive(false);
    m_mouseModeBtn->setAutoExclusive(false);
    m_mouseSpeedSlider = new lv::FadingSlider(Qt::Horizontal, this);
    m_mouseSpeedSlider->setObjectName(QStringLiteral("mouseSpeedSlider"));
    // The slider works in whole steps; the stored speed is the slider value divided by
    // kSpeedScale.
    m_mouseSpeedSlider->setRange(kSpeedMinimum, kSpeedMaximum);
    auto* resetButton =
        button(QStringLiteral("resetBezierButton"), QStringLiteral("恢复默认"), LVButton::Kind::Push, this);
    auto* clearButton = button(QStringLiteral("drawClearUpButton"), QStringLiteral("清除"), LVButton::Kind::Push, this);
    resetButton->setMinimumSize(112, 28);
    clearButton->setMinimumSize(72, 28);

    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(caption(QStringLiteral("outputLab"), QStringLiteral("压感曲线"), this));
    left->addWidget(panel(m_mBezierView, this), 0, Qt::AlignLeft);
    left->addWidget(resetButton, 0, Qt::AlignLeft);
    left->addStretch(1);

    auto* modes = new QHBoxLayout;
    modes->setSpacing(24);
    modes->addWidget(m_penModeBtn);
    modes->addWidget(m_mouseModeBtn);
    modes->addStretch(1);
    m_slowLab = caption(QStringLiteral("slowLab"), QStringLiteral("慢"), this);
    m_fastLab = caption(QStringLiteral("fastLab"), QStringLiteral("快"), this);
    auto* speed = new QHBoxLayout;
    speed->addWidget(m_slowLab);
    speed->addWidget(m_mouseSpeedSlider, 1);
    speed->addWidget(m_fastLab);
    auto* padHeader = new QHBoxLayout;
    padHeader->addWidget(caption(QStringLiteral("presTestLab"), QStringLiteral("压感测试"), this));
    padHeader->addStretch(1);
    padHeader->addWidget(clearButton);
    auto* readout = new QHBoxLayout;
    readout->addWidget(caption(QStringLiteral("curPresLab"), QStringLiteral("当前压力"), this));
    readout->addWidget(m_pressProgress, 1);
    readout->addWidget(m_lbPress);

    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    right->addWidget(caption(QStringLiteral("coordinateTypeLab"), QStringLiteral("定位模式"), this));
    right->addLayout(modes);
    right->addWidget(caption(QStringLiteral("cursorSpeedLab"), QStringLiteral("鼠标速度"), this));
    right->addLayout(speed);
    right->addSpacing(8);
    right->addLayout(padHeader);
    right->addWidget(panel(m_mDrawView, this), 0, Qt::AlignLeft);
    right->addLayout(readout);
    right->addStretch(1);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(24, 16, 24, 16);
    columns->setSpacing(32);
    columns->addLayout(left);
    columns->addLayout(right, 1);

    connect(resetButton, &LVButton::clicked, this, &MTabContentPenYGTJVC::resetBezierClick);
    connect(clearButton, &LVButton::clicked, this, &MTabContentPenYGTJVC::drawClearUpClick);
    connect(m_penModeBtn, &LVButton::clicked, this, &MTabContentPenYGTJVC::penModeClick);
    connect(m_mouseModeBtn, &LVButton::clicked, this, &MTabContentPenYGTJVC::mouseModeClick);
    // Any setValue fires this connection and saves, which is why refreshCurDevice blocks signals
    // while it shows the stored speed.
    connect(m_mouseSpeedSlider, &QSlider::valueChanged, this, &MTabContentPenYGTJVC::mouseSpeedValueChaned);
    // The readout starts at zero.
    resetReadout();
}

std::shared_ptr<MPenYGPref> MTabContentPenYGTJVC::pressure() const
{
    const std::shared_ptr<MPrefHandler>& document = m_store.mPrefHandler();
    return document ? document->pen_yg_pref : nullptr;
}

void MTabContentPenYGTJVC::refreshCurDevice()
{
    const std::shared_ptr<MPenYGPref> section = pressure();
    // Without a section the controls keep what they showed before.
    if (!section) {
        qCInfo(lvPages, "no pressure settings for the current tablet: the pressure page stays as it is");
        return;
    }
    m_mBezierView->refreshBezier(section->mBezier);
    // A mode that is neither pen nor mouse leaves both buttons unchecked and the speed row
    // disabled.
    m_penModeBtn->setChecked(section->mMode == MPenYGPref::kModePen);
    m_mouseModeBtn->setChecked(section->mMode == MPenYGPref::kModeMouse);
    enableMouseSpeed(m_mouseModeBtn->isChecked());
    {
        // Showing the stored speed is no change of it.
        const QSignalBlocker quiet(m_mouseSpeedSlider);
        // The stored speed times the scale is rounded to the nearest step, with halves going away
        // from zero.
        m_mouseSpeedSlider->setValue(int(std::lround(section->mMouseSpeed * kSpeedScale)));
    }
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    // The pen displays of that line offer pen mode only.
    m_mouseModeBtn->setHidden(device && device->displayName.contains(QLatin1String("Torla")));
}

void MTabContentPenYGTJVC::refreshTheme(const MThemeManager& theme)
{
    lv::applyPageSkin(*this, theme);
    // A colour is applied only when its hex string parses.
    if (const std::optional<QColor> text = colorWithRGBHex(theme.functionTextColor)) {
        for (LVLanguageButton* mode : {m_penModeBtn, m_mouseModeBtn})
            mode->setMTextColor(*text);
    }
    if (const std::optional<QColor> panelColor = colorWithRGBHex(theme.functionSubItemBackgroundColor)) {
        // The static_cast holds only because panel() made these views the content's parents.
        for (auto* view : {m_mBezierView->parentWidget(), m_mDrawView->parentWidget()})
            static_cast<LVView*>(view)->setBackgroundColor(*panelColor);
    }
    const std::optional<QColor> panelColor = colorWithRGBHex(theme.functionSubItemBackgroundColor);
    tint(*m_pressProgress, panelColor);
    tint(*m_mouseSpeedSlider, panelColor);
    // This reaches every push-kind language button on the page, including reset and clear; the
    // radio mode buttons are skipped.
    for (auto* push : findChildren<LVLanguageButton*>()) {
        if (push->kind() != LVButton::Kind::Push)
            continue;
        lv::applySkinToButton(*push, theme, theme.functionSubItemBackgroundColor);
        push->setCornerRadius(6);
    }
}

void MTabContentPenYGTJVC::resetBezierClick()
{
    const std::shared_ptr<MPrefHandler>& defaults = m_store.mDefaultPrefHandler();
    const std::shared_ptr<MPenYGPref> section = pressure();
    if (!section || !defaults || !defaults->pen_yg_pref || !defaults->pen_yg_pref->mBezier) {
        qCWarning(lvPages, "no default pressure curve for the current tablet: nothing to restore");
        return;
    }
    // The deep copy keeps later curve edits out of the default document.
    const std::shared_ptr<MPenYGBezier> bezier = lv::deepCopy(defaults->pen_yg_pref->mBezier);
    section->mBezier = bezier;
    savePref();
    m_mBezierView->refreshBezier(bezier);
}

void MTabContentPenYGTJVC::drawClearUpClick() { m_mDrawView->clearUp(); }

void MTabContentPenYGTJVC::penModeClick() { chooseMode(MPenYGPref::kModePen); }

void MTabContentPenYGTJVC::mouseModeClick() { chooseMode(MPenYGPref::kModeMouse); }

void MTabContentPenYGTJVC::chooseMode(std::int64_t mode)
{
    // Any mode other than mouse shows pen as chosen.
    const bool mouse = mode == MPenYGPref::kModeMouse;
    enableMouseSpeed(mouse);
    m_mouseModeBtn->setChecked(mouse);
    m_penModeBtn->setChecked(!mouse);
    // Without a section the buttons still change, but nothing is stored.
    if (const std::shared_ptr<MPenYGPref> section = pressure()) {
        section->mMode = mode;
        savePref();
    }
}

// The speed's captions go with the slider, so the whole row says whether it takes effect.
void MTabContentPenYGTJVC::enableMouseSpeed(bool enabled)
{
    for (QWidget* part : std::initializer_list<QWidget*>{m_mouseSpeedSlider, m_slowLab, m_fastLab})
        part->setEnabled(enabled);
}

void MTabContentPenYGTJVC::mouseSpeedValueChaned(int value)
{
    if (const std::shared_ptr<MPenYGPref> section = pressure()) {
        // The division is done in float and then widened, so a quotient like 0.1 is stored as the
        // float nearest 0.1, not as the double 0.1.
        section->mMouseSpeed = double(float(value) / float(kSpeedScale));
        savePref();
    }
}

void MTabContentPenYGTJVC::showPressure(const MPenYGDrawModel& segment)
{
    const std::shared_ptr<MPenYGPref> section = pressure();
    double out = segment.mPress;
    // Only mouse segments are passed through the curve here. If the curve gives kNoPoint, full
    // pressure (1.0) is shown.
    if (!segment.pressHasCurve && section) {
        out = section->getOutputPressScaleWithInputPressScale(segment.mPress);
        if (out == MPenYGPref::kNoPoint)
            out = 1.0;
    }
    // The bar's position is the output pressure times its maximum, rounded: an output of 0.5 fills
    // half the bar.
    m_pressProgress->setValue(int(std::lround(m_pressProgress->maximum() * out)));
    const std::shared_ptr<MPrefHandler>& document = m_store.mPrefHandler();
    // Without tablet info the maximum is 0 and the label reads 0. Otherwise the cast truncates: an
    // output of 0.4567 with a maximum of 1000 gives 456.7, shown as 456.
    const double maxPress = document && document->tabletInfo_pref ? document->tabletInfo_pref->maxPress : 0.0;
    m_lbPress->setStringValue(QString::number(static_cast<std::int32_t>(out * maxPress)));
}

void MTabContentPenYGTJVC::resetReadout()
{
    m_pressProgress->setValue(0);
    m_lbPress->setStringValue(QStringLiteral("0"));
}

// The whole current document is saved, not just the pressure section.
void MTabContentPenYGTJVC::savePref() { m_store.savePref(); }
