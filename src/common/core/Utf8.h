#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace lv {

// UTF-8 to text as QString::fromUtf8 does it, except that a leading U+FEFF is kept: inside a
// string from a file it is a character, not a byte-order mark to drop.
inline QString textFromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

} // namespace lv
