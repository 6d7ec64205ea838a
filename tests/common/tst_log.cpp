/*
 * Tests the log by what reaches its file. A case logs something, reads the whole file back through
 * fileLines(), which flushes first, and compares the new lines, or their number against a count
 * taken beforehand. The cases build on each other: lineLayout() needs the empty file that the
 * first case checks, attachedOnlyOnce() reopens the gate that the case before it closed, and the
 * last case finds all earlier lines again in the older file.
 */
#include "common/log.h"

#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

// The log file is attached once per process, so this suite runs its cases in
// order against one file in a temporary home.
class TestLog : public QObject
{
    Q_OBJECT

    QStringList fileLines()
    {
        flushLog();
        QFile f(logFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        // Text ending in a line feed splits into one piece too many: "a\nb\n" gives "a", "b" and
        // "". An empty file gives a single empty piece, so it too comes out as no lines.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The message part of a line: what follows " - ".
    static QString message(const QString &line) { return line.mid(line.indexOf(" - ") + 3); }

    // Group and others get read permission on purpose: ownerOnly() can then hold later only if the
    // log narrowed the permissions itself. A QVERIFY failing in here leaves just this helper, and
    // the caller runs on, though the case is marked as failed.
    static void plant(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }

    // Read and written by its owner, by nobody else.
    static bool ownerOnly(const QString &path)
    {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions p = QFile::permissions(path);
        return p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner) &&
               !(p & others);
    }

private slots:
    void initTestCase()
    {
        // Comes before the path functions are used, so that the planted files land in the
        // temporary home. Both files must exist before logging is configured, or there would be no
        // earlier run to set aside.
        testenv::isolateHome();
        // Files of earlier runs, readable by everyone as they used to be.
        plant(logFilePath(), "left from an earlier run\n");
        plant(olderLogFilePath(), "older still\n");
        configureLogging();
    }

    // The earlier run's file becomes the one older file kept; the new one starts
    // empty. Neither may be read by anyone but their owner.
    void earlierRunKeptAsTheOlderFile()
    {
        applyDiagnosticsSetting("true", true);
        QCOMPARE(fileLines(), QStringList());
        QFile older(olderLogFilePath());
        QVERIFY(older.open(QIODevice::ReadOnly));
        // The whole content is compared, which also shows that "older still" was replaced and not
        // appended to.
        QCOMPARE(older.readAll(), QByteArray("left from an earlier run\n"));
        QVERIFY(ownerOnly(logFilePath()));
        QVERIFY(ownerOnly(olderLogFilePath()));
    }

    void lineLayout()
    {
        logWarn("Port not available yet");
        // The format ends in a line feed of its own, yet the entry must stay one line; otherwise
        // the count of three below would fail.
        logDiag("SENDING[%d]: %s\n", 3, "G1 X1");
        logStatus("%s", "> G0");
        const QStringList lines = fileLines();
        QCOMPARE(lines.size(), 3);
        const QRegularExpression layout(
            R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (DEBUG|INFO|WARN|ERROR) \((DIAG|STATUS)\) - )");
        for (const QString &line : lines)
            QVERIFY2(layout.match(line).hasMatch(), qPrintable(line));
        QVERIFY(lines[0].contains(" WARN (DIAG) - Port not available yet"));
        QVERIFY(lines[1].endsWith(" DEBUG (DIAG) - SENDING[3]: G1 X1"));
        QVERIFY(lines[2].endsWith(" INFO (STATUS) - > G0"));
    }

    void trimmingAndCutting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("line feed dropped") << "GOT:ok\n"
                                           << "GOT:ok";
        QTest::newRow("CR LF dropped") << "GOT:ok\r\n"
                                       << "GOT:ok";
        // A line feed in the last place but one is cut together with the character after it, just
        // as CR LF loses both.
        QTest::newRow("LF then one more char") << "abc\nx"
                                               << "abc";
        // Trimming leaves nothing here, but the line is still written with an empty message. A
        // message empty from the start adds no line, see emptyMessageNotLogged().
        QTest::newRow("lone line feed") << "\n"
                                        << "";
        QTest::newRow("plain") << "plain"
                               << "plain";
        QTest::newRow("cut at 498") << QString(600, 'a') << QString(498, 'a');
    }

