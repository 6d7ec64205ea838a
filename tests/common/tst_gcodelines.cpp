#include "common/gcodelines.h"
#include "support/jobfile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// A file that arrives a byte at a time, as from a slow disk or a pipe: every
// line ending and every multi-byte character is split between two reads.
class TrickleBuffer : public QBuffer
{
protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        return QBuffer::readData(data, std::min<qint64>(maxSize, 1));
    }
};

// Every line of the device, read until atEnd() says there is none, with the
// line number checked after each.
QStringList readAll(GCodeLines &lines)
{
    QStringList out;
    QString line;
    while (!lines.atEnd()) {
        if (!lines.next(line))
            qFatal("atEnd() said a line was left, next() found none");
        out << line;
        if (lines.lineNumber() != out.size())
            qFatal("line number %d after %d lines", lines.lineNumber(), int(out.size()));
    }
    if (lines.next(line))
        qFatal("next() found a line after atEnd()");
    return out;
}

} // namespace

// Line splitting and decoding of job files, shared by the job stream and the view.
class TestGCodeLines : public QObject
{
    Q_OBJECT

private slots:
    void splitsLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("LF") << QByteArray("G21\nG1 X1\n") << QStringList{"G21", "G1 X1"};
        QTest::newRow("CR LF") << QByteArray("G21\r\nG1 X1\r\n") << QStringList{"G21", "G1 X1"};
        QTest::newRow("CR only") << QByteArray("G21\rG1 X1\r") << QStringList{"G21", "G1 X1"};
        QTest::newRow("mixed") << QByteArray("A\nB\r\nC\rD\n") << QStringList{"A", "B", "C", "D"};
        QTest::newRow("lone CR inside a line")
            << QByteArray("G1 X1\rY2\r\n") << QStringList{"G1 X1", "Y2"};
        QTest::newRow("LF CR is two endings") << QByteArray("A\n\rB") << QStringList{"A", "", "B"};
        QTest::newRow("no final ending") << QByteArray("A\nB") << QStringList{"A", "B"};
        QTest::newRow("final CR without LF") << QByteArray("A\r") << QStringList{"A"};
        QTest::newRow("empty lines kept, LF")
            << QByteArray("A\n\n\nB\n") << QStringList{"A", "", "", "B"};
        QTest::newRow("empty lines kept, CR") << QByteArray("\r\rB") << QStringList{"", "", "B"};
        QTest::newRow("empty lines kept, CR LF") << QByteArray("\r\n\r\n") << QStringList{"", ""};
        QTest::newRow("UTF-8 text") << QByteArray("(Gr\xc3\xbc\xc3\x9f\x65)\rX1")
                                    << QStringList{QString::fromUtf8("(Grüße)"), "X1"};
        QTest::newRow("byte order mark dropped")
            << QByteArray("\xef\xbb\xbfG1 X1\n") << QStringList{"G1 X1"};
        QTest::newRow("invalid byte replaced")
            << QByteArray("(\xff)\n") << QStringList{QStringLiteral(u"(\ufffd)")};
    }

    void splitsLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);

        QBuffer whole(&content);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        GCodeLines fromWhole(&whole);
        QCOMPARE(readAll(fromWhole), lines);

        TrickleBuffer trickle;
        trickle.setData(content);
        QVERIFY(trickle.open(QIODevice::ReadOnly));
        GCodeLines fromTrickle(&trickle);
        QCOMPARE(fromTrickle.countLines(), int(lines.size()));
        QCOMPARE(readAll(fromTrickle), lines); // counting left it at the first line

        // Without carriage returns the lines and their text are a text stream's.
        if (!content.contains('\r')) {
            QBuffer again(&content);
            QVERIFY(again.open(QIODevice::ReadOnly));
            QTextStream stream(&again);
            QStringList streamed;
            while (!stream.atEnd())
                streamed << stream.readLine();
            QCOMPARE(streamed, lines);
        }
    }

    // Each line's start on the device holds its bytes, however they arrive, so
    // that a listing can read a line again from there.
    void lineStartsHoldTheirLines_data() { splitsLines_data(); }
    void lineStartsHoldTheirLines()
    {
        QFETCH(QByteArray, content);

        for (bool trickling : {false, true}) {
            TrickleBuffer trickle;
            QBuffer whole;
            QBuffer &device = trickling ? trickle : whole;
            device.setData(content);
            QVERIFY(device.open(QIODevice::ReadOnly));
            GCodeLines lines(&device);
            QCOMPARE(lines.lineStart(), qint64(-1));
            std::string_view text;
            qint64 last = -1;
            while (lines.next(text)) {
                const qint64 start = lines.lineStart();
                QVERIFY(start > last);
                QCOMPARE(content.mid(start, qsizetype(text.size())),
                         QByteArray(text.data(), qsizetype(text.size())));
                last = start;
            }
        }
    }

    // A file decoded from another encoding has no byte offsets to give.
    void decodedLinesHaveNoStart()
    {
        QByteArray utf16("\xff\xfeG\0001\0\n\0X\0", 10);
        QBuffer decoded(&utf16);
        QVERIFY(decoded.open(QIODevice::ReadOnly));
        GCodeLines fromDecoded(&decoded);
        QString line;
        QVERIFY(fromDecoded.next(line));
        QCOMPARE(line, QStringLiteral("G1"));
        QCOMPARE(fromDecoded.lineStart(), qint64(-1));
    }

    void readsLongFilesInChunks()
    {
        // Lines that straddle the chunk boundaries, CR LF split across them.
        QTemporaryDir dir;
        QByteArray content;
        QStringList expected;
        for (int n = 0; n < 40000; ++n) {
            const QByteArray line = "G1 X" + QByteArray::number(n) + " Y" + QByteArray(n % 7, '5');
            content += line + (n % 3 == 0 ? "\r\n" : n % 3 == 1 ? "\r" : "\n");
            expected << QString::fromLatin1(line);
        }
        GCodeLines lines;
        QVERIFY(lines.open(jobfile::writeBytes(dir.filePath("long.nc"), content)));
        QCOMPARE(lines.countLines(), int(expected.size()));
        QCOMPARE(readAll(lines), expected);
        // The last line's start, past many chunks.
        QCOMPARE(content.mid(lines.lineStart(), expected.last().size()),
                 expected.last().toLatin1());
        QVERIFY(lines.rewind());
        QString first;
        QVERIFY(lines.next(first));
        QCOMPARE(first, expected.first());
        QCOMPARE(lines.lineNumber(), 1);
    }

    // A line longer than the bound comes empty and flagged, with its number, and
    // the lines around it as they are, however its bytes arrive.
    void skipsOverLongLines()
    {
        const QByteArray longest(GCodeLines::maxLineBytes, 'x');
        const QByteArray content = "G0 X1\n" + longest + "\r\n" + longest + "y\n" +
                                   QByteArray(3 * 65536 + 5, 'z') + "\rG0 X2\r\n" +
                                   QByteArray(5000, 'w');
        const QStringList texts{"G0 X1", QString::fromLatin1(longest), "", "", "G0 X2", ""};
        const QList<bool> overLong{false, false, true, true, false, true};

        for (bool trickling : {false, true}) {
            TrickleBuffer trickle;
            QBuffer whole;
            QBuffer &device = trickling ? trickle : whole;
            device.setData(trickling ? content.left(2 * 1024 + 40) + content.right(5010) : content);
            QVERIFY(device.open(QIODevice::ReadOnly));
            GCodeLines lines(&device);
            QStringList gotTexts;
            QList<bool> gotOverLong;
            std::string_view bytes;
            while (lines.next(bytes)) {
                gotTexts << QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
                gotOverLong << lines.overLong();
                QCOMPARE(lines.lineNumber(), int(gotTexts.size()));
            }
            if (trickling) {
                // Cut short to keep a byte-at-a-time read quick: the over-long line
                // that spans reads, and the one that ends the file.
                QCOMPARE(gotTexts,
                         (QStringList{"G0 X1", texts[1], "", QString(32, u'z'), "G0 X2", ""}));
                QCOMPARE(gotOverLong, (QList<bool>{false, false, true, false, false, true}));
            } else {
                QCOMPARE(gotTexts, texts);
                QCOMPARE(gotOverLong, overLong);
                QCOMPARE(lines.countLines(), int(texts.size()));
            }
        }
    }

    void missingFileSaysWhy()
    {
        QTemporaryDir dir;
        GCodeLines lines;
        QVERIFY(!lines.open(dir.filePath("absent.nc")));
        QVERIFY(!lines.errorString().isEmpty());
        QVERIFY(lines.atEnd());
        QString line;
        QVERIFY(!lines.next(line));
        QCOMPARE(lines.countLines(), -1);
    }
};

QTEST_GUILESS_MAIN(TestGCodeLines)
#include "tst_gcodelines.moc"
