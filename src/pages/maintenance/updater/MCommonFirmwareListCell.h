#pragma once

#include <QWidget>

class GLabel;

// One row of the firmware list: the entry's title in a marquee label that fills the row, sliding when
// the title is wider than the row and the pointer rests on it.
class MCommonFirmwareListCell : public QWidget {
    Q_OBJECT
public:
    explicit MCommonFirmwareListCell(QWidget* parent = nullptr);

    GLabel* titleLab() const { return m_titleLab; }
    void setTitle(const QString& title);
    // The title in the colour that reads on the list's selection, or in the list's text colour; both
    // faded while the list is disabled.
    void setSelected(bool selected);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshTitleColor();

    GLabel* m_titleLab;
    bool m_selected = false;
};
