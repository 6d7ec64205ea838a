#include "support/jobfile.h"

#include <QFile>

namespace jobfile {

QString write(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (const QString &line : lines)
        file.write(line.toLatin1() + "\n");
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
