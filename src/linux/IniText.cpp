/*
 * Turns INI text into a flat map of keys and values and back again. read drops a UTF-8 byte order
 * mark, refuses NUL bytes and text that is not UTF-8, joins continued lines, follows the section
 * headers and names each key "section/key", unescaping keys and values as it goes. write does the
 * reverse: it groups keys by the text before their first slash into sections, and escapes keys and
 * values so that read gives them back. A key written by appendEscapedKey is read back by
 * unescapedKey, and a value written through variantText and appendEscapedText is read back by
 * unescapedValue and textVariant.
 */
#include "linux/IniText.h"

#include "common/core/HexDigit.h"

#include <QStringDecoder>
#include <QStringList>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace lv::platform {
namespace {

// The section holding the keys that have none; it is matched without regard to case when read and
// when written.
constexpr QLatin1StringView kGeneral("General");

bool isHexDigit(QChar ch) { return lv::hexDigitValue(ch) >= 0; }

// --- keys ---------------------------------------------------------------------------------------

void appendEscapedKey(const QString& key, QByteArray& out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        // A slash becomes a backslash, and unescapedKey turns each backslash back into a slash. A
        // backslash that is part of the key itself is 0x5C, so it goes out as "%5C" and cannot be
        // mistaken for one.
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHex[ch / 16];
            out += kHex[ch % 16];
        } else {
            out += "%U";
            // Four digits cover all 16 bits of the code unit, so U+4E2D becomes "%U4E2D". A
            // character outside the 16-bit range arrives as two surrogates, and each is written on
            // its own.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(ch >> shift) & 0xF];
        }
    }
}

// Answers true only when all `count` characters lie inside the text and each one is a hex digit.
// hexAt does no checking of its own and relies on this call coming first.
bool hexDigitsAt(const QString& text, qsizetype from, qsizetype count)
{
    if (from + count > text.size())
        return false;
    for (qsizetype i = from; i < from + count; ++i) {
        if (!isHexDigit(text.at(i)))
            return false;
    }
    return true;
}

char16_t hexAt(const QString& text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 16 + lv::hexDigitValue(text.at(i));
    return char16_t(value);
}

// A "%" that starts no valid escape is kept as it stands: "%G1" stays "%G1", and so does a "%U"
// followed by fewer than four hex digits.
QString unescapedKey(const QString& text)
{
    QString key;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\\')) {
            key += QLatin1Char('/');
        } else if (ch == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('U')
                   && hexDigitsAt(text, i + 2, 4)) {
            key += QChar(hexAt(text, i + 2, 4));
            // Together with the loop's ++i, this steps past all six characters of "%UXXXX".
            i += 5;
        } else if (ch == QLatin1Char('%') && hexDigitsAt(text, i + 1, 2)) {
            key += QChar(hexAt(text, i + 1, 2));
            i += 2;
        } else {
            key += ch;
        }
    }
    return key;
}

// --- values -------------------------------------------------------------------------------------

QString variantText(const QVariant& value)
{
    // An invalid value is written as "@Invalid()", and textVariant reads that back as an invalid
    // QVariant.
    if (!value.isValid())
        return QStringLiteral("@Invalid()");
    // Each byte becomes one Latin-1 character inside "@ByteArray(...)", and toLatin1 turns each
    // one back into the same byte when read.
    if (value.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("@ByteArray(") + QString::fromLatin1(value.toByteArray()) + QLatin1Char(')');
    QString text = value.toString();
    if (text.contains(QChar::Null))
        return QStringLiteral("@String(") + text + QLatin1Char(')');
    // A text beginning with '@' gets a second one, so it is never taken for a typed form;
    // textVariant drops the extra '@' from "@@". For example, "@home" is written "@@home" and read
    // back as "@home".
    if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));
    return text;
}

QVariant textVariant(const QString& text)
{
    if (text.startsWith(QLatin1Char('@'))) {
        if (text == QLatin1String("@Invalid()"))
            return {};
        if (text.startsWith(QLatin1String("@ByteArray(")) && text.endsWith(QLatin1Char(')')))
            return text.sliced(11).chopped(1).toLatin1();
        if (text.startsWith(QLatin1String("@String(")) && text.endsWith(QLatin1Char(')')))
            return text.sliced(8).chopped(1);
        if (text.startsWith(QLatin1String("@@")))
            return text.sliced(1);
    }
    return text;
}