    void trimmingAndCutting()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        const int before = fileLines().size();
        logError("%s", text.toUtf8().constData());
        const QStringList lines = fileLines();
        QCOMPARE(lines.size(), before + 1);
        QCOMPARE(message(lines.last()), logged);
    }

    void emptyMessageNotLogged()
    {
        const int before = fileLines().size();
        logError("%s", "");
        QCOMPARE(fileLines().size(), before);
    }

    void gateClosedSilencesDiagAndStatus()
    {
        // The value is matched by case: "True" closes the gate just as "false" does. Of the three
        // calls below only logInfo() gets through, hence one more line per round.
        for (const char *off : {"false", "True"}) {
            applyDiagnosticsSetting(off, false);
            QVERIFY(!diagnosticsOn());
            const int before = fileLines().size();
            logDiag("hidden %d", 1);
            logStatus("hidden");
            logInfo("shown");
            QCOMPARE(fileLines().size(), before + 1);
            QVERIFY(fileLines().last().endsWith("INFO (DIAG) - shown"));
        }
    }

    void attachedOnlyOnce()
    {
        applyDiagnosticsSetting("true", true);
        QVERIFY(diagnosticsOn());
        QVERIFY(fileLines().size() > 0); // not truncated a second time
        logDiag("after");
        QVERIFY(fileLines().last().endsWith("DEBUG (DIAG) - after"));
    }

    void concurrentWriters()
    {
        const int before = fileLines().size();
        auto writer = [](const char *name) {
            // The name is captured by value because writer() has returned by the time the thread
            // runs; the literal it points to outlives both threads.
            return QThread::create([name] {
                for (int n = 0; n < 200; ++n)
                    logInfo("%s %d", name, n);
            });
        };
        QThread *a = writer("window");
        QThread *b = writer("worker");
        a->start();
        b->start();
        QVERIFY(a->wait(10000) && b->wait(10000));
        delete a;
        delete b;
        const QStringList lines = fileLines();
        QCOMPARE(lines.size(), before + 400);
        // The order of the two threads is left open. The match is anchored at the end, so a line
        // with another writer's text run into it fails, and the count above catches lost or split
        // ones.
        for (int n = before; n < lines.size(); ++n)
            QVERIFY(lines[n].contains(QRegularExpression(" - (window|worker) \\d+$")));
    }

    // Runs last: at the limit the file becomes the older one (the earlier run's
    // goes) and a new one starts, so the two never hold more than twice the limit,
    // and nothing written is lost on the way.
    void setAsideAtTheLimit()
    {
        const QStringList before = fileLines();
        const QString text(498, 'x');
        int written = 0;
        // The older file starts as the few bytes of the earlier run, so its size passes half the
        // limit only once the full log file has taken its place. That ends the loop after the
        // first change of files.
        while (QFileInfo(olderLogFilePath()).size() < logFileLimitBytes / 2) {
            logInfo("%d %s", written++, text.toUtf8().constData());
            // Keeps the loop from running forever if the files never change over. With its prefix
            // a line takes more than 500 bytes, so this many lines would exceed twice the limit.
            QVERIFY(written < 2 * logFileLimitBytes / 500);
        }
        logInfo("last");
        flushLog();
        QVERIFY(QFileInfo(olderLogFilePath()).size() <= logFileLimitBytes);
        QVERIFY(QFileInfo(logFilePath()).size() < logFileLimitBytes);
        QVERIFY(ownerOnly(logFilePath()));
        QVERIFY(ownerOnly(olderLogFilePath()));

        QFile olderFile(olderLogFilePath());
        QVERIFY(olderFile.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(olderFile.readAll()).split('\n');
        lines.removeLast();
        QCOMPARE(lines.mid(0, before.size()), before);
        lines += fileLines();
        // Older and current file joined must hold the lines from before, the numbered ones and
        // "last". With 10 lines before and 3 written that makes 14: numbers 0 to 2 at indexes 10
        // to 12, "last" at 13. The number leads each message so that the cut at 498 characters
        // takes only x's.
        QCOMPARE(lines.size(), before.size() + written + 1);
        QVERIFY(lines.last().endsWith(" - last"));
        QVERIFY(lines[before.size() + written - 1].contains(QString(" - %1 x").arg(written - 1)));
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
