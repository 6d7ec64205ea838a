/*
 * Turns lists of lines into job files on disk; the other writers end in writeBytes(), so its
 * failure check covers them too.
 */
#include "support/jobfile.h"

#include <QFile>

namespace jobfile {

QString write(const QString &path, const QStringList &lines)
{
    QByteArray content;
    for (const QString &line : lines)
        content += line.toLatin1() + '\n';
    return writeBytes(path, content);
}

QString writeNew(const QString &dir, const QStringList &lines)
{
    // One counter serves every directory: a first call for one directory makes job1.gcode, a
    // second for another makes job2.gcode.
    static int count = 0;
    return write(dir + QStringLiteral("/job%1.gcode").arg(++count), lines);
}

QString writeBytes(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QStringList numberedMoves(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("G1 X%1 F1000").arg(i);
    return lines;
}

} // namespace jobfile
