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
// Feed hold: the motion slows to a stop and waits, its queue kept (every generation).
inline constexpr char feedHold = '!';
// Cycle start: held motion resumes where it stopped.
inline constexpr char cycleStart = '~';
// 1.1 only, each acted on as it arrives (a byte above 0x7F that is none of these is
// thrown away): the safety door opens (a hold that waits for "~"), a jog is cancelled.
inline constexpr char safetyDoor = char(0x84);
inline constexpr char jogCancel = char(0x85);
// 1.1 feed override: back to 100 %, +10 %, -10 %, +1 %, -1 % (10 to 200 %).
inline constexpr char feedOverride100 = char(0x90);
inline constexpr char feedOverridePlus10 = char(0x91);
inline constexpr char feedOverrideMinus10 = char(0x92);
inline constexpr char feedOverridePlus1 = char(0x93);
inline constexpr char feedOverrideMinus1 = char(0x94);
// 1.1 rapid override: 100 %, 50 %, 25 % of the maximum rates.
inline constexpr char rapidOverride100 = char(0x95);
inline constexpr char rapidOverride50 = char(0x96);
inline constexpr char rapidOverride25 = char(0x97);
// 1.1 spindle override: back to 100 %, +10 %, -10 %, +1 %, -1 % (10 to 200 %).
inline constexpr char spindleOverride100 = char(0x99);
inline constexpr char spindleOverridePlus10 = char(0x9A);
inline constexpr char spindleOverrideMinus10 = char(0x9B);
inline constexpr char spindleOverridePlus1 = char(0x9C);
inline constexpr char spindleOverrideMinus1 = char(0x9D);
// 1.1: the spindle stops while the machine is held; again starts it.
inline constexpr char spindleStop = char(0x9E);
// 1.1: flood and mist coolant toggle.
inline constexpr char floodToggle = char(0xA0);
inline constexpr char mistToggle = char(0xA1);

// How the traffic list names each real-time byte the program sends.
struct RealtimeName
{
    char byte;
    const char *name;
};
inline constexpr RealtimeName realtimeNames[] = {
    {resetByte, "CTRL-X"},
    {feedHold, "feed hold"},
    {cycleStart, "resume"},
    {statusRequest[0], "status"},
    {jogCancel, "jog cancel"},
    {feedOverride100, "feed 100%"},
    {feedOverridePlus10, "feed +10%"},
    {feedOverrideMinus10, "feed -10%"},
    {feedOverridePlus1, "feed +1%"},
    {feedOverrideMinus1, "feed -1%"},
    {rapidOverride100, "rapid 100%"},
    {rapidOverride50, "rapid 50%"},
    {rapidOverride25, "rapid 25%"},
    {spindleOverride100, "spindle 100%"},
    {spindleOverridePlus10, "spindle +10%"},
    {spindleOverrideMinus10, "spindle -10%"},
    {spindleOverridePlus1, "spindle +1%"},
    {spindleOverrideMinus1, "spindle -1%"},
};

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
// Runs the homing cycle (refused unless homing is enabled in the settings); the
// "ok" comes once the machine has found its switches, the state meanwhile "Home".
inline constexpr char homingCycle[] = "$H";
// Toggles check mode: lines are parsed and answered but nothing moves. Leaving it
// resets a 1.1 board (its banner follows).
inline constexpr char checkModeToggle[] = "$C";
// 1.1: puts the board to sleep (steppers and spindle off) until a reset.
inline constexpr char sleepCommand[] = "$SLP";
// 1.1 jog: a motion line that leaves the parser's modal state alone, at its own
// feed, cancelled by the jog-cancel byte ("$J=G91 G21 X10 F1000").
inline constexpr char jogCommandPrefix[] = "$J=";
// The distance of a jog meant to run until it is cancelled: further than any
// small machine travels, in millimetres.
inline constexpr double continuousJogMm = 1000.0;

