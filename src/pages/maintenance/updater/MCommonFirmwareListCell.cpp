/*
 * Builds one firmware list row: a scrolling title label inset from the row's sides, whose text
 * colour follows selection, the enabled state and the palette. setSelected and changeEvent both
 * lead to refreshTitleColor, which reads the row's own palette, so a palette or enabled change
 * recolours the title without the list having to call back.
 */
#include "pages/maintenance/updater/MCommonFirmwareListCell.h"

#include "common/widgets/GLabel.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {

// Keeps the title off the list's frame.
constexpr int kTextInset = 8;

} // namespace

MCommonFirmwareListCell::MCommonFirmwareListCell(QWidget* parent) : QWidget(parent), m_titleLab(new GLabel(this))
{
    m_titleLab->setObjectName(QStringLiteral("titleLab"));
    m_titleLab->setIsScrollText(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kTextInset, 0, kTextInset, 0);
    row->addWidget(m_titleLab);
}

void MCommonFirmwareListCell::setTitle(const QString& title) { m_titleLab->setStringValue(title); }

void MCommonFirmwareListCell::setSelected(bool selected)
{
    m_selected = selected;
    refreshTitleColor();
}

void MCommonFirmwareListCell::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        refreshTitleColor();
}

void MCommonFirmwareListCell::refreshTitleColor()
{
    // isEnabled is false when any ancestor is disabled, so disabling the whole list fades every
    // row's title as well.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    m_titleLab->setTextColor(palette().color(group, m_selected ? QPalette::HighlightedText : QPalette::Text));
}
