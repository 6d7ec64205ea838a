<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>About</name>
    <message>
        <source>About...</source>
        <translation>关于…</translation>
    </message>
    <message>
        <source>欢迎使用 Vantrel：为运行 Grbl 固件的小型数控铣床和激光雕刻机打造的桌面控制程序。</source>
        <translation>欢迎使用 Vantrel：为运行 Grbl 固件的小型数控铣床和激光雕刻机打造的桌面控制程序。</translation>
    </message>
    <message>
        <source>Vantrel 3.5 —— 问题和建议请提交到项目的问题列表</source>
        <translation>Vantrel 3.5 —— 问题和建议请提交到项目的问题列表</translation>
    </message>
    <message>
        <source>Vantrel 3.5 - questions and suggestions go to the project&apos;s issue list</source>
        <translation>Vantrel 3.5 —— 问题和建议请提交到项目的问题列表</translation>
    </message>
    <message>
        <source>Connected board: %1</source>
        <translation>已连接的控制板：%1</translation>
    </message>
</context>
<context>
    <name>ApproachView</name>
    <message>
        <source>safe height</source>
        <translation>安全高度</translation>
    </message>
    <message>
        <source>start</source>
        <translation>起点</translation>
    </message>
</context>
<context>
    <name>BoardCodes</name>
    <message>
        <source>expected a command letter: a word lacks its letter</source>
        <translation>缺少命令字母：有一个词没有字母</translation>
    </message>
    <message>
        <source>bad number format: a value is missing or unreadable</source>
        <translation>数字格式错误：数值缺失或无法读取</translation>
    </message>
    <message>
        <source>invalid statement: a &apos;$&apos; command the board does not know</source>
        <translation>无效语句：控制板不认识这条“$”命令</translation>
    </message>
    <message>
        <source>negative value where only a positive one is allowed</source>
        <translation>此处只允许正值，却收到负值</translation>
    </message>
    <message>
        <source>setting disabled: homing is not enabled in the settings</source>
        <translation>设置未启用：设置中没有启用回原点</translation>
    </message>
    <message>
        <source>step pulse time must be longer than 3 microseconds</source>
        <translation>步进脉冲时间必须大于 3 微秒</translation>
    </message>
    <message>
        <source>settings memory could not be read: defaults restored</source>
        <translation>无法读取设置存储：已恢复默认值</translation>
    </message>
    <message>
        <source>not idle: this &apos;$&apos; command needs an idle machine</source>
        <translation>机器不空闲：这条“$”命令需要机器处于空闲状态</translation>
    </message>
    <message>
        <source>G-code locked out during an alarm or a jog</source>
        <translation>报警或点动期间 G 代码被锁定</translation>
    </message>
    <message>
        <source>soft limits need homing to be enabled first</source>
        <translation>启用软限位之前必须先启用回原点</translation>
    </message>
    <message>
        <source>line overflow: the line was too long and did not run</source>
        <translation>行溢出：该行过长，未被执行</translation>
    </message>
    <message>
        <source>the value asks for a step rate above what the board can make</source>
        <translation>该值要求的步进频率超出控制板的能力</translation>
    </message>
    <message>
        <source>safety door opened</source>
        <translation>安全门已打开</translation>
    </message>
    <message>
        <source>line too long to be stored on the board</source>
        <translation>行过长，无法存储到控制板</translation>
    </message>
    <message>
        <source>jog target beyond the machine&apos;s travel: the jog was ignored</source>
        <translation>点动目标超出机器行程：点动已被忽略</translation>
    </message>
    <message>
        <source>invalid jog command: no &apos;=&apos; or a word a jog cannot take</source>
        <translation>无效的点动命令：缺少“=”或含有点动不接受的词</translation>
    </message>
    <message>
        <source>laser mode needs the spindle&apos;s PWM output</source>
        <translation>激光模式需要主轴的 PWM 输出</translation>
    </message>
    <message>
        <source>unsupported G-code command</source>
        <translation>不支持的 G 代码命令</translation>
    </message>
    <message>
        <source>two commands of the same modal group in one line</source>
        <translation>同一行中有两条属于同一模态组的命令</translation>
    </message>
    <message>
        <source>feed rate not set</source>
        <translation>未设置进给速度</translation>
    </message>
    <message>
        <source>the command needs a whole number</source>
        <translation>该命令需要整数值</translation>
    </message>
    <message>
        <source>two commands in one line both need the axis words</source>
        <translation>同一行中的两条命令都需要轴词</translation>
    </message>
    <message>
        <source>a word repeated in one line</source>
        <translation>同一行中有重复的词</translation>
    </message>
    <message>
        <source>the command needs axis words and the line has none</source>
        <translation>该命令需要轴词，但该行没有</translation>
    </message>
    <message>
        <source>line number out of range</source>
        <translation>行号超出范围</translation>
    </message>
    <message>
        <source>the command lacks a P or L value it needs</source>
        <translation>该命令缺少所需的 P 或 L 值</translation>
    </message>
    <message>
        <source>unsupported work coordinate system: only G54 to G59 exist</source>
        <translation>不支持的工件坐标系：只有 G54 到 G59</translation>
    </message>
    <message>
        <source>G53 needs the G0 or G1 motion mode</source>
        <translation>G53 需要 G0 或 G1 运动模式</translation>
    </message>
    <message>
        <source>axis words left over while motion is cancelled (G80)</source>
        <translation>运动已取消（G80）时仍有多余的轴词</translation>
    </message>
    <message>
        <source>arc without axis words in the selected plane</source>
        <translation>圆弧在所选平面内没有轴词</translation>
    </message>
    <message>
        <source>invalid motion target: an impossible arc or a probe target at the current position</source>
        <translation>无效的运动目标：无法生成的圆弧，或探测目标就是当前位置</translation>
    </message>
    <message>
        <source>arc radius that does not fit its end points</source>
        <translation>圆弧半径与其端点不符</translation>
    </message>
    <message>
        <source>arc offset (I, J or K) missing in the selected plane</source>
        <translation>所选平面内缺少圆弧偏移（I、J 或 K）</translation>
    </message>
    <message>
        <source>unused words left over in the line</source>
        <translation>该行中有未使用的多余词</translation>
    </message>
    <message>
        <source>tool length offset on an axis other than the configured one</source>
        <translation>刀具长度补偿用在了非配置轴上</translation>
    </message>
    <message>
        <source>tool number above the supported maximum</source>
        <translation>刀具号超出支持的最大值</translation>
    </message>
    <message>
        <source>hard limit switch hit: the position is lost, home the machine again</source>
        <translation>触发硬限位开关：位置已丢失，请重新回原点</translation>
    </message>
    <message>
        <source>soft limit: the target lies beyond the machine&apos;s travel, the position is kept</source>
        <translation>软限位：目标超出机器行程，位置已保留</translation>
    </message>
    <message>
        <source>reset while in motion: the position may be lost, home the machine again</source>
        <translation>运动中复位：位置可能已丢失，请重新回原点</translation>
    </message>
    <message>
        <source>probe fail: the probe was not in its expected state before the cycle</source>
        <translation>探测失败：探测循环开始前探针不在预期状态</translation>
    </message>
    <message>
        <source>probe fail: no contact within the programmed travel</source>
        <translation>探测失败：在设定行程内没有接触</translation>
    </message>
    <message>
        <source>homing fail: reset during the homing cycle</source>
        <translation>回原点失败：回原点过程中被复位</translation>
    </message>
    <message>
        <source>homing fail: safety door opened during homing</source>
        <translation>回原点失败：回原点过程中安全门被打开</translation>
    </message>
    <message>
        <source>homing fail: pulling off did not clear the limit switch</source>
        <translation>回原点失败：退离后限位开关仍未释放</translation>
    </message>
    <message>
        <source>homing fail: no limit switch found within the search distance</source>
        <translation>回原点失败：在搜索距离内没有找到限位开关</translation>
    </message>
    <message>
        <source>homing fail: the second switch of a dual-motor axis was not found</source>
        <translation>回原点失败：没有找到双电机轴的第二个开关</translation>
    </message>
    <message>
        <source>microseconds</source>
        <translation>微秒</translation>
    </message>
    <message>
        <source>milliseconds</source>
        <translation>毫秒</translation>
    </message>
    <message>
        <source>mask</source>
        <translation>掩码</translation>
    </message>
    <message>
        <source>boolean</source>
        <translation>布尔值</translation>
    </message>
    <message>
        <source>millimeters</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>mm/min</source>
        <translation>毫米/分钟</translation>
    </message>
    <message>
        <source>RPM</source>
        <translation>转/分钟</translation>
    </message>
    <message>
        <source>step/mm</source>
        <translation>步/毫米</translation>
    </message>
    <message>
        <source>mm/sec^2</source>
        <translation>毫米/秒²</translation>
    </message>
    <message>
        <source>Step pulse time</source>
        <translation>步进脉冲时间</translation>
    </message>
    <message>
        <source>Step idle delay</source>
        <translation>步进空闲延时</translation>
    </message>
    <message>
        <source>Step pulse invert</source>
        <translation>步进脉冲反相</translation>
    </message>
    <message>
        <source>Step direction invert</source>
        <translation>步进方向反相</translation>
    </message>
    <message>
        <source>Invert step enable pin</source>
        <translation>步进使能引脚反相</translation>
    </message>
    <message>
        <source>Invert limit pins</source>
        <translation>限位引脚反相</translation>
    </message>
    <message>
        <source>Invert probe pin</source>
        <translation>探针引脚反相</translation>
    </message>
    <message>
        <source>Status report options</source>
        <translation>状态报告选项</translation>
    </message>
    <message>
        <source>Junction deviation</source>
        <translation>拐角偏差</translation>
    </message>
    <message>
        <source>Arc tolerance</source>
        <translation>圆弧公差</translation>
    </message>
    <message>
        <source>Report in inches</source>
        <translation>以英寸报告</translation>
    </message>
    <message>
        <source>Soft limits enable</source>
        <translation>启用软限位</translation>
    </message>
    <message>
        <source>Hard limits enable</source>
        <translation>启用硬限位</translation>
    </message>
    <message>
        <source>Homing cycle enable</source>
        <translation>启用回原点</translation>
    </message>
    <message>
        <source>Homing direction invert</source>
        <translation>回原点方向反相</translation>
    </message>
    <message>
        <source>Homing locate feed rate</source>
        <translation>回原点定位进给速度</translation>
    </message>
    <message>
        <source>Homing search seek rate</source>
        <translation>回原点搜索速度</translation>
    </message>
    <message>
        <source>Homing switch debounce delay</source>
        <translation>回原点开关去抖延时</translation>
    </message>
    <message>
        <source>Homing switch pull-off distance</source>
        <translation>回原点开关退离距离</translation>
    </message>
    <message>
        <source>Maximum spindle speed</source>
        <translation>主轴最高转速</translation>
    </message>
    <message>
        <source>Minimum spindle speed</source>
        <translation>主轴最低转速</translation>
    </message>
    <message>
        <source>Laser-mode enable</source>
        <translation>启用激光模式</translation>
    </message>
    <message>
        <source>X-axis travel resolution</source>
        <translation>X 轴行程分辨率</translation>
    </message>
    <message>
        <source>Y-axis travel resolution</source>
        <translation>Y 轴行程分辨率</translation>
    </message>
    <message>
        <source>Z-axis travel resolution</source>
        <translation>Z 轴行程分辨率</translation>
    </message>
    <message>
        <source>X-axis maximum rate</source>
        <translation>X 轴最大速度</translation>
    </message>
    <message>
        <source>Y-axis maximum rate</source>
        <translation>Y 轴最大速度</translation>
    </message>
    <message>
        <source>Z-axis maximum rate</source>
        <translation>Z 轴最大速度</translation>
    </message>
    <message>
        <source>X-axis acceleration</source>
        <translation>X 轴加速度</translation>
    </message>
    <message>
        <source>Y-axis acceleration</source>
        <translation>Y 轴加速度</translation>
    </message>
    <message>
        <source>Z-axis acceleration</source>
        <translation>Z 轴加速度</translation>
    </message>
    <message>
        <source>X-axis maximum travel</source>
        <translation>X 轴最大行程</translation>
    </message>
    <message>
        <source>Y-axis maximum travel</source>
        <translation>Y 轴最大行程</translation>
    </message>
    <message>
        <source>Z-axis maximum travel</source>
        <translation>Z 轴最大行程</translation>
    </message>