// The setting that enables homing, by generation; -1 where the program does not know it.
constexpr int homingEnableSetting(Generation g)
{
    return g == Generation::V08 ? 17 : (g == Generation::V09 || g == Generation::V11) ? 22 : -1;
}
// 1.1: setting 32 switches laser mode on: the spindle words set the laser's power,
// which it gives only while the machine moves.
inline constexpr int laserModeSetting = 32;
// Setting 13 chooses the units of status reports: 0 millimetres, 1 inches. It is
// the operator's: the program reads it and writes it only when asked to.
inline constexpr int reportUnitsSetting = 13;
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
// Spindle on counter-clockwise; in 1.1's laser mode the laser at a power that
// follows the feed, so that it does not burn where the motion slows.
inline constexpr char spindleCounterClockwise[] = "M04";
// Flood and mist coolant off, flood on, mist on (1.1, where compiled in).
inline constexpr char coolantOff[] = "M9";
inline constexpr char floodOn[] = "M8";
inline constexpr char mistOn[] = "M7";
// The M codes of the spindle and the coolant: after a typed command with one of
// them (or an S word) the program reads the parser state again.
inline constexpr int spindleCoolantCodes[] = {3, 4, 5, 7, 8, 9};
constexpr bool hasMistCoolant(Generation g)
{
    return g == Generation::V11;
}

// --- Replies ---

// A line containing this answers one command as accepted.
inline constexpr char replyOk[] = "ok";
// A line containing this answers one command as rejected (the text follows).
inline constexpr char replyError[] = "error";
// An alarm: the board has stopped and locks out motion until "$X" or "$H".
inline constexpr char alarmPrefix[] = "ALARM";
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
// 1.1: a hold still slowing down; it says "Hold:0" once the machine has stopped.
inline constexpr char stateHoldStopping[] = "Hold:1";
// States (or their start, as in "Hold:1") of a machine at work: moving, homing,
// or held with its motion still queued. An exchange that waits on such a machine
// is not waiting on a silent board. 0.8c says "Queue" once a hold has stopped.
inline constexpr const char *statesAtWork[] = {"Run", "Jog", "Home", "Hold", "Door", "Queue"};
// States of a machine held by the operator (feed hold, safety door): a job's clock
// stands still while it is in one.
inline constexpr const char *statesHeld[] = {"Hold", "Door", "Queue"};
// 1.1: a hold that has brought the machine to rest (a door closed or still open,
// the motion stopped): a reset now keeps the position.
inline constexpr const char *statesHeldAtRest11[] = {"Hold:0", "Door:0", "Door:1"};
// Error and alarm lines carry a code after this on 1.1 boards ("error:20", "ALARM:3"),
// a text on older ones ("error: Bad number format", "ALARM: Abort during cycle").
inline constexpr char16_t replyCodeSeparator = u':';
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
// grblHAL names itself in its "$I" reply: "[FIRMWARE:grblHAL]".
inline constexpr char replyFirmwarePrefix[] = "[FIRMWARE:";
inline constexpr char firmwareNameGrblHal[] = "grblHAL";
// The field of "[OPT:...]" that gives the receive buffer size, counted from 0.
inline constexpr int optionsReceiveBufferField = 2;

// --- Limits ---

