#pragma once

#include <QByteArray>

// Bytes written out as hex pairs, spaces allowed: "FD 89 FF".
inline QByteArray hexBytes(const char* hex) { return QByteArray::fromHex(QByteArray(hex)); }
