#pragma once

#include "common/widgets/WidgetTestSupport.h"
#include "support/SkinPixels.h"

#include "common/widgets/ColorContrast.h"
#include "common/widgets/LVButton.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

namespace lv::test {

// The states a user reads a push button's title in, each brought about as the user does it: the pointer over the
// button (its window active), pressed under the pointer, pressed with the space bar while it has the focus (the
// pointer elsewhere), the focus alone, and turned off.
enum class ButtonState { Idle, Hovered, PressedUnderThePointer, PressedFromTheKeyboard, Focused, Disabled };

inline constexpr std::array kButtonStates{ButtonState::Idle,
                                          ButtonState::Hovered,
                                          ButtonState::PressedUnderThePointer,
                                          ButtonState::PressedFromTheKeyboard,
                                          ButtonState::Focused,
                                          ButtonState::Disabled};

inline const char* nameOf(ButtonState state)
{
    switch (state) {
    case ButtonState::Idle:
        return "idle";
    case ButtonState::Hovered:
        return "hovered";
    case ButtonState::PressedUnderThePointer:
        return "pressed under the pointer";
    case ButtonState::PressedFromTheKeyboard:
        return "pressed from the keyboard";
    case ButtonState::Focused:
        return "focused";
    case ButtonState::Disabled:
        return "disabled";
    }
    return "";
}

// Holds `button` in a state while it lives and lets it go back to idle after, without firing its action. The
// button's window must be the active one, as the pointer is followed only there.
class ButtonInState {
public:
    ButtonInState(LVButton& button, ButtonState state) : m_button(button), m_state(state)
    {
        if (underThePointer())
            enter(&button);
        // An active window gives its first control the focus.
        if (focused())
            button.setFocus(Qt::TabFocusReason);
        else
            button.clearFocus();
        button.setDown(pressed());
        button.setEnabled(state != ButtonState::Disabled);
    }
    ~ButtonInState()
    {
        m_button.setDown(false);
        m_button.setEnabled(true);
        m_button.clearFocus();
        if (underThePointer())
            leave(&m_button);
    }
    ButtonInState(const ButtonInState&) = delete;
    ButtonInState& operator=(const ButtonInState&) = delete;

    // The button is in the state as the user would see it.
    bool reached() const
    {
        return m_button.isHightlight() == underThePointer() && m_button.hasFocus() == focused()
            && m_button.isDown() == pressed() && m_button.isEnabled() == (m_state != ButtonState::Disabled);
    }

private:
    bool underThePointer() const
    {
        return m_state == ButtonState::Hovered || m_state == ButtonState::PressedUnderThePointer;
    }
    bool focused() const { return m_state == ButtonState::Focused || m_state == ButtonState::PressedFromTheKeyboard; }
    bool pressed() const
    {
        return m_state == ButtonState::PressedUnderThePointer || m_state == ButtonState::PressedFromTheKeyboard;
    }

    LVButton& m_button;
    const ButtonState m_state;
};

// The title of each of `buttons` reads on its face (WCAG's 4.5:1) in every state a user sees it in, in pictures of
// `top`, whose window is the active one.
inline void expectTitlesReadInEveryState(QWidget& top, std::initializer_list<LVButton*> buttons)
{
    for (LVButton* button : buttons) {
        ASSERT_NE(button, nullptr);
        for (const ButtonState state : kButtonStates) {
            SCOPED_TRACE(button->objectName().toStdString() + ", " + nameOf(state));
            const ButtonInState held(*button, state);
            ASSERT_TRUE(held.reached());
            const TextLook title = buttonTitleLook(picture(top), *button, top);
            EXPECT_GE(title.contrast, kReadableContrast)
                << qPrintable(title.text.name()) << " on " << qPrintable(title.background.name());
        }
    }
}

} // namespace lv::test
