#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Job files for the tests that stream them.
namespace jobfile {

// Writes the lines, each ended by "\n", to path and returns the path. A file that
// cannot be written ends the test process: no test can go on without it.
QString write(const QString &path, const QStringList &lines);

// Writes the lines as write() does to a file of its own in dir (job1.gcode,
// job2.gcode, ...), so that each job of a test process has a fresh file.
QString writeNew(const QString &dir, const QStringList &lines);

// Writes content to path as it stands, line endings and all, and returns the path.
// A file that cannot be written ends the test process, as with write().
QString writeBytes(const QString &path, const QByteArray &content);

// "G1 X1 F1000" up to "G1 X<count> F1000": a job whose lines can be told apart.
QStringList numberedMoves(int count);

} // namespace jobfile
