/*
 * Builds the work-area page and keeps it in step with the work-area section of the store's current
 * document, reached through gzqyPref, which every refresh and action checks first. The refresh
 * methods read the section's fractions and push them into the thumbnail, the picture and the two
 * area editors. The editors' callbacks and the controls' actions turn rectangles back into
 * fractions with storeFractions, write them into the section and save through the store. Order
 * matters: refreshScreen sizes the thumbnail and refreshBoardView places the picture before
 * refreshGZQY, because the thumbnail frame and the picture's active area are the editors'
 * references. refreshLine comes last, since it reads both editors.
 */
#include "pages/workarea/MTabContentTabletGZQYVC.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/LVNibRegistry.h"
#include "common/core/LVScreenObserver.h"
#include "common/core/TextLimits.h"
#include "common/widgets/BundleColor.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVPopUpButton.h"
#include "common/widgets/LVView.h"
#include "device/MHIDManager.h"
#include "pages/PagesLog.h"
#include "pages/workarea/MGZQYView.h"
#include "pages/workarea/MLineView.h"
#include "pages/workarea/MTabletScreenView.h"
#include "pages/workarea/WorkAreaGeometry.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletGZQYPref.h"
#include "shell/MGZQYBoardView.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"
#include "shell/ThemeSource.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace {

using lv::AreaDragType;
namespace geometry = lv::workarea;

// The two rows of controls: the screen row above the thumbnail, the tablet row below the picture (y down from the
// page area's top).
constexpr int kRowMargin = 24;
constexpr int kScreenRowTop = 20;
// Derived from the picture's bottom edge, measured down from the page area's top, so the tablet
// row always sits 18 points below the picture.
constexpr int kBoardRowTop = int(geometry::kPictureBottomBelowTop) + 18;
constexpr int kRowHeight = 32;
constexpr double kCornerRadius = 6;
const QColor kFallbackAccent(0x35, 0x73, 0xE8);

// The key passed in is handed to the label as its language string rather than set as plain text.
LVLanguageTextField* caption(const char* key, const char* objectName, QWidget* parent)
{
    auto* label = new LVLanguageTextField(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setLanguageString(QString::fromUtf8(key));
    return label;
}

// The height is 4 points less than the row's, so a 32-point row holds a 28-point button.
LVPopUpButton* pullDown(const char* objectName, int minimumWidth, QWidget* parent)
{
    auto* button = new LVPopUpButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setPullsDown(true);
    button->setCornerRadius(kCornerRadius);
    button->setBorderWidth(1);
    button->setMinimumSize(minimumWidth, kRowHeight - 4);
    return button;
}

LVLanguageButton* pushButton(const char* key, const char* objectName, QWidget* parent)
{
    auto* button = new LVLanguageButton(LVButton::Kind::Push, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setLanguageString(QString::fromUtf8(key));
    button->setCornerRadius(kCornerRadius);
    button->setNeedHightlight(true);
    button->setMinimumHeight(kRowHeight - 4);
    return button;
}

// A strip at `top`, inset by kRowMargin on both sides of the page area's width. The left widgets
// pack from the start, and the stretch pushes the right widgets to the far end. The layout
// reparents every widget into the strip.
QWidget* row(QWidget* parent, int top, const std::vector<QWidget*>& left, const std::vector<QWidget*>& right)
{
    auto* line = new QWidget(parent);
    line->setGeometry(kRowMargin, top, int(geometry::kPageAreaSize.width()) - 2 * kRowMargin, kRowHeight);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QWidget* widget : left)
        layout->addWidget(widget);
    layout->addStretch(1);
    for (QWidget* widget : right)
        layout->addWidget(widget);
    return line;
}

// Display IDs are kept in the section as decimal text, so comparisons go through this form.
QString displayIDText(std::uint32_t id) { return QString::number(id); }

// What a pull-down's index (counting the title item) stands for in a list in menu order; none for the title item
// and past the end.
template <std::size_t N>
std::optional<std::int64_t> choiceAt(const std::array<std::int64_t, N>& choices, int index)
{
    // Index 0 is the title item. With N = 2, index 1 gives choices[0], index 2 gives choices[1],
    // and index 3 gives none.
    if (index < 1 || std::size_t(index) > N)
        return std::nullopt;
    return choices[std::size_t(index - 1)];
}

} // namespace

