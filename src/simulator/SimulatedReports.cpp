/*
 * Builds reports byte by byte in arrays filled with zeros, so any byte not written stays 0. Pen,
 * key and old acknowledgement fields are little-endian; the USB answer copies the request header,
 * and the Bluetooth LE answer writes its data length high byte first.
 */
#include "simulator/SimulatedReports.h"

#include <algorithm>

namespace {

// Low byte first; the caller keeps offset + 1 inside the array.
void putLittle16(QByteArray& bytes, int offset, std::uint16_t value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

} // namespace

QByteArray SimulatedReports::penReport(std::uint8_t reportId, const PenSample& sample)
{
    QByteArray report(kInputReportLength, '\0');
    report[0] = char(reportId);
    report[1] = char(std::uint8_t(sample.code));
    putLittle16(report, 2, sample.x);
    putLittle16(report, 4, sample.y);
    putLittle16(report, 6, sample.pressure);
    report[8] = char(sample.tiltX);
    report[9] = char(sample.tiltY);
    return report;
}

QByteArray SimulatedReports::keyReport(std::uint8_t reportId, KeyForm form, std::uint16_t keyCode)
{
    QByteArray report(kInputReportLength, '\0');
    report[0] = char(reportId);
    report[1] = char(form);
    // The word form fills bytes 2-3; the byte form writes only the low byte, at 4, and bytes 2-3
    // stay 0.
    if (form == KeyForm::Word)
        putLittle16(report, 2, keyCode);
    else
        report[4] = char(keyCode & 0xFF);
    return report;
}

QByteArray SimulatedReports::oldConnectAcknowledgement(std::uint32_t connectRecCMD)
{
    QByteArray report(kInputReportLength, '\0');
    report[0] = 0x02;
    // A code of 0x11223344 fills bytes 1-4 with 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        report[1 + i] = char((connectRecCMD >> (8 * i)) & 0xFF);
    return report;
}

QByteArray SimulatedReports::usbAnswer(const QByteArray& request, std::uint8_t result, const QByteArray& data,
                                       int length)
{
    // At least 19 bytes, so the result at 15 and the first three data bytes always fit. Bytes 1-13
    // come from the request as far as it reaches, and byte 14 stays 0.
    QByteArray answer(std::max(length, 19), '\0');
    answer[0] = char(0xFC);
    for (int i = 1; i < 14 && i < request.size(); ++i)
        answer[i] = request[i];
    answer[15] = char(result);
    // Data past the end of the answer is dropped.
    for (int i = 0; i < data.size() && 16 + i < answer.size(); ++i)
        answer[16 + i] = data[i];
    return answer;
}

QByteArray SimulatedReports::bleAnswer(std::uint8_t command, std::uint8_t result, const QByteArray& data)
{
    QByteArray answer(kBleAnswerLength, '\0');
    answer[0] = 0x05;
    answer[1] = char(command);
    // The length field gives the full data size even when data beyond byte 63 is cut off.
    answer[3] = char((data.size() >> 8) & 0xFF);
    answer[4] = char(data.size() & 0xFF);
    answer[5] = char(result);
    for (int i = 0; i < data.size() && 8 + i < answer.size(); ++i)
        answer[8 + i] = data[i];
    return answer;
}
