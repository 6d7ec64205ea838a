// The toolpath reader on arbitrary file contents: whatever the bytes, reading
// ends, and what it gives the view is sound.

#include "fuzzcheck.h"
#include "view/toolpathreader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// What the views rely on: the points of the moves in file order (a line may give
// several), lines never falling, finite coordinates within the extents, the first
// point where the path starts, and the queries by line agreeing with the points.
void checkFile(const QByteArray &bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("job.nc");
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();

    Toolpath toolpath;
    toolpath.points.resize(2); // to be emptied
    FUZZ_CHECK(readToolpath(path, toolpath));
    const std::size_t count = toolpath.points.size();
    FUZZ_CHECK(toolpath.kinds.size() == count && toolpath.lines.size() == count);
    if (count == 0)
        return;
    FUZZ_CHECK(toolpath.kinds.front() == SegmentKind::Gap);
    const qsizetype lines = bytes.count('\n') + bytes.count('\r') + 1;
    const PathBox &box = toolpath.extents;
    int previous = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const PathPoint &p = toolpath.points[k];
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        const int line = toolpath.lines[k];
        FUZZ_CHECK(line >= previous && line >= 1 && line <= lines);
        previous = line;
        if (toolpath.drawn(int(k))) {
            FUZZ_CHECK(!box.empty);
            const float slack = 1e-3f * (1 + std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z));
            FUZZ_CHECK(p.x >= box.min[0] - slack && p.x <= box.max[0] + slack);
            FUZZ_CHECK(p.y >= box.min[1] - slack && p.y <= box.max[1] + slack);
            FUZZ_CHECK(p.z >= box.min[2] - slack && p.z <= box.max[2] + slack);
        }
        const auto [first, end] = toolpath.pointsOfLine(line);
        FUZZ_CHECK(first <= int(k) && int(k) < end);
    }
    FUZZ_CHECK(toolpath.pointsDoneBy(previous) == int(count));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFile(bytes);
    return 0;
}