MTabContentTabletGZQYVC::MTabContentTabletGZQYVC(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes,
                                                 const lv::workarea::WorkAreaPlatform& platform,
                                                 std::function<void()> openCalibration, QWidget* parent)
    : MContentTabVC(parent)
    , m_devices(devices)
    , m_store(store)
    , m_themes(themes)
    , m_platform(platform)
    , m_openCalibration(std::move(openCalibration))
    , m_theme(themes.theme())
{
    setObjectName(QStringLiteral("MTabContentTabletGZQYVC"));
}

MTabContentTabletGZQYVC::~MTabContentTabletGZQYVC() = default;

void MTabContentTabletGZQYVC::viewDidLoad()
{
    // The controls must exist before refreshCurDevice fills them and refreshTheme colours them.
    // The observer keeps each new theme and then recolours the page.
    MContentTabVC::viewDidLoad();
    setupViews();
    refreshCurDevice();
    refreshTheme();
    lv::observeThemeChanges(this, [this](std::shared_ptr<const MThemeManager> theme) {
        m_theme = std::move(theme);
        refreshTheme();
    });
}

void MTabContentTabletGZQYVC::setupViews()
{
    // The page area has a fixed size. It is centred at the top, and the page's minimum is the same
    // size, so the area is never squeezed.
    mView = new LVView(this);
    mView->setObjectName(QStringLiteral("mView"));
    mView->setFixedSize(geometry::kPageAreaSize.toSize());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mView, 0, Qt::AlignTop | Qt::AlignHCenter);
    setMinimumSize(geometry::kPageAreaSize.toSize());

    buildControls();

    // Created after the controls and before the editors, so it stacks beneath both editors. The
    // picture is made later and is put under the tablet editor explicitly.
    mScreenView = new MTabletScreenView(m_platform, mView);
    mScreenView->setObjectName(QStringLiteral("mScreenView"));

    // A type with no text adds no item.
    for (const std::int64_t type : mBoardType_arr) {
        if (const std::optional<QString> text =
                MTabletGZQYPref::getTextWithBoardType(MTabletGZQYBoardModel::BoardType(type)))
            mBoardTypePopUpBtn->addItem(*text);
    }
    for (const std::int64_t degrees : mBoardDegrees_arr)
        mBoardDegreesPopUpBtn->addItem(MTabletGZQYPref::getTextWithBoardDegrees(degrees));

    // The callbacks run inside the editors' own mouse handlers, which the page outlives.
    screen_gzqy_view = new MGZQYView(mView);
    screen_gzqy_view->setObjectName(QStringLiteral("screen_gzqy_view"));
    // The callback passes (type, rect), and the handlers take (rect, type).
    screen_gzqy_view->gzqyChanged = [this](AreaDragType type, const QRectF& rect) { screenGZQYChanged(rect, type); };
    screen_gzqy_view->gzqyToSave = [this] { savePref(); };

    board_gzqy_view = new MGZQYView(mView);
    board_gzqy_view->setObjectName(QStringLiteral("board_gzqy_view"));
    board_gzqy_view->gzqyChanged = [this](AreaDragType type, const QRectF& rect) { boardGZQYChanged(rect, type); };
    board_gzqy_view->gzqyToSave = [this] { savePref(); };

    // It covers the whole page area and is raised above every sibling, so the lines draw over the
    // editors while mouse events pass through to them.
    mLineView = new MLineView(mView);
    mLineView->setObjectName(QStringLiteral("mLineView"));
    mLineView->setGeometry(mView->rect());
    mLineView->raise();
}