// The board's serial receive buffer; bytes arriving while it is full are lost.
inline constexpr int receiveBufferSize = 128;
// What the preload room keeps back from a receive buffer of any size. The buffer
// holds one character less than its size unanswered; real-time bytes such as "?"
// never enter it, so this keeps one character in hand.
inline constexpr int preloadReserve = 2;
// Characters that may be outstanding without an answer (preload mode) on the
// classic board.
inline constexpr int preloadRoom = receiveBufferSize - preloadReserve;
// Receive buffer sizes taken from "[OPT:...]"; a size outside these is line noise and
// the 128 bytes of the classic board are assumed.
inline constexpr int minReportedReceiveBuffer = 64;
inline constexpr int maxReportedReceiveBuffer = 65536;
// Longest command, carriage return included, that the program sends.
inline constexpr int maxCommandLength = 299;
// Characters of one line the board's line buffer holds, counted as the firmware
// stores them: spaces and comments are left out as the line arrives. Grbl keeps
// the last of its 80 bytes free; grblHAL and FluidNC hold 256. A longer line is
// refused: 1.1 with error:11 and none of it run, 0.8 and 0.9 with "Line overflow"
// at once, after which the rest of the line runs as a line of its own.
constexpr int lineBufferChars(Firmware firmware)
{
    return firmware == Firmware::Grbl ? 79 : 255;
}
// The longest line the program reads from a board, its line end included: more
// than any reply of any firmware (grblHAL's status reports with many inputs and
// plug-ins included). A longer line is noise; it is cut there and dropped.
inline constexpr int maxReplyLength = 1024;
// What one wait keeps of the text a board sends meanwhile (its listing, a reply of
// several lines) and the lines it shows: more than any real reply, and a bound
// whatever a board sends.
inline constexpr int maxReplyText = 64 * 1024;
inline constexpr int maxShownLines = 2000;

static_assert(preloadRoom < receiveBufferSize,
              "outstanding characters must fit the board's receive buffer with room to spare");
static_assert(maxCommandLength < maxReplyLength, "an echoed command must fit one read");

// --- Motion settings (numbers in the "$$" listing that shape the motion) ---

// 0.9 on: maximum rate (mm/min) and acceleration (mm/s²) of X, Y and Z, each its
// own setting from these numbers on, in the order of maxRateAxes; a fourth axis,
// where built in, follows Z.
inline constexpr int maxRateSettingX = 110;
inline constexpr int accelSettingX = 120;
inline constexpr char maxRateAxes[] = "XYZC";
// 0.9 on: junction deviation (mm), how far a corner's blended path may stray from
// the corner, and arc tolerance (mm), how far an arc's chords may stray from it.
inline constexpr int junctionDeviationSetting = 11;
inline constexpr int arcToleranceSetting = 12;
// 0.8 and earlier: one rapid rate (mm/min) and one acceleration (mm/s²) for every
// move, the junction deviation (mm), the length of an arc's segments (mm) and the
// feed rate (mm/min) of feed moves before the first F word.
inline constexpr int seekRateSettingV08 = 5;
inline constexpr int accelSettingV08 = 8;
inline constexpr int junctionDeviationSettingV08 = 9;
inline constexpr int arcSegmentSettingV08 = 10;
inline constexpr int defaultFeedSettingV08 = 4;
// 0.9 on: the maximum travel (mm) of X, Y and Z, each its own setting from this
// number on. Homed, the machine's positions run from minus the travel up to 0 on
// each axis; with soft limits on (which needs homing) a move whose target lies
// outside them stops the machine with an alarm, in the middle of a job.
inline constexpr int maxTravelSettingX = 130;
constexpr int softLimitsSetting(Generation g)
{
    return g == Generation::V09 || g == Generation::V11 ? 20 : -1;
}
// Blocks the planner holds, the executing one included: it plans each block to
// stop at the end of what it holds. 1.1 reports its figure in "[OPT:...]".
inline constexpr int plannerBlocksV11 = 15;
inline constexpr int plannerBlocksV09 = 17;

// --- Timing of the line ---

