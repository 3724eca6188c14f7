#pragma once

#include "common/core/Result.h"
#include "common/core/Value.h"

#include <QByteArrayView>

#include <optional>

namespace lv {

// Builds the tree from text that QJsonDocument has already accepted. Qt keeps no trace of how a
// number was written (it stores 1.0 as an integer) and sorts object members, so the tree is built
// from the text itself: a number written with a fraction or exponent is a real, any other an integer
// unless it is too large for 64 bits. Every step is still checked, so nothing Qt lets through can
// make this read out of bounds.
class JsonTreeBuilder {
public:
    // `base` is where the text starts in the bytes read, for the offsets in error messages.
    JsonTreeBuilder(QByteArrayView text, qsizetype base) : m_text(text), m_base(base) {}

    Result<Value> build();

private:
    std::optional<Value> parseValue(int depth);
    std::optional<Value> parseArray(int depth);
    std::optional<Value> parseObject(int depth);
    std::optional<Value> parseNumber();
    std::optional<QString> parseString();
    bool parseHex4(char16_t& unit);
    bool expectLiteral(QByteArrayView literal);
    void skipWhitespace();
    bool atEnd() const { return m_pos >= m_text.size(); }
    char current() const { return m_text[m_pos]; }
    std::nullopt_t fail(const char* message);

    QByteArrayView m_text;
    qsizetype m_base;
    qsizetype m_pos = 0;
    std::optional<QString> m_error;
    qsizetype m_errorOffset = 0;
};

} // namespace lv