void MTabContentTabletGZQYVC::buildControls()
{
    screenSettingLab = caption("屏幕", "screenSettingLab", mView);
    mScreenPopUpBtn = pullDown("mScreenPopUpBtn", 200, mView);
    mAllScreenGZQYBtn = pushButton("整个屏幕", "allScreenGZQYBtn", mView);
    calibrationBtn = pushButton("校准", "calibrationBtn", mView);
    defaultCalibrationBtn = pushButton("默认校准", "defaultCalibrationBtn", mView);
    row(mView, kScreenRowTop, {screenSettingLab, mScreenPopUpBtn, mAllScreenGZQYBtn},
        {calibrationBtn, defaultCalibrationBtn});

    paneSettingLab = caption("数位板区域", "paneSettingLab", mView);
    mBoardTypePopUpBtn = pullDown("mBoardTypePopUpBtn", 150, mView);
    mBoardAllGZQYBtn = pushButton("整个数位板", "mBoardAllGZQYBtn", mView);
    mRedoBtn = pushButton("还原", "redoBtn", mView);
    rotateSettingLab = caption("旋转", "rotateSettingLab", mView);
    mBoardDegreesPopUpBtn = pullDown("mBoardDegreesPopUpBtn", 90, mView);
    row(mView, kBoardRowTop, {paneSettingLab, mBoardTypePopUpBtn, mBoardAllGZQYBtn, mRedoBtn},
        {rotateSettingLab, mBoardDegreesPopUpBtn});

    for (LVPopUpButton* button : {mScreenPopUpBtn, mBoardTypePopUpBtn, mBoardDegreesPopUpBtn})
        button->setTitle(QString());
    connect(mScreenPopUpBtn, &QComboBox::activated, this, &MTabContentTabletGZQYVC::screenPopUpClick);
    connect(mBoardTypePopUpBtn, &QComboBox::activated, this, &MTabContentTabletGZQYVC::boardTypePopUpClick);
    connect(mBoardDegreesPopUpBtn, &QComboBox::activated, this, &MTabContentTabletGZQYVC::boardDegreesPopUpClick);
    connect(mAllScreenGZQYBtn, &QAbstractButton::clicked, this, &MTabContentTabletGZQYVC::allScreenGZQYClick);
    connect(mBoardAllGZQYBtn, &QAbstractButton::clicked, this, &MTabContentTabletGZQYVC::allBoardGZQYClick);
    connect(mRedoBtn, &QAbstractButton::clicked, this, &MTabContentTabletGZQYVC::redoClick);
    connect(calibrationBtn, &QAbstractButton::clicked, this, &MTabContentTabletGZQYVC::calibrationAction);
    connect(defaultCalibrationBtn, &QAbstractButton::clicked, this, &MTabContentTabletGZQYVC::normalCalibrationAction);
}

// The picture's name and the calibration buttons depend on the current device, so everything is
// reloaded.
void MTabContentTabletGZQYVC::refreshCurDevice() { refreshContent(); }

void MTabContentTabletGZQYVC::refreshContent()
{
    refreshScreen();
    refreshBoard();
    refreshGZQY();
}

// A display change leaves the tablet picture as it is, so only the screens and both areas are
// redone.
void MTabContentTabletGZQYVC::refreshWhenScreensChanged()
{
    refreshScreen();
    refreshGZQY();
}

void MTabContentTabletGZQYVC::refreshTheme()
{
    lv::applyPageSkin(*this, *m_theme);
    // A colour that does not parse yields an invalid QColor through value_or below.
    const std::optional<QColor> text = colorWithRGBHex(m_theme->functionTextColor);
    const std::optional<QColor> panel = colorWithRGBHex(m_theme->functionSubItemBackgroundColor);
    for (LVLanguageTextField* label : {screenSettingLab, paneSettingLab, rotateSettingLab})
        lv::applySkinTextColor(*label, m_theme->functionTextColor);
    for (LVPopUpButton* button : {mScreenPopUpBtn, mBoardTypePopUpBtn, mBoardDegreesPopUpBtn}) {
        button->setBackgroundColor(panel.value_or(QColor()));
        button->setTextColor(text.value_or(QColor()));
        // The border is the text colour at 35% opacity, or grey when the text colour is missing.
        QColor border = text.value_or(QColor(Qt::gray));
        border.setAlphaF(0.35f);
        button->setBorderColor(border);
    }
    const QColor accent = lv::bundleColor(QStringLiteral("HighlightColor"), kFallbackAccent);
    for (LVLanguageButton* button : {mAllScreenGZQYBtn, mBoardAllGZQYBtn, mRedoBtn, defaultCalibrationBtn}) {
        button->setBackgroundColor(panel.value_or(QColor()));
        button->setMTextColor(text.value_or(QColor()));
        button->setHightlightBgColor(accent);
        button->setMHightlightTextColor(Qt::white);
    }
    // The calibration button is the only one filled with the accent colour. It darkens by 20% when
    // highlighted instead of switching to the accent.
    calibrationBtn->setBackgroundColor(accent);
    calibrationBtn->setMTextColor(Qt::white);
    calibrationBtn->setHightlightBgColor(accent.darker(120));
    calibrationBtn->setMHightlightTextColor(Qt::white);
}

