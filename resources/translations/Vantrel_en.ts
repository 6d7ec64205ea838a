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
        <source>Item</source>
        <translation>Item</translation>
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
        <source>将调试信息写入文件目录(需要重启软件)</source>
        <translation>Write diagnostics to a log file (takes effect after a restart)</translation>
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
</context>
<context>
    <name>QObject</name>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source> inches</source>
        <translation> inches</translation>
    </message>
    <message>
        <source>  (Width-X: </source>
        <translation>  (Width-X: </translation>
    </message>
    <message>
        <source>  Height-Y: </source>
        <translation>  Height-Y: </translation>
    </message>
</context>
</TS>
