// The G-code lexer and interpreter on arbitrary file contents, line by line as
// the readers take them: whatever the bytes, every figure stays finite, a line
// the board would refuse changes nothing, and no line is held beyond the bound.

#include "common/gcodeinterpreter.h"
#include "common/gcodelines.h"
#include "fuzzcheck.h"

#include <QBuffer>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace gcode;

namespace {

bool finite(const Point &p)
{
    for (double v : p)
        if (!std::isfinite(v))
            return false;
    return true;
}

void checkState(const State &s)
{
    FUZZ_CHECK(finite(s.position) && finite(s.work()) && finite(s.machine()));
    FUZZ_CHECK(finite(s.g92) && finite(s.origin) && finite(s.stored[0]) && finite(s.stored[1]));
    for (const Point &offset : s.workOffsets)
        FUZZ_CHECK(finite(offset));
    FUZZ_CHECK(std::isfinite(s.feed) && s.feed >= 0);
    FUZZ_CHECK(std::isfinite(s.toolLength) && std::isfinite(s.spindleSpeed));
    FUZZ_CHECK(s.modes.workSystem >= 0 && s.modes.workSystem < workSystems);
    // Known in the work system and by its offset means known in the job's frame.
    FUZZ_CHECK((s.workKnown & s.workOffsetKnown() & ~s.positionKnown) == 0);
}

void checkLine(const LineOutcome &line, const State &before, const State &after)
{
    FUZZ_CHECK(line.moveCount >= 0 && line.moveCount <= 2);
    if (line.refused()) {
        // The board drops a refused line whole.
        FUZZ_CHECK(line.moveCount == 0 && !line.dwell && line.flow == ProgramFlow::None);
        // Compared as bytes, as they were copied: not one was written.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        FUZZ_CHECK(std::memcmp(&before, &after, sizeof(State)) == 0);
        FUZZ_CHECK(boardErrorCode(line.refusal) > 0);
        return;
    }
    FUZZ_CHECK(std::isfinite(line.dwellSeconds) && line.dwellSeconds >= 0);
    for (int k = 0; k < line.moveCount; ++k) {
        const Move &m = line.moves[k];
        FUZZ_CHECK(finite(m.from) && finite(m.to) && finite(m.workOffset));
        FUZZ_CHECK(std::isfinite(m.feed) && m.feed >= 0 && std::isfinite(m.inverseTime));
        if (m.kind == MoveKind::Arc) {
            FUZZ_CHECK(std::isfinite(m.arc.radius) && m.arc.radius >= 0);
            FUZZ_CHECK(std::isfinite(m.arc.centreU) && std::isfinite(m.arc.centreV));
            FUZZ_CHECK(std::isfinite(m.arc.sweep) && std::fabs(m.arc.sweep) <= 6.3);
        }
    }
    if (line.moveCount > 0)
        FUZZ_CHECK(line.moves[line.moveCount - 1].to == after.position);
}

void run(const QByteArray &bytes, const Setup &setup)
{
    QBuffer buffer;
    buffer.setData(bytes);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    GCodeLines lines(&buffer);
    Interpreter interpreter(setup);
    std::string_view text;
    int number = 0;
    while (lines.next(text)) {
        FUZZ_CHECK(lines.lineNumber() == ++number);
        FUZZ_CHECK(qsizetype(text.size()) <= GCodeLines::maxLineBytes);
        FUZZ_CHECK(!lines.overLong() || text.empty());
        State before;
        std::memcpy(static_cast<void *>(&before), &interpreter.state(), sizeof(State));
        const LineOutcome &line =
            lines.overLong() ? interpreter.takeOverLong() : interpreter.take(text);
        checkLine(line, before, interpreter.state());
        checkState(interpreter.state());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // As the readers start, and with the board's offsets and position known.
    run(bytes, Setup());
    Setup board;
    board.workPositionKnown = allAxes;
    board.workOffsetsKnown.fill(allAxes);
    board.workOffsets[0] = {-100, -50, -20, 0};
    board.workOffsets[3] = {-1e6, 3, 0.5, 7};
    board.storedKnown.fill(allAxes);
    board.feed = 250;
    run(bytes, board);
    return 0;
}