void MTabContentTabletGZQYVC::refreshScreen()
{
    MTabletGZQYPref* const pref = gzqyPref();
    if (!pref)
        return;
    const LVScreenObserver& observer = *m_store.mScreenObserver();
    std::vector<std::shared_ptr<LVScreen>> screens;
    QSizeF content;
    QString title;
    // Every type other than single shows the whole transformed frame of all screens. The title is
    // that screen's name when only one is connected, and the all-screens label otherwise.
    if (pref->mScreenType != MTabletGZQYPref::kScreenTypeSingle) {
        // Without a screen frame the content size stays empty.
        if (observer.mScreenFrame())
            content = observer.mScreenFrame()->transTotalFrame.size();
        screens = observer.mScreens();
        title = screens.size() == 1 ? screens.front()->mName : LVLocalizedString(QStringLiteral("全部屏幕"));
    } else {
        std::shared_ptr<LVScreen> display = pref->getChosenScreen(observer);
        if (!display && !observer.mScreens().empty()) {
            // The chosen display is gone (or none was chosen yet): the first display takes over, with the area it
            // had when it was chosen before.
            display = observer.mScreens().front();
            qCInfo(lvPages).noquote() << "the work area's display"
                                      << lv::forLog(pref->mDisplayID_str.value_or(QString()))
                                      << "is not connected: it moves to" << display->mName;
            // Saved at once, so the section names a connected display from now on.
            pref->chooseDisplay(display->mDisplayID);
            savePref();
        }
        if (display) {
            content = display->transFrame.size();
            screens = {display};
            title = display->mName;
        }
    }
    // The thumbnail sizes itself from the content first. Its resulting mSize is then used to place
    // it, so the two steps cannot be swapped.
    mScreenView->setupTransformContentSizeWithBoundsSize(content);
    placeInPageArea(*mScreenView, geometry::thumbnailFrame(geometry::kPageAreaSize, mScreenView->mSize()));
    mScreenView->setupScreens(screens);
    refreshScreenPopUp();
    mScreenPopUpBtn->setTitle(title);

    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    // The calibration buttons appear only when the title shown equals the current device's screen
    // name. An empty screen name never matches, so they stay hidden without one.
    const bool ownScreen = device && !device->screenName.isEmpty() && title == device->screenName;
    calibrationBtn->setVisible(ownScreen);
    defaultCalibrationBtn->setVisible(ownScreen);
}

void MTabContentTabletGZQYVC::refreshScreenPopUp()
{
    // Any open menu is closed before the refill. The all-screens item is added only with two or
    // more screens, matching screenPopUpClick, where index 1 is all screens and index 2 onward is
    // screens[index - 2].
    mScreenPopUpBtn->clear();
    mScreenPopUpBtn->hidePopup();
    mScreenPopUpBtn->setTitle(QString());
    const std::vector<std::shared_ptr<LVScreen>>& screens = m_store.mScreenObserver()->mScreens();
    if (screens.size() >= 2)
        mScreenPopUpBtn->addItem(LVLocalizedString(QStringLiteral("全部屏幕")));
    for (const std::shared_ptr<LVScreen>& screen : screens)
        mScreenPopUpBtn->addItem(screen->mName);
}

