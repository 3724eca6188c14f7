/*
 * Shows a horizontal strip of per-application profile items beside add and remove buttons. The
 * view keeps the profile list, the selected index and the bundle IDs of the listed applications.
 * setupKJJs replaces all three, adding changes them through the delegate, and removing changes
 * them in place. reloadData reuses item widgets and grows or shrinks them to match the list, while
 * selection changes reach the delegate later on the main queue. The chooser panel opened by adding
 * is held weakly so it can be aborted when the view goes.
 */
#include "shell/MTabAppChooseView.h"

#include "common/core/LVAppChooser.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/LVButton.h"
#include "platform/AppChooser.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "prefs/MPrefAppModel.h"
#include "shell/MTabAppChooseViewDelegate.h"
#include "shell/MTabAppItem.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"
#include "shell/ShellLog.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QUrl>

namespace {

constexpr int kInset = 8;
constexpr int kItemSpacing = 8;
constexpr int kButtonSize = 28;

lv::platform::TaskQueue& mainQueue() { return lv::platform::Services::scheduler().mainQueue(); }

LVButton* makeButton(const QString& name, const QString& title, QWidget* parent)
{
    auto* button = new LVButton(LVButton::Kind::Push, parent);
    button->setObjectName(name);
    button->setTitle(title);
    // A corner radius of half the side makes the 28-pixel buttons round.
    button->setCornerRadius(kButtonSize / 2.0);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setNeedHightlight(true);
    return button;
}

// A profile with no app info, or with appType 0, counts as the default one, and removeAction
// refuses to delete it.
bool isDefaultProfile(const MPrefKJJModel& profile) { return !profile.mAppInfo || profile.mAppInfo->appType == 0; }

} // namespace

MTabAppChooseView::MTabAppChooseView(QWidget* parent)
    : LVView(parent)
    , m_mCollectionView(new QScrollArea(this))
    , m_strip(new QWidget)
    , m_stripLayout(new QHBoxLayout(m_strip))
    , m_addBtn(makeButton(QStringLiteral("addBtn"), QStringLiteral("+"), this))
    , m_removeBtn(makeButton(QStringLiteral("removeBtn"), QStringLiteral("\u2212"), this))
{
    setObjectName(QStringLiteral("MTabAppChooseView"));
    setCornerRadius(6);
    setFixedHeight(kHeight);

    m_mCollectionView->setObjectName(QStringLiteral("mCollectionView"));
    m_mCollectionView->setFrameShape(QFrame::NoFrame);
    m_mCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mCollectionView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mCollectionView->setWidgetResizable(true);
    m_mCollectionView->viewport()->setAutoFillBackground(false);
    m_stripLayout->setContentsMargins(0, 0, 0, 0);
    m_stripLayout->setSpacing(kItemSpacing);
    m_stripLayout->addStretch();
    m_mCollectionView->setWidget(m_strip);
    // The strip shows the chooser's own panel through it; setWidget() turned its filling on.
    m_strip->setAutoFillBackground(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kInset, kInset, kInset, kInset);
    layout->setSpacing(kItemSpacing);
    layout->addWidget(m_mCollectionView, 1);
    layout->addWidget(m_addBtn, 0, Qt::AlignVCenter);
    layout->addWidget(m_removeBtn, 0, Qt::AlignVCenter);

    connect(m_addBtn, &LVButton::clicked, this, &MTabAppChooseView::addAction);
    connect(m_removeBtn, &LVButton::clicked, this, &MTabAppChooseView::removeAction);
}

// Any chooser panel still open is ended with the abort response before the view is destroyed.
MTabAppChooseView::~MTabAppChooseView() { clearup(); }

void MTabAppChooseView::setupKJJs(MTabAppProfileList list)
{
    m_models = std::move(list);
    // The selection resets to the first profile. The IDs are rebuilt before reloading so that the
    // duplicate check matches the new list.
    m_selectItem = 0;
    rebuildBundleIDs();
    reloadData();
    sendAppSelectChanged();
}

void MTabAppChooseView::clearup()
{
    // If the weak pointer has expired, no panel is open and nothing is done.
    if (const std::shared_ptr<lv::platform::AppChooserPanel> panel = m_tempOp.lock())
        panel->end(LVAppChooser::modalResponseAbort);
}

void MTabAppChooseView::refreshTheme(const MThemeManager& theme)
{
    // A colour string that does not parse leaves the current background as it is.
    if (const std::optional<QColor> panel = colorWithRGBHex(theme.functionSubItemBackgroundColor))
        setBackgroundColor(*panel);
    for (LVButton* button : {m_addBtn, m_removeBtn})
        lv::applyButtonSkin(*button, theme);
}

void MTabAppChooseView::addAction()
{
    // The button stays disabled until the chooser answers, so a second panel cannot open
    // meanwhile.
    m_addBtn->setEnabled(false);
    // The QPointer guards against the view being deleted while the panel is still open.
    m_tempOp = LVAppChooser::chooseAppForWindow(window(), [self = QPointer(this)](long response, const QUrl& url) {
        if (!self)
            return;
        if (response == LVAppChooser::modalResponseOK) {
            // The profile is added in a later main-queue task, after the chooser's callback has
            // returned.
            mainQueue().async([self, url] {
                if (self)
                    self->addAppModelWithAppPathUrl(url);
            });
        }
        self->m_addBtn->setEnabled(true);
    });
}

