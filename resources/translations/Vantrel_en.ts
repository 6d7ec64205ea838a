<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>About</name>
    <message>
        <source>About...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>欢迎使用 Vantrel：为运行 Grbl 固件的小型数控铣床和激光雕刻机打造的桌面控制程序。</source>
        <translation>Welcome to Vantrel: the desktop controller for small CNC mills and laser engravers that run the Grbl firmware.</translation>
    </message>
    <message>
        <source>Vantrel 3.5 —— 问题和建议请提交到项目的问题列表</source>
        <translation>Vantrel 3.5 - questions and suggestions go to the project&apos;s issue list</translation>
    </message>
    <message>
        <source>Vantrel 3.5 - questions and suggestions go to the project&apos;s issue list</source>
        <translation>Vantrel 3.5 - questions and suggestions go to the project&apos;s issue list</translation>
    </message>
    <message>
        <source>Connected board: %1</source>
        <translation>Connected board: %1</translation>
    </message>
</context>
<context>
    <name>ApproachView</name>
    <message>
        <source>safe height</source>
        <translation>safe height</translation>
    </message>
    <message>
        <source>start</source>
        <translation>start</translation>
    </message>
</context>
<context>
    <name>BoardCodes</name>
    <message>
        <source>expected a command letter: a word lacks its letter</source>
        <translation>expected a command letter: a word lacks its letter</translation>
    </message>
    <message>
        <source>bad number format: a value is missing or unreadable</source>
        <translation>bad number format: a value is missing or unreadable</translation>
    </message>
    <message>
        <source>invalid statement: a &apos;$&apos; command the board does not know</source>
        <translation>invalid statement: a &apos;$&apos; command the board does not know</translation>
    </message>
    <message>
        <source>negative value where only a positive one is allowed</source>
        <translation>negative value where only a positive one is allowed</translation>
    </message>
    <message>
        <source>setting disabled: homing is not enabled in the settings</source>
        <translation>setting disabled: homing is not enabled in the settings</translation>
    </message>
    <message>
        <source>step pulse time must be longer than 3 microseconds</source>
        <translation>step pulse time must be longer than 3 microseconds</translation>
    </message>
    <message>
        <source>settings memory could not be read: defaults restored</source>
        <translation>settings memory could not be read: defaults restored</translation>
    </message>
    <message>
        <source>not idle: this &apos;$&apos; command needs an idle machine</source>
        <translation>not idle: this &apos;$&apos; command needs an idle machine</translation>
    </message>
    <message>
        <source>G-code locked out during an alarm or a jog</source>
        <translation>G-code locked out during an alarm or a jog</translation>
    </message>
    <message>
        <source>soft limits need homing to be enabled first</source>
        <translation>soft limits need homing to be enabled first</translation>
    </message>
    <message>
        <source>line overflow: the line was too long and did not run</source>
        <translation>line overflow: the line was too long and did not run</translation>
    </message>
    <message>
        <source>the value asks for a step rate above what the board can make</source>
        <translation>the value asks for a step rate above what the board can make</translation>
    </message>
    <message>
        <source>safety door opened</source>
        <translation>safety door opened</translation>
    </message>
    <message>
        <source>line too long to be stored on the board</source>
        <translation>line too long to be stored on the board</translation>
    </message>
    <message>
        <source>jog target beyond the machine&apos;s travel: the jog was ignored</source>
        <translation>jog target beyond the machine&apos;s travel: the jog was ignored</translation>
    </message>
    <message>
        <source>invalid jog command: no &apos;=&apos; or a word a jog cannot take</source>
        <translation>invalid jog command: no &apos;=&apos; or a word a jog cannot take</translation>
    </message>
    <message>
        <source>laser mode needs the spindle&apos;s PWM output</source>
        <translation>laser mode needs the spindle&apos;s PWM output</translation>
    </message>
    <message>
        <source>unsupported G-code command</source>
        <translation>unsupported G-code command</translation>
    </message>
    <message>
        <source>two commands of the same modal group in one line</source>
        <translation>two commands of the same modal group in one line</translation>
    </message>
    <message>
        <source>feed rate not set</source>
        <translation>feed rate not set</translation>
    </message>
    <message>
        <source>the command needs a whole number</source>
        <translation>the command needs a whole number</translation>
    </message>
    <message>
        <source>two commands in one line both need the axis words</source>
        <translation>two commands in one line both need the axis words</translation>
    </message>
    <message>
        <source>a word repeated in one line</source>
        <translation>a word repeated in one line</translation>
    </message>
    <message>
        <source>the command needs axis words and the line has none</source>
        <translation>the command needs axis words and the line has none</translation>
    </message>
    <message>
        <source>line number out of range</source>
        <translation>line number out of range</translation>
    </message>
    <message>
        <source>the command lacks a P or L value it needs</source>
        <translation>the command lacks a P or L value it needs</translation>
    </message>
    <message>
        <source>unsupported work coordinate system: only G54 to G59 exist</source>
        <translation>unsupported work coordinate system: only G54 to G59 exist</translation>
    </message>
    <message>
        <source>G53 needs the G0 or G1 motion mode</source>
        <translation>G53 needs the G0 or G1 motion mode</translation>
    </message>
    <message>
        <source>axis words left over while motion is cancelled (G80)</source>
        <translation>axis words left over while motion is cancelled (G80)</translation>
    </message>
    <message>
        <source>arc without axis words in the selected plane</source>
        <translation>arc without axis words in the selected plane</translation>
    </message>
    <message>
        <source>invalid motion target: an impossible arc or a probe target at the current position</source>
        <translation>invalid motion target: an impossible arc or a probe target at the current position</translation>
    </message>
    <message>
        <source>arc radius that does not fit its end points</source>
        <translation>arc radius that does not fit its end points</translation>
    </message>
    <message>
        <source>arc offset (I, J or K) missing in the selected plane</source>
        <translation>arc offset (I, J or K) missing in the selected plane</translation>
    </message>
    <message>
        <source>unused words left over in the line</source>
        <translation>unused words left over in the line</translation>
    </message>
    <message>
        <source>tool length offset on an axis other than the configured one</source>
        <translation>tool length offset on an axis other than the configured one</translation>
    </message>
    <message>
        <source>tool number above the supported maximum</source>
        <translation>tool number above the supported maximum</translation>
    </message>
    <message>
        <source>hard limit switch hit: the position is lost, home the machine again</source>
        <translation>hard limit switch hit: the position is lost, home the machine again</translation>
    </message>
    <message>
        <source>soft limit: the target lies beyond the machine&apos;s travel, the position is kept</source>
        <translation>soft limit: the target lies beyond the machine&apos;s travel, the position is kept</translation>
    </message>
    <message>
        <source>reset while in motion: the position may be lost, home the machine again</source>
        <translation>reset while in motion: the position may be lost, home the machine again</translation>
    </message>
    <message>
        <source>probe fail: the probe was not in its expected state before the cycle</source>
        <translation>probe fail: the probe was not in its expected state before the cycle</translation>
    </message>
    <message>
        <source>probe fail: no contact within the programmed travel</source>
        <translation>probe fail: no contact within the programmed travel</translation>
    </message>
    <message>
        <source>homing fail: reset during the homing cycle</source>
        <translation>homing fail: reset during the homing cycle</translation>
    </message>
    <message>
        <source>homing fail: safety door opened during homing</source>
        <translation>homing fail: safety door opened during homing</translation>
    </message>
    <message>
        <source>homing fail: pulling off did not clear the limit switch</source>
        <translation>homing fail: pulling off did not clear the limit switch</translation>
    </message>
    <message>
        <source>homing fail: no limit switch found within the search distance</source>
        <translation>homing fail: no limit switch found within the search distance</translation>
    </message>
    <message>
        <source>homing fail: the second switch of a dual-motor axis was not found</source>
        <translation>homing fail: the second switch of a dual-motor axis was not found</translation>
    </message>
    <message>
        <source>microseconds</source>
        <translation>microseconds</translation>
    </message>
    <message>
        <source>milliseconds</source>
        <translation>milliseconds</translation>
    </message>
    <message>
        <source>mask</source>
        <translation>mask</translation>
    </message>
    <message>
        <source>boolean</source>
        <translation>boolean</translation>
    </message>
    <message>
        <source>millimeters</source>
        <translation>millimeters</translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>mm/min</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>RPM</translation>
    </message>
    <message>
        <source>step/mm</source>
        <translation>step/mm</translation>
    </message>
    <message>
        <source>mm/sec^2</source>
        <translation>mm/sec^2</translation>
    </message>
    <message>
        <source>Step pulse time</source>
        <translation>Step pulse time</translation>
    </message>
    <message>
        <source>Step idle delay</source>
        <translation>Step idle delay</translation>
    </message>
    <message>
        <source>Step pulse invert</source>
        <translation>Step pulse invert</translation>
    </message>
    <message>
        <source>Step direction invert</source>
        <translation>Step direction invert</translation>
    </message>
    <message>
        <source>Invert step enable pin</source>
        <translation>Invert step enable pin</translation>
    </message>
    <message>
        <source>Invert limit pins</source>
        <translation>Invert limit pins</translation>
    </message>
    <message>
        <source>Invert probe pin</source>
        <translation>Invert probe pin</translation>
    </message>
    <message>
        <source>Status report options</source>
        <translation>Status report options</translation>
    </message>
    <message>
        <source>Junction deviation</source>
        <translation>Junction deviation</translation>
    </message>
    <message>
        <source>Arc tolerance</source>
        <translation>Arc tolerance</translation>
    </message>
    <message>
        <source>Report in inches</source>
        <translation>Report in inches</translation>
    </message>
    <message>
        <source>Soft limits enable</source>
        <translation>Soft limits enable</translation>
    </message>
    <message>
        <source>Hard limits enable</source>
        <translation>Hard limits enable</translation>
    </message>
    <message>
        <source>Homing cycle enable</source>
        <translation>Homing cycle enable</translation>
    </message>
    <message>
        <source>Homing direction invert</source>
        <translation>Homing direction invert</translation>
    </message>
    <message>
        <source>Homing locate feed rate</source>
        <translation>Homing locate feed rate</translation>
    </message>
    <message>
        <source>Homing search seek rate</source>
        <translation>Homing search seek rate</translation>
    </message>
    <message>
        <source>Homing switch debounce delay</source>
        <translation>Homing switch debounce delay</translation>
    </message>
    <message>
        <source>Homing switch pull-off distance</source>
        <translation>Homing switch pull-off distance</translation>
    </message>
    <message>
        <source>Maximum spindle speed</source>
        <translation>Maximum spindle speed</translation>
    </message>
    <message>
        <source>Minimum spindle speed</source>
        <translation>Minimum spindle speed</translation>
    </message>
    <message>
        <source>Laser-mode enable</source>
        <translation>Laser-mode enable</translation>
    </message>
    <message>
        <source>X-axis travel resolution</source>
        <translation>X-axis travel resolution</translation>
    </message>
    <message>
        <source>Y-axis travel resolution</source>
        <translation>Y-axis travel resolution</translation>
    </message>
    <message>
        <source>Z-axis travel resolution</source>
        <translation>Z-axis travel resolution</translation>
    </message>
    <message>
        <source>X-axis maximum rate</source>
        <translation>X-axis maximum rate</translation>
    </message>
    <message>
        <source>Y-axis maximum rate</source>
        <translation>Y-axis maximum rate</translation>
    </message>
    <message>
        <source>Z-axis maximum rate</source>
        <translation>Z-axis maximum rate</translation>
    </message>
    <message>
        <source>X-axis acceleration</source>
        <translation>X-axis acceleration</translation>
    </message>
    <message>
        <source>Y-axis acceleration</source>
        <translation>Y-axis acceleration</translation>
    </message>
    <message>
        <source>Z-axis acceleration</source>
        <translation>Z-axis acceleration</translation>
    </message>
    <message>
        <source>X-axis maximum travel</source>
        <translation>X-axis maximum travel</translation>
    </message>
    <message>
        <source>Y-axis maximum travel</source>
        <translation>Y-axis maximum travel</translation>
    </message>
    <message>
        <source>Z-axis maximum travel</source>
        <translation>Z-axis maximum travel</translation>
    </message>
