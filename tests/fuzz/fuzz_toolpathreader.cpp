// The toolpath reader on arbitrary file contents: whatever the bytes, reading
// ends, and what it gives the view is sound.

#include "fuzzcheck.h"
#include "view/toolpathreader.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool finite(const PosItem &item)
{
    return std::isfinite(item.x) && std::isfinite(item.y) && std::isfinite(item.i) &&
           std::isfinite(item.j);
}

// What the view relies on: an origin record first, then the records of the moves
// in file order (a line may give several), with finite coordinates.
void checkFile(const QByteArray &bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("job.nc");
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();

    QList<PosItem> items;
    items.append(PosItem{1, 2, 3, 4, true, true, false, 99}); // to be emptied
    QStringList notes;
    FUZZ_CHECK(readToolpath(path, items, &notes));
    if (items.isEmpty())
        return;
    FUZZ_CHECK(items.size() >= 2);
    const PosItem &origin = items.front();
    FUZZ_CHECK(origin.x == 0 && origin.y == 0 && origin.lineNum == 0 && !origin.arc);
    const qsizetype lines = bytes.count('\n') + bytes.count('\r') + 1;
    int previous = 0;
    for (qsizetype k = 1; k < items.size(); ++k) {
        FUZZ_CHECK(finite(items[k]));
        FUZZ_CHECK(items[k].lineNum >= previous && items[k].lineNum >= 1 &&
                   items[k].lineNum <= lines);
        previous = items[k].lineNum;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFile(bytes);
    return 0;
}
