// Any bytes as a firmware image file and as an update list. The image readers must stay inside the
// file and agree with each other: the packages cover the payload exactly, a file the checks pass is
// one whose header matches sums computed here. The list reader must not fail on any body.
#include "FuzzSupport.h"
#include "pages/maintenance/FirmwareChecks.h"
#include "pages/maintenance/FirmwareImage.h"

#include <cstddef>
#include <cstdint>

namespace {

void checkImage(const QByteArray& file)
{
    const std::int64_t packages = FirmwareImage::packageCount(file);
    const qsizetype payload =
        file.size() > FirmwareImage::kHeaderLength ? file.size() - FirmwareImage::kHeaderLength : 0;
    if (FirmwareImage::refusal(file).has_value() != (payload == 0 || packages > FirmwareImage::kMaxPackages))
        fuzz::fail("refusal disagrees with the payload length");

    qsizetype covered = 0;
    for (std::int64_t i = 0; i < packages; ++i) {
        const QByteArrayView package = FirmwareImage::package(file, i);
        if (package.isEmpty() || package.size() > FirmwareImage::kPackageLength)
            fuzz::fail("package of a wrong length");
        if (package.data() != file.constData() + FirmwareImage::kHeaderLength + covered)
            fuzz::fail("package not where the payload continues");
        covered += package.size();
    }
    if (covered != payload || !FirmwareImage::package(file, packages).isEmpty())
        fuzz::fail("packages do not cover the payload");

    const QByteArray parameter = FirmwareImage::firmwareInfoParameter(file);
    if (parameter.size() != (file.size() >= FirmwareImage::kHeaderLength ? 8 : 0))
        fuzz::fail("information parameter of a wrong length");

    if (file.size() < FirmwareImage::kHeaderLength) {
        if (!FirmwareImage::failedCheck(file))
            fuzz::fail("a file without header passed the checks");
        return;
    }
    std::uint32_t sum = 0;
    for (qsizetype i = FirmwareImage::kHeaderLength; i < file.size(); ++i)
        sum += std::uint8_t(file[i]);
    const bool xor55 = std::uint8_t(file[8]) == ((sum & 0xFF) ^ 0x55) && file[9] == 0;
    if ((FirmwareImage::checkXOR55(file) == 0) != xor55)
        fuzz::fail("XOR-55 check disagrees");
    const bool xorAA = std::uint8_t(file[10]) == ((sum & 0xFF) ^ 0xAA) && file[11] == 0;
    if ((FirmwareImage::checkXORAA(file) == 0) != xorAA)
        fuzz::fail("XOR-AA check disagrees");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkImage(bytes);
    FirmwareChecks::parseUpdateList(bytes, QStringLiteral("Tablet A"));
    return 0;
}