</context>
<context>
    <name>BoardReplies</name>
    <message>
        <source>Board: %1</source>
        <translation>Board: %1</translation>
    </message>
</context>
<context>
    <name>CommandField</name>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>发送命令（回车键）</source>
        <translation>Send the command (Return)</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>The board is busy: the command stays in the field until you send it again.</source>
        <translation>The board is busy: the command stays in the field until you send it again.</translation>
    </message>
</context>
<context>
    <name>GCode</name>
    <message>
        <source>Sending file &apos;%1&apos;</source>
        <translation>Sending file &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Can&apos;t open file &apos;%1&apos;</source>
        <translation>Can&apos;t open file &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Process interrupted.</source>
        <translation>Process interrupted.</translation>
    </message>
    <message>
        <source>Job incomplete: %1 line(s) were never acknowledged by the board.</source>
        <translation>Job incomplete: %1 line(s) were never acknowledged by the board.</translation>
    </message>
    <message>
        <source>Job incomplete.</source>
        <translation>Job incomplete.</translation>
    </message>
    <message>
        <source>%1 error(s):</source>
        <translation>%1 error(s):</translation>
    </message>
    <message>
        <source>Code sent successfully with no errors.</source>
        <translation>Code sent successfully with no errors.</translation>
    </message>
    <message>
        <source>Filtered %1 commands:</source>
        <translation>Filtered %1 commands:</translation>
    </message>
    <message>
        <source>Bad command: %1</source>
        <translation>Bad command: %1</translation>
    </message>
    <message>
        <source>Port not available yet</source>
        <translation>Port not available yet</translation>
    </message>
    <message>
        <source>Buffer size too small</source>
        <translation>Buffer size too small</translation>
    </message>
    <message>
        <source>Sending to port failed</source>
        <translation>Sending to port failed</translation>
    </message>
    <message>
        <source>Wait for ok failed</source>
        <translation>Wait for ok failed</translation>
    </message>
    <message>
        <source>Wait interrupted by user</source>
        <translation>Wait interrupted by user</translation>
    </message>
    <message>
        <source>Incorrect - extra axis not present in hardware but options set for &gt; 3 axes. Please fix options.</source>
        <translation>Incorrect - extra axis not present in hardware but options set for &gt; 3 axes. Please fix options.</translation>
    </message>
    <message>
        <source>Incorrect - extra axis present in hardware but options set for only 3 axes. Please fix options.</source>
        <translation>Incorrect - extra axis present in hardware but options set for only 3 axes. Please fix options.</translation>
    </message>
    <message>
        <source>Options specify use mm but Grbl parser set for inches. Fixing.</source>
        <translation>Options specify use mm but Grbl parser set for inches. Fixing.</translation>
    </message>
    <message>
        <source>Options specify use inches but Grbl parser set for mm. Fixing.</source>
        <translation>Options specify use inches but Grbl parser set for mm. Fixing.</translation>
    </message>
    <message>
        <source>Expecting Grbl version string. Unable to parse response.</source>
        <translation>Expecting Grbl version string. Unable to parse response.</translation>
    </message>
    <message>
        <source>No data from COM port after connect. Expecting Grbl version string.</source>
        <translation>No data from COM port after connect. Expecting Grbl version string.</translation>
    </message>
    <message>
        <source>Wait interrupted by user (startup)</source>
        <translation>Wait interrupted by user (startup)</translation>
    </message>
    <message>
        <source>(mm)</source>
        <translation>(mm)</translation>
    </message>
    <message>
        <source>(in)</source>
        <translation>(in)</translation>
    </message>
    <message>
        <source>Lost the connection to COM port %1 (device unplugged?). The port is closed.</source>
        <translation>Lost the connection to COM port %1 (device unplugged?). The port is closed.</translation>
    </message>
    <message>
        <source>The board was moving when it was reset and is now in alarm: unlock it ($X) or home it ($H) before moving it.</source>
        <translation>The board was moving when it was reset and is now in alarm: unlock it ($X) or home it ($H) before moving it.</translation>
    </message>
    <message>
        <source>Line %1: %2 [for %3]</source>
        <translation>Line %1: %2 [for %3]</translation>
    </message>
    <message>
        <source>%1 [for %2]</source>
        <translation>%1 [for %2]</translation>
    </message>
    <message>
        <source>Stopped after line %1 of %2.</source>
        <translation>Stopped after line %1 of %2.</translation>
    </message>
    <message>
        <source>Stopped after line %1 of %2; line %3 was sent but not confirmed.</source>
        <translation>Stopped after line %1 of %2; line %3 was sent but not confirmed.</translation>
    </message>
    <message>
        <source>Line %1 was sent but not confirmed.</source>
        <translation>Line %1 was sent but not confirmed.</translation>
    </message>
    <message>
        <source>Stopped after line %1 of %2; lines %3-%4 were sent but not confirmed.</source>
        <translation>Stopped after line %1 of %2; lines %3-%4 were sent but not confirmed.</translation>
    </message>
    <message>
        <source>Lines %1-%2 were sent but not confirmed.</source>
        <translation>Lines %1-%2 were sent but not confirmed.</translation>
    </message>
    <message>
        <source>Line %1 not sent: %2</source>
        <translation>Line %1 not sent: %2</translation>
    </message>
    <message>
        <source>Not sent: &apos;%1&apos; %2</source>
        <translation>Not sent: &apos;%1&apos; %2</translation>
    </message>
    <message>
        <source>Not written: the value is empty or holds characters the board would take as commands</source>
        <translation>Not written: the value is empty or holds characters the board would take as commands</translation>
    </message>
    <message>
        <source>No answer from the board</source>
        <translation>No answer from the board</translation>
    </message>
    <message>
        <source>Check finished: the board refused %1 line(s):</source>
        <translation>Check finished: the board refused %1 line(s):</translation>
    </message>
    <message>
        <source>Check finished: the board accepted every line.</source>
        <translation>Check finished: the board accepted every line.</translation>
    </message>
    <message>
        <source>Stopped after line %1 of %2; %3 of lines %4-%5 were sent but not confirmed, and the board&apos;s answers do not say which.</source>
        <translation>Stopped after line %1 of %2; %3 of lines %4-%5 were sent but not confirmed, and the board&apos;s answers do not say which.</translation>
    </message>
    <message>
        <source>%1 of lines %2-%3 were sent but not confirmed, and the board&apos;s answers do not say which.</source>
        <translation>%1 of lines %2-%3 were sent but not confirmed, and the board&apos;s answers do not say which.</translation>
    </message>
    <message>
        <source>Stopped before line 1 of %1.</source>
        <translation>Stopped before line 1 of %1.</translation>
    </message>
    <message>
        <source>Lost the network connection to %1: the board closed it, or the network broke. The port is closed.</source>
        <translation>Lost the network connection to %1: the board closed it, or the network broke. The port is closed.</translation>
    </message>
    <message>
        <source>%1 answered without a banner; it was not reset.</source>
        <translation>%1 answered without a banner; it was not reset.</translation>
    </message>
    <message>
        <source>The board is still running (%1): it carries on with the lines it holds. Hold it or reset it here if it should not.</source>
        <translation>The board is still running (%1): it carries on with the lines it holds. Hold it or reset it here if it should not.</translation>
    </message>
    <message>
        <source>Job finished with %1 error(s); these lines did not run:</source>
        <translation>Job finished with %1 error(s); these lines did not run:</translation>
    </message>
    <message>
        <source>Job stopped before line %1, which was not sent: %2</source>
        <translation>Job stopped before line %1, which was not sent: %2</translation>
    </message>
    <message>
        <source>longer than %1 bytes, which no board takes</source>
        <translation>longer than %1 bytes, which no board takes</translation>
    </message>
    <message>
        <source>The tool was on line %1 when the board was last heard; that line was in the board and may still run.</source>
        <translation>The tool was on line %1 when the board was last heard; that line was in the board and may still run.</translation>
    </message>
    <message>
        <source>The tool was on line %1 when the board was last heard; lines %1-%2 were in the board and may still run.</source>
        <translation>The tool was on line %1 when the board was last heard; lines %1-%2 were in the board and may still run.</translation>
    </message>
    <message>
        <source>The tool was on line %1, the last line in the board, and did not finish it.</source>
        <translation>The tool was on line %1, the last line in the board, and did not finish it.</translation>
    </message>
    <message>
        <source>The tool was on line %1; lines %1-%2 were in the board and did not run to their end.</source>
        <translation>The tool was on line %1; lines %1-%2 were in the board and did not run to their end.</translation>
    </message>
    <message>
        <source>The board refused line %1 with an error: it never ran.</source>
        <translation>The board refused line %1 with an error: it never ran.</translation>
    </message>
    <message>
        <source>The board refused lines %1 with an error: they never ran.</source>
        <translation>The board refused lines %1 with an error: they never ran.</translation>
    </message>
    <message>
        <source>The tool was on line %1. %2</source>
        <translation>The tool was on line %1. %2</translation>
    </message>
    <message>
        <source>The tool was on line %1 when the board was last heard; of lines %1-%2, those the board took may still run. %3</source>
        <translation>The tool was on line %1 when the board was last heard; of lines %1-%2, those the board took may still run. %3</translation>
    </message>
    <message>
        <source>The tool was on line %1; of lines %1-%2, those the board took did not run to their end. %3</source>
        <translation>The tool was on line %1; of lines %1-%2, those the board took did not run to their end. %3</translation>
    </message>
    <message>
        <source>Job failed: the board raised an alarm: %1</source>
        <translation>Job failed: the board raised an alarm: %1</translation>
    </message>
    <message>
        <source>The board refused %1 line(s) because of the alarm.</source>
        <translation>The board refused %1 line(s) because of the alarm.</translation>
    </message>
    <message>
        <source>The board was halted: the feed was held until the machine came to rest, then the board was reset. The lines still in it were dropped; the machine position is kept.</source>
        <translation>The board was halted: the feed was held until the machine came to rest, then the board was reset. The lines still in it were dropped; the machine position is kept.</translation>
    </message>
    <message>
        <source>The board was halted, but the machine still moved when it was reset: its position may be lost. Home the machine (or set the work zero again) before going on.</source>
        <translation>The board was halted, but the machine still moved when it was reset: its position may be lost. Home the machine (or set the work zero again) before going on.</translation>
    </message>
    <message>
        <source>Homing was ended by a reset (a feed hold does not stop it): home the machine again before going on.</source>
        <translation>Homing was ended by a reset (a feed hold does not stop it): home the machine again before going on.</translation>
    </message>
    <message>
        <source>The board was reset at your request; the lines still in it were dropped.</source>
        <translation>The board was reset at your request; the lines still in it were dropped.</translation>
    </message>
    <message>
        <source>A feed hold and a reset were sent, but the board did not answer afterwards: make sure the machine has stopped.</source>
        <translation>A feed hold and a reset were sent, but the board did not answer afterwards: make sure the machine has stopped.</translation>
    </message>
    <message>
        <source>Nothing could be sent to the board to stop the machine: it may still run what the board holds. Stop it at the machine.</source>
        <translation>Nothing could be sent to the board to stop the machine: it may still run what the board holds. Stop it at the machine.</translation>
    </message>
    <message>
        <source>Job held at the board&apos;s error on line %1: %2. Resume, or stop the job.</source>
        <translation>Job held at the board&apos;s error on line %1: %2. Resume, or stop the job.</translation>
    </message>
    <message>
        <source>Job stopped at the board&apos;s error on line %1: %2</source>
        <translation>Job stopped at the board&apos;s error on line %1: %2</translation>
    </message>
    <message>
        <source>The network link to %1 stopped answering: nothing came for %2 seconds. The port is closed.</source>
        <translation>The network link to %1 stopped answering: nothing came for %2 seconds. The port is closed.</translation>
    </message>
    <message>
        <source>A G92 offset is in force too: the board clears it at its next reset, which moves the work zero by it. Clear G92 to keep the zero where it is.</source>
        <translation>A G92 offset is in force too: the board clears it at its next reset, which moves the work zero by it. Clear G92 to keep the zero where it is.</translation>
    </message>
    <message>
        <source>The board&apos;s reset cleared the G92 offset (%1): the work position has moved by it.</source>
        <translation>The board&apos;s reset cleared the G92 offset (%1): the work position has moved by it.</translation>
    </message>
    <message>
        <source>The board&apos;s reset made G54 the work coordinate system again (it was %1).</source>
        <translation>The board&apos;s reset made G54 the work coordinate system again (it was %1).</translation>
    </message>
    <message>
        <source>Line %1: the tool change is left out, as the options ask</source>
        <translation>Line %1: the tool change is left out, as the options ask</translation>
    </message>
    <message>
        <source>the next tool</source>
        <translation>the next tool</translation>
    </message>
    <message>
        <source>tool T%1</source>
        <translation>tool T%1</translation>
    </message>
    <message>
        <source>Line %1 changes tools: put in %2, then resume the job.</source>
        <translation>Line %1 changes tools: put in %2, then resume the job.</translation>
    </message>
    <message>
        <source>Line %1 changes tools: put in %2 (%3), then resume the job.</source>
        <translation>Line %1 changes tools: put in %2 (%3), then resume the job.</translation>
    </message>
    <message>
        <source>the board&apos;s offsets or position changed since its start was shown: look at it again</source>
        <translation>the board&apos;s offsets or position changed since its start was shown: look at it again</translation>
    </message>
    <message>
        <source>Line %1 not started: %2</source>
        <translation>Line %1 not started: %2</translation>
    </message>
    <message>
        <source>Starting at line %1: the lines before it are read, not sent; the machine is brought to where line %1 starts.</source>
        <translation>Starting at line %1: the lines before it are read, not sent; the machine is brought to where line %1 starts.</translation>
    </message>
    <message>
        <source>the board refused &apos;%1&apos; of the start&apos;s preamble: %2</source>
        <translation>the board refused &apos;%1&apos; of the start&apos;s preamble: %2</translation>
    </message>
    <message>
        <source>The board sent a line longer than %1 bytes (noise on the line?): it was cut and dropped.</source>
        <translation>The board sent a line longer than %1 bytes (noise on the line?): it was cut and dropped.</translation>
    </message>
    <message>
        <source>The board could not read its settings memory (its first start, or a firmware update) and has just restored its default settings: check them (steps per millimetre, rates, homing, soft limits) before any motion.</source>
        <translation>The board could not read its settings memory (its first start, or a firmware update) and has just restored its default settings: check them (steps per millimetre, rates, homing, soft limits) before any motion.</translation>
    </message>
    <message>
        <source>The board answered &apos;%1&apos; with no line waiting for an answer (doubled, or after its wait had ended): it is taken for no line&apos;s.</source>
        <translation>The board answered &apos;%1&apos; with no line waiting for an answer (doubled, or after its wait had ended): it is taken for no line&apos;s.</translation>
    </message>
    <message>
        <source>%1 [an answer no line was waiting for: one of lines %2-%3]</source>
        <translation>%1 [an answer no line was waiting for: one of lines %2-%3]</translation>
    </message>
    <message>
        <source>The board sent %1 answer(s) that no line was waiting for (doubled, or after their wait had ended); none was taken for another line&apos;s. Which of lines %2-%3 each of its answers belonged to cannot be told: an error listed for one of them may belong to a line next to it.</source>
        <translation>The board sent %1 answer(s) that no line was waiting for (doubled, or after their wait had ended); none was taken for another line&apos;s. Which of lines %2-%3 each of its answers belonged to cannot be told: an error listed for one of them may belong to a line next to it.</translation>
    </message>
    <message>
        <source>This board cannot probe (G38.2 came with Grbl 0.9).</source>
        <translation>This board cannot probe (G38.2 came with Grbl 0.9).</translation>
    </message>
    <message>
        <source>No tool-length sensor is set in the options, or the board cannot probe: nothing was measured.</source>
        <translation>No tool-length sensor is set in the options, or the board cannot probe: nothing was measured.</translation>
    </message>
    <message>
        <source>The first tool has not been measured on the sensor: measure it first. Nothing was changed.</source>
        <translation>The first tool has not been measured on the sensor: measure it first. Nothing was changed.</translation>
    </message>
    <message>
        <source>The board&apos;s reset cleared the tool length offset (G43.1 Z%1): measure the tool again before cutting with it.</source>
        <translation>The board&apos;s reset cleared the tool length offset (G43.1 Z%1): measure the tool again before cutting with it.</translation>
    </message>
    <message>
        <source>The board sent %1 line(s) that were neither answers nor reports (noise on the line, or garbled lines); none was taken for an answer.</source>
        <translation>The board sent %1 line(s) that were neither answers nor reports (noise on the line, or garbled lines); none was taken for an answer.</translation>
    </message>
    <message>
        <source>Nothing to frame: the file &apos;%1&apos; cuts nowhere on X and Y.</source>
        <translation>Nothing to frame: the file &apos;%1&apos; cuts nowhere on X and Y.</translation>
    </message>
    <message>
        <source>Framing the job: X %1 to %2, Y %3 to %4.</source>
        <translation>Framing the job: X %1 to %2, Y %3 to %4.</translation>
    </message>