</context>
<context>
    <name>BoardReplies</name>
    <message>
        <source>Board: %1</source>
        <translation>控制板：%1</translation>
    </message>
</context>
<context>
    <name>CommandField</name>
    <message>
        <source>命令</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>发送命令（回车键）</source>
        <translation>发送命令（回车键）</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>The board is busy: the command stays in the field until you send it again.</source>
        <translation>控制板正忙：命令保留在输入框中，请稍后再次发送。</translation>
    </message>
</context>
<context>
    <name>GCode</name>
    <message>
        <source>Sending file &apos;%1&apos;</source>
        <translation>正在发送文件“%1”</translation>
    </message>
    <message>
        <source>Can&apos;t open file &apos;%1&apos;</source>
        <translation>无法打开文件“%1”</translation>
    </message>
    <message>
        <source>Process interrupted.</source>
        <translation>作业已中断。</translation>
    </message>
    <message>
        <source>Job incomplete: %1 line(s) were never acknowledged by the board.</source>
        <translation>作业未完成：控制板始终没有应答 %1 行。</translation>
    </message>
    <message>
        <source>Job incomplete.</source>
        <translation>作业未完成。</translation>
    </message>
    <message>
        <source>%1 error(s):</source>
        <translation>%1 个错误：</translation>
    </message>
    <message>
        <source>Code sent successfully with no errors.</source>
        <translation>代码发送成功，没有错误。</translation>
    </message>
    <message>
        <source>Filtered %1 commands:</source>
        <translation>已过滤 %1 条命令：</translation>
    </message>
    <message>
        <source>Bad command: %1</source>
        <translation>无效命令：%1</translation>
    </message>
    <message>
        <source>Port not available yet</source>
        <translation>端口尚未可用</translation>
    </message>
    <message>
        <source>Buffer size too small</source>
        <translation>命令超过缓冲区大小</translation>
    </message>
    <message>
        <source>Sending to port failed</source>
        <translation>向端口发送失败</translation>
    </message>
    <message>
        <source>Wait for ok failed</source>
        <translation>等待 ok 应答失败</translation>
    </message>
    <message>
        <source>Wait interrupted by user</source>
        <translation>等待已被用户中断</translation>
    </message>
    <message>
        <source>Incorrect - extra axis not present in hardware but options set for &gt; 3 axes. Please fix options.</source>
        <translation>错误：硬件没有第四轴，但选项设为多于 3 轴。请修改选项。</translation>
    </message>
    <message>
        <source>Incorrect - extra axis present in hardware but options set for only 3 axes. Please fix options.</source>
        <translation>错误：硬件有第四轴，但选项只设为 3 轴。请修改选项。</translation>
    </message>
    <message>
        <source>Options specify use mm but Grbl parser set for inches. Fixing.</source>
        <translation>选项指定使用毫米，但 Grbl 解析器设为英寸。正在修正。</translation>
    </message>
    <message>
        <source>Options specify use inches but Grbl parser set for mm. Fixing.</source>
        <translation>选项指定使用英寸，但 Grbl 解析器设为毫米。正在修正。</translation>
    </message>
    <message>
        <source>Expecting Grbl version string. Unable to parse response.</source>
        <translation>应收到 Grbl 版本信息。无法解析应答。</translation>
    </message>
    <message>
        <source>No data from COM port after connect. Expecting Grbl version string.</source>
        <translation>连接后串口没有数据。应收到 Grbl 版本信息。</translation>
    </message>
    <message>
        <source>Wait interrupted by user (startup)</source>
        <translation>等待已被用户中断（启动时）</translation>
    </message>
    <message>
        <source>(mm)</source>
        <translation>(毫米)</translation>
    </message>
    <message>
        <source>(in)</source>
        <translation>(英寸)</translation>
    </message>
    <message>
        <source>Lost the connection to COM port %1 (device unplugged?). The port is closed.</source>
        <translation>与串口 %1 的连接已断开（设备被拔出？）。端口已关闭。</translation>
    </message>
    <message>
        <source>The board was moving when it was reset and is now in alarm: unlock it ($X) or home it ($H) before moving it.</source>
        <translation>复位时控制板正在运动，现处于报警状态：移动前请先解锁（$X）或回原点（$H）。</translation>
    </message>
    <message>
        <source>Line %1: %2 [for %3]</source>
        <translation>第 %1 行：%2 [对应 %3]</translation>
    </message>
    <message>
        <source>%1 [for %2]</source>
        <translation>%1 [对应 %2]</translation>
    </message>
    <message>
        <source>Stopped after line %1 of %2.</source>
        <translation>在第 %1 行（共 %2 行）后停止。</translation>
    </message>
    <message>
        <source>Stopped after line %1 of %2; line %3 was sent but not confirmed.</source>
        <translation>在第 %1 行（共 %2 行）后停止；第 %3 行已发送但未得到确认。</translation>
    </message>
    <message>
        <source>Line %1 was sent but not confirmed.</source>
        <translation>第 %1 行已发送但未得到确认。</translation>
    </message>
    <message>
        <source>Stopped after line %1 of %2; lines %3-%4 were sent but not confirmed.</source>
        <translation>在第 %1 行（共 %2 行）后停止；第 %3-%4 行已发送但未得到确认。</translation>
    </message>
    <message>
        <source>Lines %1-%2 were sent but not confirmed.</source>
        <translation>第 %1-%2 行已发送但未得到确认。</translation>
    </message>
    <message>
        <source>Line %1 not sent: %2</source>
        <translation>第 %1 行未发送：%2</translation>
    </message>
    <message>
        <source>Not sent: &apos;%1&apos; %2</source>
        <translation>未发送：“%1” %2</translation>
    </message>
    <message>
        <source>Not written: the value is empty or holds characters the board would take as commands</source>
        <translation>未写入：该值为空，或含有控制板会当作命令执行的字符</translation>
    </message>
    <message>
        <source>No answer from the board</source>
        <translation>控制板没有应答</translation>
    </message>
    <message>
        <source>Check finished: the board refused %1 line(s):</source>
        <translation>检查完成：控制板拒绝了 %1 行：</translation>
    </message>
    <message>
        <source>Check finished: the board accepted every line.</source>
        <translation>检查完成：控制板接受了所有行。</translation>
    </message>
    <message>
        <source>Stopped after line %1 of %2; %3 of lines %4-%5 were sent but not confirmed, and the board&apos;s answers do not say which.</source>
        <translation>在第 %1 行（共 %2 行）后停止；第 %4-%5 行中有 %3 行已发送但未得到确认，控制板的应答无法说明是哪几行。</translation>
    </message>
    <message>
        <source>%1 of lines %2-%3 were sent but not confirmed, and the board&apos;s answers do not say which.</source>
        <translation>第 %2-%3 行中有 %1 行已发送但未得到确认，控制板的应答无法说明是哪几行。</translation>
    </message>
    <message>
        <source>Stopped before line 1 of %1.</source>
        <translation>在第 1 行（共 %1 行）之前停止。</translation>
    </message>
    <message>
        <source>Lost the network connection to %1: the board closed it, or the network broke. The port is closed.</source>
        <translation>与 %1 的网络连接已断开：控制板关闭了连接，或网络中断。端口已关闭。</translation>
    </message>
    <message>
        <source>%1 answered without a banner; it was not reset.</source>
        <translation>%1 未发送启动信息就作了应答；没有复位它。</translation>
    </message>
    <message>
        <source>The board is still running (%1): it carries on with the lines it holds. Hold it or reset it here if it should not.</source>
        <translation>控制板仍在运行（%1）：它会继续执行缓存中的行。如不应继续，请在这里暂停或复位它。</translation>
    </message>
    <message>
        <source>Job finished with %1 error(s); these lines did not run:</source>
        <translation>作业结束，有 %1 个错误；以下各行没有执行：</translation>
    </message>
    <message>
        <source>Job stopped before line %1, which was not sent: %2</source>
        <translation>作业在第 %1 行之前停止，该行未发送：%2</translation>
    </message>
    <message>
        <source>longer than %1 bytes, which no board takes</source>
        <translation>超过 %1 字节，没有任何控制板能接受</translation>
    </message>
    <message>
        <source>The tool was on line %1 when the board was last heard; that line was in the board and may still run.</source>
        <translation>最后一次收到控制板消息时，刀具在第 %1 行；该行仍在控制板中，可能还会运行。</translation>
    </message>
    <message>
        <source>The tool was on line %1 when the board was last heard; lines %1-%2 were in the board and may still run.</source>
        <translation>最后一次收到控制板消息时，刀具在第 %1 行；第 %1-%2 行仍在控制板中，可能还会运行。</translation>
    </message>
    <message>
        <source>The tool was on line %1, the last line in the board, and did not finish it.</source>
        <translation>刀具在第 %1 行（控制板中的最后一行），该行未运行完。</translation>
    </message>
    <message>
        <source>The tool was on line %1; lines %1-%2 were in the board and did not run to their end.</source>
        <translation>刀具在第 %1 行；第 %1-%2 行当时在控制板中，未运行完。</translation>
    </message>
    <message>
        <source>The board refused line %1 with an error: it never ran.</source>
        <translation>控制板以错误拒绝了第 %1 行：该行从未运行。</translation>
    </message>
    <message>
        <source>The board refused lines %1 with an error: they never ran.</source>
        <translation>控制板以错误拒绝了第 %1 行：这些行从未运行。</translation>
    </message>
    <message>
        <source>The tool was on line %1. %2</source>
        <translation>刀具在第 %1 行。%2</translation>
    </message>
    <message>
        <source>The tool was on line %1 when the board was last heard; of lines %1-%2, those the board took may still run. %3</source>
        <translation>最后一次收到控制板消息时刀具在第 %1 行；第 %1-%2 行中控制板已接受的行可能仍会运行。%3</translation>
    </message>
    <message>
        <source>The tool was on line %1; of lines %1-%2, those the board took did not run to their end. %3</source>
        <translation>刀具在第 %1 行；第 %1-%2 行中控制板已接受的行未运行完。%3</translation>
    </message>
    <message>
        <source>Job failed: the board raised an alarm: %1</source>
        <translation>作业失败：控制板发出报警：%1</translation>
    </message>
    <message>
        <source>The board refused %1 line(s) because of the alarm.</source>
        <translation>由于报警，控制板拒绝了 %1 行。</translation>
    </message>
    <message>
        <source>The board was halted: the feed was held until the machine came to rest, then the board was reset. The lines still in it were dropped; the machine position is kept.</source>
        <translation>控制板已停止：先暂停进给直到机床静止，然后复位控制板。其中尚未执行的行已丢弃；机床位置保持不变。</translation>
    </message>
    <message>
        <source>The board was halted, but the machine still moved when it was reset: its position may be lost. Home the machine (or set the work zero again) before going on.</source>
        <translation>控制板已停止，但复位时机床仍在移动：位置可能已丢失。继续之前请先回原点（或重新设置工件零点）。</translation>
    </message>
    <message>
        <source>Homing was ended by a reset (a feed hold does not stop it): home the machine again before going on.</source>
        <translation>回原点被复位中止（暂停进给无法停止回原点）：继续之前请重新回原点。</translation>
    </message>
    <message>
        <source>The board was reset at your request; the lines still in it were dropped.</source>
        <translation>已按您的要求复位控制板；其中尚未执行的行已丢弃。</translation>
    </message>
    <message>
        <source>A feed hold and a reset were sent, but the board did not answer afterwards: make sure the machine has stopped.</source>
        <translation>已发送暂停进给和复位，但控制板之后没有应答：请确认机床已经停止。</translation>
    </message>
    <message>
        <source>Nothing could be sent to the board to stop the machine: it may still run what the board holds. Stop it at the machine.</source>
        <translation>无法向控制板发送任何停止命令：机床可能仍在运行控制板中的内容。请在机床上停止它。</translation>
    </message>
    <message>
        <source>Job held at the board&apos;s error on line %1: %2. Resume, or stop the job.</source>
        <translation>作业在第 %1 行的控制板错误处暂停：%2。请继续或停止作业。</translation>
    </message>
    <message>
        <source>Job stopped at the board&apos;s error on line %1: %2</source>
        <translation>作业在第 %1 行的控制板错误处停止：%2</translation>
    </message>
    <message>
        <source>The network link to %1 stopped answering: nothing came for %2 seconds. The port is closed.</source>
        <translation>与 %1 的网络连接不再应答：%2 秒内没有收到任何数据。端口已关闭。</translation>
    </message>
    <message>
        <source>A G92 offset is in force too: the board clears it at its next reset, which moves the work zero by it. Clear G92 to keep the zero where it is.</source>
        <translation>G92 偏移也在生效：板子下次复位时会清除它，工作零点随之移动。清除 G92 可让零点保持在原处。</translation>
    </message>
    <message>
        <source>The board&apos;s reset cleared the G92 offset (%1): the work position has moved by it.</source>
        <translation>板子复位清除了 G92 偏移（%1）：工作位置随之移动了。</translation>
    </message>
    <message>
        <source>The board&apos;s reset made G54 the work coordinate system again (it was %1).</source>
        <translation>板子复位后工作坐标系重新变为 G54（原为 %1）。</translation>
    </message>
    <message>
        <source>Line %1: the tool change is left out, as the options ask</source>
        <translation>第 %1 行：按选项要求，跳过换刀</translation>
    </message>
    <message>
        <source>the next tool</source>
        <translation>下一把刀具</translation>
    </message>
    <message>
        <source>tool T%1</source>
        <translation>刀具 T%1</translation>
    </message>
    <message>
        <source>Line %1 changes tools: put in %2, then resume the job.</source>
        <translation>第 %1 行要求换刀：请装上%2，然后继续作业。</translation>
    </message>
    <message>
        <source>Line %1 changes tools: put in %2 (%3), then resume the job.</source>
        <translation>第 %1 行要求换刀：请装上%2（%3），然后继续作业。</translation>
    </message>
    <message>
        <source>the board&apos;s offsets or position changed since its start was shown: look at it again</source>
        <translation>显示该起点之后，控制板的偏移或位置已有变化：请重新查看</translation>
    </message>
    <message>
        <source>Line %1 not started: %2</source>
        <translation>未从第 %1 行开始：%2</translation>
    </message>
    <message>
        <source>Starting at line %1: the lines before it are read, not sent; the machine is brought to where line %1 starts.</source>
        <translation>从第 %1 行开始：之前的行只读取、不发送；机器先移动到第 %1 行的起点。</translation>
    </message>
    <message>
        <source>the board refused &apos;%1&apos; of the start&apos;s preamble: %2</source>
        <translation>控制板拒绝了起点前导程序中的“%1”：%2</translation>
    </message>
    <message>
        <source>The board sent a line longer than %1 bytes (noise on the line?): it was cut and dropped.</source>
        <translation>控制板发来一行超过 %1 字节的内容（线路上有噪声？）：已截断并丢弃。</translation>
    </message>
    <message>
        <source>The board could not read its settings memory (its first start, or a firmware update) and has just restored its default settings: check them (steps per millimetre, rates, homing, soft limits) before any motion.</source>
        <translation>控制板无法读取其设置存储器（首次启动，或固件更新后），刚刚恢复了默认设置：在任何运动之前请检查这些设置（每毫米步数、速率、回零、软限位）。</translation>
    </message>
    <message>
        <source>The board answered &apos;%1&apos; with no line waiting for an answer (doubled, or after its wait had ended): it is taken for no line&apos;s.</source>
        <translation>控制板回答了“%1”，但没有任何行在等待应答（应答重复，或在等待结束之后才到）：它不算作任何一行的应答。</translation>
    </message>
    <message>
        <source>%1 [an answer no line was waiting for: one of lines %2-%3]</source>
        <translation>%1 [没有行在等待的应答：属于第 %2-%3 行中的某一行]</translation>
    </message>
    <message>
        <source>The board sent %1 answer(s) that no line was waiting for (doubled, or after their wait had ended); none was taken for another line&apos;s. Which of lines %2-%3 each of its answers belonged to cannot be told: an error listed for one of them may belong to a line next to it.</source>
        <translation>控制板发来 %1 个没有行在等待的应答（应答重复，或在等待结束之后才到）；它们都没有被算作其他行的应答。无法分辨第 %2-%3 行中每个应答属于哪一行：列出的其中某行的错误可能属于相邻的一行。</translation>
    </message>
    <message>
        <source>This board cannot probe (G38.2 came with Grbl 0.9).</source>
        <translation>这块控制板不能探测（G38.2 从 Grbl 0.9 起才有）。</translation>
    </message>
    <message>
        <source>No tool-length sensor is set in the options, or the board cannot probe: nothing was measured.</source>
        <translation>选项中没有设置对刀仪，或控制板不能探测：没有测量任何东西。</translation>
    </message>
    <message>
        <source>The first tool has not been measured on the sensor: measure it first. Nothing was changed.</source>
        <translation>第一把刀具还没有在对刀仪上测量：请先测量它。没有更改任何东西。</translation>
    </message>
    <message>
        <source>The board&apos;s reset cleared the tool length offset (G43.1 Z%1): measure the tool again before cutting with it.</source>
        <translation>板子复位清除了刀具长度补偿（G43.1 Z%1）：用这把刀具切削之前请重新测量。</translation>
    </message>
    <message>
        <source>The board sent %1 line(s) that were neither answers nor reports (noise on the line, or garbled lines); none was taken for an answer.</source>
        <translation>控制板发来 %1 行既不是应答也不是状态报告的内容（线路噪声或乱码行）；它们都没有被当作应答。</translation>
    </message>
    <message>
        <source>Nothing to frame: the file &apos;%1&apos; cuts nowhere on X and Y.</source>
        <translation>没有边框可走：文件“%1”在 X 和 Y 上没有任何切削。</translation>
    </message>
    <message>
        <source>Framing the job: X %1 to %2, Y %3 to %4.</source>
        <translation>正在走作业的边框：X %1 到 %2，Y %3 到 %4。</translation>
    </message>
