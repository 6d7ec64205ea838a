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
</context>
<context>
    <name>GCode</name>
    <message>
        <source>Removed unsupported command &apos;%1&apos; part of &apos;%2&apos;</source>
        <translation>已删除不支持的命令“%1”（属于“%2”）</translation>
    </message>
    <message>
        <source>Removed unsupported G command &apos;%1&apos;</source>
        <translation>已删除不支持的 G 命令“%1”</translation>
    </message>
    <message>
        <source>Removed unsupported M command &apos;%1&apos;</source>
        <translation>已删除不支持的 M 命令“%1”</translation>
    </message>
    <message>
        <source>Removed unsupported command &apos;%1&apos;</source>
        <translation>已删除不支持的命令“%1”</translation>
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
        <source>%1 error(s):</source>
        <translation>%1 个错误：</translation>
    </message>
    <message>
        <source>Code sent successfully with %1 error(s):</source>
        <translation>代码发送成功，有 %1 个错误：</translation>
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
        <source>Options specify use mm but Grbl reporting set for inches. Fixing.</source>
        <translation>选项指定使用毫米，但 Grbl 报告设为英寸。正在修正。</translation>
    </message>
    <message>
        <source>Options specify use inches but Grbl reporting set for mm. Fixing.</source>
        <translation>选项指定使用英寸，但 Grbl 报告设为毫米。正在修正。</translation>
    </message>
    <message>
        <source>Can&apos;t open COM port </source>
        <translation>无法打开串口 </translation>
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
        <source>-Does current user have sufficient permissions?</source>
        <translation>-当前用户是否有足够的权限？</translation>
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
        <source>no command</source>
        <translation>无命令</translation>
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
        <source>Stopped: feed hold, then reset. The lines still in the board were dropped; the machine position is kept.</source>
        <translation>已停止：先进给保持，再复位。控制板中剩余的行已丢弃；机床位置保持不变。</translation>
    </message>
    <message>
        <source>Line %1 not sent: %2</source>
        <translation>第 %1 行未发送：%2</translation>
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
        <source>Not sent: &apos;%1&apos; %2</source>
        <translation>未发送：“%1” %2</translation>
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
        <source>Item</source>
        <translation>项目</translation>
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
        <source>上次状态:</source>
        <translation>上次状态:</translation>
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
        <source>运行时间:</source>
        <translation>运行时间:</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>命令</translation>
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
        <source>C Jog</source>
        <translation>C 轴点动</translation>
    </message>
    <message>
        <source>Z Jog</source>
        <translation>Z 轴点动</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>调整后恢复绝对坐标模式</source>
        <translation>调整后恢复绝对坐标模式</translation>
    </message>
    <message>
        <source>调整距离</source>
        <translation>调整距离</translation>
    </message>
    <message>
        <source>打开主轴</source>
        <translation>打开主轴</translation>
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
        <source>NC (*.nc);;All Files (*.*)</source>
        <translation>NC 文件 (*.nc);;所有文件 (*.*)</translation>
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
        <source>Spindle On.</source>
        <translation>主轴已打开。</translation>
    </message>
    <message>
        <source>Spindle Off.</source>
        <translation>主轴已关闭。</translation>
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
        <source>将调试信息写入文件目录(需要重启软件)</source>
        <translation>将调试信息写入文件目录(需要重启软件)</translation>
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
</context>
<context>
    <name>QObject</name>
    <message>
        <source> mm</source>
        <translation> 毫米</translation>
    </message>
    <message>
        <source> inches</source>
        <translation> 英寸</translation>
    </message>
    <message>
        <source>  (Width-X: </source>
        <translation>  (宽度-X: </translation>
    </message>
    <message>
        <source>  Height-Y: </source>
        <translation>  高度-Y: </translation>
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
</context>
</TS>
