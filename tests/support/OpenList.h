#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QPalette>
#include <QStringList>

#include <ostream>

namespace lv::test {

// What the user can pick in a pull-down's open list: the rows it shows that take a selection, top to bottom.
inline QStringList openListChoices(QComboBox& box)
{
    box.showPopup();
    QStringList choices;
    auto* list = qobject_cast<QListView*>(box.view());
    const QAbstractItemModel* model = box.model();
    for (int row = 0; list && row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, box.modelColumn());
        const Qt::ItemFlags flags = model->flags(index);
        if (!list->isRowHidden(row) && flags.testFlag(Qt::ItemIsSelectable) && flags.testFlag(Qt::ItemIsEnabled))
            choices << index.data().toString();
    }
    box.hidePopup();
    return choices;
}

// The colours of a pull-down's open list, as "#rrggbb": its window's background, its rows' background and text,
// and the row under the pointer.
struct OpenListLook {
    QString window, rows, text, highlight, highlightedText;
    bool operator==(const OpenListLook&) const = default;
};

inline OpenListLook openListLook(QComboBox& box)
{
    box.showPopup();
    const QAbstractItemView* list = box.view();
    const QPalette& rows = list->palette();
    const QWidget* window = list->window();
    OpenListLook look{window->palette().color(QPalette::Window).name(), rows.color(QPalette::Base).name(),
                      rows.color(QPalette::Text).name(), rows.color(QPalette::Highlight).name(),
                      rows.color(QPalette::HighlightedText).name()};
    box.hidePopup();
    return look;
}

inline void PrintTo(const OpenListLook& look, std::ostream* out)
{
    *out << "{window " << look.window.toStdString() << ", rows " << look.rows.toStdString() << ", text "
         << look.text.toStdString() << ", highlight " << look.highlight.toStdString() << " / "
         << look.highlightedText.toStdString() << "}";
}

} // namespace lv::test