// One unit of a response wait: the board may say nothing about its work for this
// long before an exchange gives up.
inline constexpr int silencePerWaitCountMs = 2000;
// Status requests go out about five times a second while a board is connected.
inline constexpr int statusPollIntervalMs = 200;
// The wait for rest asks again this soon after a first report of a machine still
// at work, then at the poll interval.
inline constexpr int restRecheckMs = 20;
// A board that resets when the port opens prints its banner at once if it is
// already up (a pseudo-terminal, a native USB port); one that is silent this long
// after the opening is asked for its status rather than waited for.
inline constexpr int bannerGraceMs = 300;
// A board answers a status request at once, whatever it is doing. On a network
// link, requests that go unanswered this long mean the link is gone (a WiFi link
// lost without a word, which no error tells), and it is closed as a lost port.
inline constexpr int networkSilenceMs = 5000;
// Stop: a feed hold is given half as long again as its deceleration should take
// (its speed over the slowest acceleration), and a second more for the reports to
// show it, but never more than the cap: then the machine is reset while it moves.
inline constexpr double holdMargin = 1.5;
inline constexpr int holdSlackMs = 1000;
inline constexpr int holdCapMs = 30000;
// 1.1: a line refused because the board is in alarm ("error:9"); older boards
// write "error: Alarm lock".
inline constexpr int alarmLockErrorCode = 9;
inline constexpr char alarmLockErrorText[] = "Alarm lock";
// A board whose settings memory is blank or unreadable (its first boot, or after a
// firmware update that changed the memory's layout) prints this error at power-on,
// restores its defaults and lists them, then prints its banner: "error:7" on 1.1,
// "error: EEPROM read fail. Using defaults" on older boards.
inline constexpr int settingsReadFailCode = 7;
inline constexpr char settingsReadFailText[] = "EEPROM read fail";

// --- Boards on the network ---

// FluidNC and grblHAL boards on WiFi or Ethernet serve the serial protocol as a raw
// TCP stream, byte for byte; the port box names one "tcp://host:port".
inline constexpr char networkScheme[] = "tcp";
// The port they serve it on unless configured otherwise (telnet's).
inline constexpr int networkDefaultPort = 23;

// --- Patterns (searched anywhere in a received line, case-sensitive) ---

// Banner after a reset: major, minor and an optional letter suffix ("Grbl 0.9j").
inline constexpr char bannerPattern[] = R"(Grbl (\d+)\.(\d+)(\w*))";
// grblHAL's banner: "GrblHAL 1.1f ['$' or '$HELP' for help]".
inline constexpr char bannerPatternGrblHal[] = R"(GrblHAL (\d+)\.(\d+)(\w*))";
// FluidNC's banner names the firmware after a "Grbl 3.x" that is not a Grbl release:
// "Grbl 3.7 [FluidNC 3.7.10 (wifi) '$' for help]".
inline constexpr char bannerPatternFluidNc[] = R"(\[FluidNC v?([\w.]+))";
// Its "$I" version line names it the same way: "[VER:3.7 FluidNC v3.7.10:]".
inline constexpr char versionPatternFluidNc[] = R"(FluidNC v?([\w.]+))";
// The release in a Grbl or grblHAL "$I" version, before its build date: "1.1h" of
// "1.1h.20190825".
inline constexpr char versionPatternRelease[] = R"(^(\d+\.\d+\w*))";

// Status reports. 1.1: "<Idle|MPos:0.000,0.000,0.000|FS:0,0|WCO:0.000,0.000,0.000>",
// the state (with a sub-state, "Hold:0") first, then fields in any order. 0.8c and
// 0.9: "<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000,Buf:0,RX:0>". 0.7 and
// 0.8a: "MPos:[0.000,0.000,0.000],WPos:[0.000,0.000,0.000]", no state word.
// The older report's machine position begins with this; such lines are not shown.
inline constexpr char statusOlderLineStart[] = "MPos:[";
// Every newer report opens and closes with these.
inline constexpr char statusReportOpen = '<';
inline constexpr char statusReportClose = '>';
inline constexpr char16_t statusFieldSeparator = u'|'; // 1.1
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

// --- Job lines ---

// G codes 0.8c executes; the earlier boards execute no more. A job line's other G
// words are removed by the filter. Compared in tenths, so G01 and G1 are one code.
inline constexpr float gCodesV08[] = {0,  1,  2,     3,  4,     10, 17,    18, 19, 20,
                                      21, 28, 28.1f, 30, 30.1f, 53, 54,    55, 56, 57,
                                      58, 59, 80,    90, 91,    92, 92.1f, 93, 94};