void MTabContentTabletGZQYVC::refreshBoard()
{
    MTabletGZQYPref* const pref = gzqyPref();
    if (!pref)
        return;
    refreshBoardView();
    // The rotation's title comes from the section, and the type from the board model at that
    // rotation. With no model the type title is empty and the whole-tablet button is hidden.
    mBoardDegreesPopUpBtn->setTitle(MTabletGZQYPref::getTextWithBoardDegrees(pref->mBoardDegrees));
    const std::shared_ptr<MTabletGZQYBoardModel> board = pref->getBoardModelWithDegrees(pref->mBoardDegrees);
    showBoardType(board ? std::optional(std::int64_t(board->mType)) : std::nullopt);
}

void MTabContentTabletGZQYVC::showBoardType(std::optional<std::int64_t> type)
{
    const std::optional<QString> text =
        type ? MTabletGZQYPref::getTextWithBoardType(MTabletGZQYBoardModel::BoardType(*type)) : std::nullopt;
    mBoardTypePopUpBtn->setTitle(text.value_or(QString()));
    // With no type, value_or(0) hides the button just as type 0 does.
    mBoardAllGZQYBtn->setVisible(type.value_or(0) != 0);
}

void MTabContentTabletGZQYVC::refreshBoardView()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    MTabletGZQYPref* const pref = gzqyPref();
    if (!device || !pref)
        return;
    // The form name joins the device's model name and the rotation, for example
    // "MGZQYBoardView_<model>_90". If no form loads, the previous picture stays.
    const QString name = QStringLiteral("MGZQYBoardView_%1_%2").arg(device->modelName).arg(pref->mBoardDegrees);
    std::unique_ptr<MGZQYBoardView> picture = LVNibRegistry::loadFormNibWithName<MGZQYBoardView>(name);
    if (!picture)
        return;
    picture->setObjectName(QStringLiteral("curBoardView"));
    // The size is read before the picture joins the page area. Its frame is then placed in y-up
    // and flipped.
    const QSizeF size = picture->getTransformContentSize();
    picture->setParent(mView);
    placeInPageArea(*picture, geometry::pictureFrame(geometry::kPageAreaSize, size));
    // Kept beneath the tablet editor so the editor, not the picture, gets the mouse.
    picture->stackUnder(board_gzqy_view);
    picture->setupTransformFrame();
    picture->show();
    // The old picture is deleted only once the new one is in place. Deleting a null QPointer's
    // target does nothing, and release hands ownership to mView's child tree.
    delete curBoardView.data();
    curBoardView = picture.release();
}

void MTabContentTabletGZQYVC::refreshGZQY()
{
    // Both editors' references are set before refreshLine reads them through maxFrame.
    refreshScreenGZQY();
    refreshBoardGZQY();
    refreshLine();
}

void MTabContentTabletGZQYVC::refreshScreenGZQY()
{
    MTabletGZQYPref* const pref = gzqyPref();
    if (!pref)
        return;
    screen_gzqy_view->setCanDragMove(true);
    screen_gzqy_view->setCanDragResize(true);
    screen_gzqy_view->setNeedDragMinSize(true);
    // The reference is the thumbnail's frame, and the stored fractions become points inside its
    // size. With no screen model the editor keeps its previous frame.
    const QRectF thumbnail = geometry::thumbnailFrame(geometry::kPageAreaSize, mScreenView->mSize());
    if (const auto area = pref->getScreenModelWithDisplayIDStr(pref->mDisplayID_str.value_or(QString())))
        screen_gzqy_view->setupGZQYFrame(geometry::areaInside(*area, thumbnail.size()), thumbnail);
}

void MTabContentTabletGZQYVC::refreshBoardGZQY()
{
    MTabletGZQYPref* const pref = gzqyPref();
    const std::optional<QRectF> reference = boardReference();
    if (!pref || !reference)
        return;
    const std::shared_ptr<MTabletGZQYBoardModel> board = pref->getBoardModelWithDegrees(pref->mBoardDegrees);
    if (!board)
        return;
    board_gzqy_view->setCanDragMove(true);
    // A free type can be resized. A screen-proportion area can only be moved: it is refit to the
    // screen area's proportions and stored before it is shown.
    if (board->mType != MTabletGZQYBoardModel::BoardType::ScreenProportion) {
        board_gzqy_view->setCanDragResize(true);
        board_gzqy_view->setNeedDragMinSize(true);
    } else {
        board_gzqy_view->setCanDragResize(false);
        board_gzqy_view->setNeedDragMinSize(false);
        // Without sizes to fit (no display, no tablet range) the stored area is shown and nothing is stored.
        if (boardGZQYForScreenGZQY(*board))
            pref->setupBoardModel(board);
    }
    // Shown inside the picture's active area, whichever type applies.
    board_gzqy_view->setupGZQYFrame(geometry::areaInside(*board, reference->size()), *reference);
}

