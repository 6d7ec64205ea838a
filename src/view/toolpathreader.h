#pragma once

#include "common/positem.h"

#include <QList>
#include <QString>
#include <QStringView>

// Reads a G-code file for display: every line that names an X or Y position
// becomes one record. Knows G0-G3, G20/G21 and the words X, Y, I, J; everything
// else is ignored, so all coordinates are taken as absolute and R arcs draw
// straight.

// Reads the whole file into items (emptied first), led by the origin record when
// any coordinate was found. When the file cannot be opened, prints "Can't open
// file" and returns false with items untouched.
bool readToolpath(const QString &fileName, QList<PosItem> &items);

// Prepares one raw file line for parseLine: drops the comment tail from the
// first "(", ";" or "%", trims, upper-cases and gives every letter its own
// word, single spaces between. An empty result means nothing is left to read.
QString cleanLine(QStringView line);

// Reads one prepared line into the modal state carried between lines. arc is
// cleared on entry and set when an I or J was read under G2/G3. Returns true
// when an X or Y value was read.
bool parseLine(const QString &line, double &x, double &y, double &i, double &j, bool &arc, bool &cw,
               bool &isMM, int &mode);

// A sign, digits, an optional point and digits, as a double (0 where that does
// not convert). Sets found only when the text has that form.
double decodeNumber(QStringView text, bool &found);