void appendEscapedText(const QString& text, QByteArray& out)
{
    // Marks where this text begins in `out`, so that quotes can be put around it alone.
    const qsizetype start = out.size();
    bool needsQuotes = false;
    // unescapedValue reads every hex digit that follows "\x", and every octal digit that follows
    // "\0". So a hex digit right after one of these escapes is escaped too, along with each
    // further digit in the run: 0x01 followed by 'A' is written "\x1\x41".
    bool escapeNextIfHex = false;
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextIfHex && isHexDigit(ch)) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            escapeNextIfHex = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                // Other control characters are written in lower-case hex without padding, so 0x1B
                // becomes "\x1b".
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfHex = true;
            } else {
                out += QString(qch).toUtf8();
            }
        }
    }
    // Outside quotes, unescapedValue would split the text at a comma and drop blanks at either
    // end. So a text holding ';', ',' or '=', or one whose escaped form begins or ends with a
    // blank, is put in quotes: " a" is written "\" a\"".
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void appendValue(const QVariant& value, QByteArray& out)
{
    // A QStringList of any size counts as a list, but a QVariantList counts as one only when it
    // does not hold exactly one item. A one-item QStringList is written without a comma, so it is
    // read back as a single text.
    const bool list = value.metaType().id() == QMetaType::QStringList
                   || (value.metaType().id() == QMetaType::QVariantList && value.toList().size() != 1);
    if (!list) {
        appendEscapedText(variantText(value), out);
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty()) {
        // An empty list has no items to write, so it is written as "@Invalid()" and read back as
        // an invalid value.
        out += "@Invalid()";
        return;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i != 0)
            out += ", ";
        appendEscapedText(variantText(items.at(i)), out);
    }
}

void chopTrailingSpaces(QString& text, qsizetype limit)
{
    // Never chops below `limit`. unescapedValue moves the limit forward after each escape, so a
    // blank or tab that came from an escape stays even at the end.
    while (text.size() > limit && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t')))
        text.chop(1);
}

// A value as written after "=": quotes, escapes and commas outside quotes, which make a list.
QVariant unescapedValue(const QString& raw)
{
    // A backslash followed by a character that is none of these, not 'x', not an octal digit and
    // not a line break is dropped together with that character: "\q" adds nothing.
    static constexpr std::array<std::pair<char16_t, char16_t>, 11> kEscapes{{{'a', '\a'},
                                                                             {'b', '\b'},
                                                                             {'f', '\f'},
                                                                             {'n', '\n'},
                                                                             {'r', '\r'},
                                                                             {'t', '\t'},
                                                                             {'v', '\v'},
                                                                             {'"', '"'},
                                                                             {'?', '?'},
                                                                             {'\'', '\''},
                                                                             {'\\', '\\'}}};
    QStringList items;
    QString current;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype chopLimit = 0;
    qsizetype i = 0;
    const auto skipSpaces = [&] {
        while (i < raw.size() && (raw.at(i) == QLatin1Char(' ') || raw.at(i) == QLatin1Char('\t')))
            ++i;
        chopLimit = current.size();
    };
    skipSpaces();
    while (i < raw.size()) {
        const char16_t ch = raw.at(i).unicode();
        if (ch == '\\') {
            // A backslash at the very end of the value is dropped.
            if (++i >= raw.size())
                break;
            const char16_t code = raw.at(i++).unicode();
            bool named = false;
            for (const auto& [letter, meaning] : kEscapes) {
                if (code == letter) {
                    current += QChar(meaning);
                    named = true;
                    break;
                }
            }
            if (!named && code == 'x') {
                int value = 0;
                while (i < raw.size() && isHexDigit(raw.at(i)))
                    value = (value * 16 + lv::hexDigitValue(raw.at(i++))) & 0xFFFF;
                current += QChar(char16_t(value));
            } else if (!named && code >= '0' && code <= '7') {
                int value = code - '0';
                // Octal digits work the same way: "\101" gives 65, which is 'A'.
                while (i < raw.size() && raw.at(i) >= QLatin1Char('0') && raw.at(i) <= QLatin1Char('7'))
                    value = (value * 8 + (raw.at(i++).unicode() - '0')) & 0xFFFF;
                current += QChar(char16_t(value));
            } else if (!named && (code == '\n' || code == '\r')) {
                // A line continued on the next.
                if (i < raw.size() && (raw.at(i) == QLatin1Char('\n') || raw.at(i) == QLatin1Char('\r'))
                    && raw.at(i) != QChar(code))
                    ++i;
            }
            chopLimit = current.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            // Each quote mark opens or closes quoting. Once a quote has been seen, blanks at the
            // end of the current item are no longer chopped.
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipSpaces();
        } else if (ch == ',' && !inQuotes) {
            // A comma outside quotes ends one item and makes the value a list, so "a, b" becomes
            // ["a", "b"], its blanks trimmed.
            if (!quoted)
                chopTrailingSpaces(current, chopLimit);
            isList = true;
            items << current;
            current.clear();
            quoted = false;
            ++i;
            skipSpaces();
        } else {
            current += QChar(ch);
            ++i;
        }
    }
    if (!quoted)
        chopTrailingSpaces(current, chopLimit);
    // Only a value without a comma has its typed form kept. In a list, each item goes through
    // textVariant and then toString, so an item "@Invalid()" becomes an empty text.
    if (!isList)
        return textVariant(current);
    items << current;
    QStringList texts;
    for (const QString& item : std::as_const(items))
        texts << textVariant(item).toString();
    return texts;
}

// The logical lines: a line ending in a backslash goes on with the next.
QStringList logicalLines(const QString& text)
{
    QStringList lines;
    QString line;
    for (const QString& physical : text.split(QLatin1Char('\n'))) {
        QString part = physical;
        if (part.endsWith(QLatin1Char('\r')))
            part.chop(1);
        line += part;
        // A line that ends in a single backslash goes on into the next one. The '\n' is kept after
        // the backslash, and unescapedValue takes that backslash and line feed as a continuation,
        // adding nothing for them.
        if (line.endsWith(QLatin1Char('\\')) && !line.endsWith(QLatin1String("\\\\"))) {
            line += QLatin1Char('\n');
            continue;
        }
        lines << line;
        line.clear();
    }
    // A continuation still open when the text ends is kept as a last line.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace

Result<QVariantMap> IniText::read(const QByteArray& bytes)
{
    static constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF", 3);
    // A byte order mark is skipped, so it never becomes part of the first key.
    const QByteArrayView body = bytes.startsWith(kByteOrderMark) ? QByteArrayView(bytes).sliced(3) : bytes;
    if (body.contains('\0'))
        return Error{QStringLiteral("it holds a NUL byte")};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(body);
    if (decoder.hasError())
        return Error{QStringLiteral("it is not UTF-8 text")};

    QVariantMap values;
    QString section;
    int number = 0;
    for (const QString& line : logicalLines(text)) {
        // Lines are counted as logical lines, so after a continued line the number in an error is
        // lower than the physical line number.
        ++number;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']')))
                return Error{QStringLiteral("line %1 opens a section it does not close").arg(number)};
            const QString name = trimmed.sliced(1).chopped(1).trimmed();
            // "[General]" holds the keys without a section; "[%General]" a section of that name.
            if (name.compare(kGeneral, Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare(QLatin1String("%General"), Qt::CaseInsensitive) == 0)
                section = name.sliced(1);
            else
                section = unescapedKey(name);
            continue;
        }
        // The '=' is looked for in the untrimmed line, and the key is the text before the first
        // one. A line with no '=', or with an empty key before it, fails the whole read.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? QString() : unescapedKey(line.first(equals).trimmed());
        if (key.isEmpty())
            return Error{QStringLiteral("line %1 is no \"key=value\"").arg(number)};
        // When a key appears twice under the same section, the later value replaces the earlier
        // one.
        values.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key,
                      unescapedValue(line.sliced(equals + 1)));
    }
    return values;
}

