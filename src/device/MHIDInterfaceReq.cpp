/*
 * Holds one output request and renders it as the exact bytes of its report.
 */
#include "device/MHIDInterfaceReq.h"

#include <algorithm>

std::shared_ptr<MHIDInterfaceReq> MHIDInterfaceReq::getReqWithData(QByteArray data, std::int64_t rid,
                                                                   std::int64_t reportLength)
{
    auto req = std::make_shared<MHIDInterfaceReq>();
    req->rid = rid;
    req->req_data = std::move(data);
    req->reportLength = reportLength;
    return req;
}

QByteArray MHIDInterfaceReq::reportBytes() const
{
    // A negative report length counts as 0, which gives empty bytes.
    const auto length = qsizetype(std::max<std::int64_t>(reportLength, 0));
    QByteArray bytes = req_data.left(length);
    // 10 bytes with report length 16 gain 6 zeros; 20 bytes are cut to 16.
    bytes.append(length - bytes.size(), '\0');
    return bytes;
}
