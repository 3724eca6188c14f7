#include "common/core/StringsTable.h"

#include "common/core/HexDigit.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <vector>

namespace lv {
namespace {

// UTF-8 with or without a byte-order mark; UTF-16 only with one, as other tools write these files.
// A byte left over from UTF-16 becomes a replacement character, which the parser then reports.
QString decode(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(view.sliced(3));
    std::optional<QStringConverter::Encoding> utf16;
    if (view.startsWith("\xFF\xFE"))
        utf16 = QStringConverter::Utf16LE;
    else if (view.startsWith("\xFE\xFF"))
        utf16 = QStringConverter::Utf16BE;
    if (!utf16)
        return QString::fromUtf8(view);

    QStringDecoder decoder(*utf16, QStringConverter::Flag::Stateless);
    return decoder.decode(view.sliced(2));
}

class Parser {
public:
    Parser(const QString& text, QHash<QString, QString>& entries, QStringList* problems)
        : m_text(text), m_entries(entries), m_problems(problems)
    {
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            if (m_text[i] == u'\n')
                m_newlines.push_back(i);
        }
    }

    void run()
    {
        while (!m_stopped && skipSpaceAndComments() && !atEnd()) {
            const qsizetype start = m_pos;
            // A broken entry may have swallowed the next one into a string that ran over the line's
            // end, so reading starts again on the line after the one the broken entry began on.
            if (!readEntry())
                m_pos = nextLineStart(start);
        }
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }

    int lineAt(qsizetype pos) const
    {
        return int(std::lower_bound(m_newlines.begin(), m_newlines.end(), pos) - m_newlines.begin()) + 1;
    }

    qsizetype nextLineStart(qsizetype pos) const
    {
        auto newline = std::lower_bound(m_newlines.begin(), m_newlines.end(), pos);
        return newline == m_newlines.end() ? m_text.size() : *newline + 1;
    }

    void report(qsizetype pos, const QString& what)
    {
        if (m_problems)
            m_problems->append(QStringLiteral("line %1: %2").arg(lineAt(pos)).arg(what));
    }

    // False when a comment is never closed: everything after its start is comment, so reading stops.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = m_text[m_pos];
            const QChar next = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : QChar();
            if (c.isSpace()) {
                ++m_pos;
            } else if (c == u'/' && next == u'/') {
                m_pos = nextLineStart(m_pos);
            } else if (c == u'/' && next == u'*') {
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_pos + 2);
                if (end < 0) {
                    report(m_pos, QStringLiteral("comment not closed"));
                    m_pos = m_text.size();
                    m_stopped = true;
                    return false;
                }
                m_pos = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool expect(char16_t token)
    {
        if (!skipSpaceAndComments() || peek() != token)
            return false;
        ++m_pos;
        return true;
    }

    // Problems of a broken entry name the line it begins on, where the fix usually belongs.
    bool readEntry()
    {
        const qsizetype start = m_pos;
        if (peek() != u'"') {
            report(start, QStringLiteral("expected a quoted key"));
            return false;
        }
        const std::optional<QString> key = readString();
        if (!key) {
            report(start, QStringLiteral("the key is not closed by a quote"));
            return false;
        }
        if (!expect(u'=')) {
            report(start, QStringLiteral("expected '=' after the key \"%1\"").arg(*key));
            return false;
        }
        if (!skipSpaceAndComments() || peek() != u'"') {
            report(start, QStringLiteral("expected a quoted value for the key \"%1\"").arg(*key));
            return false;
        }
        const std::optional<QString> value = readString();
        if (!value) {
            report(start, QStringLiteral("the value of \"%1\" is not closed by a quote").arg(*key));
            return false;
        }
        if (!expect(u';')) {
            report(start, QStringLiteral("expected ';' after the value of \"%1\"").arg(*key));
            return false;
        }
        m_entries.insert(*key, *value);
        return true;
    }

    // At an opening quote; none when the string runs to the end of the text.
    std::optional<QString> readString()
    {
        ++m_pos;
        QString result;
        while (!atEnd()) {
            const QChar c = m_text[m_pos++];
            if (c == u'"')
                return result;
            if (c != u'\\') {
                result.append(c);
                continue;
            }
            if (atEnd())
                break;
            const QChar escaped = m_text[m_pos++];
            switch (escaped.unicode()) {
            case u'n':
                result.append(u'\n');
                break;
            case u't':
                result.append(u'\t');
                break;
            case u'r':
                result.append(u'\r');
                break;
            case u'u':
            case u'U':
                appendUnicodeEscape(result);
                break;
            default:
                // \" and \\ stand for themselves, and so does any character escaped without need.
                result.append(escaped);
                break;
            }
        }
        return std::nullopt;
    }

    // Just after "\u": four hex digits; a high surrogate takes the low one of the next \u escape.
    void appendUnicodeEscape(QString& result)
    {
        const qsizetype escapeStart = m_pos - 2;
        const std::optional<char16_t> unit = readHex4();
        if (!unit) {
            report(escapeStart, QStringLiteral("\\u escape without four hex digits"));
            result.append(QChar::ReplacementCharacter);
            return;
        }
        if (QChar::isLowSurrogate(*unit)) {
            report(escapeStart, QStringLiteral("\\u escape of a lone low surrogate"));
            result.append(QChar::ReplacementCharacter);
            return;
        }
        if (!QChar::isHighSurrogate(*unit)) {
            result.append(QChar(*unit));
            return;
        }
        const qsizetype afterHigh = m_pos;
        if (m_pos + 1 < m_text.size() && m_text[m_pos] == u'\\'
            && (m_text[m_pos + 1] == u'u' || m_text[m_pos + 1] == u'U')) {
            m_pos += 2;
            const std::optional<char16_t> low = readHex4();
            if (low && QChar::isLowSurrogate(*low)) {
                result.append(QChar(*unit));
                result.append(QChar(*low));
                return;
            }
        }
        m_pos = afterHigh;
        report(escapeStart, QStringLiteral("\\u escape of a high surrogate without its low half"));
        result.append(QChar::ReplacementCharacter);
    }

    // Consumes the hex digits it reads, at most four.
    std::optional<char16_t> readHex4()
    {
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = atEnd() ? -1 : lv::hexDigitValue(m_text[m_pos]);
            if (digit < 0)
                return std::nullopt;
            unit = char16_t(unit * 16 + digit);
            ++m_pos;
        }
        return unit;
    }

    const QString& m_text;
    QHash<QString, QString>& m_entries;
    QStringList* m_problems;
    std::vector<qsizetype> m_newlines;
    qsizetype m_pos = 0;
    bool m_stopped = false;
};

} // namespace

StringsTable StringsTable::parse(const QByteArray& utf8, QStringList* problems)
{
    StringsTable table;
    const QString text = decode(utf8);
    Parser(text, table.m_entries, problems).run();
    return table;
}

} // namespace lv