// Added by 0.9: probing (G38.2-G38.5), cutter compensation off (accepted), dynamic
// tool length offset and its cancel, exact path (accepted).
inline constexpr float gCodesAddedV09[] = {38.2f, 38.3f, 38.4f, 38.5f, 40, 43.1f, 49, 61};
// Added by 1.1: arc centres incremental (the only arc mode the board has).
inline constexpr float gCodesAddedV11[] = {91.1f};
// M codes 0.8c and 0.9 execute: program pause and end, spindle, flood coolant and off.
inline constexpr float mCodesV08[] = {0, 1, 2, 30, 3, 4, 5, 8, 9};
// Added by 1.1: mist coolant and the parking override (both when compiled in).
inline constexpr float mCodesAddedV11[] = {7, 56};
// G codes that only cancel a mode or ask for what the board does anyway (cutter
// compensation and tool length offset off, exact or blended path, arc centres
// incremental, constant spindle speed, scaling and rotation off): where the board
// lacks one, leaving it out changes nothing the line's other words do.
inline constexpr float gCodesSettingOnly[] = {40, 49, 61, 61.1f, 64, 91.1f, 97, 50, 69, 15};
// Word letters the board reads: axes (A and B on boards built with them), arc
// centres, feed, dwell time or coordinate system (P), G10's L, arc radius, spindle
// speed, tool number. Other letters (H, D, Q, E, O ...) it rejects.
inline constexpr char boardWordLetters[] = "XYZABCIJKFPLRST";
// Axis and arc-centre letters: words that move the machine.
inline constexpr char motionWordLetters[] = "XYZABCIJK";
// Line numbers: the board ignores them, so the filter drops them without a report.
inline constexpr char lineNumberLetter = 'N';
// A line holding only this marks where a program starts or ends; no board runs it
// (0.8 and 0.9 answer "Expected command letter", 1.1 error:1).
inline constexpr char programDelimiter = '%';
// The board's own commands start with this ("$H", "$J=...", "$10=1").
inline constexpr char systemCommandPrefix = '$';
// "$" commands a job may hold without touching the board's settings or memory:
// homing, unlocking, a jog, and the queries of the parser state, the offsets, the
// build information and the settings. Matched as the board reads them (spaces and
// comments left out, letters in upper case); "$J=" starts a jog line.
inline constexpr const char *harmlessSystemCommands[] = {"$H", "$X", "$G", "$#", "$I", "$$"};

// Bytes the board acts on wherever they arrive in a line, comments included, and
// never passes to its parser: status report, cycle start, feed hold, soft reset.
inline constexpr char realTimeInLine[] = {statusRequest[0], cycleStart, feedHold, resetByte};
// Line text is printable ASCII up to this: 1.1 takes every byte above 0x7F as a
// real-time command or throws it away, and earlier boards read such bytes as garbage.
inline constexpr char16_t highestTextChar = 0x7E;
// Below this the bytes are control characters (line ends, CTRL-X ...), and so is
// DEL (0x7F); the one the board reads as text is the tab, which it skips as space.
inline constexpr char16_t firstTextChar = 0x20;
inline constexpr char textTab = '\t';

// --- Manual motion ---

// A jog: one block that switches to incremental distances and feeds one axis by
// the distance at the jog's own rate ("G91 G1 X10 F1000"); 0.9 and later reject a
// G1 before any feed rate is set. G91 stays in force after the block, so every jog
// is followed by modalAbsolute.
inline constexpr char jogPrefix[] = "G91 G1 ";
// The feed-rate word of a move, in the parser's units per minute.
inline constexpr char feedWord[] = " F";
// Makes the current position the work origin of the axes that follow, each given
// as 0 ("G10 L20 P0 X0 Y0 Z0"), in the active work coordinate system, which the
// board keeps across resets and power cycles (a G92 offset it would clear). 1.1
// takes P0 for the active system; older releases want its number, P1 (G54) to P6.
inline constexpr char zeroInSystemPrefix[] = "G10 L20 P";
inline constexpr char zeroAxisValue[] = "0";
constexpr bool activeSystemIsP0(Generation g)
{
    return g == Generation::V11;
}