void MTabAppChooseView::addAppModelWithAppPathUrl(const QUrl& url)
{
    const std::shared_ptr<MPrefAppModel> app = MPrefAppModel::modelAddWithAppPathUrl(url);
    if (!app) {
        qCInfo(lvShell) << "the chosen address" << url << "names no application: no profile added";
        return;
    }
    // A duplicate application adds nothing. An application without a bundle ID skips this check
    // entirely.
    if (app->bundleID && m_bundleIDs.contains(*app->bundleID)) {
        m_addBtn->setEnabled(true);
        return;
    }
    MTabAppChooseViewDelegate* const target = delegate();
    if (!target)
        return;
    // The delegate returns the whole new list; no answer means it refused and the list stays
    // unchanged.
    std::optional<MTabAppProfileList> answer = target->appChooseViewAddApp(*this, app);
    if (!answer)
        return;
    m_models = std::move(*answer);
    // The selection moves to the last entry; for example, in a four-entry list it becomes index 3.
    m_selectItem = m_models.count() - 1;
    rebuildBundleIDs();
    mainQueue().async([self = QPointer(this)] {
        if (!self)
            return;
        self->reloadData();
        self->sendAppSelectChanged();
        self->m_addBtn->setEnabled(true);
    });
}

void MTabAppChooseView::removeAction()
{
    m_removeBtn->setEnabled(false);
    // When the selected slot holds no profile, the selection just resets to the first entry.
    if (const std::shared_ptr<MPrefKJJModel> profile = m_models.at(m_selectItem)) {
        if (isDefaultProfile(*profile)) {
            m_removeBtn->setEnabled(true);
            return;
        }
        // The bundle ID is dropped along with the profile so that the same application can be
        // added again later.
        m_models.removeAt(m_selectItem);
        if (profile->mAppInfo->bundleID)
            m_bundleIDs.removeOne(*profile->mAppInfo->bundleID);
        m_selectItem = 0;
        // Notifying before reloading does not matter here, because the notification itself only
        // runs later on the queue.
        sendAppSelectChanged();
        reloadData();
        m_removeBtn->setEnabled(true);
        return;
    }
    m_selectItem = 0;
    sendAppSelectChanged();
    m_removeBtn->setEnabled(true);
}

void MTabAppChooseView::collectionViewDidSelectItems(const std::vector<std::int64_t>& indices)
{
    // Only the last index counts, and reselecting the current item does nothing.
    if (indices.empty() || indices.back() == m_selectItem)
        return;
    m_selectItem = indices.back();
    reloadData();
    sendAppSelectChanged();
}

MTabAppItem* MTabAppChooseView::item(std::int64_t index) const
{
    if (index < 0 || index >= std::int64_t(m_items.size()))
        return nullptr;
    return m_items[std::size_t(index)];
}

void MTabAppChooseView::rebuildBundleIDs()
{
    m_bundleIDs.clear();
    for (std::int64_t i = 0; i < m_models.count(); ++i) {
        const std::shared_ptr<MPrefKJJModel> profile = m_models.at(i);
        if (profile && profile->mAppInfo && profile->mAppInfo->bundleID)
            m_bundleIDs.append(*profile->mAppInfo->bundleID);
    }
}

void MTabAppChooseView::reloadData()
{
    // A negative count is treated as zero.
    const auto count = std::size_t(std::max<std::int64_t>(m_models.count(), 0));
    // Items are only trimmed or appended at the end, so the index each one captured at creation
    // stays correct.
    while (m_items.size() > count) {
        delete m_items.back();
        m_items.pop_back();
    }
    while (m_items.size() < count) {
        const auto index = std::int64_t(m_items.size());
        auto* item = new MTabAppItem(m_strip);
        item->setObjectName(QStringLiteral("MTabAppItem-%1").arg(index));
        connect(item, &MTabAppItem::clicked, this, [this, index] { collectionViewDidSelectItems({index}); });
        // Inserting at the item's index keeps the trailing stretch last in the strip.
        m_stripLayout->insertWidget(int(index), item);
        m_items.push_back(item);
    }
    // Every item gets its model and selected flag again, not just the new ones.
    for (std::size_t i = 0; i < count; ++i)
        m_items[i]->setModel(m_models.at(std::int64_t(i)), std::int64_t(i) == m_selectItem);
}

void MTabAppChooseView::sendAppSelectChanged()
{
    // The index is read when the task runs, not when it is queued, so several quick changes each
    // report the latest selection.
    mainQueue().async([self = QPointer(this)] {
        if (!self)
            return;
        if (MTabAppChooseViewDelegate* const target = self->delegate())
            target->appChooseViewAppSelectChanged(*self, self->m_selectItem);
    });
}

// m_aTarget is returned only while m_aTargetObject is set; otherwise the result is null.
MTabAppChooseViewDelegate* MTabAppChooseView::delegate() const { return m_aTargetObject ? m_aTarget : nullptr; }
