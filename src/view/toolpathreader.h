#pragma once

#include "common/positem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Reads a G-code file for display, following the board's modal state: motion
// G0-G3 (and the probe moves, straight), planes G17/G18/G19, units G20/G21,
// G90/G91, arc centres G90.1/G91.1 and the words X, Y, Z, I, J, K and R. Records
// are in the unit of the first move. A straight move that changes X or Y (or
// names them) gives one record; an arc in the XY plane gives one arc record (I
// and J the centre's offset from its start, R arcs included); an arc in the XZ
// or YZ plane gives the straight records of its path over the plan, through the
// points where it turns back. An arc the board refuses moves nothing and is
// noted. Other G codes (G53 aside, whose numbers are taken as positions) and
// all other words are ignored.

// Reads the whole file into items (emptied first), led by the origin record when
// any move was found. Notes on lines the board would refuse are added to notes
// when it is given. When the file cannot be opened, prints "Can't open file" and
// returns false with items untouched.
bool readToolpath(const QString &fileName, QList<PosItem> &items, QStringList *notes = nullptr);

// Prepares one raw file line for reading: takes out comments in parentheses (the
// line goes on after them), drops the tail from the first ";" or "%", trims,
// upper-cases and gives every letter its own word, single spaces between. An empty
// result means nothing is left to read.
QString cleanLine(QStringView line);

// A sign, digits, an optional point and digits, as a double (0 where that does
// not convert). Sets found only when the text has that form.
double decodeNumber(QStringView text, bool &found);
