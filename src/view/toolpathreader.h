#pragma once

#include "common/gcodereading.h"
#include "common/positem.h"

#include <QList>
#include <QString>
#include <QStringList>

// Turns a program's moves, as the interpreter reads them, into the records the
// toolpath view draws, over the plan (X and Y) in the job's frame. Records are in
// the unit of the first move. A move that changes X or Y (or names them) gives one
// straight record; an arc in the XY plane gives one arc record (I and J the
// centre's offset from its start); an arc in the XZ or YZ plane gives the straight
// records of its path over the plan, through the points where it turns back. A
// line the board refuses draws nothing and is noted, as is a line too long to
// read.
class ToolpathBuilder : public gcode::LineSink
{
public:
    // Notes beyond this many are counted, not kept.
    static constexpr int keptNotes = 100;

    // Fills records (emptied first), led by the origin record once any move is
    // found; notes on refused lines go to notes when it is given.
    ToolpathBuilder(QList<PosItem> &records, QStringList *notes);

    void take(int lineNumber, const gcode::LineOutcome &line, const gcode::State &after) override;
    void finish(int lines) override;

private:
    // A job-frame millimetre value in the stored unit.
    double stored(double mm) const;
    void addRecord(PosItem record);
    void addLine(double x, double y, int lineNumber);
    void addMove(const gcode::Move &move, int lineNumber);
    void addPlanOfArc(const gcode::Move &move, int lineNumber);
    void note(const QString &text, const char *logText);

    QList<PosItem> &items;
    QStringList *notes;
    int unkeptNotes = 0;
    // The unit records are kept in: the one in force at the first record.
    bool storedMM = true;
    bool unitFixed = false;
};

// Reads the whole file into items (emptied first), led by the origin record when
// any move was found. Notes on lines the board would refuse are added to notes
// when it is given. When the file cannot be opened, prints "Can't open file" and
// returns false with items untouched.
bool readToolpath(const QString &fileName, QList<PosItem> &items, QStringList *notes = nullptr);
