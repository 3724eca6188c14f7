#pragma once

#include "common/core/Result.h"

#include <QByteArray>

namespace lv {

// libplist parses XML without recursion but frees what it built recursively, on failure too, so
// a document nested deeply enough overflows the stack inside libplist before its tree reaches us.
// This scan finds the elements the way libplist's tokenizer does and bounds nesting and element
// count on the raw bytes. It is strict: whatever it does not follow is refused, so libplist never
// sees a document whose tags this scan may have counted differently.
class PlistXmlGuard {
public:
    static Result<void> check(const QByteArray& xml, int maxDepth, qsizetype maxNodes);

private:
    explicit PlistXmlGuard(const QByteArray& xml) : m_data(xml.constData()), m_end(xml.size()) {}

    Result<void> scan(int maxDepth, qsizetype maxNodes);
    bool skipDoctype();
    bool skipText(QByteArrayView tag, bool skipLeadingWhitespace);

    bool atEnd() const { return m_pos >= m_end; }
    char current() const { return m_data[m_pos]; }
    bool startsWith(QByteArrayView text) const;
    void skipWhitespace();
    void findChar(char c);
    void findAny(QByteArrayView chars, bool skipQuotes);
    bool findText(QByteArrayView text, bool skipQuotes);

    const char* m_data;
    qsizetype m_end;
    qsizetype m_pos = 0;
};

} // namespace lv
