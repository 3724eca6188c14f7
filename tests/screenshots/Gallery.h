#pragma once

#include <QWidget>

class MThemeManager;

#include <functional>
#include <vector>

// Every control of the toolkit in its states, laid out in rows with a caption each, on the page and panel
// colours of a skin. States that need the pointer are put in place by apply(), once the window is active.
class Gallery : public QWidget {
public:
    explicit Gallery(const MThemeManager& theme, QWidget* parent = nullptr);

    // Hovers, presses and popovers; call with the window active.
    void apply();
    // The gallery drawn at that scale factor, popovers included.
    QImage render(double devicePixelRatio);

private:
    std::vector<std::function<void()>> m_states;
    std::vector<QWidget*> m_popoverOwners;
};
