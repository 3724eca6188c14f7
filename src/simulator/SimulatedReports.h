#pragma once

#include "device/ReportCode.h"

#include <QByteArray>

#include <array>
#include <cstdint>

// Input reports a tablet sends, byte by byte.
class SimulatedReports {
public:
    enum class KeyForm : std::uint8_t { Word = 0xF0, Byte = 0x42 };
    // Key codes of the wheel, in the word form.
    static constexpr std::uint16_t kWheelKey = 0x308;
    static constexpr std::uint16_t kWheelOneWay = 0x108;
    static constexpr std::uint16_t kWheelOtherWay = 0x208;

    struct PenSample {
        lv::ReportCode code = lv::ReportCode::Hover;
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        std::uint16_t pressure = 0;
        std::uint8_t tiltX = 0;
        std::uint8_t tiltY = 0;
    };

    // Pen and key reports are this long, report id included.
    static constexpr int kInputReportLength = 10;
    // The USB answer's result byte for a request whose CRC is wrong, and for an unknown command.
    static constexpr std::uint8_t kResultBadCrc = 0x02;
    // A Bluetooth LE answer is this long.
    static constexpr int kBleAnswerLength = 64;

    // [id, code, x lo, x hi, y lo, y hi, pressure lo, pressure hi, tilt x, tilt y].
    static QByteArray penReport(std::uint8_t reportId, const PenSample& sample);
    // Word form: [id, F0, code lo, code hi, 0...]; byte form: [id, 42, 0, 0, low byte of the code, 0...].
    static QByteArray keyReport(std::uint8_t reportId, KeyForm form, std::uint16_t keyCode);
    // The old-style acknowledgement: [02, code as 32-bit little-endian, 0...].
    static QByteArray oldConnectAcknowledgement(std::uint32_t connectRecCMD);

    // A USB answer of `length` bytes (at least 19): FC, bytes 1-7 of the request (header, session,
    // length), the request's command in bytes 8-13, 0, the result in byte 15, then `data` from
    // byte 16 on; bytes past the end of the answer are left out.
    static QByteArray usbAnswer(const QByteArray& request, std::uint8_t result, const QByteArray& data, int length);
    // A Bluetooth LE answer: 05, the command, 00, the data's length big-endian, the result in byte 5,
    // 00 00, then `data` from byte 8 on, zero bytes up to kBleAnswerLength.
    static QByteArray bleAnswer(std::uint8_t command, std::uint8_t result, const QByteArray& data);
};