QByteArray IniText::write(const QVariantMap& values)
{
    // Keys without a section go under "[General]", which comes first.
    std::map<QString, std::vector<std::pair<QString, QVariant>>> sections;
    // QVariantMap goes through its keys in order, so the entries within each section come out
    // sorted.
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        const qsizetype slash = entry.key().indexOf(QLatin1Char('/'));
        // A key without a slash, or one that starts with a slash, goes under "[General]". "a/b/c"
        // goes to section "a" as key "b/c", which appendEscapedKey writes as "b\c".
        if (slash <= 0)
            sections[QString()].emplace_back(entry.key(), entry.value());
        else
            sections[entry.key().first(slash)].emplace_back(entry.key().sliced(slash + 1), entry.value());
    }
    QByteArray out;
    // std::map sorts the section names, and the empty name of the keys without a section sorts
    // before all others.
    for (const auto& [section, entries] : sections) {
        // Sections after the first are set apart by a blank line.
        if (!out.isEmpty())
            out += '\n';
        out += '[';
        if (section.isEmpty())
            out += QByteArray(kGeneral.data(), kGeneral.size());
        else if (section.compare(kGeneral, Qt::CaseInsensitive) == 0)
            out += '%' + section.toUtf8();
        else
            appendEscapedKey(section, out);
        out += "]\n";
        for (const auto& [key, value] : entries) {
            appendEscapedKey(key, out);
            out += '=';
            appendValue(value, out);
            out += '\n';
        }
    }
    return out;
}

} // namespace lv::platform