</context>
<context>
    <name>GrblDialog</name>
    <message>
        <source>Grbl Settings</source>
        <translation>Grbl 设置</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>数值</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>说明</translation>
    </message>
    <message>
        <source>%1 is not 0 or 1</source>
        <translation>%1 不是 0 或 1</translation>
    </message>
    <message>
        <source>%1 is not a whole number from 0 to 255</source>
        <translation>%1 不是 0 到 255 之间的整数</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 不是数字</translation>
    </message>
    <message>
        <source>%1 holds characters the board would take as commands</source>
        <translation>%1 含有控制板会当作命令执行的字符</translation>
    </message>
    <message>
        <source>Nothing was written: the marked values do not suit their settings.</source>
        <translation>没有写入任何设置：标记的数值不符合其设置。</translation>
    </message>
    <message>
        <source>The board refused the marked values; the others were written.</source>
        <translation>控制板拒绝了标记的数值；其余数值已写入。</translation>
    </message>
</context>
<context>
    <name>JobPausePanel</name>
    <message>
        <source>作业从下一行继续</source>
        <translation>作业从下一行继续</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>结束作业：保持进给直到机器静止，然后复位控制板</source>
        <translation>结束作业：保持进给直到机器静止，然后复位控制板</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Held at line %1: the board answered &apos;%2&apos; with %3. Resume goes on with the next line; Stop ends the job.</source>
        <translation>已在第 %1 行暂停：控制板对“%2”的应答是 %3。继续则从下一行接着执行；停止则结束作业。</translation>
    </message>
    <message>
        <source>Change the tool, then Resume</source>
        <translation>请换刀，然后点击继续</translation>
    </message>
    <message>
        <source>Change to tool T%1, then Resume</source>
        <translation>请换上刀具 T%1，然后点击继续</translation>
    </message>
    <message>
        <source>Change to tool T%1 (%2), then Resume</source>
        <translation>请换上刀具 T%1（%2），然后点击继续</translation>
    </message>
    <message>
        <source>装上新刀具后：机器移到对刀仪测量它，把它与第一把刀具的长度差设为刀具长度补偿（G43.1），再回到安全高度；然后按继续</source>
        <translation>装上新刀具后：机器移到对刀仪测量它，把它与第一把刀具的长度差设为刀具长度补偿（G43.1），再回到安全高度；然后按继续</translation>
    </message>
    <message>
        <source>测量新刀具</source>
        <translation>测量新刀具</translation>
    </message>
</context>
<context>
    <name>JobTimeDisplay</name>
    <message>
        <source>运行时间:</source>
        <translation>运行时间:</translation>
    </message>
    <message>
        <source>按刀具路径估算的加工时间，加工中按进度修正</source>
        <translation>按刀具路径估算的加工时间，加工中按进度修正</translation>
    </message>
    <message>
        <source>under a minute left</source>
        <translation>剩余不到一分钟</translation>
    </message>
    <message>
        <source>under a minute</source>
        <translation>不到一分钟</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 分钟</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 小时 %2 分钟</translation>
    </message>
    <message>
        <source>about %1 left</source>
        <translation>剩余约 %1</translation>
    </message>
    <message>
        <source>about %1</source>
        <translation>约 %1</translation>
    </message>
    <message>
        <source>not enough memory to estimate</source>
        <translation>内存不足，无法估算</translation>
    </message>
</context>
<context>
    <name>JogPanel</name>
    <message>
        <source>Y+（上方向键）</source>
        <translation>Y+（上方向键）</translation>
    </message>
    <message>
        <source>X-（左方向键）</source>
        <translation>X-（左方向键）</translation>
    </message>
    <message>
        <source>Y-（下方向键）</source>
        <translation>Y-（下方向键）</translation>
    </message>
    <message>
        <source>X+（右方向键）</source>
        <translation>X+（右方向键）</translation>
    </message>
    <message>
        <source>C Jog</source>
        <translation>C 轴点动</translation>
    </message>
    <message>
        <source>Z+（Page Up 键）</source>
        <translation>Z+（Page Up 键）</translation>
    </message>
    <message>
        <source>Z Jog</source>
        <translation>Z 轴点动</translation>
    </message>
    <message>
        <source>Z-（Page Down 键）</source>
        <translation>Z-（Page Down 键）</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>调整距离</source>
        <translation>调整距离</translation>
    </message>
    <message>
        <source>按住按钮或方向键时一直移动，松开即停</source>
        <translation>按住按钮或方向键时一直移动，松开即停</translation>
    </message>
    <message>
        <source>连续点动</source>
        <translation>连续点动</translation>
    </message>
    <message>
        <source>拖动 Z</source>
        <translation>拖动 Z</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 毫米</translation>
    </message>
    <message>
        <source>%1 in</source>
        <translation>%1 英寸</translation>
    </message>
    <message>
        <source>Drag up or down and let go: Z moves by the distance shown, at most one step (%1). A click, the wheel or a key moves nothing.</source>
        <translation>上下拖动后松开：Z 轴移动所显示的距离，最多一个步长（%1）。单击、滚轮或按键都不会移动。</translation>
    </message>
    <message>
        <source>进给 XY</source>
        <translation>进给 XY</translation>
    </message>
    <message>
        <source>X、Y、C 轴点动的进给速度（毫米或英寸/分钟，与选项中的相同）</source>
        <translation>X、Y、C 轴点动的进给速度（毫米或英寸/分钟，与选项中的相同）</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Z 轴点动和返回零点最后一段的进给速度（毫米或英寸/分钟，与选项中的相同）</source>
        <translation>Z 轴点动和返回零点最后一段的进给速度（毫米或英寸/分钟，与选项中的相同）</translation>
    </message>
