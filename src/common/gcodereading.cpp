/*
 * One pass serves every sink: each line goes through the interpreter once, then the sinks get its
 * outcome and the resulting state in list order.
 */
#include "common/gcodereading.h"

#include "common/gcodelines.h"

namespace gcode {

void readLines(GCodeLines &lines, Interpreter &interpreter, std::initializer_list<LineSink *> sinks)
{
    std::string_view text;
    while (lines.next(text)) {
        const LineOutcome &line =
            lines.overLong() ? interpreter.takeOverLong() : interpreter.take(text);
        for (LineSink *sink : sinks)
            sink->take(lines.lineNumber(), line, interpreter.state());
    }
    for (LineSink *sink : sinks)
        sink->finish(lines.lineNumber());
}

} // namespace gcode
