#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

// One request for the tablet: the bytes, the report id of the output-report call and the number of
// bytes that call sends.
class MHIDInterfaceReq {
public:
    // 0 for every USB request, 6 for Bluetooth LE.
    std::int64_t rid = 0;
    QByteArray req_data;
    // The interface's report length for USB packets, 8 for the old-style connect, the data length for
    // Bluetooth LE.
    std::int64_t reportLength = 0;

    static std::shared_ptr<MHIDInterfaceReq> getReqWithData(QByteArray data, std::int64_t rid,
                                                            std::int64_t reportLength);

    // The output report as sent: the bytes cut to the report length or followed by zeros up to it.
    QByteArray reportBytes() const;
};