</context>
<context>
    <name>GrblDialog</name>
    <message>
        <source>Grbl Settings</source>
        <translation>Grbl Settings</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>%1 is not 0 or 1</source>
        <translation>%1 is not 0 or 1</translation>
    </message>
    <message>
        <source>%1 is not a whole number from 0 to 255</source>
        <translation>%1 is not a whole number from 0 to 255</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 is not a number</translation>
    </message>
    <message>
        <source>%1 holds characters the board would take as commands</source>
        <translation>%1 holds characters the board would take as commands</translation>
    </message>
    <message>
        <source>Nothing was written: the marked values do not suit their settings.</source>
        <translation>Nothing was written: the marked values do not suit their settings.</translation>
    </message>
    <message>
        <source>The board refused the marked values; the others were written.</source>
        <translation>The board refused the marked values; the others were written.</translation>
    </message>
</context>
<context>
    <name>JobPausePanel</name>
    <message>
        <source>作业从下一行继续</source>
        <translation>The job goes on with the next line</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>结束作业：保持进给直到机器静止，然后复位控制板</source>
        <translation>Ends the job: the feed is held until the machine comes to rest, then the board is reset</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Held at line %1: the board answered &apos;%2&apos; with %3. Resume goes on with the next line; Stop ends the job.</source>
        <translation>Held at line %1: the board answered &apos;%2&apos; with %3. Resume goes on with the next line; Stop ends the job.</translation>
    </message>
    <message>
        <source>Change the tool, then Resume</source>
        <translation>Change the tool, then Resume</translation>
    </message>
    <message>
        <source>Change to tool T%1, then Resume</source>
        <translation>Change to tool T%1, then Resume</translation>
    </message>
    <message>
        <source>Change to tool T%1 (%2), then Resume</source>
        <translation>Change to tool T%1 (%2), then Resume</translation>
    </message>
    <message>
        <source>装上新刀具后：机器移到对刀仪测量它，把它与第一把刀具的长度差设为刀具长度补偿（G43.1），再回到安全高度；然后按继续</source>
        <translation>With the new tool in: the machine goes to the tool-length sensor, measures it, makes its difference from the first tool the tool length offset (G43.1) and goes back to the safe height; then press Resume</translation>
    </message>
    <message>
        <source>测量新刀具</source>
        <translation>Measure the new tool</translation>
    </message>
</context>
<context>
    <name>JobTimeDisplay</name>
    <message>
        <source>运行时间:</source>
        <translation>Run time:</translation>
    </message>
    <message>
        <source>按刀具路径估算的加工时间，加工中按进度修正</source>
        <translation>The job&apos;s time as estimated from the toolpath, corrected by the progress during the job</translation>
    </message>
    <message>
        <source>under a minute left</source>
        <translation>under a minute left</translation>
    </message>
    <message>
        <source>under a minute</source>
        <translation>under a minute</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>about %1 left</source>
        <translation>about %1 left</translation>
    </message>
    <message>
        <source>about %1</source>
        <translation>about %1</translation>
    </message>
    <message>
        <source>not enough memory to estimate</source>
        <translation>not enough memory to estimate</translation>
    </message>
</context>
<context>
    <name>JogPanel</name>
    <message>
        <source>Y+（上方向键）</source>
        <translation>Y+ (Up arrow)</translation>
    </message>
    <message>
        <source>X-（左方向键）</source>
        <translation>X- (Left arrow)</translation>
    </message>
    <message>
        <source>Y-（下方向键）</source>
        <translation>Y- (Down arrow)</translation>
    </message>
    <message>
        <source>X+（右方向键）</source>
        <translation>X+ (Right arrow)</translation>
    </message>
    <message>
        <source>C Jog</source>
        <translation>C Jog</translation>
    </message>
    <message>
        <source>Z+（Page Up 键）</source>
        <translation>Z+ (Page Up)</translation>
    </message>
    <message>
        <source>Z Jog</source>
        <translation>Z Jog</translation>
    </message>
    <message>
        <source>Z-（Page Down 键）</source>
        <translation>Z- (Page Down)</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>调整距离</source>
        <translation>Step size</translation>
    </message>
    <message>
        <source>按住按钮或方向键时一直移动，松开即停</source>
        <translation>Jog for as long as a button or an arrow key is held, and stop at the release</translation>
    </message>
    <message>
        <source>连续点动</source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>拖动 Z</source>
        <translation>Drag Z</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>%1 in</source>
        <translation>%1 in</translation>
    </message>
    <message>
        <source>Drag up or down and let go: Z moves by the distance shown, at most one step (%1). A click, the wheel or a key moves nothing.</source>
        <translation>Drag up or down and let go: Z moves by the distance shown, at most one step (%1). A click, the wheel or a key moves nothing.</translation>
    </message>
    <message>
        <source>进给 XY</source>
        <translation>Feed XY</translation>
    </message>
    <message>
        <source>X、Y、C 轴点动的进给速度（毫米或英寸/分钟，与选项中的相同）</source>
        <translation>The feed of X, Y and C jogs (mm or inches per minute, the same as in the options)</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Z 轴点动和返回零点最后一段的进给速度（毫米或英寸/分钟，与选项中的相同）</source>
        <translation>The feed of Z jogs and of the last move of going to the work zero (mm or inches per minute, the same as in the options)</translation>
    </message>