// --- Work coordinate systems ---

// Lists the offsets: "[G54:x,y,z]" to "[G59:…]", "[G28:…]", "[G30:…]", "[G92:…]",
// then (0.9 and later) "[TLO:z]" and "[PRB:x,y,z:ok]", then "ok"; machine
// coordinates in the report units.
inline constexpr char offsetsQuery[] = "$#";
// G54 to G59 choose the work coordinate system; "G54" is the first, a reset's.
inline constexpr int firstWorkSystem = 54;
inline constexpr int workSystemCount = 6;
inline constexpr char workSystemPrefix[] = "G";
// The offsets' lines and the parser state name them so.
inline constexpr char g28Name[] = "G28";
inline constexpr char g30Name[] = "G30";
inline constexpr char g92Name[] = "G92";
inline constexpr char toolLengthName[] = "TLO";
// Clears the G92 offset (the work systems stay).
inline constexpr char clearG92[] = "G92.1";
// G-code numbers of the commands that change which offsets are in force or what
// they hold (G10, G43.1, G49, G54 to G59, G92, G92.1), in tenths: after a typed
// command with one of them the program reads the offsets again.
inline constexpr int offsetCommandTenths[] = {100, 431, 490, 540, 550, 560,
                                              570, 580, 590, 920, 921};
// Writes the offset of one work coordinate system: "G10 L2 P1 X-20" makes G54's
// X offset -20 (machine coordinates, the parser's units); 1.1 takes P0 for the
// active system, as for zeroInSystemPrefix.
inline constexpr char setOffsetPrefix[] = "G10 L2 P";

// The frame of a job: rapid moves, or feed moves with the laser on.
inline constexpr char rapidPrefix[] = "G0 ";
inline constexpr char feedPrefix[] = "G1 ";

// Going to the work origin: a rapid lift to the safe height, a rapid move across to
// X0 Y0 (C0) at that height, then a feed move down to Z0 at the Z jog rate.
inline constexpr char liftPrefix[] = "G0 z";
inline constexpr char acrossToOrigin3[] = "G0 X0 Y0";
inline constexpr char acrossToOrigin4[] = "G0 X0 Y0 C0";
inline constexpr char lowerToOrigin[] = "G1 Z0";
// Height of that lift above the highest work Z: 5 mm, in the board's report units.
inline constexpr double safeLiftMm = 5.0;
inline constexpr double safeLiftInches = 0.1968503937007874;

// --- Probing and tool length (0.9 on) ---

// The boards that probe and take a dynamic tool length offset.
constexpr bool hasProbing(Generation g)
{
    return g == Generation::V09 || g == Generation::V11;
}
// A probe move toward the work: it stops where the probe input closes. G38.2 raises
// an alarm when the input never closes within the move; G38.3 takes the end of the
// move then. Both alarm at once when the input is already closed. The board stops
// a little beyond the contact (its deceleration), and the parser goes on from there.
inline constexpr char probeToward[] = "G38.2";
inline constexpr char probeTowardQuietly[] = "G38.3";
// After every probe move, before its "ok": "[PRB:x,y,z:1]", machine coordinates in
// the report units where the input changed, ":0" at the end for no contact.
inline constexpr char replyProbePrefix[] = "[PRB:";
// 1.1's alarms of a probe move: the input already in the state looked for, and no
// contact within the move. 0.9 says "ALARM: Probe fail" for both.
inline constexpr int alarmProbeInitial = 4;
inline constexpr int alarmProbeContact = 5;
// The probe input among the triggered inputs of a 1.1 report ("Pn:P").
inline constexpr char pinProbe = 'P';
// The tool length offset along Z: "G43.1 Z2.5" for a tool 2.5 longer than the one
// the work zero was set with.
inline constexpr char toolLengthOffsetPrefix[] = "G43.1 Z";
// A move in machine coordinates (absolute, whatever the distance mode).
inline constexpr char machineRapid[] = "G53 G0";

} // namespace grbl
