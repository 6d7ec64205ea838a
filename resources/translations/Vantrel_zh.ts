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
</TS>
