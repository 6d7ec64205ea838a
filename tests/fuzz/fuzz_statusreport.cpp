// The status decoder on arbitrary board lines, one session's worth at a time:
// whatever the text, it gives positions the window can show and keeps between
// reports only what a report told it.

#include "fuzzcheck.h"
#include "link/statusdecoder.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void checkPosition(const std::optional<AxisValues> &position)
{
    if (!position)
        return;
    FUZZ_CHECK(position->count >= 0 && position->count <= grbl::maxReportedAxes);
    for (int k = 0; k < position->count; ++k)
        FUZZ_CHECK(std::isfinite(position->values[k]));
}

bool sameMemory(const StatusMemory &a, const StatusMemory &b)
{
    return a.workOffset == b.workOffset && a.overrides == b.overrides &&
           a.accessories == b.accessories;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    StatusMemory memory;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        const StatusMemory before = memory;
        const StatusReport report = readStatusReport(line, memory);
        if (!report.isReport) {
            FUZZ_CHECK(sameMemory(before, memory));
            FUZZ_CHECK(report.state.isEmpty() && !report.machine && !report.work);
            continue;
        }
        checkPosition(report.machine);
        checkPosition(report.work);
        checkPosition(memory.workOffset);
        if (report.details.feed)
            FUZZ_CHECK(std::isfinite(*report.details.feed));
        if (report.details.spindleSpeed)
            FUZZ_CHECK(std::isfinite(*report.details.spindleSpeed));
    }
    return 0;
}
