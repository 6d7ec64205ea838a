#pragma once

// What the program sends to a Grbl board and what it relies on in return. Every
// text, limit and pattern of the board's serial protocol lives here, so a change
// in the firmware's behaviour is a change in one place.
namespace grbl {

// --- Generations ---

// The protocol generations the program tells apart, recognised from the banner.
// Each concern that differs between them keeps its differences in one place.
enum class Generation {
    Early, // 0.7, 0.8a: settings listed on "$", status without a state word
    V08,   // 0.8c: "$$" listing with descriptions, "<State,MPos:...,WPos:...>"
    V09,   // 0.9: as 0.8c with a stricter parser, probing and dynamic tool offsets
    V11,   // 1.1 and the firmwares speaking its protocol (grblHAL, FluidNC)
};

// --- Real-time bytes: acted on as they arrive, never queued as a line ---

// Soft reset (CTRL-X): the board stops, clears its buffers and prints its banner.
inline constexpr char resetByte = 0x18;
// Status request: answered at once with one status report line.
inline constexpr char statusRequest[] = "?";

// --- Line commands (each sent with a carriage return) ---

// Every command line ends with this; the board accepts a carriage return or a line feed.
inline constexpr char lineTerminator = '\r';
// Settings listing on boards before 0.8c.
inline constexpr char settingsQueryOlder[] = "$";
// Settings listing on 0.8c and later ("$" alone prints the help there).
inline constexpr char settingsQueryNewer[] = "$$";
// Parser state: the active modal words in square brackets, then "ok".
inline constexpr char parserStateQuery[] = "$G";
// Clears an alarm lock so the board accepts motion again.
inline constexpr char unlock[] = "$X";
// Setting 13 chooses the units of status reports: 0 millimetres, 1 inches.
inline constexpr char reportUnitsSetting[] = "13";
inline constexpr char reportInMm[] = "$13=0";
inline constexpr char reportInInches[] = "$13=1";
// Parser units: coordinates and feeds that follow are read in inches / millimetres.
inline constexpr char modalInches[] = "G20";
inline constexpr char modalMm[] = "G21";
// Distance mode: coordinates are absolute / relative to the current position.
inline constexpr char modalAbsolute[] = "G90";
inline constexpr char modalRelative[] = "G91";
// Spindle on clockwise, at the speed of the S word that follows ("M03 S1000"; a
// board with a variable spindle keeps S0 from its start and would not turn), and
// spindle off: the window's spindle switch.
inline constexpr char spindleOn[] = "M03";
inline constexpr char spindleSpeedWord[] = " S";
inline constexpr char spindleOff[] = "M05";

// --- Replies ---

// A line containing this answers one command as accepted.
inline constexpr char replyOk[] = "ok";
// A line containing this answers one command as rejected (the text follows).
inline constexpr char replyError[] = "error";
// Every banner contains this word; it identifies a Grbl board on the line.
inline constexpr char bannerMarker[] = "Grbl";
// The state word of a board executing motion blocks.
inline constexpr char stateRun[] = "Run";
// The other state words of the status report: at rest, feed hold, jogging (1.1),
// alarm lock (motion refused until "$X" or homing), safety door open, check mode,
// homing cycle, sleep (1.1).
inline constexpr char stateIdle[] = "Idle";
inline constexpr char stateHold[] = "Hold";
inline constexpr char stateJog[] = "Jog";
inline constexpr char stateAlarm[] = "Alarm";
inline constexpr char stateDoor[] = "Door";
inline constexpr char stateCheck[] = "Check";
inline constexpr char stateHome[] = "Home";
inline constexpr char stateSleep[] = "Sleep";
// 1.1 follows some states with a sub-state after this ("Hold:0", "Door:1").
inline constexpr char subStateSeparator = ':';

// --- Limits ---

// The board's serial receive buffer; bytes arriving while it is full are lost.
inline constexpr int receiveBufferSize = 128;
// Characters that may be outstanding without an answer (preload mode). The buffer
// holds 127 unanswered characters at most; real-time bytes such as "?" never enter
// it, so this keeps one character in hand.
inline constexpr int preloadRoom = 126;
// Longest command, carriage return included, that the program sends.
inline constexpr int maxCommandLength = 299;
// Bytes taken from the serial line per read; a line longer than this is split.
inline constexpr int readChunk = 300;

static_assert(preloadRoom < receiveBufferSize,
              "outstanding characters must fit the board's receive buffer with room to spare");
static_assert(maxCommandLength < readChunk, "a whole command must fit one read buffer");

// --- Timing of the line ---

// Pause after each byte written, so the board's parser keeps up with any line.
inline constexpr int bytePauseMs = 10;
// Pause between polls of the line while waiting for a reply.
inline constexpr int pollPauseMs = 100;
// Empty polls per unit of a wait count; one unit is about two seconds of silence.
inline constexpr int pollsPerWaitCount = 10;
// The seconds of silence one unit of a wait count stands for, where a wait is
// shown to the operator in seconds.
inline constexpr int secondsPerWaitCount = 2;

// --- Patterns (searched anywhere in a received line, case-sensitive) ---

// Banner after a reset: major, minor and an optional letter suffix ("Grbl 0.9j").
inline constexpr char bannerPattern[] = R"(Grbl (\d+)\.(\d+)(\w*))";

// Status report pieces. Newer boards: "<Idle,MPos:0.000,0.000,0.000,WPos:...>",
// the state word first. Older boards: "MPos:[0.000,0.000,0.000],WPos:[...]".
inline constexpr char statusMachinePrefixNewer[] = R"(([a-zA-Z]+),MPos:)";
inline constexpr char statusMachinePrefixOlder[] = "MPos:";
inline constexpr char statusOpenBracketNewer[] = "";
inline constexpr char statusOpenBracketOlder[] = R"(\[)";
inline constexpr char statusCloseBracketNewer[] = "";
inline constexpr char statusCloseBracketOlder[] = R"(\])";
inline constexpr char statusWorkPrefix[] = "WPos:";
// A coordinate always carries a decimal point; the first two of a position.
inline constexpr char statusFirstTwoCoords[] = R"((-*\d+\.\d+),(-*\d+\.\d+))";
// Each coordinate after the second (Z, then the fourth axis).
inline constexpr char statusFurtherCoord[] = R"(,(-*\d+\.\d+))";
// The older report's machine position begins with this; such lines are not shown.
inline constexpr char statusOlderLineStart[] = "MPos:[";

// One settings listing line: number, value and the description in parentheses.
inline constexpr char settingsLinePattern[] = R"((\d+)\s*=\s*([\w\.]+)\s*\(([^\)]*)\))";
// The "$G" reply: the modal words inside square brackets.
inline constexpr char parserStatePattern[] = R"(\[([\s\w\.\d]+)\])";

// --- Job lines ---

// G codes Grbl executes; a job line's other G words are removed by the filter.
// Compared as single-precision values, so G01 and G1 are the same code.
inline constexpr float supportedGCodes[] = {0,  1,  2,     3,  4,     10, 17,    18, 19, 20,
                                            21, 28, 28.1f, 30, 30.1f, 53, 54,    55, 56, 57,
                                            58, 59, 80,    90, 91,    92, 92.1f, 93, 94};
// M codes Grbl executes: program stop, spindle on/off, coolant on/off.
inline constexpr float supportedMCodes[] = {0, 3, 4, 5, 8, 9};
// Tool length offset: unsupported, and its arguments make the rest of the line
// meaningless to the board.
inline constexpr float toolLengthOffsetCodes[] = {43, 44};
// Word letters the board reads as axis, arc, feed, loop or spindle values.
inline constexpr char passThroughLetters[] = "XYZABCIJKFLS";
// Line numbers: the board ignores them, so they are dropped without a report.
inline constexpr char lineNumberLetter = 'N';

// --- Manual motion ---

// A jog: one block that switches to incremental distances and feeds one axis by
// the distance at the jog's own rate ("G91 G1 X10 F1000"); 0.9 and later reject a
// G1 before any feed rate is set. G91 stays in force after the block, so every jog
// is followed by modalAbsolute.
inline constexpr char jogPrefix[] = "G91 G1 ";
// The feed-rate word of a move, in the parser's units per minute.
inline constexpr char feedWord[] = " F";
// Makes the current position the work origin: of every axis, or of one ("G92 X0").
inline constexpr char setHome3[] = "G92 x0 y0 z0";
inline constexpr char setHome4[] = "G92 x0 y0 z0 c0";
inline constexpr char zeroAxisPrefix[] = "G92 ";
inline constexpr char zeroAxisValue[] = "0";
// Going to the work origin: a rapid lift to the safe height, a rapid move across to
// X0 Y0 (C0) at that height, then a feed move down to Z0 at the Z jog rate.
inline constexpr char liftPrefix[] = "G0 z";
inline constexpr char acrossToOrigin3[] = "G0 X0 Y0";
inline constexpr char acrossToOrigin4[] = "G0 X0 Y0 C0";
inline constexpr char lowerToOrigin[] = "G1 Z0";
// Height of that lift above the highest work Z: 5 mm, in the board's report units.
inline constexpr double safeLiftMm = 5.0;
inline constexpr double safeLiftInches = 0.1968503937007874;

} // namespace grbl