bool MTabContentTabletGZQYVC::boardGZQYForScreenGZQY(MTabletGZQYBoardModel& board) const
{
    MTabletGZQYPref* const pref = gzqyPref();
    if (!pref)
        return false;
    const LVScreenObserver& observer = *m_store.mScreenObserver();
    const MTabletGZQYPref::ScreenTarget target = pref->getScreenTarget(observer);
    if (!target.area)
        return false;
    // The proportions are those of the screens and the tablet themselves: the thumbnail and the picture are drawn
    // in whole points and would bend them.
    const QSizeF screenSize = target.size(observer);
    // The screen area's size in the target's own units is its width and height fractions times the
    // screen size, for example 0.5 × 1920 by 0.5 × 1080 gives 960 × 540.
    const QSizeF screenArea(target.area->offset_width_scale * screenSize.width(),
                            target.area->offset_height_scale * screenSize.height());
    const QSizeF tablet = m_store.mPrefHandler()->getTabletSizeWithDegrees(pref->mBoardDegrees);
    // After a move on either editor, the tablet area keeps its own horizontal fraction. After any
    // resize, it follows the screen area's horizontal fraction.
    const double xFraction = pref->boardLastDragIsMoved ? board.offset_x_scale : target.area->offset_x_scale;
    const std::optional<QRectF> fitted = geometry::proportionalBoardArea(screenArea, tablet, xFraction);
    // False when no fitted area comes back or the fractions cannot be stored; the board model is
    // then left as it was.
    return fitted && geometry::storeFractions(board, *fitted, tablet);
}

std::optional<QRectF> MTabContentTabletGZQYVC::boardReference() const
{
    if (!curBoardView)
        return std::nullopt;
    // The active area's geometry is relative to the picture, so it is shifted by the picture's
    // top-left into page-area coordinates, y down. An area at (10, 20) in a picture at (100, 300)
    // lands at (110, 320). It is then flipped to y-up by the page area's height.
    const QRectF inPage = QRectF(curBoardView->gzqyView->geometry()).translated(curBoardView->geometry().topLeft());
    return geometry::flipped(inPage, mView->height());
}

void MTabContentTabletGZQYVC::refreshLine()
{
    const QRectF screenReference = screen_gzqy_view->maxFrame();
    const QRectF boardReference = board_gzqy_view->maxFrame();
    // An editor that was never set up has a null reference, and the lines are cleared.
    if (screenReference.isNull() || boardReference.isNull()) {
        mLineView->refreshLineWithRect1(QRectF(), QRectF());
        return;
    }
    // Editor frames are relative to their reference, so each is shifted by its reference's y-up
    // corner. An area at (5, 5) in a reference at (40, 200) becomes (45, 205).
    mLineView->refreshLineWithRect1(screen_gzqy_view->gzqyFrame().translated(screenReference.topLeft()),
                                    board_gzqy_view->gzqyFrame().translated(boardReference.topLeft()));
}

void MTabContentTabletGZQYVC::screenGZQYChanged(const QRectF& rect, AreaDragType type)
{
    // The screen area is stored first so that a refit of the tablet area reads the new fractions.
    refreshScreenScaleWithGZQYFrame(rect);
    if (MTabletGZQYPref* const pref = gzqyPref()) {
        const std::shared_ptr<MTabletGZQYBoardModel> board = pref->getBoardModelWithDegrees(pref->mBoardDegrees);
        // Only a proportional tablet area, or a missing model, records the kind of drag here. A
        // free tablet area ignores screen drags.
        if (!board || board->mType == MTabletGZQYBoardModel::BoardType::ScreenProportion) {
            // A moved screen area leaves the tablet area where it is; a resized one refits it.
            pref->boardLastDragIsMoved = type == AreaDragType::Move;
            if (type != AreaDragType::Move)
                refreshBoardGZQY();
        }
    }
    refreshLine();
}

