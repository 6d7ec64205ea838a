#include "common/gcodelines.h"
#include "support/jobfile.h"
#include "view/listingview.h"
#include "view/programlisting.h"

#include <QSignalSpy>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The index a pass over the file builds, and its lines as the reader gives them.
std::shared_ptr<const LineIndex> indexOf(const QString &path, QStringList &lines)
{
    auto index = std::make_shared<LineIndex>();
    GCodeLines reader;
    if (!reader.open(path))
        qFatal("cannot read %s", qPrintable(path));
    QString line;
    while (reader.next(line)) {
        index->add(reader.lineNumber(), reader.lineStart());
        lines << line;
    }
    return index;
}

} // namespace

// The program listing beside the toolpath: its lines read again from the file.
class TestProgramListing : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Any line, in any order, as the reader gave it: over many blocks, with every
    // kind of line end, a byte order mark, and a file in UTF-16.
    void readsEveryLineAgain_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray mixed = "\xef\xbb\xbf";
        for (int n = 1; n <= 300; ++n)
            mixed += "G1 X" + QByteArray::number(n) +
                     (n % 3 == 0   ? "\r\n"
                      : n % 3 == 1 ? "\n"
                                   : "\r");
        mixed += "(Gr\xc3\xbc\xc3\x9f\x65)\rlast";
        QTest::newRow("mixed endings") << mixed;
        QString wide;
        for (int n = 1; n <= 150; ++n)
            wide += QStringLiteral("G0 Y%1\r\n").arg(n);
        QByteArray utf16("\xff\xfe");
        utf16 += QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2);
        QTest::newRow("UTF-16") << utf16;
    }

    void readsEveryLineAgain()
    {
        QFETCH(QByteArray, content);
        const QString path = jobfile::writeBytes(dir.filePath("job.nc"), content);
        QStringList lines;
        const auto index = indexOf(path, lines);
        ProgramListing listing;
        listing.setListing(path, index);
        QCOMPARE(listing.rowCount(), int(lines.size()));
        // Forward, backward and jumping about between blocks.
        QList<int> order;
        for (int n = 1; n <= lines.size(); ++n)
            order << n;
        for (int n = int(lines.size()); n >= 1; n -= 7)
            order << n;
        order << 1 << int(lines.size()) << 65 << 64 << 129 << 2;
        for (int n : order)
            QCOMPARE(listing.lineText(n), lines.at(n - 1));
        QCOMPARE(listing.data(listing.index(4, 0)).toString(), lines.at(4));
        QCOMPARE(listing.headerData(4, Qt::Vertical).toInt(), 5);
        QCOMPARE(listing.lineText(0), QString());
        QCOMPARE(listing.lineText(int(lines.size()) + 1), QString());
    }

    // The line being cut stands out, and so do the lines the board refuses, with
    // the reason.
    void marksTheCurrentAndRefusedLines()
    {
        const QString path = jobfile::write(dir.filePath("marks.nc"), {"G0 X1", "G2 X2", "G0 X3"});
        QStringList lines;
        ProgramListing listing;
        listing.setListing(path, indexOf(path, lines), {2}, {"Line 2: refused"});
        QSignalSpy changed(&listing, &QAbstractItemModel::dataChanged);
        listing.setCurrentLine(3);
        QCOMPARE(listing.currentLine(), 3);
        QVERIFY(listing.data(listing.index(2, 0), Qt::BackgroundRole).isValid());
        QVERIFY(!listing.data(listing.index(0, 0), Qt::BackgroundRole).isValid());
        listing.setCurrentLine(1);
        QCOMPARE(changed.size(), 3); // nothing before, 3, then 3 and 1
        QCOMPARE(listing.data(listing.index(1, 0), Qt::ToolTipRole).toString(),
                 QString("Line 2: refused"));
        QVERIFY(listing.data(listing.index(1, 0), Qt::ForegroundRole).isValid());
        QVERIFY(!listing.data(listing.index(0, 0), Qt::ForegroundRole).isValid());
    }

    // The view asks only for the rows in sight; a click picks the line under it,
    // and a line picked elsewhere is brought into sight.
    void viewPicksAndShowsLines()
    {
        QStringList content;
        for (int n = 1; n <= 5000; ++n)
            content << QStringLiteral("G1 X%1").arg(n);
        const QString path = jobfile::write(dir.filePath("long.nc"), content);
        QStringList lines;
        ProgramListing listing;
        listing.setListing(path, indexOf(path, lines));
        ListingView view;
        view.resize(300, 200);
        view.setModel(&listing);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy picked(&view, &ListingView::linePicked);

        QCOMPARE(view.firstShownLine(), 1);
        const int row = view.rowHeight();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(40, 3 * row + row / 2));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0).at(0).toInt(), 4);
        QCOMPARE(view.pickedLine(), 4);

        view.pickLine(4000);
        QVERIFY(view.firstShownLine() <= 4000 && 4000 < view.firstShownLine() + view.shownLines());
        QCOMPARE(picked.size(), 1); // picked from outside: not told back
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(40, row / 2));
        QCOMPARE(picked.last().at(0).toInt(), view.firstShownLine());
        // Already in sight, a line leaves the view where it is.
        const int first = view.firstShownLine();
        view.showLine(first + 1);
        QCOMPARE(view.firstShownLine(), first);
        QCOMPARE(view.lineAt(QPoint(10, row + 1)), first + 1);
    }
};

QTEST_MAIN(TestProgramListing)
#include "tst_programlisting.moc"
