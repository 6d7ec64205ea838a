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

// A prepared line is in its final form: preparing it again changes nothing, no
// comment or lower-case letter is left, and words are parted by single spaces
// (a line that starts with a letter starts with its space too).
void checkCleanLine(const QString &raw)
{
    const QString line = cleanLine(raw);
    FUZZ_CHECK(cleanLine(line) == line);
    for (QChar c : line) {
        FUZZ_CHECK(c != u'(' && c != u';' && c != u'%');
        FUZZ_CHECK(!(c >= u'a' && c <= u'z'));
    }
    FUZZ_CHECK(!line.contains(QLatin1String("  ")));
    FUZZ_CHECK(line.isEmpty() || !line.back().isSpace());
    if (line.startsWith(u' '))
        FUZZ_CHECK(line.size() > 1 && line[1] >= u'A' && line[1] <= u'Z');
    else
        FUZZ_CHECK(line.isEmpty() || !line.front().isSpace());
}

// The reader's own number conversion takes a short cut for short texts; it must
// give what the toolkit's conversion gives.
void checkNumber(QStringView word)
{
    bool found = false;
    const double value = decodeNumber(word, found);
    FUZZ_CHECK(std::isfinite(value));
    if (!found) {
        FUZZ_CHECK(value == 0);
        return;
    }
    bool ok = false;
    const double reference = word.toDouble(&ok);
    FUZZ_CHECK(value == (ok && std::isfinite(reference) ? reference : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFile(bytes);

    const QString text = QString::fromUtf8(bytes);
    for (QStringView raw : QStringView(text).tokenize(u'\n')) {
        checkCleanLine(raw.toString());
        for (QStringView word : raw.tokenize(u' ', Qt::SkipEmptyParts)) {
            checkNumber(word);
            checkNumber(word.mid(1));
        }
    }
    return 0;
}