void MTabContentTabletGZQYVC::boardGZQYChanged(const QRectF& rect, AreaDragType type)
{
    // Recording whether this drag was a move decides whether a later refit keeps the tablet area's
    // horizontal position.
    refreshBoardScaleWithGZQYFrame(rect);
    if (MTabletGZQYPref* const pref = gzqyPref())
        pref->boardLastDragIsMoved = type == AreaDragType::Move;
    refreshLine();
}

void MTabContentTabletGZQYVC::refreshScreenScaleWithGZQYFrame(const QRectF& rect)
{
    MTabletGZQYPref* const pref = gzqyPref();
    if (!pref)
        return;
    const std::shared_ptr<MTabletGZQYScreenModel> area =
        pref->getScreenModelWithDisplayIDStr(pref->mDisplayID_str.value_or(QString()));
    const QRectF thumbnail = geometry::thumbnailFrame(geometry::kPageAreaSize, mScreenView->mSize());
    // If the fractions cannot be stored, nothing is written.
    if (!area || !geometry::storeFractions(*area, rect, thumbnail.size()))
        return;
    // With all screens the model is the section's own allScreen, changed in place already.
    if (pref->mScreenType != MTabletGZQYPref::kScreenTypeAll)
        pref->setupScreenModel(area);
}

void MTabContentTabletGZQYVC::refreshBoardScaleWithGZQYFrame(const QRectF& rect)
{
    MTabletGZQYPref* const pref = gzqyPref();
    const std::optional<QRectF> reference = boardReference();
    if (!pref || !reference)
        return;
    const std::shared_ptr<MTabletGZQYBoardModel> board = pref->getBoardModelWithDegrees(pref->mBoardDegrees);
    // The board model is written back only when its fractions were stored.
    if (board && geometry::storeFractions(*board, rect, reference->size()))
        pref->setupBoardModel(board);
}

void MTabContentTabletGZQYVC::screenPopUpClick(int index)
{
    MTabletGZQYPref* const pref = gzqyPref();
    const std::vector<std::shared_ptr<LVScreen>>& screens = m_store.mScreenObserver()->mScreens();
    // With one display there is nothing to choose between.
    if (!pref || screens.size() < 2 || index < 1)
        return;
    // Picking the current choice again returns without saving or refreshing. With three screens,
    // index 3 picks screens[1].
    if (index == 1) {
        if (pref->mScreenType == MTabletGZQYPref::kScreenTypeAll)
            return;
        pref->mScreenType = MTabletGZQYPref::kScreenTypeAll;
        pref->mDisplayID_str = QString::fromLatin1(MTabletGZQYPref::kAllScreenID);
    } else {
        const auto position = std::size_t(index - 2);
        if (position >= screens.size())
            return;
        const std::uint32_t id = screens[position]->mDisplayID;
        if (pref->mScreenType == MTabletGZQYPref::kScreenTypeSingle && pref->mDisplayID_str == displayIDText(id))
            return;
        pref->chooseDisplay(id);
    }
    // Saved first. refreshScreen then resizes the thumbnail before refreshGZQY sets the editors
    // inside it.
    savePref();
    refreshScreen();
    refreshGZQY();
}

void MTabContentTabletGZQYVC::boardTypePopUpClick(int index)
{
    MTabletGZQYPref* const pref = gzqyPref();
    const std::optional<std::int64_t> choice = choiceAt(mBoardType_arr, index);
    if (!pref || !choice)
        return;
    const auto type = MTabletGZQYBoardModel::BoardType(*choice);
    const std::shared_ptr<MTabletGZQYBoardModel> board = pref->getBoardModelWithDegrees(pref->mBoardDegrees);
    if (!board || board->mType == type)
        return;
    // The model is changed in place and written back, and the menu title is updated without a full
    // refreshBoard.
    board->mType = type;
    pref->setupBoardModel(board);
    savePref();
    showBoardType(std::int64_t(type));
    refreshBoardGZQY();
    refreshLine();
}

