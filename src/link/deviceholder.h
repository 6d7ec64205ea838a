#pragma once

#include "link/openfailure.h"

#include <QString>
#include <QStringList>

// What the system tells of a serial device that refused to open: the program named
// in its lock file (serial programs, this one included through the serial port
// library, keep a "LCK.." file naming their pid while they hold a port), the
// programs that have it open (/proc), and whether its permissions admit this user.
namespace deviceholder {

// The lock files a program may keep for the device, in the folders serial programs
// use, in the order they look for one.
QStringList lockFilePaths(const QString &devicePath);

// The live program, other than this one, named in one of the device's lock files:
// "minicom (pid 812)"; empty when there is none.
QString lockHolder(const QString &devicePath);

// Another program that has the device open, as far as this user may see: "minicom
// (pid 812)"; empty when none is seen.
QString openHolder(const QString &devicePath);

// The facts of a refused open of the device, for classifySerialFailure.
SerialOpenFacts gather(const QString &devicePath, SerialOpenFacts::Refusal refusal,
                       const QString &systemText);

} // namespace deviceholder
