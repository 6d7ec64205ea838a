#pragma once

#include "common/gcodeinterpreter.h"

#include <initializer_list>

class GCodeLines;

namespace gcode {

// Something built from a program's lines as the interpreter takes them: a
// toolpath, a time estimate. Several are fed by one pass over the file.
class LineSink
{
public:
    virtual ~LineSink() = default;
    // Line lineNumber (from 1) did what line says, leaving the state after.
    virtual void take(int lineNumber, const LineOutcome &line, const State &after) = 0;
    // The program ended after this many lines.
    virtual void finish(int lines) { (void)lines; }
};

// Reads every line left in lines through the interpreter and hands each to the
// sinks in turn; a line longer than the reader holds is handed on as over-long,
// changing nothing.
void readLines(GCodeLines &lines, Interpreter &interpreter,
               std::initializer_list<LineSink *> sinks);

} // namespace gcode