</context>
<context>
    <name>LinePreparation</name>
    <message>
        <source>Removed unsupported G command &apos;%1&apos;</source>
        <translation>已删除不支持的 G 命令“%1”</translation>
    </message>
    <message>
        <source>Removed unsupported M command &apos;%1&apos;</source>
        <translation>已删除不支持的 M 命令“%1”</translation>
    </message>
    <message>
        <source>Removed unsupported command &apos;%1&apos; part of &apos;%2&apos;</source>
        <translation>已删除不支持的命令“%1”（属于“%2”）</translation>
    </message>
    <message>
        <source>Removed unsupported command &apos;%1&apos;</source>
        <translation>已删除不支持的命令“%1”</translation>
    </message>
    <message>
        <source>the board does not support &apos;%1&apos;, and the rest of the line would move the machine without it</source>
        <translation>控制板不支持“%1”，若将其删除，该行其余部分仍会移动机器</translation>
    </message>
    <message>
        <source>%1 (%2 times)</source>
        <translation>%1（%2 次）</translation>
    </message>
    <message>
        <source>%1 more note(s) of other kinds</source>
        <translation>另有 %1 条其他类型的过滤记录</translation>
    </message>
    <message>
        <source>Only the first %1 notes were shown as they happened; %2 more were counted.</source>
        <translation>仅实时显示了前 %1 条过滤记录；另有 %2 条只做了计数。</translation>
    </message>
    <message>
        <source>Error, insufficent reduction &apos;%1&apos;</source>
        <translation>错误：精度降低后仍然过长“%1”</translation>
    </message>
    <message>
        <source>Precision reduced &apos;%1&apos;</source>
        <translation>已降低精度“%1”</translation>
    </message>
    <message>
        <source>XY-Rate Limit FIX: [%1]=&gt;[%2]</source>
        <translation>XY 速率恢复：[%1]=&gt;[%2]</translation>
    </message>
    <message>
        <source>Z-Rate Limit: [%1]=&gt;[%2]</source>
        <translation>Z 速率限制：[%1]=&gt;[%2]</translation>
    </message>
    <message>
        <source>Z-Rate Limit: [%1]=&gt;[%2,%3]</source>
        <translation>Z 速率限制：[%1]=&gt;[%2,%3]</translation>
    </message>
    <message>
        <source>&apos;%1&apos; holds %2 characters once spaces and comments are left out; the board&apos;s line buffer holds %3</source>
        <translation>“%1”去掉空格和注释后有 %2 个字符；控制板的行缓冲区只能容纳 %3 个</translation>
    </message>
    <message>
        <source>Removed program delimiter &apos;%1&apos;</source>
        <translation>已删除程序分隔符“%1”</translation>
    </message>
    <message>
        <source>&apos;%1&apos; would change the board&apos;s own settings or state; a job sends such a line only where the options allow settings lines in jobs</source>
        <translation>“%1”会更改控制板自身的设置或状态；只有在选项允许作业中的设置行时，作业才会发送这样的行</translation>
    </message>
    <message>
        <source>the Z-rate limit must split &apos;%1&apos;, and the file has not said where Z is since it probed or homed: give Z a move of its own first</source>
        <translation>Z 轴速率限制需要拆分“%1”，但自探测或回原点以后文件没有给出 Z 的位置：请先单独给出一次 Z 移动</translation>
    </message>
</context>
<context>
    <name>LineText</name>
    <message>
        <source>contains the real-time character %1 outside a comment</source>
        <translation>在注释之外含有实时字符 %1</translation>
    </message>
    <message>
        <source>contains the control character %1 outside a comment</source>
        <translation>在注释之外含有控制字符 %1</translation>
    </message>
    <message>
        <source>contains the character %1 outside a comment</source>
        <translation>在注释之外含有字符 %1</translation>
    </message>
</context>
<context>
    <name>MachineControlBar</name>
    <message>
        <source>上次状态:</source>
        <translation>上次状态:</translation>
    </message>
    <message>
        <source>板子报告的实际进给速度（每分钟）</source>
        <translation>板子报告的实际进给速度（每分钟）</translation>
    </message>
    <message>
        <source>板子报告的主轴转速（转/分）</source>
        <translation>板子报告的主轴转速（转/分）</translation>
    </message>
    <message>
        <source>进给保持（空格键）：机器减速停下，其余的行留在板子里</source>
        <translation>进给保持（空格键）：机器减速停下，其余的行留在板子里</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>循环启动（Shift+空格键）：暂停的运动继续</source>
        <translation>循环启动（Shift+空格键）：暂停的运动继续</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>解除报警锁定（$X），之后机器重新接受运动命令</source>
        <translation>解除报警锁定（$X），之后机器重新接受运动命令</translation>
    </message>
    <message>
        <source>解锁</source>
        <translation>解锁</translation>
    </message>
    <message>
        <source>运行回原点循环（$H）：机器寻找限位开关，报警随之解除</source>
        <translation>运行回原点循环（$H）：机器寻找限位开关，报警随之解除</translation>
    </message>
    <message>
        <source>回原点</source>
        <translation>回原点</translation>
    </message>
    <message>
        <source>板子的实时倍率（Grbl 1.1）：立即生效，加工中也可调整</source>
        <translation>板子的实时倍率（Grbl 1.1）：立即生效，加工中也可调整</translation>
    </message>
    <message>
        <source>倍率</source>
        <translation>倍率</translation>
    </message>
    <message>
        <source>进给</source>
        <translation>进给</translation>
    </message>
    <message>
        <source>进给倍率减 10%</source>
        <translation>进给倍率减 10%</translation>
    </message>
    <message>
        <source>进给倍率减 1%</source>
        <translation>进给倍率减 1%</translation>
    </message>
    <message>
        <source>进给倍率恢复 100%</source>
        <translation>进给倍率恢复 100%</translation>
    </message>
    <message>
        <source>进给倍率加 1%</source>
        <translation>进给倍率加 1%</translation>
    </message>
    <message>
        <source>进给倍率加 10%</source>
        <translation>进给倍率加 10%</translation>
    </message>
    <message>
        <source>主轴</source>
        <translation>主轴</translation>
    </message>
    <message>
        <source>主轴转速倍率减 10%</source>
        <translation>主轴转速倍率减 10%</translation>
    </message>
    <message>
        <source>主轴转速倍率减 1%</source>
        <translation>主轴转速倍率减 1%</translation>
    </message>
    <message>
        <source>主轴转速倍率恢复 100%</source>
        <translation>主轴转速倍率恢复 100%</translation>
    </message>
    <message>
        <source>主轴转速倍率加 1%</source>
        <translation>主轴转速倍率加 1%</translation>
    </message>
    <message>
        <source>主轴转速倍率加 10%</source>
        <translation>主轴转速倍率加 10%</translation>
    </message>
    <message>
        <source>快速</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>快速移动倍率设为 25%</source>
        <translation>快速移动倍率设为 25%</translation>
    </message>
    <message>
        <source>快速移动倍率设为 50%</source>
        <translation>快速移动倍率设为 50%</translation>
    </message>
    <message>
        <source>快速移动倍率设为 100%</source>
        <translation>快速移动倍率设为 100%</translation>
    </message>
    <message>
        <source>The board is in alarm: it refuses motion until it is unlocked or homed.</source>
        <translation>控制板处于报警状态：在解锁或回原点之前，它拒绝一切运动。</translation>
    </message>
    <message>
        <source>F %1</source>
        <translation>进给 %1</translation>
    </message>
    <message>
        <source>S %1</source>
        <translation>转速 %1</translation>
    </message>
</context>
<context>
    <name>MacroDialog</name>
    <message>
        <source>宏</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>把所选的宏向前移（按钮的顺序）</source>
        <translation>把所选的宏向前移（按钮的顺序）</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>G 代码</source>
        <translation>G 代码</translation>
    </message>
    <message>
        <source>每行一条命令，按顺序作为输入的命令发送；停止按钮可以中止它们</source>
        <translation>每行一条命令，按顺序作为输入的命令发送；停止按钮可以中止它们</translation>
    </message>
    <message>
        <source>发送前确认</source>
        <translation>发送前确认</translation>
    </message>
    <message>
        <source>Macro %1</source>
        <translation>宏 %1</translation>
    </message>
</context>
<context>
    <name>MacroRow</name>
    <message>
        <source>宏</source>
        <translation>宏</translation>
    </message>
    <message>
        <source>编辑宏按钮：名称、要发送的 G 代码行，以及发送前是否确认</source>
        <translation>编辑宏按钮：名称、要发送的 G 代码行，以及发送前是否确认</translation>
    </message>
    <message>
        <source>编辑宏…</source>
        <translation>编辑宏…</translation>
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
        <translation>端口名称</translation>
    </message>
    <message>
        <source>打开端口</source>
        <translation>打开端口</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>发送文件</source>
        <translation>发送文件</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>选择文件</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>工作坐标</source>
        <translation>工作坐标</translation>
    </message>
    <message>
        <source>机器坐标</source>
        <translation>机器坐标</translation>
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
        <translation>坐标轴调整</translation>
    </message>
    <message>
        <source>可视化查看器</source>
        <translation>可视化查看器</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>高级设置</translation>
    </message>
    <message>
        <source>重置控制</source>
        <translation>重置控制</translation>
    </message>
    <message>
        <source>软件重置Grbl</source>
        <translation>软件重置Grbl</translation>
    </message>
    <message>
        <source>解锁Grbl</source>
        <translation>解锁Grbl</translation>
    </message>
    <message>
        <source>GRBL设置</source>
        <translation>GRBL设置</translation>
    </message>
    <message>
        <source>设为零点</source>
        <translation>设为零点</translation>
    </message>
    <message>
        <source>返回零点</source>
        <translation>返回零点</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开端口</translation>
    </message>
    <message>
        <source>Close / Reset</source>
        <translation>关闭 / 重置</translation>
    </message>
    <message>
        <source>You appear to have upgraded to the latest version of Vantrel. Please be aware that as of version 3.4 the default behavior of sending commands to Grbl has been changed to send them as fast as possible (Aggressive preload mode).

Your settings have been changed to enable this mode. Why? Because it provides the most optimal use of Grbl and greatly reduces the time to finish a typical job.

What does this mean to you? Arc commands will now run smoother and faster than before, which may cause your spindle to work slightly harder, so please run some tests first. Alternately, go to the Options dialog and manually disable Aggressive Preload</source>
        <translation>您似乎已升级到最新版本的 Vantrel。请注意，从 3.4 版起，向 Grbl 发送命令的默认方式已改为尽可能快地发送（积极预加载模式）。

您的设置已改为启用此模式。为什么？因为它能最充分地发挥 Grbl 的性能，并大大缩短完成一般加工任务的时间。

