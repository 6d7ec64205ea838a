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

// The firmware behind a banner. grblHAL and FluidNC speak the 1.1 protocol.
enum class Firmware {
    Grbl,
    GrblHAL, // banner "GrblHAL 1.1f ['$' or '$HELP' for help]"
    FluidNC, // banner "Grbl 3.7 [FluidNC 3.7.10 (wifi) '$' for help]"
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
// Build information (1.1 protocol): "[VER:1.1h.20190825:]", "[OPT:V,15,128]", then "ok".
inline constexpr char buildInfoQuery[] = "$I";
// Clears an alarm lock so the board accepts motion again.
inline constexpr char unlock[] = "$X";
// Setting 13 chooses the units of status reports: 0 millimetres, 1 inches.
inline constexpr int reportUnitsSetting = 13;
inline constexpr char reportInMm[] = "$13=0";
inline constexpr char reportInInches[] = "$13=1";
// Parser units: coordinates and feeds that follow are read in inches / millimetres.
inline constexpr char modalInches[] = "G20";
inline constexpr char modalMm[] = "G21";
// Distance mode: coordinates are absolute / relative to the current position.
inline constexpr char modalAbsolute[] = "G90";
inline constexpr char modalRelative[] = "G91";
// Spindle on clockwise / spindle off, from the window's spindle switch.
inline constexpr char spindleOn[] = "M03";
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
// A rejected command on 1.1 boards: "error:20"; older boards give text, "error: Bad number format".
inline constexpr char replyErrorPrefix[] = "error:";
// An alarm: "ALARM:3" on 1.1 boards, "ALARM: Abort during cycle" on older ones. The
// board then refuses G-code until unlocked or homed.
inline constexpr char replyAlarmPrefix[] = "ALARM:";
// A message of the board for the operator (1.1): "[MSG:Caution: Unlocked]".
inline constexpr char replyMessagePrefix[] = "[MSG:";
// Parser state of 1.1 boards: "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]"; older
// boards leave out the "GC:".
inline constexpr char replyParserStatePrefix[] = "[GC:";
// Version line of the "$I" reply: "[VER:1.1h.20190825:]" (version, then a build name).
inline constexpr char replyVersionPrefix[] = "[VER:";
// Options line of the "$I" reply: "[OPT:V,15,128]", letters, planner blocks, receive
// buffer bytes (grblHAL adds more fields after them).
inline constexpr char replyOptionsPrefix[] = "[OPT:";
// The field of "[OPT:...]" that gives the receive buffer size, counted from 0.
inline constexpr int optionsReceiveBufferField = 2;

// --- Limits ---

// The board's serial receive buffer; bytes arriving while it is full are lost.
inline constexpr int receiveBufferSize = 128;
// Characters that may be outstanding without an answer (preload mode). The buffer
// holds 127 unanswered characters at most; real-time bytes such as "?" never enter
// it, so this keeps one character in hand.
inline constexpr int preloadRoom = 126;
// What the preload room keeps back from a receive buffer of any size.
inline constexpr int preloadReserve = 2;
// Receive buffer sizes taken from "[OPT:...]"; a size outside these is line noise and
// the 128 bytes of the classic board are assumed.
inline constexpr int minReportedReceiveBuffer = 64;
inline constexpr int maxReportedReceiveBuffer = 65536;
// Longest command, carriage return included, that the program sends.
inline constexpr int maxCommandLength = 299;
// Bytes taken from the serial line per read; a line longer than this is split.
inline constexpr int readChunk = 300;

static_assert(preloadRoom == receiveBufferSize - preloadReserve,
              "the classic board's room follows the rule for every buffer size");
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

// --- Patterns (searched anywhere in a received line, case-sensitive) ---

// Banner after a reset: major, minor and an optional letter suffix ("Grbl 0.9j").
inline constexpr char bannerPattern[] = R"(Grbl (\d+)\.(\d+)(\w*))";
// grblHAL's banner: "GrblHAL 1.1f ['$' or '$HELP' for help]".
inline constexpr char bannerPatternGrblHal[] = R"(GrblHAL (\d+)\.(\d+)(\w*))";
// FluidNC's banner names the firmware after a "Grbl 3.x" that is not a Grbl release:
// "Grbl 3.7 [FluidNC 3.7.10 (wifi) '$' for help]".
inline constexpr char bannerPatternFluidNc[] = R"(\[FluidNC v?([\w.]+))";

// Status reports. 1.1: "<Idle|MPos:0.000,0.000,0.000|FS:0,0|WCO:0.000,0.000,0.000>",
// the state (with a sub-state, "Hold:0") first, then fields in any order. 0.8c and
// 0.9: "<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000,Buf:0,RX:0>". 0.7 and
// 0.8a: "MPos:[0.000,0.000,0.000],WPos:[0.000,0.000,0.000]", no state word.
inline constexpr char16_t statusOpen = u'<';
inline constexpr char16_t statusClose = u'>';
inline constexpr char16_t statusFieldSeparator = u'|'; // 1.1
inline constexpr char16_t statusSubStateSeparator = u':';
// The older report's machine position begins with this; such lines are not shown.
inline constexpr char statusOlderLineStart[] = "MPos:[";
inline constexpr char statusMachineField[] = "MPos";
inline constexpr char statusWorkField[] = "WPos";
// Work coordinate offset (1.1), sent every 10 to 30 reports and when it changes:
// work position = machine position - offset.
inline constexpr char statusOffsetField[] = "WCO";
// Feed and spindle speed; "F:" on boards without a variable spindle.
inline constexpr char statusFeedSpeedField[] = "FS";
inline constexpr char statusFeedField[] = "F";
// Feed, rapid and spindle overrides in percent, every 10 to 20 reports.
inline constexpr char statusOverridesField[] = "Ov";
// Free planner blocks and free receive buffer bytes.
inline constexpr char statusBufferFreeField[] = "Bf";
inline constexpr char statusLineNumberField[] = "Ln";
// Triggered inputs; left out when none is.
inline constexpr char statusPinsField[] = "Pn";
// Spindle and coolant outputs that are on; sent with the overrides, left out when all are off.
inline constexpr char statusAccessoriesField[] = "A";
// 0.9: planner blocks and receive bytes in use.
inline constexpr char statusBufferUsedField[] = "Buf";
inline constexpr char statusReceiveUsedField[] = "RX";
// Axes a report may carry (grblHAL has up to six); fewer than three is a broken report.
inline constexpr int minReportedAxes = 3;
inline constexpr int maxReportedAxes = 6;
// No machine reports a value this large; larger ones are line noise and are not taken.
inline constexpr double maxReportedMagnitude = 1e7;

// Settings listing lines: "$13=0 (report inches, bool)" (0.8c, 0.9) or bare
// "$13=0" (1.1), the description in parentheses.
inline constexpr char16_t settingPrefix = u'$';
inline constexpr char16_t settingAssign = u'=';
// Words of an older board's description that tell a setting's kind.
inline constexpr char settingBooleanWord[] = "bool";
inline constexpr char settingMaskWord[] = "mask";
// Characters a setting value may not carry: the board acts on them as real-time
// commands the moment they arrive, even inside a line.
inline constexpr char settingValueForbidden[] = "?!~";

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

// A jog: feed move of one axis by a distance, sent in incremental mode, at the
// board's modal feed rate (Z jogs carry their own rate).
inline constexpr char jogPrefix[] = "G01 ";
// Makes the current position the work origin.
inline constexpr char setHome3[] = "G92 x0 y0 z0";
inline constexpr char setHome4[] = "G92 x0 y0 z0 c0";
// Rapid lift above the highest point reached, then a feed move to the work origin.
inline constexpr char liftPrefix[] = "G0 z";
inline constexpr char goHome3[] = "G1 x0 y0 z0";
inline constexpr char goHome4[] = "G1 x0 y0 z0 c0";
// Height of that lift above the highest work Z: 5 mm, in the board's report units.
inline constexpr double safeLiftMm = 5.0;
inline constexpr double safeLiftInches = 0.1968503937007874;

} // namespace grbl