</context>
<context>
    <name>LinePreparation</name>
    <message>
        <source>Removed unsupported G command &apos;%1&apos;</source>
        <translation>Removed unsupported G command &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Removed unsupported M command &apos;%1&apos;</source>
        <translation>Removed unsupported M command &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Removed unsupported command &apos;%1&apos; part of &apos;%2&apos;</source>
        <translation>Removed unsupported command &apos;%1&apos; part of &apos;%2&apos;</translation>
    </message>
    <message>
        <source>Removed unsupported command &apos;%1&apos;</source>
        <translation>Removed unsupported command &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the board does not support &apos;%1&apos;, and the rest of the line would move the machine without it</source>
        <translation>the board does not support &apos;%1&apos;, and the rest of the line would move the machine without it</translation>
    </message>
    <message>
        <source>%1 (%2 times)</source>
        <translation>%1 (%2 times)</translation>
    </message>
    <message>
        <source>%1 more note(s) of other kinds</source>
        <translation>%1 more note(s) of other kinds</translation>
    </message>
    <message>
        <source>Only the first %1 notes were shown as they happened; %2 more were counted.</source>
        <translation>Only the first %1 notes were shown as they happened; %2 more were counted.</translation>
    </message>
    <message>
        <source>Error, insufficent reduction &apos;%1&apos;</source>
        <translation>Error, insufficent reduction &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Precision reduced &apos;%1&apos;</source>
        <translation>Precision reduced &apos;%1&apos;</translation>
    </message>
    <message>
        <source>XY-Rate Limit FIX: [%1]=&gt;[%2]</source>
        <translation>XY-Rate Limit FIX: [%1]=&gt;[%2]</translation>
    </message>
    <message>
        <source>Z-Rate Limit: [%1]=&gt;[%2]</source>
        <translation>Z-Rate Limit: [%1]=&gt;[%2]</translation>
    </message>
    <message>
        <source>Z-Rate Limit: [%1]=&gt;[%2,%3]</source>
        <translation>Z-Rate Limit: [%1]=&gt;[%2,%3]</translation>
    </message>
    <message>
        <source>&apos;%1&apos; holds %2 characters once spaces and comments are left out; the board&apos;s line buffer holds %3</source>
        <translation>&apos;%1&apos; holds %2 characters once spaces and comments are left out; the board&apos;s line buffer holds %3</translation>
    </message>
    <message>
        <source>Removed program delimiter &apos;%1&apos;</source>
        <translation>Removed program delimiter &apos;%1&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; would change the board&apos;s own settings or state; a job sends such a line only where the options allow settings lines in jobs</source>
        <translation>&apos;%1&apos; would change the board&apos;s own settings or state; a job sends such a line only where the options allow settings lines in jobs</translation>
    </message>
    <message>
        <source>the Z-rate limit must split &apos;%1&apos;, and the file has not said where Z is since it probed or homed: give Z a move of its own first</source>
        <translation>the Z-rate limit must split &apos;%1&apos;, and the file has not said where Z is since it probed or homed: give Z a move of its own first</translation>
    </message>
</context>
<context>
    <name>LineText</name>
    <message>
        <source>contains the real-time character %1 outside a comment</source>
        <translation>contains the real-time character %1 outside a comment</translation>
    </message>
    <message>
        <source>contains the control character %1 outside a comment</source>
        <translation>contains the control character %1 outside a comment</translation>
    </message>
    <message>
        <source>contains the character %1 outside a comment</source>
        <translation>contains the character %1 outside a comment</translation>
    </message>
</context>
<context>
    <name>MachineControlBar</name>
    <message>
        <source>上次状态:</source>
        <translation>Last state:</translation>
    </message>
    <message>
        <source>板子报告的实际进给速度（每分钟）</source>
        <translation>The feed the board reports, per minute</translation>
    </message>
    <message>
        <source>板子报告的主轴转速（转/分）</source>
        <translation>The spindle speed the board reports (RPM)</translation>
    </message>
    <message>
        <source>进给保持（空格键）：机器减速停下，其余的行留在板子里</source>
        <translation>Feed hold (Space): the machine slows to a stop; the remaining lines stay in the board</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>循环启动（Shift+空格键）：暂停的运动继续</source>
        <translation>Cycle start (Shift+Space): held motion goes on</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>解除报警锁定（$X），之后机器重新接受运动命令</source>
        <translation>Clear the alarm lock ($X): the machine takes motion commands again</translation>
    </message>
    <message>
        <source>解锁</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>运行回原点循环（$H）：机器寻找限位开关，报警随之解除</source>
        <translation>Run the homing cycle ($H): the machine finds its limit switches, which clears the alarm</translation>
    </message>
    <message>
        <source>回原点</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>板子的实时倍率（Grbl 1.1）：立即生效，加工中也可调整</source>
        <translation>The board&apos;s real-time overrides (Grbl 1.1): they act at once, during a job too</translation>
    </message>
    <message>
        <source>倍率</source>
        <translation>Overrides</translation>
    </message>
    <message>
        <source>进给</source>
        <translation>Feed</translation>
    </message>
    <message>
        <source>进给倍率减 10%</source>
        <translation>Feed override -10%</translation>
    </message>
    <message>
        <source>进给倍率减 1%</source>
        <translation>Feed override -1%</translation>
    </message>
    <message>
        <source>进给倍率恢复 100%</source>
        <translation>Feed override back to 100%</translation>
    </message>
    <message>
        <source>进给倍率加 1%</source>
        <translation>Feed override +1%</translation>
    </message>
    <message>
        <source>进给倍率加 10%</source>
        <translation>Feed override +10%</translation>
    </message>
    <message>
        <source>主轴</source>
        <translation>Spindle</translation>
    </message>
    <message>
        <source>主轴转速倍率减 10%</source>
        <translation>Spindle speed override -10%</translation>
    </message>
    <message>
        <source>主轴转速倍率减 1%</source>
        <translation>Spindle speed override -1%</translation>
    </message>
    <message>
        <source>主轴转速倍率恢复 100%</source>
        <translation>Spindle speed override back to 100%</translation>
    </message>
    <message>
        <source>主轴转速倍率加 1%</source>
        <translation>Spindle speed override +1%</translation>
    </message>
    <message>
        <source>主轴转速倍率加 10%</source>
        <translation>Spindle speed override +10%</translation>
    </message>
    <message>
        <source>快速</source>
        <translation>Rapid</translation>
    </message>
    <message>
        <source>快速移动倍率设为 25%</source>
        <translation>Rapid override 25%</translation>
    </message>
    <message>
        <source>快速移动倍率设为 50%</source>
        <translation>Rapid override 50%</translation>
    </message>
    <message>
        <source>快速移动倍率设为 100%</source>
        <translation>Rapid override 100%</translation>
    </message>
    <message>
        <source>The board is in alarm: it refuses motion until it is unlocked or homed.</source>
        <translation>The board is in alarm: it refuses motion until it is unlocked or homed.</translation>
    </message>
    <message>
        <source>F %1</source>
        <translation>F %1</translation>
    </message>
    <message>
        <source>S %1</source>
        <translation>S %1</translation>
    </message>
</context>
<context>
    <name>MacroDialog</name>
    <message>
        <source>宏</source>
        <translation>Macros</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>把所选的宏向前移（按钮的顺序）</source>
        <translation>Moves the chosen macro forward (the order of the buttons)</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>G 代码</source>
        <translation>G-code</translation>
    </message>
    <message>
        <source>每行一条命令，按顺序作为输入的命令发送；停止按钮可以中止它们</source>
        <translation>One command a line, sent in order as typed commands; Stop ends them</translation>
    </message>
    <message>
        <source>发送前确认</source>
        <translation>Ask before sending</translation>
    </message>
    <message>
        <source>Macro %1</source>
        <translation>Macro %1</translation>
    </message>
</context>
<context>
    <name>MacroRow</name>
    <message>
        <source>宏</source>
        <translation>Macros</translation>
    </message>
    <message>
        <source>编辑宏按钮：名称、要发送的 G 代码行，以及发送前是否确认</source>
        <translation>Edit the macro buttons: their names, the G-code lines they send, and whether they ask first</translation>
    </message>
    <message>
        <source>编辑宏…</source>
        <translation>Edit macros…</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Vantrel</source>
        <translation>Vantrel</translation>
    </message>
    <message>
        <source>端口名称</source>
        <translation>Port name</translation>
    </message>
    <message>
        <source>打开端口</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>发送文件</source>
        <translation>Send file</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>工作坐标</source>
        <translation>Work coordinates</translation>
    </message>
    <message>
        <source>机器坐标</source>
        <translation>Machine coordinates</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>坐标轴调整</source>
        <translation>Axis control</translation>
    </message>
    <message>
        <source>可视化查看器</source>
        <translation>Toolpath viewer</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>重置控制</source>
        <translation>Reset control</translation>
    </message>
    <message>
        <source>软件重置Grbl</source>
        <translation>Soft reset Grbl</translation>
    </message>
    <message>
        <source>解锁Grbl</source>
        <translation>Unlock Grbl</translation>
    </message>
    <message>
        <source>GRBL设置</source>
        <translation>GRBL settings</translation>
    </message>
    <message>
        <source>设为零点</source>
        <translation>Set zero</translation>
    </message>
    <message>
        <source>返回零点</source>
        <translation>Go to zero</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Close / Reset</source>
        <translation>Close / Reset</translation>
    </message>
    <message>
        <source>You appear to have upgraded to the latest version of Vantrel. Please be aware that as of version 3.4 the default behavior of sending commands to Grbl has been changed to send them as fast as possible (Aggressive preload mode).

Your settings have been changed to enable this mode. Why? Because it provides the most optimal use of Grbl and greatly reduces the time to finish a typical job.

What does this mean to you? Arc commands will now run smoother and faster than before, which may cause your spindle to work slightly harder, so please run some tests first. Alternately, go to the Options dialog and manually disable Aggressive Preload</source>
        <translation>You appear to have upgraded to the latest version of Vantrel. Please be aware that as of version 3.4 the default behavior of sending commands to Grbl has been changed to send them as fast as possible (Aggressive preload mode).

Your settings have been changed to enable this mode. Why? Because it provides the most optimal use of Grbl and greatly reduces the time to finish a typical job.

