#include "common/gcodelines.h"
#include "support/jobfile.h"
#include "view/paththinning.h"
#include "view/toolpathloader.h"
#include "view/toolpathreader.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A job of arcs, lines, comments and refused lines.
QStringList sampleJob(int repeats)
{
    QStringList lines{"G21 G90", "G0 Z5", "G0 X0 Y0", "G1 Z-1 F300"};
    for (int n = 0; n < repeats; ++n)
        lines << QStringLiteral("G1 X%1 Y%2").arg(n % 50).arg(n % 7) << "(pass)"
              << QStringLiteral("G2 X%1 Y0 I2.5 J0").arg(n % 50 + 5) << "G18 G3 X0 Z-1 I-2.5 K0"
              << "G17 G1 X10 Z2 F900"
              << "G2 X10";
    lines << "G0 Z5"
          << "M30";
    return lines;
}

// A file fed by the test a piece at a time: a named pipe the loader waits on.
class FedFile
{
public:
    explicit FedFile(const QString &path)
        : path_(path)
    {
        if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            qFatal("cannot make a pipe");
    }
    // A reader still waiting for the pipe to open finds it ended.
    ~FedFile()
    {
        if (fd_ < 0)
            fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK);
        close();
    }

    // The loader opens it first; opening for writing waits until it has.
    void write(const QByteArray &bytes)
    {
        if (fd_ < 0)
            fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY);
        if (::write(fd_, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
            qFatal("cannot feed the pipe");
    }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace

// Reading a job file on its own thread for the view, the listing and the estimate.
class TestToolpathLoader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() { qRegisterMetaType<LoadedJob>(); }

    // One pass gives what the readers of the toolpath and the estimate each give
    // alone, and the index of every line.
    void onePassGivesAll()
    {
        const QString path = jobfile::write(dir.filePath("job.nc"), sampleJob(2000));
        ToolpathLoader loader;
        QSignalSpy loaded(&loader, &ToolpathLoader::loaded);
        motion::Settings settings;
        settings.maxRateMmPerMin[0] = 800;
        loader.load(path, settings);
        QVERIFY(loader.loading());
        QCOMPARE(loader.fileName(), path);
        QVERIFY(loaded.wait(10000));
        QVERIFY(!loader.loading());
        const LoadedJob job = loaded.at(0).at(0).value<LoadedJob>();
        QCOMPARE(job.fileName, path);

        Toolpath alone;
        QVERIFY(readToolpath(path, alone));
        QCOMPARE(job.toolpath->points.size(), alone.points.size());
        QVERIFY(std::equal(alone.points.begin(), alone.points.end(), job.toolpath->points.begin(),
                           [](const PathPoint &a, const PathPoint &b) {
                               return a.x == b.x && a.y == b.y && a.z == b.z;
                           }));
        QCOMPARE(job.toolpath->lines, alone.lines);
        QCOMPARE(job.toolpath->notes, alone.notes);
        QVERIFY(!job.toolpath->notes.isEmpty()); // "G2 X10" has no centre
        QCOMPARE(job.toolpath->lineCount, 4 + 6 * 2000 + 2);

        JobEstimate estimate;
        QVERIFY(estimate.estimate(path, settings));
        QCOMPARE(job.estimate->totalSeconds(), estimate.totalSeconds());
        QCOMPARE(job.estimate->secondsThrough(5000), estimate.secondsThrough(5000));

        GCodeLines lines;
        QVERIFY(lines.open(path));
        QString text;
        std::vector<qint64> starts;
        while (lines.next(text))
            if ((lines.lineNumber() - 1) % LineIndex::blockLines == 0)
                starts.push_back(lines.lineStart());
        QCOMPARE(job.lineIndex->blockStarts, starts);
        QCOMPARE(job.lineIndex->lineCount, job.toolpath->lineCount);
        // A small job is drawn whole.
        QCOMPARE(*job.overview, paththinning::allSegments(*job.toolpath));
    }

    // While the file is read the event loop goes on: timers fire, and the load can
    // be cancelled, after which nothing of it is told. The file comes through a
    // pipe, so the reading waits on the test, not on luck.
    void windowGoesOnAndCancelStops()
    {
        const QString path = dir.filePath("fed.nc");
        ToolpathLoader loader;
        FedFile fed(path);
        QSignalSpy loaded(&loader, &ToolpathLoader::loaded);
        QSignalSpy cancelled(&loader, &ToolpathLoader::cancelled);
        loader.load(path, motion::Settings());
        fed.write(sampleJob(500).join('\n').toLatin1() + '\n');

        int ticks = 0;
        QTimer heart;
        connect(&heart, &QTimer::timeout, [&ticks] { ++ticks; });
        heart.start(1);
        QTRY_VERIFY(ticks >= 5);
        QVERIFY(loader.loading());
        QVERIFY(loaded.isEmpty());

        loader.cancel();
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(cancelled.at(0).at(0).toString(), path);
        QVERIFY(!loader.loading());
        // The reading ends at its next read, as if the file ended there.
        fed.write(sampleJob(500).join('\n').toLatin1());
        fed.close();
        QTest::qWait(100);
        QVERIFY(loaded.isEmpty());
    }

    // A newer file replaces one still being read; a file that cannot be read says
    // why.
    void newerLoadReplacesAndFailureSaysWhy()
    {
        const QString slow = dir.filePath("slow.nc");
        const QString quick = jobfile::write(dir.filePath("quick.nc"), {"G0 X0 Y0 Z0", "G1 X1 F9"});
        ToolpathLoader loader;
        FedFile fed(slow);
        QSignalSpy loaded(&loader, &ToolpathLoader::loaded);
        QSignalSpy cancelled(&loader, &ToolpathLoader::cancelled);
        QSignalSpy failed(&loader, &ToolpathLoader::failed);
        loader.load(slow, motion::Settings());
        loader.load(quick, motion::Settings());
        QCOMPARE(cancelled.size(), 1);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.at(0).at(0).value<LoadedJob>().fileName, quick);
        fed.write("G0 X5\n");
        fed.close();

        loader.load(dir.filePath("absent.nc"), motion::Settings());
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.at(0).at(0).toString(), dir.filePath("absent.nc"));
        QVERIFY(!failed.at(0).at(1).toString().isEmpty());
        QVERIFY(!failed.at(0).at(2).toBool()); // not for want of memory
        QCOMPARE(loaded.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestToolpathLoader)
#include "tst_toolpathloader.moc"
