// The road benchmark's road played a given number of reports, for counting instructions: no timing
// loop decides how often it runs, so two runs under callgrind differ by exactly the reports asked for
// and their difference is the cost of those reports alone (scripts/bench-road-instructions). Prints the
// heap blocks taken per report once the stroke has been played through once.
#include "AllocationCounter.h"
#include "Road.h"
#include "RoadParts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using lv::bench::AllocationCounter;
using lv::bench::Road;

int usage()
{
    std::fprintf(stderr, "usage: lorvan-road-instructions REPORTS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return usage();
    char* end = nullptr;
    const unsigned long long reports = std::strtoull(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0')
        return usage();

    Road road;
    lv::bench::warmUp(road);
    const std::size_t written = road.eventsWritten();
    const AllocationCounter allocations;
    for (unsigned long long i = 0; i < reports; ++i) {
        road.feed(std::size_t(i % road.reportCount()));
        if ((i + 1) % lv::bench::kReportsPerDrain == 0)
            road.drain();
    }
    road.drain();
    const std::uint64_t taken = allocations.allocations();
    std::printf("reports: %llu\n", reports);
    std::printf("input events written: %zu\n", road.eventsWritten() - written);
    std::printf("allocations: %llu\n", static_cast<unsigned long long>(taken));
    return 0;
}