void MTabContentTabletGZQYVC::boardDegreesPopUpClick(int index)
{
    MTabletGZQYPref* const pref = gzqyPref();
    const std::optional<std::int64_t> degrees = choiceAt(mBoardDegrees_arr, index);
    if (!pref || !degrees || pref->mBoardDegrees == *degrees)
        return;
    // The picture's form name includes the rotation, so refreshBoard reloads the picture before
    // the tablet area is fit into its active area.
    pref->mBoardDegrees = *degrees;
    savePref();
    refreshBoard();
    refreshBoardGZQY();
    refreshLine();
}

void MTabContentTabletGZQYVC::allScreenGZQYClick()
{
    // The whole reference, in the editor's own coordinates, which start at 0. refreshGZQYFrame
    // reports nothing, so the change is passed on by hand with Left, a non-move type that refits a
    // proportional tablet area. It is saved here because only the end of a drag saves through
    // gzqyToSave.
    const QRectF whole(QPointF(0, 0), screen_gzqy_view->maxFrame().size());
    screen_gzqy_view->refreshGZQYFrame(whole);
    screenGZQYChanged(whole, AreaDragType::Left);
    savePref();
}

void MTabContentTabletGZQYVC::allBoardGZQYClick()
{
    // Same as the screen's whole-area action. Left also records that the last tablet drag was not
    // a move.
    const QRectF whole(QPointF(0, 0), board_gzqy_view->maxFrame().size());
    board_gzqy_view->refreshGZQYFrame(whole);
    boardGZQYChanged(whole, AreaDragType::Left);
    savePref();
}

void MTabContentTabletGZQYVC::redoClick()
{
    MTabletGZQYPref* const pref = gzqyPref();
    if (!pref)
        return;
    if (const std::shared_ptr<MTabletGZQYBoardModel> board = pref->getBoardModelWithDegrees(pref->mBoardDegrees)) {
        // The type becomes free before the whole-screen step, so screenGZQYChanged does not refit
        // the tablet area. The editor is made resizable before it is set to the whole picture.
        board->mType = MTabletGZQYBoardModel::BoardType::Custom;
        pref->setupBoardModel(board);
    }
    board_gzqy_view->setCanDragMove(true);
    board_gzqy_view->setCanDragResize(true);
    board_gzqy_view->setNeedDragMinSize(true);
    showBoardType(std::int64_t(MTabletGZQYBoardModel::BoardType::Custom));
    allScreenGZQYClick();
    allBoardGZQYClick();
    savePref();
}

void MTabContentTabletGZQYVC::calibrationAction()
{
    // Without a callback the button does nothing.
    if (m_openCalibration)
        m_openCalibration();
}

void MTabContentTabletGZQYVC::normalCalibrationAction()
{
    // A failure is only logged; the page shows nothing.
    if (const lv::Result<void> done = m_store.createDefaultCalibration(); !done)
        qCWarning(lvPages).noquote() << done.error();
}

void MTabContentTabletGZQYVC::viewWillDisappear()
{
    // The buttons are null until setupViews runs, and the page can be hidden before that.
    for (LVPopUpButton* button : {mScreenPopUpBtn, mBoardTypePopUpBtn, mBoardDegreesPopUpBtn}) {
        if (button)
            button->hidePopup();
    }
    savePref();
}

void MTabContentTabletGZQYVC::hideEvent(QHideEvent* event)
{
    MContentTabVC::hideEvent(event);
    viewWillDisappear();
}

void MTabContentTabletGZQYVC::savePref() { m_store.savePref(); }

MTabletGZQYPref* MTabContentTabletGZQYVC::gzqyPref() const
{
    const std::shared_ptr<MPrefHandler>& document = m_store.mPrefHandler();
    // A missing document gives null, which every caller checks before use.
    return document ? document->tablet_gzqy_pref.get() : nullptr;
}

void MTabContentTabletGZQYVC::placeInPageArea(QWidget& widget, const QRectF& frame) const
{
    // The frame is y-up in the page area. It is flipped by the page area's height and rounded to
    // whole points by toRect.
    widget.setGeometry(geometry::flipped(frame, mView->height()).toRect());
}
