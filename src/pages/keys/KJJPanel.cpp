/*
 * Builds the shared panel: a header of bold caption and reset button over a vertically scrolling
 * list of rows, with footers below. Rows sit in a layout that ends in a stretch and are kept in
 * m_rows in display order; reloadRows grows or shrinks that list from the end and then relabels
 * every row. The theme is remembered so rows made after refreshTheme are painted too, and each row
 * reports its choice through the virtual rowChosen.
 */
#include "pages/keys/KJJPanel.h"

#include "common/core/LVStringFormat.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kEdge = 10;
constexpr int kRowSpacing = 4;
constexpr int kHeaderHeight = 28;

} // namespace

KJJPanel::KJJPanel(const QString& captionKey, QWidget* parent)
    : LVView(parent)
    , m_caption(new LVLanguageTextField(this))
    , m_redoBtn(new LVLanguageButton(LVButton::Kind::Push, this))
    , m_mCollectionView(new QScrollArea(this))
    , m_rowsView(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_rowsView))
    , m_layout(new QVBoxLayout(this))
{
    setCornerRadius(8);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setLanguageString(captionKey);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_redoBtn->setObjectName(QStringLiteral("redoBtn"));
    m_redoBtn->setLanguageString(QStringLiteral("恢复默认"));
    m_redoBtn->setCornerRadius(4);
    m_redoBtn->setNeedHightlight(true);
    m_redoBtn->setFixedHeight(kHeaderHeight - 4);
    // Reset clicks go to the subclass's redoClick.
    connect(m_redoBtn, &LVButton::clicked, this, [this] { redoClick(); });

    m_mCollectionView->setObjectName(QStringLiteral("mCollectionView"));
    m_mCollectionView->setFrameShape(QFrame::NoFrame);
    // With no horizontal scrolling and a resizable widget, rows take the viewport's width and only
    // scroll vertically.
    m_mCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mCollectionView->setWidgetResizable(true);
    m_mCollectionView->viewport()->setAutoFillBackground(false);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(kRowSpacing);
    // The trailing stretch keeps rows packed at the top; new rows go in before it.
    m_rowsLayout->addStretch(1);
    m_mCollectionView->setWidget(m_rowsView);
    // The rows show the panel's own background through them; setWidget() turned their filling on.
    m_rowsView->setAutoFillBackground(false);

    auto* header = new QHBoxLayout;
    header->addWidget(m_caption, 1);
    header->addWidget(m_redoBtn);
    m_layout->setContentsMargins(kEdge, 6, kEdge, 6);
    m_layout->setSpacing(6);
    m_layout->addLayout(header);
    m_layout->addWidget(m_mCollectionView, 1);
}

NTabletKJJViewItem* KJJPanel::item(std::int64_t row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_rows[std::size_t(row)];
}

void KJJPanel::reloadRows(std::int64_t count, const QString& labelFormat,
                          const std::function<QString(std::int64_t)>& titleAt)
{
    // Extra rows go from the end, so the remaining rows keep their indexes.
    while (rowCount() > count) {
        NTabletKJJViewItem* extra = m_rows.back();
        m_rows.pop_back();
        extra->hide();
        // The row may be the one whose pull-down is reporting.
        extra->deleteLater();
    }
    while (rowCount() < count) {
        auto* row = new NTabletKJJViewItem(m_rowsView);
        // Named by position: the fourth row made is NTabletKJJViewItem-3.
        row->setObjectName(QStringLiteral("NTabletKJJViewItem-%1").arg(rowCount()));
        // The row passes its own index, set by setupItemIndex; the QPointer drops reports once the
        // panel is gone.
        row->itemChanged = [self = QPointer(this)](NTabletKJJViewItem&, std::int64_t index, std::int64_t choice) {
            if (self)
                self->rowChosen(index, choice);
        };
        // A theme set earlier is applied to the new row at once.
        if (m_theme)
            row->refreshTheme(*m_theme);
        // Inserted at its index, ahead of the stretch at the end.
        m_rowsLayout->insertWidget(int(rowCount()), row);
        m_rows.push_back(row);
    }
    // Every row, reused or new, is relabelled: row index 2 gets labelFormat filled with "3", and
    // all get the current m_titles.
    for (std::int64_t index = 0; index < count; ++index) {
        NTabletKJJViewItem& row = *m_rows[std::size_t(index)];
        row.setupItemIndex(index, LVStringWithFormat(labelFormat, {QString::number(index + 1)}), m_titles);
        row.setupCurTitle(titleAt(index));
    }
}

// Footers stack below the scroll area in the order added.
void KJJPanel::addFooter(QWidget* footer) { m_layout->addWidget(footer); }

void KJJPanel::refreshTheme(std::shared_ptr<const MThemeManager> themeShown)
{
    // A null theme is kept too: it leaves the current colours and stops later rows from being
    // themed.
    m_theme = std::move(themeShown);
    if (!m_theme)
        return;
    const MThemeManager& theme = *m_theme;
    // The background changes only when the hex colour parses.
    if (const std::optional<QColor> panel = colorWithRGBHex(theme.functionSubItemBackgroundColor))
        setBackgroundColor(*panel);
    lv::applySkinTextColor(*this, theme.functionTextColor);
    lv::applySkinToButton(*m_redoBtn, theme, theme.functionDetailBackgroundColor);
    for (NTabletKJJViewItem* row : m_rows)
        row->refreshTheme(theme);
}