这对您意味着什么？圆弧命令现在会比以前运行得更平滑、更快，主轴的负荷可能略有增加，因此请先做一些测试。您也可以打开“选项”对话框，手动关闭积极预加载</translation>
    </message>
    <message>
        <source>User clicked Port Open/Close</source>
        <translation>用户点击了端口打开/关闭</translation>
    </message>
    <message>
        <source>Resetting port to restart controller</source>
        <translation>正在重置端口以重新启动控制器</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Can&apos;t open file %1</source>
        <translation>无法打开文件 %1</translation>
    </message>
    <message>
        <source>Do you want to zero the displayed position before proceeding?</source>
        <translation>继续之前，是否将显示的位置设为零点？</translation>
    </message>
    <message>
        <source>重新查找串口</source>
        <translation>重新查找串口</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>把X轴的当前位置设为工作零点</source>
        <translation>把X轴的当前位置设为工作零点</translation>
    </message>
    <message>
        <source>X清零</source>
        <translation>X清零</translation>
    </message>
    <message>
        <source>把Y轴的当前位置设为工作零点</source>
        <translation>把Y轴的当前位置设为工作零点</translation>
    </message>
    <message>
        <source>Y清零</source>
        <translation>Y清零</translation>
    </message>
    <message>
        <source>把Z轴的当前位置设为工作零点</source>
        <translation>把Z轴的当前位置设为工作零点</translation>
    </message>
    <message>
        <source>Z清零</source>
        <translation>Z清零</translation>
    </message>
    <message>
        <source>把C轴的当前位置设为工作零点</source>
        <translation>把C轴的当前位置设为工作零点</translation>
    </message>
    <message>
        <source>C清零</source>
        <translation>C清零</translation>
    </message>
    <message>
        <source>G-code files (*.nc *.gcode *.ngc *.tap *.gc *.g *.txt)</source>
        <translation>G代码文件 (*.nc *.gcode *.ngc *.tap *.gc *.g *.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>Too long for the display: %1</source>
        <translation>数值太长，无法显示：%1</translation>
    </message>
    <message>
        <source>回原点</source>
        <translation>回原点</translation>
    </message>
    <message>
        <source>在板子的检查模式（$C）下运行文件：逐行解析但不运动，列出被拒绝的行，之后退出检查模式</source>
        <translation>在板子的检查模式（$C）下运行文件：逐行解析但不运动，列出被拒绝的行，之后退出检查模式</translation>
    </message>
    <message>
        <source>检查文件</source>
        <translation>检查文件</translation>
    </message>
    <message>
        <source>运行回原点循环（$H）：机器寻找限位开关，确定机器坐标</source>
        <translation>运行回原点循环（$H）：机器寻找限位开关，确定机器坐标</translation>
    </message>
    <message>
        <source>A job is running. Stop the machine and quit?</source>
        <translation>有加工任务正在运行。停止机器并退出？</translation>
    </message>
    <message>
        <source>The machine is held and reset before the port closes.</source>
        <translation>端口关闭之前，机器会先进给保持，再复位。</translation>
    </message>
    <message>
        <source>The stored baud rate &apos;%1&apos; is not one the port offers: %2 is chosen instead.</source>
        <translation>保存的波特率“%1”不是端口提供的速率：改用 %2。</translation>
    </message>
    <message>
        <source>The stored option %1 is &apos;%2&apos;, not a number from %3 to %4: the default %5 is used.</source>
        <translation>保存的选项 %1 为“%2”，不是 %3 到 %4 之间的数：使用默认值 %5。</translation>
    </message>
    <message>
        <source>The board reports positions in inches ($13=1), the options use millimetres. Switch the board&apos;s reports to millimetres ($13=0)?</source>
        <translation>板子以英寸报告位置（$13=1），选项使用毫米。是否把板子的报告改为毫米（$13=0）？</translation>
    </message>
    <message>
        <source>The board reports positions in millimetres ($13=0), the options use inches. Switch the board&apos;s reports to inches ($13=1)?</source>
        <translation>板子以毫米报告位置（$13=0），选项使用英寸。是否把板子的报告改为英寸（$13=1）？</translation>
    </message>
    <message>
        <source>The setting is kept in the board&apos;s memory. No keeps it as it is: the displays show the board&apos;s units. Yes to All switches it from now on without asking.</source>
        <translation>该设置保存在板子的存储器中。选择“否”则保持不变：显示采用板子的单位。选择“全部是”则以后不再询问，直接修改。</translation>
    </message>
    <message>
        <source>串口、模拟板，或网络上的控制板：tcp://主机:端口（省略端口时为 23）</source>
        <translation>串口、模拟板，或网络上的控制板：tcp://主机:端口（省略端口时为 23）</translation>
    </message>
    <message>
        <source>Not known: the board has not reported its position on this connection</source>
        <translation>未知：此次连接中控制板尚未报告位置</translation>
    </message>
    <message>
        <source>The stored option %1 is &apos;%2&apos;, not one of %3: the default %4 is used.</source>
        <translation>保存的选项 %1 为“%2”，不是 %3 之一：使用默认值 %4。</translation>
    </message>
    <message>
        <source>Not enough memory to draw %1: the drawing keeps the file before.</source>
        <translation>内存不足，无法绘制 %1：绘图保留之前的文件。</translation>
    </message>
    <message>
        <source>Job &apos;%1&apos; was interrupted at line %2 of %3, but it cannot be resumed: %4</source>
        <translation>作业“%1”在第 %2 行（共 %3 行）处中断，但无法继续：%4</translation>
    </message>
    <message>
        <source>its file is no longer there.</source>
        <translation>它的文件已经不在了。</translation>
    </message>
    <message>
        <source>its file has changed since.</source>
        <translation>它的文件此后已被修改。</translation>
    </message>
    <message>
        <source>Job &apos;%1&apos; was interrupted at line %2 of %3 — resume?</source>
        <translation>作业“%1”在第 %2 行（共 %3 行）处中断——要继续吗？</translation>
    </message>
    <message>
        <source>The machine&apos;s position was lost with the program: home the machine or set its work zero again, then choose Resume from line %1.</source>
        <translation>机器的位置随程序一起丢失：请先让机器回原点或重新设置工作零点，然后选择“从第 %1 行继续”。</translation>
    </message>
    <message>
        <source>%1 The board&apos;s soft limits would stop it with an alarm in the middle of the job, so it does not start.</source>
        <translation>%1 控制板的软限位会在加工中途以报警停下，因此不予启动。</translation>
    </message>
    <message>
        <source>%1 Run it all the same?</source>
        <translation>%1 仍然要运行吗？</translation>
    </message>
    <message>
        <source>The file is still being read: wait for it, or cancel it.</source>
        <translation>文件仍在读取中：请等待，或取消读取。</translation>
    </message>
    <message>
        <source>沿文件切削范围的边框走一圈：先升到文件的最高 Z（或刀具更高时保持不动），在当前工件坐标系中走过四个角</source>
        <translation>沿文件切削范围的边框走一圈：先升到文件的最高 Z（或刀具更高时保持不动），在当前工件坐标系中走过四个角</translation>
    </message>
    <message>
        <source>边框</source>
        <translation>边框</translation>
    </message>
    <message>
        <source>激光模式下走边框时以文件的最低功率出光（M4），以点动速度移动；不勾选时关闭激光快速移动</source>
        <translation>激光模式下走边框时以文件的最低功率出光（M4），以点动速度移动；不勾选时关闭激光快速移动</translation>
    </message>
    <message>
        <source>边框时以最低功率打开激光</source>
        <translation>边框时以最低功率打开激光</translation>
    </message>
    <message>
        <source>探测</source>
        <translation>探测</translation>
    </message>
    <message>
        <source>偏移</source>
        <translation>偏移</translation>
    </message>
    <message>
        <source>Run the macro &apos;%1&apos;?</source>
        <translation>运行宏“%1”？</translation>
    </message>
    <message>
        <source>Macro &apos;%1&apos;</source>
        <translation>宏“%1”</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>坐标轴转置</source>
        <translation>坐标轴转置</translation>
    </message>
    <message>
        <source>X 轴</source>
        <translation>X 轴</translation>
    </message>
    <message>
        <source>Y 轴</source>
        <translation>Y 轴</translation>
    </message>
    <message>
        <source>Z 轴</source>
        <translation>Z 轴</translation>
    </message>
    <message>
        <source>C 轴</source>
        <translation>C 轴</translation>
    </message>
    <message>
        <source>手动发送命令时使用毫米作为单位(v0.8c+适用)</source>
        <translation>手动发送命令时使用毫米作为单位(v0.8c+适用)</translation>
    </message>
    <message>
        <source>Z轴速率限制</source>
        <translation>Z轴速率限制</translation>
    </message>
    <message>
        <source>限制Z轴速率</source>
        <translation>限制Z轴速率</translation>
    </message>
    <message>
        <source>Z轴速率限制(英寸或毫米/分钟)</source>
        <translation>Z轴速率限制(英寸或毫米/分钟)</translation>
    </message>
    <message>
        <source>XY 速率 ( 英寸 或 毫米/分钟)</source>
        <translation>XY 速率 ( 英寸 或 毫米/分钟)</translation>
    </message>
    <message>
        <source>为Grbl使用积极的预加载策略</source>
        <translation>为Grbl使用积极的预加载策略</translation>
    </message>
    <message>
        <source>将调试信息写入 ~/Vantrel.log:仅本人可读,最多 10 MB 另留一个旧文件(需要重启软件)</source>
        <translation>将调试信息写入 ~/Vantrel.log:仅本人可读,最多 10 MB 另留一个旧文件(需要重启软件)</translation>
    </message>
    <message>
        <source>使用4轴模式</source>
        <translation>使用4轴模式</translation>
    </message>
    <message>
        <source>命令过滤</source>
        <translation>命令过滤</translation>
    </message>
    <message>
        <source>文件命令发送前是否过滤</source>
        <translation>文件命令发送前是否过滤</translation>
    </message>
    <message>
        <source>对过长的命令有选择地降低其精度</source>
        <translation>对过长的命令有选择地降低其精度</translation>
    </message>
    <message>
        <source>Grbl命令缓存数</source>
        <translation>Grbl命令缓存数</translation>
    </message>
    <message>
        <source>等待响应时间(秒)</source>
        <translation>等待响应时间(秒)</translation>
    </message>
    <message>
        <source>Z轴速率 (英寸 或 毫米/分钟)</source>
        <translation>Z轴速率 (英寸 或 毫米/分钟)</translation>
    </message>
    <message>
        <source>X/Y/C轴速率 (英寸 或 毫米/分钟)</source>
        <translation>X/Y/C轴速率 (英寸 或 毫米/分钟)</translation>
    </message>
    <message>
        <source>主轴转速 (S)</source>
        <translation>主轴转速 (S)</translation>
    </message>
    <message>
        <source>每字节后暂停(毫秒)</source>
        <translation>每字节后暂停(毫秒)</translation>
    </message>
    <message>
        <source>语言（重新启动后生效）</source>
        <translation>语言（重新启动后生效）</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>作业</source>
        <translation>作业</translation>
    </message>
    <message>
        <source>不勾选时，作业遇到会更改控制板设置或状态的“$”行（如 $10=1、$RST=$）会在该行之前停止</source>
        <translation>不勾选时，作业遇到会更改控制板设置或状态的“$”行（如 $10=1、$RST=$）会在该行之前停止</translation>
    </message>
    <message>
        <source>允许作业中的设置行（“$”命令）</source>
        <translation>允许作业中的设置行（“$”命令）</translation>
    </message>
    <message>
        <source>控制板报错时</source>
        <translation>控制板报错时</translation>
    </message>
    <message>
        <source>暂停：立即保持进给，由操作员选择继续或停止；停止：立即结束作业；继续：记录错误并发送下一行</source>
        <translation>暂停：立即保持进给，由操作员选择继续或停止；停止：立即结束作业；继续：记录错误并发送下一行</translation>
    </message>
    <message>
        <source>暂停，等待操作员</source>
        <translation>暂停，等待操作员</translation>
    </message>
    <message>
        <source>停止作业</source>
        <translation>停止作业</translation>
    </message>
    <message>
        <source>继续下一行</source>
        <translation>继续下一行</translation>
    </message>
    <message>
        <source>换刀位置</source>
        <translation>换刀位置</translation>
    </message>
    <message>
        <source>作业换刀（M6）时先停主轴和冷却，再把机器移到这里，等待操作员换刀后继续；机床坐标点以毫米为单位，先抬高 Z 再移动</source>
        <translation>作业换刀（M6）时先停主轴和冷却，再把机器移到这里，等待操作员换刀后继续；机床坐标点以毫米为单位，先抬高 Z 再移动</translation>
    </message>
    <message>
        <source>原地不动</source>
        <translation>原地不动</translation>
    </message>
    <message>
        <source>G28 位置</source>
        <translation>G28 位置</translation>
    </message>
    <message>
        <source>G30 位置</source>
        <translation>G30 位置</translation>
    </message>
    <message>
        <source>机床坐标点</source>
        <translation>机床坐标点</translation>
    </message>
    <message>
        <source>从某行开始：主轴启动等待（秒）</source>
        <translation>从某行开始：主轴启动等待（秒）</translation>
    </message>
    <message>
        <source>从某行开始作业时，主轴启动后刀具下降之前等待的时间；激光模式（$32=1）下不等待</source>
        <translation>从某行开始作业时，主轴启动后刀具下降之前等待的时间；激光模式（$32=1）下不等待</translation>
    </message>
    <message>
        <source>不勾选时，刀具在文件中该行之前的最高 Z 处横移到起点</source>
        <translation>不勾选时，刀具在文件中该行之前的最高 Z 处横移到起点</translation>
    </message>
    <message>
        <source>安全高度（工件 Z，毫米）</source>
        <translation>安全高度（工件 Z，毫米）</translation>
    </message>
    <message>
        <source>对刀仪与模拟工件</source>
        <translation>对刀仪与模拟工件</translation>
    </message>
    <message>
        <source>机床上有固定的对刀仪：换刀时可以测量新刀具，并把它与第一把刀具的长度差设为刀具长度补偿（G43.1）</source>
        <translation>机床上有固定的对刀仪：换刀时可以测量新刀具，并把它与第一把刀具的长度差设为刀具长度补偿（G43.1）</translation>
    </message>
    <message>
        <source>对刀仪，探测起点（机床坐标，毫米）</source>
        <translation>对刀仪，探测起点（机床坐标，毫米）</translation>
    </message>
    <message>
        <source>对刀仪上方探测起点的机床 X</source>
        <translation>对刀仪上方探测起点的机床 X</translation>
    </message>
    <message>
        <source>对刀仪上方探测起点的机床 Y</source>
        <translation>对刀仪上方探测起点的机床 Y</translation>
    </message>
    <message>
        <source>探测起点的机床 Z：最长的刀具在此高度也碰不到对刀仪；机床以此高度（或更高）移到对刀仪上方</source>
        <translation>探测起点的机床 Z：最长的刀具在此高度也碰不到对刀仪；机床以此高度（或更高）移到对刀仪上方</translation>
    </message>
    <message>
        <source>探测进给（毫米/分钟）</source>
        <translation>探测进给（毫米/分钟）</translation>
    </message>
    <message>
        <source>在对刀仪上向下探测的进给速度</source>
        <translation>在对刀仪上向下探测的进给速度</translation>
    </message>
    <message>
        <source>最大行程（毫米）</source>
        <translation>最大行程（毫米）</translation>
    </message>
    <message>
        <source>从探测起点向下的最大距离：在此距离内没有接触即为未触及</source>
        <translation>从探测起点向下的最大距离：在此距离内没有接触即为未触及</translation>
    </message>
    <message>
        <source>每个作业开始前先在对刀仪上测量主轴中的刀具，作为以后换刀的基准；不勾选时在探测页上手动测量</source>
        <translation>每个作业开始前先在对刀仪上测量主轴中的刀具，作为以后换刀的基准；不勾选时在探测页上手动测量</translation>
    </message>
    <message>
        <source>作业开始时测量第一把刀具</source>
        <translation>作业开始时测量第一把刀具</translation>
    </message>
    <message>
        <source>模拟工件</source>
        <translation>模拟工件</translation>
    </message>
    <message>
        <source>模拟控制板（sim:）周围的东西，下次打开端口时生效，毫米、机床坐标：X,Y,宽,深,顶面 Z; hole X,Y,直径; sensor X,Y,顶面 Z; tool 直径</source>
        <translation>模拟控制板（sim:）周围的东西，下次打开端口时生效，毫米、机床坐标：X,Y,宽,深,顶面 Z; hole X,Y,直径; sensor X,Y,顶面 Z; tool 直径</translation>
    </message>
</context>
<context>
    <name>PortOpenFailure</name>
    <message>
        <source>Can&apos;t open COM port %1: there is no such device.</source>
        <translation>无法打开串口 %1：没有这个设备。</translation>
    </message>
    <message>
        <source>-Is hardware connected to USB?</source>
        <translation>-硬件是否已连接到 USB？</translation>
    </message>
    <message>
        <source>-Is correct port chosen?</source>
        <translation>-是否选择了正确的端口？</translation>
    </message>
    <message>
        <source>COM port %1 is busy: another program is using it. Close that program, or choose another port.</source>
        <translation>串口 %1 正忙：另一个程序正在使用它。请关闭那个程序，或选择其他端口。</translation>
    </message>
    <message>
        <source>COM port %1 is busy: %2 is using it. Close that program, or choose another port.</source>
        <translation>串口 %1 正忙：%2 正在使用它。请关闭那个程序，或选择其他端口。</translation>
    </message>
    <message>
        <source>Permission denied for %1: the device&apos;s permissions do not let this user read and write it.</source>
        <translation>没有打开 %1 的权限：该设备的权限不允许当前用户读写它。</translation>
    </message>
    <message>
        <source>Permission denied for %1. On Linux, add your user to the %2 group (sudo usermod -aG %2 $USER), then log out and in again.</source>
        <translation>没有打开 %1 的权限。在 Linux 上请把当前用户加入 %2 组（sudo usermod -aG %2 $USER），然后注销并重新登录。</translation>
    </message>
    <message>
        <source>%1 is not a network address to connect to: write tcp://host:port (the port is 23 when left out).</source>
        <translation>%1 不是可连接的网络地址：请写成 tcp://主机:端口（省略端口时为 23）。</translation>
    </message>
    <message>
        <source>Can&apos;t connect to %1: no host named %2 was found. Check the name, or use the board&apos;s IP address.</source>
        <translation>无法连接到 %1：找不到名为 %2 的主机。请检查名称，或使用控制板的 IP 地址。</translation>
    </message>
    <message>
        <source>Can&apos;t connect to %1: looking up the host name %2 took longer than %3 seconds. Check the name and the network, or use the board&apos;s IP address.</source>
        <translation>无法连接到 %1：查找主机名 %2 超过了 %3 秒。请检查名称和网络，或使用控制板的 IP 地址。</translation>
    </message>
    <message>
        <source>Can&apos;t connect to %1: %2 refused the connection. The host is there, but nothing takes connections on port %3: is the board&apos;s network service on, and is the port right?</source>
        <translation>无法连接到 %1：%2 拒绝了连接。主机存在，但端口 %3 上没有服务接受连接：控制板的网络服务是否已开启，端口是否正确？</translation>
    </message>
    <message>
        <source>Can&apos;t connect to %1: %2 does not answer. Is the board on and in this network, and is the address right?</source>
        <translation>无法连接到 %1：%2 没有应答。控制板是否已开机并在此网络中，地址是否正确？</translation>
    </message>
    <message>
        <source>Can&apos;t connect to %1: %2</source>
        <translation>无法连接到 %1：%2</translation>
    </message>
    <message>
        <source>Can&apos;t open COM port %1: %2</source>
        <translation>无法打开串口 %1：%2</translation>
    </message>
    <message>
        <source>the program with pid %1</source>
        <translation>进程号为 %1 的程序</translation>
    </message>
    <message>
        <source>%1 (pid %2)</source>
        <translation>%1（进程号 %2）</translation>
    </message>
</context>
<context>
    <name>ProbeRoutine</name>
    <message>
        <source>%1 in</source>
        <translation>%1 英寸</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 毫米</translation>
    </message>
    <message>
        <source>the board did not report where the tool is</source>
        <translation>控制板没有报告刀具的位置</translation>
    </message>
    <message>
        <source>the board refused &apos;%1&apos;</source>
        <translation>控制板拒绝了“%1”</translation>
    </message>
    <message>
        <source>the board did not answer &apos;%1&apos;</source>
        <translation>控制板没有应答“%1”</translation>
    </message>
    <message>
        <source>the board answered &apos;%1&apos; with %2</source>
        <translation>控制板对“%1”的应答是 %2</translation>
    </message>
    <message>
        <source>the board gave no probe result for &apos;%1&apos;</source>
        <translation>控制板没有给出“%1”的探测结果</translation>
    </message>
    <message>
        <source>it was stopped</source>
        <translation>它被停止了</translation>
    </message>
    <message>
        <source>%1 found no contact within %2</source>
        <translation>%1在 %2 内没有接触</translation>
    </message>
    <message>
        <source>the probe input was closed before %1 began: check the plate, its clip and the probe&apos;s wiring</source>
        <translation>%1开始之前探针输入已经闭合：请检查对刀板、夹子和探针接线</translation>
    </message>
    <message>
        <source>%1 touched something: place the tool nearer the side, or give it more travel</source>
        <translation>%1碰到了东西：请把刀具放得离侧面更近，或给它更大的行程</translation>
    </message>
    <message>
        <source>the board did not answer</source>
        <translation>控制板没有应答</translation>
    </message>
    <message>
        <source>Probing ended: %1. Nothing was set; the work offsets are as they were.</source>
        <translation>探测结束：%1。没有设置任何东西；工件偏移保持原样。</translation>
    </message>
    <message>
        <source>the touch down</source>
        <translation>向下的探测</translation>
    </message>
    <message>
        <source>Z touch-off: the plate&apos;s top touched at machine Z %1 and now reads %2 (the plate&apos;s thickness) in the active work coordinate system; the tool stands at work Z %3.</source>
        <translation>Z 对刀：在机床 Z %1 处碰到对刀板顶面，当前工件坐标系中该处现在读数为 %2（对刀板厚度）；刀具停在工件 Z %3。</translation>
    </message>
    <message>
        <source>the move beside the X side</source>
        <translation>X 侧旁边的移动</translation>
    </message>
    <message>
        <source>the move beside the Y side</source>
        <translation>Y 侧旁边的移动</translation>
    </message>
    <message>
        <source>Corner: the work origin is now the corner at machine X %1 Y %2 Z %3 in the active work coordinate system; the tool stands at X %4 Y %5 Z %6.</source>
        <translation>角点：当前工件坐标系的原点现在是机床 X %1 Y %2 Z %3 处的角点；刀具停在 X %4 Y %5 Z %6。</translation>
    </message>
    <message>
        <source>a touch of the hole&apos;s wall</source>
        <translation>对孔壁的探测</translation>
    </message>
    <message>
        <source>Hole centre: X0 Y0 of the active work coordinate system are now the centre at machine X %1 Y %2; the hole measures %3 across.</source>
        <translation>孔中心：当前工件坐标系的 X0 Y0 现在是机床 X %1 Y %2 处的中心；孔径为 %3。</translation>
    </message>
    <message>
        <source>the touch on the tool-length sensor</source>
        <translation>在对刀仪上的探测</translation>
    </message>
    <message>
        <source>Tool length: the first tool touched the sensor at machine Z %1; the tools measured from now on are set against it.</source>
        <translation>刀具长度：第一把刀具在机床 Z %1 处碰到对刀仪；以后测量的刀具都以它为基准。</translation>
    </message>
    <message>
        <source>Tool length: the new tool touched the sensor at machine Z %1, %2 from the first tool; the tool length offset is now %3 (G43.1).</source>
        <translation>刀具长度：新刀具在机床 Z %1 处碰到对刀仪，与第一把刀具相差 %2；刀具长度补偿现在为 %3（G43.1）。</translation>
    </message>
</context>
<context>
    <name>ProbingPanel</name>
    <message>
        <source>对刀板与进给</source>
        <translation>对刀板与进给</translation>
    </message>
    <message>
        <source>对刀板厚度</source>
        <translation>对刀板厚度</translation>
    </message>
    <message>
        <source>对刀板顶面高出工件表面的距离；对刀后板子顶面读作这个厚度</source>
        <translation>对刀板顶面高出工件表面的距离；对刀后板子顶面读作这个厚度</translation>
    </message>
    <message>
        <source>快速进给</source>
        <translation>快速进给</translation>
    </message>
    <message>
        <source>第一次向下探测（以及侧面探测前的移动）的进给速度，每分钟</source>
        <translation>第一次向下探测（以及侧面探测前的移动）的进给速度，每分钟</translation>
    </message>
    <message>
        <source>慢速进给</source>
        <translation>慢速进给</translation>
    </message>
    <message>
        <source>回退后第二次探测的进给速度，每分钟；0 表示只探测一次</source>
        <translation>回退后第二次探测的进给速度，每分钟；0 表示只探测一次</translation>
    </message>
    <message>
        <source>最大行程</source>
        <translation>最大行程</translation>
    </message>
    <message>
        <source>一次探测移动的最大距离：在此距离内没有接触即为未触及，什么都不设置</source>
        <translation>一次探测移动的最大距离：在此距离内没有接触即为未触及，什么都不设置</translation>
    </message>
    <message>
        <source>抬刀高度</source>
        <translation>抬刀高度</translation>
    </message>
    <message>
        <source>探测完成后刀具抬到板子顶面之上的高度</source>
        <translation>探测完成后刀具抬到板子顶面之上的高度</translation>
    </message>
    <message>
        <source>在刀具当前的 X、Y 处向下探测对刀板两次，把当前工件坐标系的 Z 设为板子顶面读作其厚度（G10 L20），然后抬刀</source>
        <translation>在刀具当前的 X、Y 处向下探测对刀板两次，把当前工件坐标系的 Z 设为板子顶面读作其厚度（G10 L20），然后抬刀</translation>
    </message>
    <message>
        <source>Z 对刀</source>
        <translation>Z 对刀</translation>
    </message>
    <message>
        <source>角点与孔</source>
        <translation>角点与孔</translation>
    </message>
    <message>
        <source>角点</source>
        <translation>角点</translation>
    </message>
    <message>
        <source>要找的工件外角：前方为 Y 较小的一侧，左侧为 X 较小的一侧</source>
        <translation>要找的工件外角：前方为 Y 较小的一侧，左侧为 X 较小的一侧</translation>
    </message>
    <message>
        <source>左前</source>
        <translation>左前</translation>
    </message>
    <message>
        <source>右前</source>
        <translation>右前</translation>
    </message>
    <message>
        <source>左后</source>
        <translation>左后</translation>
    </message>
    <message>
        <source>右后</source>
        <translation>右后</translation>
    </message>
    <message>
        <source>刀具直径</source>
        <translation>刀具直径</translation>
    </message>
    <message>
        <source>刀具或探针头的直径：侧面接触点减去它的半径</source>
        <translation>刀具或探针头的直径：侧面接触点减去它的半径</translation>
    </message>
    <message>
        <source>板侧壁厚</source>
        <translation>板侧壁厚</translation>
    </message>
    <message>
        <source>对刀板在工件侧面外的壁厚；直接探测工件时为 0</source>
        <translation>对刀板在工件侧面外的壁厚；直接探测工件时为 0</translation>
    </message>
    <message>
        <source>侧面深度</source>
        <translation>侧面深度</translation>
    </message>
    <message>
        <source>侧面在顶面以下多深处探测</source>
        <translation>侧面在顶面以下多深处探测</translation>
    </message>
    <message>
        <source>从角点上方开始（离两侧都小于最大行程减去刀具半径）：先探测顶面，再从外侧探测两个侧面，把当前工件坐标系的 X、Y、Z 设到工件角点</source>
        <translation>从角点上方开始（离两侧都小于最大行程减去刀具半径）：先探测顶面，再从外侧探测两个侧面，把当前工件坐标系的 X、Y、Z 设到工件角点</translation>
    </message>
    <message>
        <source>探测角点</source>
        <translation>探测角点</translation>
    </message>
    <message>
        <source>从孔内、探测深度处开始：向四个方向各探测孔壁一次，把当前工件坐标系的 X0 Y0 设到孔的中心</source>
        <translation>从孔内、探测深度处开始：向四个方向各探测孔壁一次，把当前工件坐标系的 X0 Y0 设到孔的中心</translation>
    </message>
    <message>
        <source>探测孔中心</source>
        <translation>探测孔中心</translation>
    </message>
    <message>
        <source>刀具长度</source>
        <translation>刀具长度</translation>
    </message>
    <message>
        <source>在选项中设置的对刀仪上测量主轴中的刀具，作为以后各刀具的基准（设置工件零点时所用的刀具）</source>
        <translation>在选项中设置的对刀仪上测量主轴中的刀具，作为以后各刀具的基准（设置工件零点时所用的刀具）</translation>
    </message>
    <message>
        <source>测量第一把刀具</source>
        <translation>测量第一把刀具</translation>
    </message>
    <message>
        <source>在对刀仪上测量主轴中的新刀具，把它与第一把刀具的长度差设为刀具长度补偿（G43.1）</source>
        <translation>在对刀仪上测量主轴中的新刀具，把它与第一把刀具的长度差设为刀具长度补偿（G43.1）</translation>
    </message>
    <message>
        <source>测量新刀具</source>
        <translation>测量新刀具</translation>
    </message>
    <message>
        <source>控制板报告的探针输入状态（1.1 状态报告中的 Pn:P）</source>
        <translation>控制板报告的探针输入状态（1.1 状态报告中的 Pn:P）</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> 毫米</translation>
    </message>
    <message>
        <source> in</source>
        <translation> 英寸</translation>
    </message>
    <message>
        <source>Probe input: closed (touching)</source>
        <translation>探针输入：闭合（接触中）</translation>
    </message>
    <message>
        <source>Probe input: open</source>
        <translation>探针输入：断开</translation>
    </message>
    <message>
        <source>Probe input: not reported</source>
        <translation>探针输入：未报告</translation>
    </message>
    <message>
        <source>No tool-length sensor is set (Options).</source>
        <translation>没有设置对刀仪（选项）。</translation>
    </message>
    <message>
        <source>The first tool has not been measured.</source>
        <translation>第一把刀具尚未测量。</translation>
    </message>
    <message>
        <source>The first tool touched the sensor at machine Z %1.</source>
        <translation>第一把刀具在机床 Z %1 处碰到对刀仪。</translation>
    </message>
</context>
<context>
    <name>ProgramListing</name>
    <message>
        <source>Program</source>
        <translation>程序</translation>
    </message>
</context>
<context>
    <name>RestartPanel</name>
    <message>
        <source>从文件的某一行开始作业：之前的行只读取不发送，先显示重建状态并安全到达该行起点的前导程序，确认后再开始</source>
        <translation>从文件的某一行开始作业：之前的行只读取不发送，先显示重建状态并安全到达该行起点的前导程序，确认后再开始</translation>
    </message>
    <message>
        <source>从某行开始…</source>
        <translation>从某行开始…</translation>
    </message>
    <message>
        <source>Resume from line %1</source>
        <translation>从第 %1 行继续</translation>
    </message>
    <message>
        <source>Start the job again from the first line the machine had not finished</source>
        <translation>从机器尚未完成的第一行重新开始作业</translation>
    </message>
    <message>
        <source>The machine&apos;s position was lost: home the machine or set its work zero again before resuming.</source>
        <translation>机器的位置已丢失：继续之前请让机器回原点或重新设置工作零点。</translation>
    </message>
</context>
<context>
    <name>RestartPlanner</name>
    <message>
        <source>There is no line %1: lines count from 1.</source>
        <translation>没有第 %1 行：行号从 1 开始。</translation>
    </message>
    <message>
        <source>The file ends at line %1: there is no line %2.</source>
        <translation>文件到第 %1 行结束：没有第 %2 行。</translation>
    </message>
    <message>
        <source>Line %1 sets G92 offsets where the file does not say where the machine is (after homing, a probe or a move to a stored position), so the offsets in force at line %2 cannot be known.</source>
        <translation>第 %1 行在文件未给出机器位置的地方（回原点、探测或移动到存储位置之后）设置了 G92 偏移，因此无法得知第 %2 行时生效的偏移。</translation>
    </message>
    <message>
        <source>Line %1 is in an incremental (G91) block that starts from a position the file does not give, so where line %1 starts cannot be known.</source>
        <translation>第 %1 行位于增量（G91）段中，而该段的起始位置文件没有给出，因此无法得知第 %1 行从哪里开始。</translation>
    </message>
    <message>
        <source>After line %1 the machine&apos;s position is the board&apos;s to know (homing, a probe or a move to a stored position), so where line %2 starts cannot be known. Start from a line after the file&apos;s next move to X, Y and Z.</source>
        <translation>第 %1 行之后机器的位置只有控制板知道（回原点、探测或移动到存储位置），因此无法得知第 %2 行从哪里开始。请从文件下一次移动到 X、Y 和 Z 之后的行开始。</translation>
    </message>
    <message>
        <source>The file gives no position on X and Y before line %1, so where it starts cannot be known.</source>
        <translation>文件在第 %1 行之前没有给出 X 和 Y 的位置，因此无法得知它从哪里开始。</translation>
    </message>
    <message>
        <source>Line %1 sets the offsets of G%2 where the file does not say where the machine is, so they cannot be set again for line %3.</source>
        <translation>第 %1 行在文件未给出机器位置的地方设置了 G%2 的偏移，因此无法为第 %3 行重新设置它们。</translation>
    </message>
    <message>
        <source>Line %1 comes after the tool change to T%2 on line %3: load tool T%2, then say that it is in the spindle.</source>
        <translation>第 %1 行位于第 %3 行换刀到 T%2 之后：请装上刀具 T%2，然后确认它已在主轴上。</translation>
    </message>
    <message>
        <source>Line %1 follows the probing move of line %2 in its mode: start from a line that names its own motion.</source>
        <translation>第 %1 行沿用第 %2 行探测移动的模式：请从写明自身运动方式的行开始。</translation>
    </message>
    <message>
        <source>Line %1 moves in the arc mode (G2 or G3) an earlier line set, which no board takes without an arc: start from the line that names it.</source>
        <translation>第 %1 行沿用前面某行设置的圆弧模式（G2 或 G3）移动，而没有圆弧任何控制板都无法设置该模式：请从写明它的那一行开始。</translation>
    </message>
    <message>
        <source>The file&apos;s highest Z before line %1 cannot be known in the work system it runs in: give a safe height.</source>
        <translation>无法在第 %1 行所用的工件坐标系中得知文件在该行之前的最高 Z：请给出安全高度。</translation>
    </message>
</context>
<context>
    <name>SpindlePanel</name>
    <message>
        <source>主轴 S</source>
        <translation>主轴 S</translation>
    </message>
    <message>
        <source>主轴转速（S，转/分钟）；激光模式下为激光功率</source>
        <translation>主轴转速（S，转/分钟）；激光模式下为激光功率</translation>
    </message>
    <message>
        <source>主轴以所设转速顺时针旋转（M3 S）</source>
        <translation>主轴以所设转速顺时针旋转（M3 S）</translation>
    </message>
    <message>
        <source>顺时针 M3</source>
        <translation>顺时针 M3</translation>
    </message>
    <message>
        <source>主轴以所设转速逆时针旋转（M4 S）；激光模式下激光功率随进给变化</source>
        <translation>主轴以所设转速逆时针旋转（M4 S）；激光模式下激光功率随进给变化</translation>
    </message>
    <message>
        <source>逆时针 M4</source>
        <translation>逆时针 M4</translation>
    </message>
    <message>
        <source>主轴停止（M5）</source>
        <translation>主轴停止（M5）</translation>
    </message>
    <message>
        <source>停止 M5</source>
        <translation>停止 M5</translation>
    </message>
    <message>
        <source>控制板报告的主轴状态</source>
        <translation>控制板报告的主轴状态</translation>
    </message>
    <message>
        <source>冷却</source>
        <translation>冷却</translation>
    </message>
    <message>
        <source>控制板处于激光模式（$32=1）：激光只在运动时按功率出光，边框以文件的最低功率描出</source>
        <translation>控制板处于激光模式（$32=1）：激光只在运动时按功率出光，边框以文件的最低功率描出</translation>
    </message>
    <message>
        <source>激光模式</source>
        <translation>激光模式</translation>
    </message>
    <message>
        <source>喷淋冷却开/关（M8 / M9）；按钮显示控制板的状态</source>
        <translation>喷淋冷却开/关（M8 / M9）；按钮显示控制板的状态</translation>
    </message>
    <message>
        <source>喷淋 M8</source>
        <translation>喷淋 M8</translation>
    </message>
    <message>
        <source>雾化冷却开/关（M7 / M9）；按钮显示控制板的状态</source>
        <translation>雾化冷却开/关（M7 / M9）；按钮显示控制板的状态</translation>
    </message>
    <message>
        <source>雾化 M7</source>
        <translation>雾化 M7</translation>
    </message>
    <message>
        <source>冷却全部关闭（M9）</source>
        <translation>冷却全部关闭（M9）</translation>
    </message>
    <message>
        <source>关闭 M9</source>
        <translation>关闭 M9</translation>
    </message>
    <message>
        <source>控制板报告的冷却状态</source>
        <translation>控制板报告的冷却状态</translation>
    </message>
    <message>
        <source>Laser M4</source>
        <translation>激光 M4</translation>
    </message>
    <message>
        <source>CCW M4</source>
        <translation>逆时针 M4</translation>
    </message>
    <message>
        <source>Stopped (M5)</source>
        <translation>已停止（M5）</translation>
    </message>
    <message>
        <source>Clockwise (M3) S%1</source>
        <translation>顺时针（M3）S%1</translation>
    </message>
    <message>
        <source>Counter-clockwise (M4) S%1</source>
        <translation>逆时针（M4）S%1</translation>
    </message>
    <message>
        <source>Off (M9)</source>
        <translation>关闭（M9）</translation>
    </message>
    <message>
        <source>On (%1)</source>
        <translation>开启（%1）</translation>
    </message>
</context>
<context>
    <name>StartDialog</name>
    <message>
        <source>从某行开始</source>
        <translation>从某行开始</translation>
    </message>
    <message>
        <source>起始行</source>
        <translation>起始行</translation>
    </message>
    <message>
        <source>主轴上的刀具</source>
        <translation>主轴上的刀具</translation>
    </message>
    <message>
        <source>起始行位于换刀（M6）之后时：现在装在主轴上的刀具号</source>
        <translation>起始行位于换刀（M6）之后时：现在装在主轴上的刀具号</translation>
    </message>
    <message>
        <source>未说明</source>
        <translation>未说明</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>起始行之前发送的前导程序</source>
        <translation>起始行之前发送的前导程序</translation>
    </message>
    <message>
        <source>侧视的接近路径：先升到安全高度（虚线），再横移到起点上方，最后以 Z 速率下降</source>
        <translation>侧视的接近路径：先升到安全高度（虚线），再横移到起点上方，最后以 Z 速率下降</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Planning the start...</source>
        <translation>正在规划起点……</translation>
    </message>
    <message>
        <source>No safe start can be made here: %1</source>
        <translation>无法在此安全地开始：%1</translation>
    </message>
    <message>
        <source>The whole job, from line 1 of %1.</source>
        <translation>整个作业，从第 1 行开始（共 %1 行）。</translation>
    </message>
    <message>
        <source>Line %1 of %2 (%3) starts after this preamble: the tool rises to work Z %4, crosses to the start, and goes down at the Z rate.</source>
        <translation>第 %1 行（共 %2 行，%3）在此前导程序之后开始：刀具先升到工件 Z %4，横移到起点，再以 Z 速率下降。</translation>
    </message>
</context>
<context>
    <name>ToolpathPanel</name>
    <message>
        <source>俯视</source>
        <translation>俯视</translation>
    </message>
    <message>
        <source>前视</source>
        <translation>前视</translation>
    </message>
    <message>
        <source>侧视</source>
        <translation>侧视</translation>
    </message>
    <message>
        <source>三维</source>
        <translation>三维</translation>
    </message>
    <message>
        <source>显示整个刀具路径</source>
        <translation>显示整个刀具路径</translation>
    </message>
    <message>
        <source>全图</source>
        <translation>全图</translation>
    </message>
    <message>
        <source>正在读取文件</source>
        <translation>正在读取文件</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>从此行开始</source>
        <translation>从此行开始</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>in</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>Work</source>
        <translation>工件</translation>
    </message>
    <message>
        <source>Machine</source>
        <translation>机床</translation>
    </message>
    <message>
        <source>Within the machine&apos;s travel.</source>
        <translation>在机床行程之内。</translation>
    </message>
    <message>
        <source>%1 %2 %3 below its travel</source>
        <translation>%1 低于行程 %2 %3</translation>
    </message>
    <message>
        <source>%1 %2 %3 above its travel</source>
        <translation>%1 高于行程 %2 %3</translation>
    </message>
    <message>
        <source>The job leaves the machine&apos;s travel: %1.</source>
        <translation>加工超出机床行程：%1。</translation>
    </message>
</context>
<context>
    <name>ToolpathReader</name>
    <message>
        <source>Line %1: arc without an axis word in its plane; the board refuses it, so it is not drawn.</source>
        <translation>第 %1 行：圆弧在其平面内没有坐标轴字；控制板会拒绝执行，因此不予绘制。</translation>
    </message>
    <message>
        <source>Line %1: arc without a centre offset in its plane; the board refuses it, so it is not drawn.</source>
        <translation>第 %1 行：圆弧在其平面内没有圆心偏移；控制板会拒绝执行，因此不予绘制。</translation>
    </message>
    <message>
        <source>Line %1: arc given by R ends where it starts; the board refuses it, so it is not drawn.</source>
        <translation>第 %1 行：以 R 给定的圆弧终点与起点相同；控制板会拒绝执行，因此不予绘制。</translation>
    </message>
    <message>
        <source>Line %1: arc radius R too short to reach the end point; the board refuses it, so it is not drawn.</source>
        <translation>第 %1 行：圆弧半径 R 太小，到不了终点；控制板会拒绝执行，因此不予绘制。</translation>
    </message>
    <message>
        <source>Line %1: arc end point is not on the arc&apos;s circle; the board refuses it, so it is not drawn.</source>
        <translation>第 %1 行：圆弧终点不在圆弧所在的圆上；控制板会拒绝执行，因此不予绘制。</translation>
    </message>
    <message>
        <source>Line %1: the board refuses it (%2), so it is not drawn.</source>
        <translation>第 %1 行：控制板会拒绝执行（%2），因此不予绘制。</translation>
    </message>
    <message>
        <source>Line %1: longer than %2 bytes, which no board takes; it is not read.</source>
        <translation>第 %1 行：超过 %2 字节，没有控制板能接受；该行不予读取。</translation>
    </message>
    <message>
        <source>Notes on %1 more lines are left out.</source>
        <translation>另有 %1 行的提示未列出。</translation>
    </message>
</context>
<context>
    <name>WorkOffsetsTable</name>
    <message>
        <source>控制板的偏移（$#，机床坐标，板子的报告单位）；双击 G54–G59 的一格可修改该轴的偏移（G10 L2）</source>
        <translation>控制板的偏移（$#，机床坐标，板子的报告单位）；双击 G54–G59 的一格可修改该轴的偏移（G10 L2）</translation>
    </message>
    <message>
        <source>把所选行的坐标系设为当前工作坐标系（G54–G59）</source>
        <translation>把所选行的坐标系设为当前工作坐标系（G54–G59）</translation>
    </message>
    <message>
        <source>设为当前</source>
        <translation>设为当前</translation>
    </message>
    <message>
        <source>把刀具当前位置设为所选坐标系该轴的零点（G10 L20）</source>
        <translation>把刀具当前位置设为所选坐标系该轴的零点（G10 L20）</translation>
    </message>
    <message>
        <source>此处为零</source>
        <translation>此处为零</translation>
    </message>
    <message>
        <source>把所选坐标系该轴的偏移设为 0（G10 L2）</source>
        <translation>把所选坐标系该轴的偏移设为 0（G10 L2）</translation>
    </message>
    <message>
        <source>偏移清零</source>
        <translation>偏移清零</translation>
    </message>
    <message>
        <source>重新读取控制板的偏移（$#）</source>
        <translation>重新读取控制板的偏移（$#）</translation>
    </message>
    <message>
        <source>重新读取</source>
        <translation>重新读取</translation>
    </message>
    <message>
        <source>G%1 (active)</source>
        <translation>G%1（当前）</translation>
    </message>
    <message>
        <source>Tool length (TLO)</source>
        <translation>刀具长度（TLO）</translation>
    </message>
    <message>
        <source>Last probe (no contact)</source>
        <translation>上次探测（未接触）</translation>
    </message>
    <message>
        <source>Last probe (PRB)</source>
        <translation>上次探测（PRB）</translation>
    </message>
</context>
<context>
    <name>WorkSystemBox</name>
    <message>
        <source>坐标系</source>
        <translation>坐标系</translation>
    </message>
    <message>
        <source>当前的工作坐标系：清零和设为零点写入其中，板子复位后仍然保留</source>
        <translation>当前的工作坐标系：清零和设为零点写入其中，板子复位后仍然保留</translation>
    </message>
    <message>
        <source>G92 偏移生效中：板子复位时会清除它，工作零点随之移动</source>
        <translation>G92 偏移生效中：板子复位时会清除它，工作零点随之移动</translation>
    </message>
    <message>
        <source>清除 G92 偏移（G92.1），使零点只由工作坐标系决定</source>
        <translation>清除 G92 偏移（G92.1），使零点只由工作坐标系决定</translation>
    </message>
    <message>
        <source>清除 G92</source>
        <translation>清除 G92</translation>
    </message>
    <message>
        <source>G92 X%1 Y%2 Z%3</source>
        <translation>G92 X%1 Y%2 Z%3</translation>
    </message>
</context>
</TS>
