#include "common/jobrecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// The record of the running job, kept on disk across a crash: read back as it
// was written, and the file it names checked against what is on disk now.
class TestJobRecord : public QObject
{
    Q_OBJECT

private slots:
    void readBackAsWritten()
    {
        QTemporaryDir dir;
        const QString job = dir.filePath("pocket.nc");
        QVERIFY(writeFile(job, "G0 X1\nG1 X2 F100\n"));
        JobRecord r;
        QVERIFY(r.takeFile(job));
        r.fileLines = 2;
        r.lastLineFinished = 1;
        r.start.modes.workSystem = 1;
        r.start.modes.inches = true;
        r.start.modes.spindle = gcode::Spindle::CounterClockwise;
        r.start.feed = 254;
        r.start.tool = 3;
        r.start.workPosition = {1.5, -2, 3.25, 0};
        r.start.workPositionKnown = gcode::xyzAxes;
        r.start.workOffsets[1] = {-10, -20, -30, 0};
        r.start.workOffsetsKnown[1] = gcode::xyzAxes;
        r.start.g92 = {0, 0, 2, 0};
        r.start.toolLength = 1.25;
        // Into a folder that is not there yet, as the data folder at a first start.
        const QString at = dir.filePath("data/job-record.json");
        QVERIFY(r.save(at));

        const std::optional<JobRecord> back = JobRecord::load(at);
        QVERIFY(back);
        QCOMPARE(back->path, r.path);
        QCOMPARE(back->size, qint64(17));
        QCOMPARE(back->modified, r.modified);
        QCOMPARE(back->hash, r.hash);
        QCOMPARE(back->resumeLine(), 2);
        QCOMPARE(back->fileLines, 2);
        QCOMPARE(back->state, JobRecord::State::Running);
        QVERIFY(back->start.modes == r.start.modes);
        QCOMPARE(back->start.feed, 254.0);
        QCOMPARE(back->start.tool, 3);
        QVERIFY(back->start.workPosition == r.start.workPosition);
        QCOMPARE(back->start.workPositionKnown, gcode::xyzAxes);
        QVERIFY(back->start.workOffsets == r.start.workOffsets);
        QVERIFY(back->start.workOffsetsKnown == r.start.workOffsetsKnown);
        QVERIFY(back->start.g92 == r.start.g92);
        QCOMPARE(back->start.toolLength, 1.25);
        QCOMPARE(back->checkFile(), JobRecord::FileCheck::Same);

        // A record rewritten as the job ends replaces the last one whole.
        JobRecord ended = *back;
        ended.state = JobRecord::State::Ended;
        QVERIFY(ended.save(at));
        QCOMPARE(JobRecord::load(at)->state, JobRecord::State::Ended);

        QVERIFY(!JobRecord::load(dir.filePath("none.json")));
        QVERIFY(writeFile(dir.filePath("bad.json"), "{ not a record"));
        QVERIFY(!JobRecord::load(dir.filePath("bad.json")));
    }

    // A file edited since (even to the same size, its time set back) or removed
    // is not the job's file any more.
    void fileChangedSince()
    {
        QTemporaryDir dir;
        const QString job = dir.filePath("pocket.nc");
        QVERIFY(writeFile(job, "G0 X1\nG1 X2 F100\n"));
        JobRecord r;
        QVERIFY(r.takeFile(job));

        QVERIFY(writeFile(job, "G0 X1\nG1 X3 F100\n"));
        QFile file(job);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(r.modified, QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(r.checkFile(), JobRecord::FileCheck::Changed);

        QVERIFY(writeFile(job, "G0 X1\nG1 X2 F100\nG0 X0\n"));
        QCOMPARE(r.checkFile(), JobRecord::FileCheck::Changed);

        QVERIFY(QFile::remove(job));
        QCOMPARE(r.checkFile(), JobRecord::FileCheck::Missing);
    }
};

QTEST_GUILESS_MAIN(TestJobRecord)
#include "tst_jobrecord.moc"
