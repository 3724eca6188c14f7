#pragma once

#include "platform/Toast.h"

#include <QStringList>

namespace lv::platform {

// Keeps the texts of every toast in order.
class RecordingToast final : public Toast {
public:
    void showToast(const QString& text) override { m_texts.append(text); }
    const QStringList& texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
};

} // namespace lv::platform
