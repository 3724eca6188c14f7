/*
 * A recursive-descent parser whose methods all share one cursor, m_pos. Each parse method starts
 * at the current byte and leaves the cursor just past what it read. Every failure goes through
 * fail, which records the message and its offset and returns nullopt, so callers only pass the
 * empty optional upwards. build turns the recorded message into an Error. Strings are decoded from
 * UTF-8 in runs between escapes.
 */
#include "common/core/JsonTreeBuilder.h"

#include "common/core/Utf8.h"

namespace lv {
namespace {

// Qt refuses documents nested deeper than this, so the recursion below stays as shallow.
constexpr int kMaxDepth = 1024;

} // namespace

Result<Value> JsonTreeBuilder::build()
{
    skipWhitespace();
    // Every path that returns no value has gone through fail, so m_error is set whenever `value`
    // is empty.
    std::optional<Value> value = parseValue(0);
    if (value) {
        skipWhitespace();
        if (!atEnd())
            fail("garbage at the end of the document");
    }
    if (m_error)
        return Error{QStringLiteral("JSON: %1 at offset %2").arg(*m_error).arg(m_errorOffset)};
    // Reached only with no error, so `value` holds a value.
    return std::move(*value);
}

std::nullopt_t JsonTreeBuilder::fail(const char* message)
{
    // Only the first failure is kept; its offset, shifted by m_base, counts from the start of the
    // bytes read.
    if (!m_error) {
        m_error = QString::fromLatin1(message);
        m_errorOffset = m_base + m_pos;
    }
    return std::nullopt;
}

void JsonTreeBuilder::skipWhitespace()
{
    // Only JSON's four whitespace bytes are skipped.
    while (!atEnd() && (current() == ' ' || current() == '\t' || current() == '\n' || current() == '\r'))
        ++m_pos;
}

std::optional<Value> JsonTreeBuilder::parseValue(int depth)
{
    if (atEnd())
        return fail("no value");
    switch (current()) {
    case '{':
        return parseObject(depth);
    case '[':
        return parseArray(depth);
    case '"': {
        std::optional<QString> string = parseString();
        if (!string)
            return std::nullopt;
        return Value(std::move(*string));
    }
    case 't':
        return expectLiteral("true") ? std::optional<Value>(Value(true)) : std::nullopt;
    case 'f':
        return expectLiteral("false") ? std::optional<Value>(Value(false)) : std::nullopt;
    case 'n':
        return expectLiteral("null") ? std::optional<Value>(Value()) : std::nullopt;
    default:
        // Any other byte is tried as a number; a stray byte such as 'x' gives an empty token and
        // "illegal value".
        return parseNumber();
    }
}

bool JsonTreeBuilder::expectLiteral(QByteArrayView literal)
{
    // The check runs on the rest of the text, so "tru" at the end fails without reading past the
    // end.
    if (m_text.sliced(m_pos).startsWith(literal)) {
        m_pos += literal.size();
        return true;
    }
    fail("illegal value");
    return false;
}

std::optional<Value> JsonTreeBuilder::parseArray(int depth)
{
    // Depth counts from 0 at the top. The limit is checked before the bracket is consumed, so the
    // error offset points at the bracket.
    if (depth >= kMaxDepth)
        return fail("too deeply nested document");
    ++m_pos;
    Array array;
    skipWhitespace();
    if (!atEnd() && current() == ']') {
        ++m_pos;
        return Value(std::move(array));
    }
    for (;;) {
        skipWhitespace();
        std::optional<Value> element = parseValue(depth + 1);
        if (!element)
            return std::nullopt;
        array.push_back(std::move(*element));
        skipWhitespace();
        if (atEnd())
            return fail("unterminated array");
        const char c = current();
        // The byte after an element is consumed before it is judged, so a bad separator is
        // reported one byte after it.
        ++m_pos;
        if (c == ']')
            return Value(std::move(array));
        if (c != ',')
            return fail("missing value separator");
    }
}

// A member named twice keeps its last value, as QJsonObject does.
std::optional<Value> JsonTreeBuilder::parseObject(int depth)
{
    if (depth >= kMaxDepth)
        return fail("too deeply nested document");
    ++m_pos;
    Dictionary dictionary;
    skipWhitespace();
    if (!atEnd() && current() == '}') {
        ++m_pos;
        return Value(std::move(dictionary));
    }
    for (;;) {
        skipWhitespace();
        if (atEnd() || current() != '"')
            return fail("missing name");
        std::optional<QString> key = parseString();
        if (!key)
            return std::nullopt;
        skipWhitespace();
        if (atEnd() || current() != ':')
            return fail("missing name separator");
        ++m_pos;
        skipWhitespace();
        std::optional<Value> member = parseValue(depth + 1);
        if (!member)
            return std::nullopt;
        dictionary.insert_or_assign(std::move(*key), std::move(*member));
        skipWhitespace();
        if (atEnd())
            return fail("unterminated object");
        const char c = current();
        ++m_pos;
        if (c == '}')
            return Value(std::move(dictionary));
        if (c != ',')
            return fail("missing value separator");
    }
}

std::optional<Value> JsonTreeBuilder::parseNumber()
{
    const qsizetype start = m_pos;
    bool real = false;
    while (!atEnd()) {
        const char c = current();
        // The scan accepts any mix of signs, digits, '.' and 'e', and the conversion below judges
        // the token: "1.0" becomes real 1.0 and "12" becomes integer 12.
        if (c == '.' || c == 'e' || c == 'E')
            real = true;
        else if (!(c == '-' || c == '+' || (c >= '0' && c <= '9')))
            break;
        ++m_pos;
    }
    const QByteArrayView token = m_text.sliced(start, m_pos - start);
    if (token.isEmpty())
        return fail("illegal value");
    bool ok = false;
    if (!real) {
        const qlonglong integer = token.toLongLong(&ok);
        if (ok)
            return Value(std::int64_t(integer));
    }
    const double number = token.toDouble(&ok);
    if (!ok)
        return fail("illegal number");
    return Value(number);
}

// Escapes are UTF-16 code units and kept as they are, a lone surrogate included, as Qt does.
std::optional<QString> JsonTreeBuilder::parseString()
{
    ++m_pos;
    QString string;
    qsizetype runStart = m_pos;
    // Appends the UTF-8 bytes from runStart up to the cursor; it runs before each escape and at
    // the closing quote.
    const auto flushRun = [&] { string += textFromUtf8(m_text.sliced(runStart, m_pos - runStart)); };
    while (!atEnd()) {
        const char c = current();
        if (c == '"') {
            flushRun();
            ++m_pos;
            return string;
        }
        if (c != '\\') {
            ++m_pos;
            continue;
        }
        flushRun();
        ++m_pos;
        // A backslash as the last byte leaves the loop and is reported as an unterminated string.
        if (atEnd())
            break;
        const char escape = current();
        ++m_pos;
        switch (escape) {
        case '"':
            string += u'"';
            break;
        case '\\':
            string += u'\\';
            break;
        case '/':
            string += u'/';
            break;
        case 'b':
            string += u'\b';
            break;
        case 'f':
            string += u'\f';
            break;
        case 'n':
            string += u'\n';
            break;
        case 'r':
            string += u'\r';
            break;
        case 't':
            string += u'\t';
            break;
        case 'u': {
            char16_t unit = 0;
            if (!parseHex4(unit))
                return fail("illegal escape sequence");
            string += QChar(unit);
            break;
        }
        default:
            // Qt lets any other escaped character stand for itself.
            string += QChar(uchar(escape));
            break;
        }
        // The next plain run starts after the escape just read.
        runStart = m_pos;
    }
    return fail("unterminated string");
}

bool JsonTreeBuilder::parseHex4(char16_t& unit)
{
    // Fewer than four bytes left gives false, so current() never reads past the end.
    if (m_text.size() - m_pos < 4)
        return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = current();
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // For "00e9" this gives ((0·16 + 0)·16 + 14)·16 + 9 = 233; four hex digits always fit in
        // char16_t.
        unit = char16_t(unit * 16 + digit);
        ++m_pos;
    }
    return true;
}

} // namespace lv