What does this mean to you? Arc commands will now run smoother and faster than before, which may cause your spindle to work slightly harder, so please run some tests first. Alternately, go to the Options dialog and manually disable Aggressive Preload</translation>
    </message>
    <message>
        <source>User clicked Port Open/Close</source>
        <translation>User clicked Port Open/Close</translation>
    </message>
    <message>
        <source>Resetting port to restart controller</source>
        <translation>Resetting port to restart controller</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Can&apos;t open file %1</source>
        <translation>Can&apos;t open file %1</translation>
    </message>
    <message>
        <source>Do you want to zero the displayed position before proceeding?</source>
        <translation>Do you want to zero the displayed position before proceeding?</translation>
    </message>
    <message>
        <source>重新查找串口</source>
        <translation>Look for serial ports again</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>把X轴的当前位置设为工作零点</source>
        <translation>Make the current X position the work zero</translation>
    </message>
    <message>
        <source>X清零</source>
        <translation>Zero X</translation>
    </message>
    <message>
        <source>把Y轴的当前位置设为工作零点</source>
        <translation>Make the current Y position the work zero</translation>
    </message>
    <message>
        <source>Y清零</source>
        <translation>Zero Y</translation>
    </message>
    <message>
        <source>把Z轴的当前位置设为工作零点</source>
        <translation>Make the current Z position the work zero</translation>
    </message>
    <message>
        <source>Z清零</source>
        <translation>Zero Z</translation>
    </message>
    <message>
        <source>把C轴的当前位置设为工作零点</source>
        <translation>Make the current C position the work zero</translation>
    </message>
    <message>
        <source>C清零</source>
        <translation>Zero C</translation>
    </message>
    <message>
        <source>G-code files (*.nc *.gcode *.ngc *.tap *.gc *.g *.txt)</source>
        <translation>G-code files (*.nc *.gcode *.ngc *.tap *.gc *.g *.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Too long for the display: %1</source>
        <translation>Too long for the display: %1</translation>
    </message>
    <message>
        <source>回原点</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>在板子的检查模式（$C）下运行文件：逐行解析但不运动，列出被拒绝的行，之后退出检查模式</source>
        <translation>Run the file in the board&apos;s check mode ($C): every line is parsed and nothing moves; the refused lines are listed, and check mode is left afterwards</translation>
    </message>
    <message>
        <source>检查文件</source>
        <translation>Check job</translation>
    </message>
    <message>
        <source>运行回原点循环（$H）：机器寻找限位开关，确定机器坐标</source>
        <translation>Run the homing cycle ($H): the machine finds its limit switches and sets its machine coordinates</translation>
    </message>
    <message>
        <source>A job is running. Stop the machine and quit?</source>
        <translation>A job is running. Stop the machine and quit?</translation>
    </message>
    <message>
        <source>The machine is held and reset before the port closes.</source>
        <translation>The machine is held and reset before the port closes.</translation>
    </message>
    <message>
        <source>The stored baud rate &apos;%1&apos; is not one the port offers: %2 is chosen instead.</source>
        <translation>The stored baud rate &apos;%1&apos; is not one the port offers: %2 is chosen instead.</translation>
    </message>
    <message>
        <source>The stored option %1 is &apos;%2&apos;, not a number from %3 to %4: the default %5 is used.</source>
        <translation>The stored option %1 is &apos;%2&apos;, not a number from %3 to %4: the default %5 is used.</translation>
    </message>
    <message>
        <source>The board reports positions in inches ($13=1), the options use millimetres. Switch the board&apos;s reports to millimetres ($13=0)?</source>
        <translation>The board reports positions in inches ($13=1), the options use millimetres. Switch the board&apos;s reports to millimetres ($13=0)?</translation>
    </message>
    <message>
        <source>The board reports positions in millimetres ($13=0), the options use inches. Switch the board&apos;s reports to inches ($13=1)?</source>
        <translation>The board reports positions in millimetres ($13=0), the options use inches. Switch the board&apos;s reports to inches ($13=1)?</translation>
    </message>
    <message>
        <source>The setting is kept in the board&apos;s memory. No keeps it as it is: the displays show the board&apos;s units. Yes to All switches it from now on without asking.</source>
        <translation>The setting is kept in the board&apos;s memory. No keeps it as it is: the displays show the board&apos;s units. Yes to All switches it from now on without asking.</translation>
    </message>
    <message>
        <source>串口、模拟板，或网络上的控制板：tcp://主机:端口（省略端口时为 23）</source>
        <translation>A serial port, a simulated board, or a board on the network: tcp://host:port (port 23 when left out)</translation>
    </message>
    <message>
        <source>Not known: the board has not reported its position on this connection</source>
        <translation>Not known: the board has not reported its position on this connection</translation>
    </message>
    <message>
        <source>The stored option %1 is &apos;%2&apos;, not one of %3: the default %4 is used.</source>
        <translation>The stored option %1 is &apos;%2&apos;, not one of %3: the default %4 is used.</translation>
    </message>
    <message>
        <source>Not enough memory to draw %1: the drawing keeps the file before.</source>
        <translation>Not enough memory to draw %1: the drawing keeps the file before.</translation>
    </message>
    <message>
        <source>Job &apos;%1&apos; was interrupted at line %2 of %3, but it cannot be resumed: %4</source>
        <translation>Job &apos;%1&apos; was interrupted at line %2 of %3, but it cannot be resumed: %4</translation>
    </message>
    <message>
        <source>its file is no longer there.</source>
        <translation>its file is no longer there.</translation>
    </message>
    <message>
        <source>its file has changed since.</source>
        <translation>its file has changed since.</translation>
    </message>
    <message>
        <source>Job &apos;%1&apos; was interrupted at line %2 of %3 — resume?</source>
        <translation>Job &apos;%1&apos; was interrupted at line %2 of %3 — resume?</translation>
    </message>
    <message>
        <source>The machine&apos;s position was lost with the program: home the machine or set its work zero again, then choose Resume from line %1.</source>
        <translation>The machine&apos;s position was lost with the program: home the machine or set its work zero again, then choose Resume from line %1.</translation>
    </message>
    <message>
        <source>%1 The board&apos;s soft limits would stop it with an alarm in the middle of the job, so it does not start.</source>
        <translation>%1 The board&apos;s soft limits would stop it with an alarm in the middle of the job, so it does not start.</translation>
    </message>
    <message>
        <source>%1 Run it all the same?</source>
        <translation>%1 Run it all the same?</translation>
    </message>
    <message>
        <source>The file is still being read: wait for it, or cancel it.</source>
        <translation>The file is still being read: wait for it, or cancel it.</translation>
    </message>
    <message>
        <source>沿文件切削范围的边框走一圈：先升到文件的最高 Z（或刀具更高时保持不动），在当前工件坐标系中走过四个角</source>
        <translation>Traces once round the box of the file&apos;s cuts: up to the file&apos;s highest Z first (or left where it is when the tool is higher), then the four corners in the active work coordinate system</translation>
    </message>
    <message>
        <source>边框</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>激光模式下走边框时以文件的最低功率出光（M4），以点动速度移动；不勾选时关闭激光快速移动</source>
        <translation>In laser mode the frame runs with the laser at the file&apos;s lowest power (M4) at the jog rate; unticked, at rapid with the laser off</translation>
    </message>
    <message>
        <source>边框时以最低功率打开激光</source>
        <translation>Frame with the laser at its lowest power</translation>
    </message>
    <message>
        <source>探测</source>
        <translation>Probing</translation>
    </message>
    <message>
        <source>偏移</source>
        <translation>Offsets</translation>
    </message>
    <message>
        <source>Run the macro &apos;%1&apos;?</source>
        <translation>Run the macro &apos;%1&apos;?</translation>
    </message>
    <message>
        <source>Macro &apos;%1&apos;</source>
        <translation>Macro &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>坐标轴转置</source>
        <translation>Invert axis direction</translation>
    </message>
    <message>
        <source>X 轴</source>
        <translation>X axis</translation>
    </message>
    <message>
        <source>Y 轴</source>
        <translation>Y axis</translation>
    </message>
    <message>
        <source>Z 轴</source>
        <translation>Z axis</translation>
    </message>
    <message>
        <source>C 轴</source>
        <translation>C axis</translation>
    </message>
    <message>
        <source>手动发送命令时使用毫米作为单位(v0.8c+适用)</source>
        <translation>Use millimetres for manual commands (Grbl v0.8c and later)</translation>
    </message>
    <message>
        <source>Z轴速率限制</source>
        <translation>Z feed rate limit</translation>
    </message>
    <message>
        <source>限制Z轴速率</source>
        <translation>Limit the Z feed rate</translation>
    </message>
    <message>
        <source>Z轴速率限制(英寸或毫米/分钟)</source>
        <translation>Z rate limit (in or mm per min)</translation>
    </message>
    <message>
        <source>XY 速率 ( 英寸 或 毫米/分钟)</source>
        <translation>XY rate (in or mm per min)</translation>
    </message>
    <message>
        <source>为Grbl使用积极的预加载策略</source>
        <translation>Use aggressive preload with Grbl</translation>
    </message>
    <message>
        <source>将调试信息写入 ~/Vantrel.log:仅本人可读,最多 10 MB 另留一个旧文件(需要重启软件)</source>
        <translation>Write diagnostics to ~/Vantrel.log (readable by you only, up to 10 MB plus one older file; after a restart)</translation>
    </message>
    <message>
        <source>使用4轴模式</source>
        <translation>Use four-axis mode</translation>
    </message>
    <message>
        <source>命令过滤</source>
        <translation>Command filtering</translation>
    </message>
    <message>
        <source>文件命令发送前是否过滤</source>
        <translation>Filter file commands before sending</translation>
    </message>
    <message>
        <source>对过长的命令有选择地降低其精度</source>
        <translation>Reduce the precision of over-long commands where needed</translation>
    </message>
    <message>
        <source>Grbl命令缓存数</source>
        <translation>Grbl line buffer length</translation>
    </message>
    <message>
        <source>等待响应时间(秒)</source>
        <translation>Response wait time (seconds)</translation>
    </message>
    <message>
        <source>Z轴速率 (英寸 或 毫米/分钟)</source>
        <translation>Z jog rate (in or mm per min)</translation>
    </message>
    <message>
        <source>X/Y/C轴速率 (英寸 或 毫米/分钟)</source>
        <translation>X/Y/C jog rate (in or mm per min)</translation>
    </message>
    <message>
        <source>主轴转速 (S)</source>
        <translation>Spindle speed (S)</translation>
    </message>
    <message>
        <source>每字节后暂停(毫秒)</source>
        <translation>Pause after each byte (ms)</translation>
    </message>
    <message>
        <source>语言（重新启动后生效）</source>
        <translation>Language (takes effect when Vantrel is restarted)</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>作业</source>
        <translation>Jobs</translation>
    </message>
    <message>
        <source>不勾选时，作业遇到会更改控制板设置或状态的“$”行（如 $10=1、$RST=$）会在该行之前停止</source>
        <translation>Unticked, a job stops before a &quot;$&quot; line that would change the board&apos;s settings or state (such as $10=1 or $RST=$)</translation>
    </message>
    <message>
        <source>允许作业中的设置行（“$”命令）</source>
        <translation>Allow settings lines in jobs (&quot;$&quot; commands)</translation>
    </message>
    <message>
        <source>控制板报错时</source>
        <translation>On an error answer</translation>
    </message>
    <message>
        <source>暂停：立即保持进给，由操作员选择继续或停止；停止：立即结束作业；继续：记录错误并发送下一行</source>
        <translation>Hold: the feed is held at once and you choose Resume or Stop; stop: the job ends at once; go on: the error is listed and the next line is sent</translation>
    </message>
    <message>
        <source>暂停，等待操作员</source>
        <translation>Hold and ask me</translation>
    </message>
    <message>
        <source>停止作业</source>
        <translation>Stop the job</translation>
    </message>
    <message>
        <source>继续下一行</source>
        <translation>Go on with the next line</translation>
    </message>
    <message>
        <source>换刀位置</source>
        <translation>Tool change at</translation>
    </message>
    <message>
        <source>作业换刀（M6）时先停主轴和冷却，再把机器移到这里，等待操作员换刀后继续；机床坐标点以毫米为单位，先抬高 Z 再移动</source>
        <translation>At a tool change (M6) in a job the spindle and coolant stop, the machine goes here and waits for you to change tools; a point is in machine coordinates, millimetres, and Z rises first</translation>
    </message>
    <message>
        <source>原地不动</source>
        <translation>Where it is</translation>
    </message>
    <message>
        <source>G28 位置</source>
        <translation>The G28 position</translation>
    </message>
    <message>
        <source>G30 位置</source>
        <translation>The G30 position</translation>
    </message>
    <message>
        <source>机床坐标点</source>
        <translation>A machine point</translation>
    </message>
    <message>
        <source>从某行开始：主轴启动等待（秒）</source>
        <translation>Start from a line: spindle spin-up (s)</translation>
    </message>
    <message>
        <source>从某行开始作业时，主轴启动后刀具下降之前等待的时间；激光模式（$32=1）下不等待</source>
        <translation>When a job starts from a line: how long to wait after the spindle starts before the tool goes down; no wait in laser mode ($32=1)</translation>
    </message>
    <message>
        <source>不勾选时，刀具在文件中该行之前的最高 Z 处横移到起点</source>
        <translation>When not ticked, the tool crosses to the start at the file&apos;s highest Z before the line</translation>
    </message>
    <message>
        <source>安全高度（工件 Z，毫米）</source>
        <translation>Safe height (work Z, mm)</translation>
    </message>
    <message>
        <source>对刀仪与模拟工件</source>
        <translation>Tool-length sensor and simulated workpiece</translation>
    </message>
    <message>
        <source>机床上有固定的对刀仪：换刀时可以测量新刀具，并把它与第一把刀具的长度差设为刀具长度补偿（G43.1）</source>
        <translation>The machine has a fixed tool-length sensor: at a tool change the new tool can be measured and its difference from the first tool made the tool length offset (G43.1)</translation>
    </message>
    <message>
        <source>对刀仪，探测起点（机床坐标，毫米）</source>
        <translation>Tool-length sensor, touch starts at (machine coordinates, mm)</translation>
    </message>
    <message>
        <source>对刀仪上方探测起点的机床 X</source>
        <translation>The machine X above the sensor where the touch starts</translation>
    </message>
    <message>
        <source>对刀仪上方探测起点的机床 Y</source>
        <translation>The machine Y above the sensor where the touch starts</translation>
    </message>
    <message>
        <source>探测起点的机床 Z：最长的刀具在此高度也碰不到对刀仪；机床以此高度（或更高）移到对刀仪上方</source>
        <translation>The machine Z where the touch starts: high enough that the longest tool clears the sensor there; the machine crosses to the sensor at this height or higher</translation>
    </message>
    <message>
        <source>探测进给（毫米/分钟）</source>
        <translation>Touch feed (mm/min)</translation>
    </message>
    <message>
        <source>在对刀仪上向下探测的进给速度</source>
        <translation>The feed of the touch down on the sensor</translation>
    </message>
    <message>
        <source>最大行程（毫米）</source>
        <translation>Longest move (mm)</translation>
    </message>
    <message>
        <source>从探测起点向下的最大距离：在此距离内没有接触即为未触及</source>
        <translation>The longest move down from where the touch starts: no contact within it is a miss</translation>
    </message>
    <message>
        <source>每个作业开始前先在对刀仪上测量主轴中的刀具，作为以后换刀的基准；不勾选时在探测页上手动测量</source>
        <translation>Before each job the tool in the spindle is measured on the sensor, as the one the tool changes are measured against; unticked, measure it by hand on the probing page</translation>
    </message>
    <message>
        <source>作业开始时测量第一把刀具</source>
        <translation>Measure the first tool when a job starts</translation>
    </message>
    <message>
        <source>模拟工件</source>
        <translation>Simulated workpiece</translation>
    </message>
    <message>
        <source>模拟控制板（sim:）周围的东西，下次打开端口时生效，毫米、机床坐标：X,Y,宽,深,顶面 Z; hole X,Y,直径; sensor X,Y,顶面 Z; tool 直径</source>
        <translation>What the simulated boards (sim:) can touch, from the next opening of the port, millimetres in machine coordinates: X,Y,width,depth,top Z; hole X,Y,diameter; sensor X,Y,top Z; tool diameter</translation>
    </message>
</context>
<context>
    <name>PortOpenFailure</name>
    <message>
        <source>Can&apos;t open COM port %1: there is no such device.</source>
        <translation>Can&apos;t open COM port %1: there is no such device.</translation>
    </message>
    <message>
        <source>-Is hardware connected to USB?</source>
        <translation>-Is hardware connected to USB?</translation>
    </message>
    <message>
        <source>-Is correct port chosen?</source>
        <translation>-Is correct port chosen?</translation>
    </message>
    <message>
        <source>COM port %1 is busy: another program is using it. Close that program, or choose another port.</source>
        <translation>COM port %1 is busy: another program is using it. Close that program, or choose another port.</translation>
    </message>
    <message>
        <source>COM port %1 is busy: %2 is using it. Close that program, or choose another port.</source>
        <translation>COM port %1 is busy: %2 is using it. Close that program, or choose another port.</translation>
    </message>
    <message>
        <source>Permission denied for %1: the device&apos;s permissions do not let this user read and write it.</source>
        <translation>Permission denied for %1: the device&apos;s permissions do not let this user read and write it.</translation>
    </message>
    <message>
        <source>Permission denied for %1. On Linux, add your user to the %2 group (sudo usermod -aG %2 $USER), then log out and in again.</source>
        <translation>Permission denied for %1. On Linux, add your user to the %2 group (sudo usermod -aG %2 $USER), then log out and in again.</translation>
    </message>
    <message>
        <source>%1 is not a network address to connect to: write tcp://host:port (the port is 23 when left out).</source>
        <translation>%1 is not a network address to connect to: write tcp://host:port (the port is 23 when left out).</translation>
    </message>
    <message>
        <source>Can&apos;t connect to %1: no host named %2 was found. Check the name, or use the board&apos;s IP address.</source>
        <translation>Can&apos;t connect to %1: no host named %2 was found. Check the name, or use the board&apos;s IP address.</translation>
    </message>
    <message>
        <source>Can&apos;t connect to %1: looking up the host name %2 took longer than %3 seconds. Check the name and the network, or use the board&apos;s IP address.</source>
        <translation>Can&apos;t connect to %1: looking up the host name %2 took longer than %3 seconds. Check the name and the network, or use the board&apos;s IP address.</translation>
    </message>
    <message>
        <source>Can&apos;t connect to %1: %2 refused the connection. The host is there, but nothing takes connections on port %3: is the board&apos;s network service on, and is the port right?</source>
        <translation>Can&apos;t connect to %1: %2 refused the connection. The host is there, but nothing takes connections on port %3: is the board&apos;s network service on, and is the port right?</translation>
    </message>
    <message>
        <source>Can&apos;t connect to %1: %2 does not answer. Is the board on and in this network, and is the address right?</source>
        <translation>Can&apos;t connect to %1: %2 does not answer. Is the board on and in this network, and is the address right?</translation>
    </message>
    <message>
        <source>Can&apos;t connect to %1: %2</source>
        <translation>Can&apos;t connect to %1: %2</translation>
    </message>
    <message>
        <source>Can&apos;t open COM port %1: %2</source>
        <translation>Can&apos;t open COM port %1: %2</translation>
    </message>
    <message>
        <source>the program with pid %1</source>
        <translation>the program with pid %1</translation>
    </message>
    <message>
        <source>%1 (pid %2)</source>
        <translation>%1 (pid %2)</translation>
    </message>
</context>
<context>
    <name>ProbeRoutine</name>
    <message>
        <source>%1 in</source>
        <translation>%1 in</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>the board did not report where the tool is</source>
        <translation>the board did not report where the tool is</translation>
    </message>
    <message>
        <source>the board refused &apos;%1&apos;</source>
        <translation>the board refused &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the board did not answer &apos;%1&apos;</source>
        <translation>the board did not answer &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the board answered &apos;%1&apos; with %2</source>
        <translation>the board answered &apos;%1&apos; with %2</translation>
    </message>
    <message>
        <source>the board gave no probe result for &apos;%1&apos;</source>
        <translation>the board gave no probe result for &apos;%1&apos;</translation>
    </message>
    <message>
        <source>it was stopped</source>
        <translation>it was stopped</translation>
    </message>
    <message>
        <source>%1 found no contact within %2</source>
        <translation>%1 found no contact within %2</translation>
    </message>
    <message>
        <source>the probe input was closed before %1 began: check the plate, its clip and the probe&apos;s wiring</source>
        <translation>the probe input was closed before %1 began: check the plate, its clip and the probe&apos;s wiring</translation>
    </message>
    <message>
        <source>%1 touched something: place the tool nearer the side, or give it more travel</source>
        <translation>%1 touched something: place the tool nearer the side, or give it more travel</translation>
    </message>
    <message>
        <source>the board did not answer</source>
        <translation>the board did not answer</translation>
    </message>
    <message>
        <source>Probing ended: %1. Nothing was set; the work offsets are as they were.</source>
        <translation>Probing ended: %1. Nothing was set; the work offsets are as they were.</translation>
    </message>
    <message>
        <source>the touch down</source>
        <translation>the touch down</translation>
    </message>
    <message>
        <source>Z touch-off: the plate&apos;s top touched at machine Z %1 and now reads %2 (the plate&apos;s thickness) in the active work coordinate system; the tool stands at work Z %3.</source>
        <translation>Z touch-off: the plate&apos;s top touched at machine Z %1 and now reads %2 (the plate&apos;s thickness) in the active work coordinate system; the tool stands at work Z %3.</translation>
    </message>
    <message>
        <source>the move beside the X side</source>
        <translation>the move beside the X side</translation>
    </message>
    <message>
        <source>the move beside the Y side</source>
        <translation>the move beside the Y side</translation>
    </message>
    <message>
        <source>Corner: the work origin is now the corner at machine X %1 Y %2 Z %3 in the active work coordinate system; the tool stands at X %4 Y %5 Z %6.</source>
        <translation>Corner: the work origin is now the corner at machine X %1 Y %2 Z %3 in the active work coordinate system; the tool stands at X %4 Y %5 Z %6.</translation>
    </message>
    <message>
        <source>a touch of the hole&apos;s wall</source>
        <translation>a touch of the hole&apos;s wall</translation>
    </message>
    <message>
        <source>Hole centre: X0 Y0 of the active work coordinate system are now the centre at machine X %1 Y %2; the hole measures %3 across.</source>
        <translation>Hole centre: X0 Y0 of the active work coordinate system are now the centre at machine X %1 Y %2; the hole measures %3 across.</translation>
    </message>
    <message>
        <source>the touch on the tool-length sensor</source>
        <translation>the touch on the tool-length sensor</translation>
    </message>
    <message>
        <source>Tool length: the first tool touched the sensor at machine Z %1; the tools measured from now on are set against it.</source>
        <translation>Tool length: the first tool touched the sensor at machine Z %1; the tools measured from now on are set against it.</translation>
    </message>
    <message>
        <source>Tool length: the new tool touched the sensor at machine Z %1, %2 from the first tool; the tool length offset is now %3 (G43.1).</source>
        <translation>Tool length: the new tool touched the sensor at machine Z %1, %2 from the first tool; the tool length offset is now %3 (G43.1).</translation>
    </message>
</context>
<context>
    <name>ProbingPanel</name>
    <message>
        <source>对刀板与进给</source>
        <translation>Plate and feeds</translation>
    </message>
    <message>
        <source>对刀板厚度</source>
        <translation>Plate thickness</translation>
    </message>
    <message>
        <source>对刀板顶面高出工件表面的距离；对刀后板子顶面读作这个厚度</source>
        <translation>How far the plate&apos;s top stands above the work&apos;s surface; after the touch-off the plate&apos;s top reads this thickness</translation>
    </message>
    <message>
        <source>快速进给</source>
        <translation>Seek feed</translation>
    </message>
    <message>
        <source>第一次向下探测（以及侧面探测前的移动）的进给速度，每分钟</source>
        <translation>The feed of the first touch (and of the moves before a side is touched), per minute</translation>
    </message>
    <message>
        <source>慢速进给</source>
        <translation>Slow feed</translation>
    </message>
    <message>
        <source>回退后第二次探测的进给速度，每分钟；0 表示只探测一次</source>
        <translation>The feed of the second touch after backing off, per minute; 0 touches once only</translation>
    </message>
    <message>
        <source>最大行程</source>
        <translation>Maximum travel</translation>
    </message>
    <message>
        <source>一次探测移动的最大距离：在此距离内没有接触即为未触及，什么都不设置</source>
        <translation>The longest probe move: no contact within it is a miss, and nothing is set</translation>
    </message>
    <message>
        <source>抬刀高度</source>
        <translation>Retract height</translation>
    </message>
    <message>
        <source>探测完成后刀具抬到板子顶面之上的高度</source>
        <translation>How far above the plate&apos;s top the tool rises once the touch is done</translation>
    </message>
    <message>
        <source>在刀具当前的 X、Y 处向下探测对刀板两次，把当前工件坐标系的 Z 设为板子顶面读作其厚度（G10 L20），然后抬刀</source>
        <translation>Touches the plate twice below the tool where it stands, makes the plate&apos;s top read its thickness in the active work coordinate system (G10 L20), then lifts the tool</translation>
    </message>
    <message>
        <source>Z 对刀</source>
        <translation>Z touch-off</translation>
    </message>
    <message>
        <source>角点与孔</source>
        <translation>Corner and hole</translation>
    </message>
    <message>
        <source>角点</source>
        <translation>Corner</translation>
    </message>
    <message>
        <source>要找的工件外角：前方为 Y 较小的一侧，左侧为 X 较小的一侧</source>
        <translation>The outside corner of the work to find: front is the low Y side, left the low X side</translation>
    </message>
    <message>
        <source>左前</source>
        <translation>Front left</translation>
    </message>
    <message>
        <source>右前</source>
        <translation>Front right</translation>
    </message>
    <message>
        <source>左后</source>
        <translation>Back left</translation>
    </message>
    <message>
        <source>右后</source>
        <translation>Back right</translation>
    </message>
    <message>
        <source>刀具直径</source>
        <translation>Tool diameter</translation>
    </message>
    <message>
        <source>刀具或探针头的直径：侧面接触点减去它的半径</source>
        <translation>The diameter of the tool or the probe&apos;s tip: its radius is taken off the side contacts</translation>
    </message>
    <message>
        <source>板侧壁厚</source>
        <translation>Plate wall</translation>
    </message>
    <message>
        <source>对刀板在工件侧面外的壁厚；直接探测工件时为 0</source>
        <translation>The thickness of the plate&apos;s wall beside the work&apos;s sides; 0 when the work itself is touched</translation>
    </message>
    <message>
        <source>侧面深度</source>
        <translation>Side depth</translation>
    </message>
    <message>
        <source>侧面在顶面以下多深处探测</source>
        <translation>How far below the top the sides are touched</translation>
    </message>
    <message>
        <source>从角点上方开始（离两侧都小于最大行程减去刀具半径）：先探测顶面，再从外侧探测两个侧面，把当前工件坐标系的 X、Y、Z 设到工件角点</source>
        <translation>Starts above the corner (nearer each side than the maximum travel less the tool&apos;s radius): touches the top, then both sides from outside, and puts X, Y and Z of the active work coordinate system at the work&apos;s corner</translation>
    </message>
    <message>
        <source>探测角点</source>
        <translation>Probe corner</translation>
    </message>
    <message>
        <source>从孔内、探测深度处开始：向四个方向各探测孔壁一次，把当前工件坐标系的 X0 Y0 设到孔的中心</source>
        <translation>Starts inside the hole at the depth to touch: touches its wall once each way, and puts X0 Y0 of the active work coordinate system at its centre</translation>
    </message>
    <message>
        <source>探测孔中心</source>
        <translation>Probe hole centre</translation>
    </message>
    <message>
        <source>刀具长度</source>
        <translation>Tool length</translation>
    </message>
    <message>
        <source>在选项中设置的对刀仪上测量主轴中的刀具，作为以后各刀具的基准（设置工件零点时所用的刀具）</source>
        <translation>Measures the tool in the spindle on the sensor set in the options, as the one the others are measured against (the tool the work zero is set with)</translation>
    </message>
    <message>
        <source>测量第一把刀具</source>
        <translation>Measure the first tool</translation>
    </message>
    <message>
        <source>在对刀仪上测量主轴中的新刀具，把它与第一把刀具的长度差设为刀具长度补偿（G43.1）</source>
        <translation>Measures the new tool in the spindle on the sensor and makes its difference from the first tool the tool length offset (G43.1)</translation>
    </message>
    <message>
        <source>测量新刀具</source>
        <translation>Measure the new tool</translation>
    </message>
    <message>
        <source>控制板报告的探针输入状态（1.1 状态报告中的 Pn:P）</source>
        <translation>The probe input as the board reports it (Pn:P in 1.1&apos;s status reports)</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source> in</source>
        <translation> in</translation>
    </message>
    <message>
        <source>Probe input: closed (touching)</source>
        <translation>Probe input: closed (touching)</translation>
    </message>
    <message>
        <source>Probe input: open</source>
        <translation>Probe input: open</translation>
    </message>
    <message>
        <source>Probe input: not reported</source>
        <translation>Probe input: not reported</translation>
    </message>
    <message>
        <source>No tool-length sensor is set (Options).</source>
        <translation>No tool-length sensor is set (Options).</translation>
    </message>
    <message>
        <source>The first tool has not been measured.</source>
        <translation>The first tool has not been measured.</translation>
    </message>
    <message>
        <source>The first tool touched the sensor at machine Z %1.</source>
        <translation>The first tool touched the sensor at machine Z %1.</translation>
    </message>
</context>
<context>
    <name>ProgramListing</name>
    <message>
        <source>Program</source>
        <translation>Program</translation>
    </message>
</context>
<context>
    <name>RestartPanel</name>
    <message>
        <source>从文件的某一行开始作业：之前的行只读取不发送，先显示重建状态并安全到达该行起点的前导程序，确认后再开始</source>
        <translation>Start the job from one of the file&apos;s lines: the lines before it are read, not sent; the preamble that rebuilds their state and brings the tool safely to the start of the line is shown first, and the job starts once you confirm it</translation>
    </message>
    <message>
        <source>从某行开始…</source>
        <translation>Start from line...</translation>
    </message>
    <message>
        <source>Resume from line %1</source>
        <translation>Resume from line %1</translation>
    </message>
    <message>
        <source>Start the job again from the first line the machine had not finished</source>
        <translation>Start the job again from the first line the machine had not finished</translation>
    </message>
    <message>
        <source>The machine&apos;s position was lost: home the machine or set its work zero again before resuming.</source>
        <translation>The machine&apos;s position was lost: home the machine or set its work zero again before resuming.</translation>
    </message>
</context>
<context>
    <name>RestartPlanner</name>
    <message>
        <source>There is no line %1: lines count from 1.</source>
        <translation>There is no line %1: lines count from 1.</translation>
    </message>
    <message>
        <source>The file ends at line %1: there is no line %2.</source>
        <translation>The file ends at line %1: there is no line %2.</translation>
    </message>
    <message>
        <source>Line %1 sets G92 offsets where the file does not say where the machine is (after homing, a probe or a move to a stored position), so the offsets in force at line %2 cannot be known.</source>
        <translation>Line %1 sets G92 offsets where the file does not say where the machine is (after homing, a probe or a move to a stored position), so the offsets in force at line %2 cannot be known.</translation>
    </message>
    <message>
        <source>Line %1 is in an incremental (G91) block that starts from a position the file does not give, so where line %1 starts cannot be known.</source>
        <translation>Line %1 is in an incremental (G91) block that starts from a position the file does not give, so where line %1 starts cannot be known.</translation>
    </message>
    <message>
        <source>After line %1 the machine&apos;s position is the board&apos;s to know (homing, a probe or a move to a stored position), so where line %2 starts cannot be known. Start from a line after the file&apos;s next move to X, Y and Z.</source>
        <translation>After line %1 the machine&apos;s position is the board&apos;s to know (homing, a probe or a move to a stored position), so where line %2 starts cannot be known. Start from a line after the file&apos;s next move to X, Y and Z.</translation>
    </message>
    <message>
        <source>The file gives no position on X and Y before line %1, so where it starts cannot be known.</source>
        <translation>The file gives no position on X and Y before line %1, so where it starts cannot be known.</translation>
    </message>
    <message>
        <source>Line %1 sets the offsets of G%2 where the file does not say where the machine is, so they cannot be set again for line %3.</source>
        <translation>Line %1 sets the offsets of G%2 where the file does not say where the machine is, so they cannot be set again for line %3.</translation>
    </message>
    <message>
        <source>Line %1 comes after the tool change to T%2 on line %3: load tool T%2, then say that it is in the spindle.</source>
        <translation>Line %1 comes after the tool change to T%2 on line %3: load tool T%2, then say that it is in the spindle.</translation>
    </message>
    <message>
        <source>Line %1 follows the probing move of line %2 in its mode: start from a line that names its own motion.</source>
        <translation>Line %1 follows the probing move of line %2 in its mode: start from a line that names its own motion.</translation>
    </message>
    <message>
        <source>Line %1 moves in the arc mode (G2 or G3) an earlier line set, which no board takes without an arc: start from the line that names it.</source>
        <translation>Line %1 moves in the arc mode (G2 or G3) an earlier line set, which no board takes without an arc: start from the line that names it.</translation>
    </message>
    <message>
        <source>The file&apos;s highest Z before line %1 cannot be known in the work system it runs in: give a safe height.</source>
        <translation>The file&apos;s highest Z before line %1 cannot be known in the work system it runs in: give a safe height.</translation>
    </message>
</context>
<context>
    <name>SpindlePanel</name>
    <message>
        <source>主轴 S</source>
        <translation>Spindle S</translation>
    </message>
    <message>
        <source>主轴转速（S，转/分钟）；激光模式下为激光功率</source>
        <translation>The spindle speed (S, RPM); in laser mode the laser&apos;s power</translation>
    </message>
    <message>
        <source>主轴以所设转速顺时针旋转（M3 S）</source>
        <translation>The spindle clockwise at the speed set (M3 S)</translation>
    </message>
    <message>
        <source>顺时针 M3</source>
        <translation>CW M3</translation>
    </message>
    <message>
        <source>主轴以所设转速逆时针旋转（M4 S）；激光模式下激光功率随进给变化</source>
        <translation>The spindle counter-clockwise at the speed set (M4 S); in laser mode the laser&apos;s power follows the feed</translation>
    </message>
    <message>
        <source>逆时针 M4</source>
        <translation>CCW M4</translation>
    </message>
    <message>
        <source>主轴停止（M5）</source>
        <translation>The spindle stops (M5)</translation>
    </message>
    <message>
        <source>停止 M5</source>
        <translation>Stop M5</translation>
    </message>
    <message>
        <source>控制板报告的主轴状态</source>
        <translation>The spindle as the board reports it</translation>
    </message>
    <message>
        <source>冷却</source>
        <translation>Coolant</translation>
    </message>
    <message>
        <source>控制板处于激光模式（$32=1）：激光只在运动时按功率出光，边框以文件的最低功率描出</source>
        <translation>The board is in laser mode ($32=1): the laser gives its power only while the machine moves, and the frame is traced at the file&apos;s lowest power</translation>
    </message>
    <message>
        <source>激光模式</source>
        <translation>Laser mode</translation>
    </message>
    <message>
        <source>喷淋冷却开/关（M8 / M9）；按钮显示控制板的状态</source>
        <translation>Flood coolant on or off (M8 / M9); the button shows the board&apos;s state</translation>
    </message>
    <message>
        <source>喷淋 M8</source>
        <translation>Flood M8</translation>
    </message>
    <message>
        <source>雾化冷却开/关（M7 / M9）；按钮显示控制板的状态</source>
        <translation>Mist coolant on or off (M7 / M9); the button shows the board&apos;s state</translation>
    </message>
    <message>
        <source>雾化 M7</source>
        <translation>Mist M7</translation>
    </message>
    <message>
        <source>冷却全部关闭（M9）</source>
        <translation>All coolant off (M9)</translation>
    </message>
    <message>
        <source>关闭 M9</source>
        <translation>Off M9</translation>
    </message>
    <message>
        <source>控制板报告的冷却状态</source>
        <translation>The coolant as the board reports it</translation>
    </message>
    <message>
        <source>Laser M4</source>
        <translation>Laser M4</translation>
    </message>
    <message>
        <source>CCW M4</source>
        <translation>CCW M4</translation>
    </message>
    <message>
        <source>Stopped (M5)</source>
        <translation>Stopped (M5)</translation>
    </message>
    <message>
        <source>Clockwise (M3) S%1</source>
        <translation>Clockwise (M3) S%1</translation>
    </message>
    <message>
        <source>Counter-clockwise (M4) S%1</source>
        <translation>Counter-clockwise (M4) S%1</translation>
    </message>
    <message>
        <source>Off (M9)</source>
        <translation>Off (M9)</translation>
    </message>
    <message>
        <source>On (%1)</source>
        <translation>On (%1)</translation>
    </message>
</context>
<context>
    <name>StartDialog</name>
    <message>
        <source>从某行开始</source>
        <translation>Start from a line</translation>
    </message>
    <message>
        <source>起始行</source>
        <translation>Start at line</translation>
    </message>
    <message>
        <source>主轴上的刀具</source>
        <translation>Tool in the spindle</translation>
    </message>
    <message>
        <source>起始行位于换刀（M6）之后时：现在装在主轴上的刀具号</source>
        <translation>When the start line comes after a tool change (M6): the number of the tool now in the spindle</translation>
    </message>
    <message>
        <source>未说明</source>
        <translation>not said</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>起始行之前发送的前导程序</source>
        <translation>The preamble sent before the start line</translation>
    </message>
    <message>
        <source>侧视的接近路径：先升到安全高度（虚线），再横移到起点上方，最后以 Z 速率下降</source>
        <translation>The approach seen from the side: up to the safe height (dashed) first, across to above the start, then down at the Z rate</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Planning the start...</source>
        <translation>Planning the start...</translation>
    </message>
    <message>
        <source>No safe start can be made here: %1</source>
        <translation>No safe start can be made here: %1</translation>
    </message>
    <message>
        <source>The whole job, from line 1 of %1.</source>
        <translation>The whole job, from line 1 of %1.</translation>
    </message>
    <message>
        <source>Line %1 of %2 (%3) starts after this preamble: the tool rises to work Z %4, crosses to the start, and goes down at the Z rate.</source>
        <translation>Line %1 of %2 (%3) starts after this preamble: the tool rises to work Z %4, crosses to the start, and goes down at the Z rate.</translation>
    </message>
</context>
<context>
    <name>ToolpathPanel</name>
    <message>
        <source>俯视</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>前视</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>侧视</source>
        <translation>Side</translation>
    </message>
    <message>
        <source>三维</source>
        <translation>3-D</translation>
    </message>
    <message>
        <source>显示整个刀具路径</source>
        <translation>Show the whole toolpath</translation>
    </message>
    <message>
        <source>全图</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>正在读取文件</source>
        <translation>Reading the file</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>从此行开始</source>
        <translation>Start from this line</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>in</source>
        <translation>in</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Work</source>
        <translation>Work</translation>
    </message>
    <message>
        <source>Machine</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>Within the machine&apos;s travel.</source>
        <translation>Within the machine&apos;s travel.</translation>
    </message>
    <message>
        <source>%1 %2 %3 below its travel</source>
        <translation>%1 %2 %3 below its travel</translation>
    </message>
    <message>
        <source>%1 %2 %3 above its travel</source>
        <translation>%1 %2 %3 above its travel</translation>
    </message>
    <message>
        <source>The job leaves the machine&apos;s travel: %1.</source>
        <translation>The job leaves the machine&apos;s travel: %1.</translation>
    </message>
</context>
<context>
    <name>ToolpathReader</name>
    <message>
        <source>Line %1: arc without an axis word in its plane; the board refuses it, so it is not drawn.</source>
        <translation>Line %1: arc without an axis word in its plane; the board refuses it, so it is not drawn.</translation>
    </message>
    <message>
        <source>Line %1: arc without a centre offset in its plane; the board refuses it, so it is not drawn.</source>
        <translation>Line %1: arc without a centre offset in its plane; the board refuses it, so it is not drawn.</translation>
    </message>
    <message>
        <source>Line %1: arc given by R ends where it starts; the board refuses it, so it is not drawn.</source>
        <translation>Line %1: arc given by R ends where it starts; the board refuses it, so it is not drawn.</translation>
    </message>
    <message>
        <source>Line %1: arc radius R too short to reach the end point; the board refuses it, so it is not drawn.</source>
        <translation>Line %1: arc radius R too short to reach the end point; the board refuses it, so it is not drawn.</translation>
    </message>
    <message>
        <source>Line %1: arc end point is not on the arc&apos;s circle; the board refuses it, so it is not drawn.</source>
        <translation>Line %1: arc end point is not on the arc&apos;s circle; the board refuses it, so it is not drawn.</translation>
    </message>
    <message>
        <source>Line %1: the board refuses it (%2), so it is not drawn.</source>
        <translation>Line %1: the board refuses it (%2), so it is not drawn.</translation>
    </message>
    <message>
        <source>Line %1: longer than %2 bytes, which no board takes; it is not read.</source>
        <translation>Line %1: longer than %2 bytes, which no board takes; it is not read.</translation>
    </message>
    <message>
        <source>Notes on %1 more lines are left out.</source>
        <translation>Notes on %1 more lines are left out.</translation>
    </message>
</context>
<context>
    <name>WorkOffsetsTable</name>
    <message>
        <source>控制板的偏移（$#，机床坐标，板子的报告单位）；双击 G54–G59 的一格可修改该轴的偏移（G10 L2）</source>
        <translation>The board&apos;s offsets ($#, machine coordinates, the board&apos;s report units); a double click on a cell of G54 to G59 edits that axis&apos;s offset (G10 L2)</translation>
    </message>
    <message>
        <source>把所选行的坐标系设为当前工作坐标系（G54–G59）</source>
        <translation>Makes the chosen row&apos;s system the active work coordinate system (G54 to G59)</translation>
    </message>
    <message>
        <source>设为当前</source>
        <translation>Make active</translation>
    </message>
    <message>
        <source>把刀具当前位置设为所选坐标系该轴的零点（G10 L20）</source>
        <translation>Makes the tool&apos;s position the zero of the chosen system on that axis (G10 L20)</translation>
    </message>
    <message>
        <source>此处为零</source>
        <translation>Zero here</translation>
    </message>
    <message>
        <source>把所选坐标系该轴的偏移设为 0（G10 L2）</source>
        <translation>Makes the chosen system&apos;s offset on that axis 0 (G10 L2)</translation>
    </message>
    <message>
        <source>偏移清零</source>
        <translation>Clear offset</translation>
    </message>
    <message>
        <source>重新读取控制板的偏移（$#）</source>
        <translation>Reads the board&apos;s offsets again ($#)</translation>
    </message>
    <message>
        <source>重新读取</source>
        <translation>Read again</translation>
    </message>
    <message>
        <source>G%1 (active)</source>
        <translation>G%1 (active)</translation>
    </message>
    <message>
        <source>Tool length (TLO)</source>
        <translation>Tool length (TLO)</translation>
    </message>
    <message>
        <source>Last probe (no contact)</source>
        <translation>Last probe (no contact)</translation>
    </message>
    <message>
        <source>Last probe (PRB)</source>
        <translation>Last probe (PRB)</translation>
    </message>
</context>
<context>
    <name>WorkSystemBox</name>
    <message>
        <source>坐标系</source>
        <translation>Work system</translation>
    </message>
    <message>
        <source>当前的工作坐标系：清零和设为零点写入其中，板子复位后仍然保留</source>
        <translation>The active work coordinate system: Zero X/Y/Z and Set zero write into it, and the board keeps it across resets</translation>
    </message>
    <message>
        <source>G92 偏移生效中：板子复位时会清除它，工作零点随之移动</source>
        <translation>A G92 offset is in force: the board clears it at a reset, and the work zero moves with it</translation>
    </message>
    <message>
        <source>清除 G92 偏移（G92.1），使零点只由工作坐标系决定</source>
        <translation>Clears the G92 offset (G92.1), so that the zero is the work coordinate system&apos;s alone</translation>
    </message>
    <message>
        <source>清除 G92</source>
        <translation>Clear G92</translation>
    </message>
    <message>
        <source>G92 X%1 Y%2 Z%3</source>
        <translation>G92 X%1 Y%2 Z%3</translation>
    </message>
</context>
</TS>
