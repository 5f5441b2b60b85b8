<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutPanleWidget</name>
    <message>
        <source>About Us</source>
        <translation>关于我们</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Frequently Asked Questions </source>
        <translation>常见问题</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>System</source>
        <translation>跟随系统</translation>
    </message>
    <message>
        <source>The new language is shown after the program is restarted.</source>
        <translation>重新启动程序后将显示新的语言。</translation>
    </message>
    <message>
        <source>&lt;h2&gt;Using Rureruvud&lt;/h2&gt;&lt;h3&gt;1. Choose the port&lt;/h3&gt;&lt;p&gt;Press &lt;b&gt;Connection Config&lt;/b&gt; on the home page and choose how the printer is attached: USB, Serial Port, LPT, Wifi, Bluetooth or Network. Fill in the port&apos;s settings and press &lt;b&gt;Confirm&lt;/b&gt;. The choice is kept for the next start.&lt;/p&gt;&lt;h3&gt;2. Connect&lt;/h3&gt;&lt;p&gt;Press &lt;b&gt;Connect&lt;/b&gt;. When several USB printers are attached, choose one in the &lt;b&gt;Device Select&lt;/b&gt; list. The printer&apos;s information appears on the left. After &lt;b&gt;Disconnect&lt;/b&gt;, &lt;b&gt;Connect&lt;/b&gt; is available again after a few seconds.&lt;/p&gt;&lt;h3&gt;3. Printer settings&lt;/h3&gt;&lt;p&gt;&lt;b&gt;Setting&lt;/b&gt; reads the printer&apos;s settings and shows them page by page. Changed values are marked; &lt;b&gt;Save&lt;/b&gt; writes them to the printer. Settings can also be exported to and imported from a settings file (.cfg), and restored to the printer&apos;s defaults.&lt;/p&gt;&lt;h3&gt;4. Firmware&lt;/h3&gt;&lt;p&gt;&lt;b&gt;Upgrade&lt;/b&gt; opens the firmware page: choose the target and the image file, then press &lt;b&gt;Start&lt;/b&gt;. Keep the printer powered and the cable connected until the progress reaches its end; the printer restarts afterwards.&lt;/p&gt;</source>
        <translation>&lt;h2&gt;使用 Rureruvud&lt;/h2&gt;&lt;h3&gt;1. 选择端口&lt;/h3&gt;&lt;p&gt;在主页上点击&lt;b&gt;连接配置&lt;/b&gt;，选择打印机的连接方式：USB、串口、并口、Wifi、蓝牙或网络。填写该端口的参数后点击&lt;b&gt;确认&lt;/b&gt;。所选设置在下次启动时仍然有效。&lt;/p&gt;&lt;h3&gt;2. 连接&lt;/h3&gt;&lt;p&gt;点击&lt;b&gt;连接&lt;/b&gt;。连接了多台 USB 打印机时，请在&lt;b&gt;设备选择&lt;/b&gt;列表中选择一台。打印机信息显示在左侧。&lt;b&gt;断开&lt;/b&gt;后，需等待几秒钟才能再次&lt;b&gt;连接&lt;/b&gt;。&lt;/p&gt;&lt;h3&gt;3. 打印机设置&lt;/h3&gt;&lt;p&gt;&lt;b&gt;设置&lt;/b&gt;读取打印机的设置并分页显示。修改过的值会被标记；&lt;b&gt;保存&lt;/b&gt;将其写入打印机。设置还可以导出到设置文件（.cfg）或从中导入，也可以恢复为打印机的默认值。&lt;/p&gt;&lt;h3&gt;4. 固件&lt;/h3&gt;&lt;p&gt;&lt;b&gt;升级&lt;/b&gt;打开固件页面：选择目标和固件文件，然后点击&lt;b&gt;开始&lt;/b&gt;。在进度完成之前请保持打印机通电、数据线连接；完成后打印机将重新启动。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;5. When something goes wrong&lt;/h3&gt;&lt;p&gt;The tab &lt;i&gt;Frequently Asked Questions&lt;/i&gt; lists the usual causes of connection errors and what to do about them.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;5. 出现问题时&lt;/h3&gt;&lt;p&gt;&lt;i&gt;常见问题&lt;/i&gt;标签页列出了连接错误的常见原因及解决办法。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>communicate Error: Open Port Error</source>
        <translation>通信错误：打开端口错误</translation>
    </message>
    <message>
        <source>communicate Error:Read Port Error(LPT)</source>
        <translation>通信错误：读取端口错误（并口）</translation>
    </message>
    <message>
        <source>communicate Error:Read(USB)</source>
        <translation>通信错误：读取错误（USB）</translation>
    </message>
    <message>
        <source>communicate Error:Read(Serial Port)</source>
        <translation>通信错误：读取错误（串口）</translation>
    </message>
    <message>
        <source>Check whether the interface cable is intact.</source>
        <translation>检查接口线缆是否完好。</translation>
    </message>
    <message>
        <source>1. Turn on the power of the printer.
2. Check whether the corresponding interface is correctly connected.
3. Check whether the interface setting in Connection Config.
4. The corresponding interface may be used by any printer driver in current operation system.
5. Protocol setting in Menu should be set to Ready/Busy. For VODEZ_O21: Hold OFFLINE and USER2 keys at the same time to power on until the printer beeps once, then to connect the printer with configurattion tool.</source>
        <translation>1. 打开打印机电源。
2. 检查相应接口是否连接正确。
3. 检查“连接配置”中的接口设置。
4. 相应接口可能正被当前操作系统中的某个打印机驱动占用。
5. 菜单中的协议设置应为 Ready/Busy。对于 VODEZ_O21：同时按住 OFFLINE 和 USER2 键开机，直到打印机蜂鸣一声，然后用配置工具连接打印机。</translation>
    </message>
    <message>
        <source>1. Parallel Port Mode of BIOS must be set to ECP or ECP+EPP.
2. At present, it doesn&apos;t support PCI IEEE 1284 expansion card.
3. At present, it doesn&apos;t support USB to parallel cable.
4. The connect port in the connection setup must be LPT.
5. The printer should be online.</source>
        <translation>1. BIOS 中的并口模式必须设为 ECP 或 ECP+EPP。
2. 目前不支持 PCI IEEE 1284 扩展卡。
3. 目前不支持 USB 转并口线。
4. 连接设置中的连接端口必须为并口（LPT）。
5. 打印机应处于联机状态。</translation>
    </message>
    <message>
        <source>1. USB Device Legacy Support of BIOS must be set to Disable.
2. Interface setting in Menu must be set to USB or auto.</source>
        <translation>1. BIOS 中的 USB 设备传统支持（Legacy Support）必须设为禁用。
2. 菜单中的接口设置必须设为 USB 或自动。</translation>
    </message>
    <message>
        <source>The serial port configuration of the printer is not same as configuration tool.（For serial port configuration of the configuration tool, the default values of Data Length, Parity, Stop bit and Protocol are respectively 8, none, 1 and Ready/Busy). And the Baud Rate of the menu must be set to match the option page ones. </source>
        <translation>打印机的串口配置与配置工具不一致。（配置工具的串口配置中，数据位、校验、停止位和协议的默认值分别为 8、无、1 和 Ready/Busy。）菜单中的波特率必须与选项页中的设置一致。</translation>
    </message>
    <message>
        <source>1. Check whether the interface cable is intact.
2. Check whether the interface cable is securely connected to both the printer and the computer.
3. The hardware of the computer are incompatible, or other incompatibility exists. (Contact the dealer.)
4. Click &apos;Connect&apos;.
5. When you turn on the printer, wait until the printer enters standby</source>
        <translation>1. 检查接口线缆是否完好。
2. 检查接口线缆是否与打印机和电脑都连接牢固。
3. 电脑硬件不兼容或存在其他不兼容情况。（请联系经销商。）
4. 点击“连接”。
5. 打开打印机电源后，请等待打印机进入待机状态</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>Solution</source>
        <translation>解决方法</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
</context>
<context>
    <name>AboutUs</name>
    <message>
        <source>Configuration tool for label and receipt printers</source>
        <translation>标签与小票打印机配置工具</translation>
    </message>
    <message>
        <source>Copyright (C) 2026 The Rureruvud authors</source>
        <translation>版权所有 (C) 2026 Rureruvud 作者</translation>
    </message>
</context>
<context>
    <name>AdOptionCombobox</name>
    <message>
        <source>(empty)</source>
        <translation>（空）</translation>
    </message>
    <message>
        <source>The printer&apos;s value, which is none of the choices: %1</source>
        <translation>打印机的值不在可选项之中：%1</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>自定义</translation>
    </message>
</context>
<context>
    <name>AdOptionEdit</name>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>显示密码</translation>
    </message>
</context>
<context>
    <name>AdminSettingsWidget</name>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>FW</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>分类</translation>
    </message>
    <message>
        <source>Print Test</source>
        <translation>打印测试</translation>
    </message>
    <message>
        <source>Label positioning</source>
        <translation>标签定位</translation>
    </message>
    <message>
        <source>RFID Label positioning</source>
        <translation>RFID 标签定位</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Read Settings</source>
        <translation>读取设置</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Annotations</source>
        <translation>说明</translation>
    </message>
    <message>
        <source>No comments</source>
        <translation>无说明</translation>
    </message>
    <message>
        <source>Find a setting</source>
        <translation>查找设置</translation>
    </message>
    <message>
        <source>Only changed from default</source>
        <translation>仅显示与默认值不同的设置</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>恢复默认值</translation>
    </message>
</context>
<context>
    <name>AdoptionSpinBox</name>
    <message>
        <source>(empty)</source>
        <translation>（空）</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Also print the log&apos;s information and debug lines on the terminal (warnings are always printed).</source>
        <translation>同时在终端输出日志的信息和调试行（警告始终输出）。</translation>
    </message>
    <message>
        <source>Configuration tool for label and receipt printers (USB, serial, parallel port, TCP).

Commands (connect 500 ms after start):
  autoConnect [- INDEX]    the USB printer INDEX (0 = the first, the default)
  autoConnectSerialPort PORT BAUD PARITY DATABITS STOPBITS FLOW
                           a serial port; the numbers of the QSerialPort enums
  autoConnectNetwork HOST  a network printer on TCP port 9100

The log is written to one file a day in the user&apos;s data folder (Log); the terminal gets its warnings.</source>
        <translation>标签和小票打印机的配置工具（USB、串口、并口、TCP）。

命令（启动 500 毫秒后连接）：
  autoConnect [- INDEX]    第 INDEX 台 USB 打印机（0 = 第一台，默认）
  autoConnectSerialPort PORT BAUD PARITY DATABITS STOPBITS FLOW
                           串口；各数字为 QSerialPort 枚举值
  autoConnectNetwork HOST  TCP 端口 9100 上的网络打印机

日志每天写入用户数据文件夹（Log）中的一个文件；终端只显示警告。</translation>
    </message>
    <message>
        <source>Auto-connect command (see above).</source>
        <translation>自动连接命令（见上）。</translation>
    </message>
</context>
<context>
    <name>ConnectConfig</name>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>LPT</source>
        <translation>并口</translation>
    </message>
    <message>
        <source>Wifi</source>
        <translation>Wifi</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>蓝牙</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>No Parity</source>
        <translation>无校验</translation>
    </message>
    <message>
        <source>Even Parity</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <source>Odd Parity</source>
        <translation>奇校验</translation>
    </message>
    <message>
        <source>One Stop</source>
        <translation>1 位</translation>
    </message>
    <message>
        <source>One and Half Stop</source>
        <translation>1.5 位</translation>
    </message>
    <message>
        <source>Two Stop</source>
        <translation>2 位</translation>
    </message>
    <message>
        <source>No Flow Control</source>
        <translation>无流控</translation>
    </message>
    <message>
        <source>HardWare Control</source>
        <translation>硬件流控</translation>
    </message>
    <message>
        <source>Software Control</source>
        <translation>软件流控</translation>
    </message>
    <message>
        <source>Connection Config</source>
        <translation>连接配置</translation>
    </message>
    <message>
        <source>Connect Port</source>
        <translation>连接端口</translation>
    </message>
    <message>
        <source>Serial Port Config</source>
        <translation>串口配置</translation>
    </message>
    <message>
        <source>Note: When using the serial port,it is recommended to set 115200
baud rate for fast, safe and accurate data transmission</source>
        <translation>注意：使用串口时，建议将波特率设为 115200，以实现快速、安全、准确的数据传输</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Port Refresh</source>
        <translation>刷新端口</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Baud Rate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>Data Bits</source>
        <translation>数据位</translation>
    </message>
    <message>
        <source>Stop Bits</source>
        <translation>停止位</translation>
    </message>
    <message>
        <source>Flow Control</source>
        <translation>流控</translation>
    </message>
    <message>
        <source>LPT Config</source>
        <translation>并口配置</translation>
    </message>
    <message>
        <source>LPT Ports</source>
        <translation>并口</translation>
    </message>
    <message>
        <source>USB Port</source>
        <translation>USB 端口</translation>
    </message>
    <message>
        <source>Wifi Config</source>
        <translation>Wifi 配置</translation>
    </message>
    <message>
        <source>Server IP:</source>
        <translation>服务器 IP：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Network Config</source>
        <translation>网络配置</translation>
    </message>
    <message>
        <source>Printer IP:</source>
        <translation>打印机地址：</translation>
    </message>
    <message>
        <source>The printer is reached on TCP port %1.</source>
        <translation>通过 TCP 端口 %1 连接打印机。</translation>
    </message>
    <message>
        <source>Bluetooth Device Select</source>
        <translation>蓝牙设备选择</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>%1 takes its data on port %2, not %3: its address and port are also filled in on the Wifi page.</source>
        <translation>%1 在端口 %2 而不是 %3 上接收数据：其地址和端口也已填入 Wifi 页面。</translation>
    </message>
    <message>
        <source>Please input the correct server IP.</source>
        <translation>请输入打印机的 IP 地址或主机名。</translation>
    </message>
    <message>
        <source>Please input the correct server port.</source>
        <translation>请输入正确的服务器端口。</translation>
    </message>
    <message>
        <source>Fast link</source>
        <translation>快速链路</translation>
    </message>
    <message>
        <source>For printers that answer at once: the fixed waits of the protocol shrink to a short gap. A firmware transfer keeps its pacing.</source>
        <translation>适用于即时应答的打印机：协议的固定等待缩短为很短的间隔。固件传输保持原有节奏。</translation>
    </message>
    <message>
        <source>In use: %1</source>
        <translation>当前使用：%1</translation>
    </message>
</context>
<context>
    <name>ConnectPanel</name>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Connection Config</source>
        <translation>连接配置</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>Printers</source>
        <translation>多台打印机</translation>
    </message>
    <message>
        <source>Settings files and firmware for several network printers</source>
        <translation>为多台网络打印机应用设置文件或加载固件</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史</translation>
    </message>
    <message>
        <source>Every version of the printers&apos; settings: compare, restore, export</source>
        <translation>打印机设置的每个版本：比较、恢复、导出</translation>
    </message>
</context>
<context>
    <name>DialogHeader</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>DiscoveredPrinterList</name>
    <message>
        <source>Printer discovery is unavailable (%1). Enter the printer&apos;s address above.</source>
        <translation>无法搜索打印机（%1）。请在上方输入打印机地址。</translation>
    </message>
    <message numerus="yes">
        <source>%n printer(s) found on the network: click one to use its address.</source>
        <translation>
            <numerusform>在网络上找到 %n 台打印机：点击一台即可使用其地址。</numerusform>
        </translation>
    </message>
    <message>
        <source>No printer announces itself on the network.</source>
        <translation>网络上没有发现打印机。</translation>
    </message>
    <message>
        <source>Searching the network for printers...</source>
        <translation>正在网络上搜索打印机……</translation>
    </message>
</context>
<context>
    <name>DiscoveryBrowser</name>
    <message>
        <source>the system message bus (D-Bus) cannot be reached: %1</source>
        <translation>无法连接系统消息总线（DBus）：%1</translation>
    </message>
    <message>
        <source>the mDNS daemon (avahi-daemon) is not running</source>
        <translation>mDNS 服务（avahi-daemon）未运行</translation>
    </message>
    <message>
        <source>the mDNS daemon stopped answering: %1</source>
        <translation>mDNS 服务已停止响应：%1</translation>
    </message>
    <message>
        <source>the mDNS daemon cannot browse: %1</source>
        <translation>mDNS 服务无法搜索：%1</translation>
    </message>
    <message>
        <source>browsing failed: %1</source>
        <translation>搜索失败：%1</translation>
    </message>
    <message>
        <source>the daemon is not running</source>
        <translation>守护进程未运行</translation>
    </message>
    <message>
        <source>the message bus reported an error</source>
        <translation>消息总线报告了错误</translation>
    </message>
    <message>
        <source>the daemon closed the connection</source>
        <translation>守护进程关闭了连接</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>未及时应答</translation>
    </message>
    <message>
        <source>access denied</source>
        <translation>访问被拒绝</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>内存不足</translation>
    </message>
</context>
<context>
    <name>FirmwareFlow</name>
    <message>
        <source>This printer model offers no RFID module upgrade.</source>
        <translation>此打印机型号不支持 RFID 模块升级。</translation>
    </message>
    <message>
        <source>Firmware cannot be read!</source>
        <translation>无法读取固件！</translation>
    </message>
    <message>
        <source>Complete!
Printer will be restarted</source>
        <translation>完成！
打印机将重新启动</translation>
    </message>
    <message>
        <source>Firmware Update Error!</source>
        <translation>固件升级出错！</translation>
    </message>
</context>
<context>
    <name>FleetRunner</name>
    <message>
        <source>Not started</source>
        <translation>未开始</translation>
    </message>
    <message>
        <source>rureruvud-cli cannot be started: %1</source>
        <translation>无法启动 rureruvud-cli：%1</translation>
    </message>
    <message numerus="yes">
        <source>Applied %n setting(s)</source>
        <translation>
            <numerusform>已应用 %n 项设置</numerusform>
        </translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation>无变化</translation>
    </message>
    <message>
        <source>Firmware loaded</source>
        <translation>固件已加载</translation>
    </message>
    <message>
        <source>rureruvud-cli gave no report</source>
        <translation>rureruvud-cli 未给出结果</translation>
    </message>
    <message>
        <source>rureruvud-cli ended with code %1</source>
        <translation>rureruvud-cli 以代码 %1 结束</translation>
    </message>
    <message>
        <source>Timed out</source>
        <translation>超时</translation>
    </message>
    <message>
        <source>rureruvud-cli crashed</source>
        <translation>rureruvud-cli 异常退出</translation>
    </message>
    <message>
        <source>Nothing was written: nothing in the file applies to this printer.</source>
        <translation>未写入任何设置：文件中没有适用于此打印机的设置。</translation>
    </message>
    <message numerus="yes">
        <source>Nothing was written: the printer refuses %n setting(s) of the file: %1</source>
        <translation>
            <numerusform>未写入任何设置：打印机拒绝了文件中的 %n 项设置：%1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FormModel</name>
    <message>
        <source>%1 (shown by the new value of &quot;%2&quot;)</source>
        <translation>%1（由“%2”的新值显示）</translation>
    </message>
    <message>
        <source>is given more than once</source>
        <translation>被给出了不止一次</translation>
    </message>
</context>
<context>
    <name>HistoryFlow</name>
    <message>
        <source>This journal is a copy without passwords: its versions cannot be restored.</source>
        <translation>此日志是不含密码的副本：其中的版本无法恢复。</translation>
    </message>
    <message>
        <source>This version holds no settings to restore.</source>
        <translation>此版本不含可恢复的设置。</translation>
    </message>
    <message>
        <source>This version is of another printer (%1); the connected printer is %2.
Restore its settings to the connected printer? Settings of one printer start unchecked.</source>
        <translation>此版本属于另一台打印机（%1）；已连接的打印机是 %2。
要将其设置恢复到已连接的打印机吗？仅属于一台打印机的设置默认不勾选。</translation>
    </message>
    <message>
        <source>The printer&apos;s settings cannot be read: nothing was restored.</source>
        <translation>无法读取打印机的设置：未恢复任何内容。</translation>
    </message>
    <message>
        <source>The printer already holds every setting of this version.</source>
        <translation>打印机已具有此版本的全部设置。</translation>
    </message>
    <message>
        <source>Nothing of this version applies to the connected printer.</source>
        <translation>此版本中没有适用于已连接打印机的设置。</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>……另有 %1 项</translation>
    </message>
    <message>
        <source>Nothing was restored. These values cannot be written to this printer:</source>
        <translation>未恢复任何内容。以下值无法写入此打印机：</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n setting(s) to the printer.</source>
        <translation>
            <numerusform>已将 %n 项设置恢复到打印机。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>还原默认值</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原版本</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>备份</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Not finished</source>
        <translation>未完成</translation>
    </message>
    <message>
        <source>Printer / time</source>
        <translation>打印机 / 时间</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
</context>
<context>
    <name>HistoryPage</name>
    <message>
        <source>History</source>
        <translation>历史</translation>
    </message>
    <message>
        <source>History of the printers&apos; settings</source>
        <translation>打印机设置历史</translation>
    </message>
    <message>
        <source>Printers and their versions</source>
        <translation>打印机及其版本</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Refresh the history</source>
        <translation>刷新历史</translation>
    </message>
    <message>
        <source>Open without printer</source>
        <translation>脱机打开</translation>
    </message>
    <message>
        <source>Open the chosen version without printer</source>
        <translation>不连接打印机打开所选版本</translation>
    </message>
    <message>
        <source>Shows the chosen version&apos;s settings as a form that cannot be changed, and exports them as a settings file.</source>
        <translation>以不可更改的表单显示所选版本的设置，并可导出为设置文件。</translation>
    </message>
    <message>
        <source>Restore to printer</source>
        <translation>恢复到打印机</translation>
    </message>
    <message>
        <source>Restore the chosen version to the connected printer</source>
        <translation>将所选版本恢复到已连接的打印机</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Older value</source>
        <translation>较早的值</translation>
    </message>
    <message>
        <source>Newer value</source>
        <translation>较新的值</translation>
    </message>
    <message>
        <source>Difference of the chosen versions</source>
        <translation>所选版本的差异</translation>
    </message>
    <message>
        <source>Choose two versions of a printer to see what differs between them, or one to compare it with the version before it.</source>
        <translation>选择一台打印机的两个版本以查看它们的差异，或选择一个版本与其前一个版本比较。</translation>
    </message>
    <message>
        <source>Reading the history journal...</source>
        <translation>正在读取历史日志……</translation>
    </message>
    <message>
        <source>The history journal cannot be read: %1</source>
        <translation>无法读取历史日志：%1</translation>
    </message>
    <message>
        <source>No versions yet. Every save, import, reset and restore on a printer keeps the settings it replaces here, so that they can be compared and restored later.</source>
        <translation>尚无版本。对打印机的每次保存、导入、重置和恢复都会在此保留被替换的设置，以便日后比较和恢复。</translation>
    </message>
    <message>
        <source>This is the printer&apos;s oldest version: there is nothing before it to compare with.</source>
        <translation>这是该打印机最早的版本：之前没有可比较的版本。</translation>
    </message>
    <message>
        <source>Choose at most two versions to compare.</source>
        <translation>最多选择两个版本进行比较。</translation>
    </message>
    <message>
        <source>Comparing...</source>
        <translation>正在比较……</translation>
    </message>
    <message>
        <source>These versions cannot be compared: %1</source>
        <translation>无法比较这些版本：%1</translation>
    </message>
    <message>
        <source>The two versions hold the same settings.</source>
        <translation>两个版本的设置相同。</translation>
    </message>
    <message numerus="yes">
        <source>%n setting(s) differ between the older and the newer version.</source>
        <translation>
            <numerusform>较早与较新的版本之间有 %n 项设置不同。</numerusform>
        </translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>（无）</translation>
    </message>
    <message>
        <source>%1 (this printer only)</source>
        <translation>%1（仅限此打印机）</translation>
    </message>
    <message>
        <source>The version cannot be read: %1</source>
        <translation>无法读取该版本：%1</translation>
    </message>
    <message>
        <source>Restore needs the printer: connect to it first.</source>
        <translation>恢复需要打印机：请先连接打印机。</translation>
    </message>
    <message>
        <source>Choose one version to restore.</source>
        <translation>请选择一个要恢复的版本。</translation>
    </message>
    <message>
        <source>This entry holds no settings (a firmware update).</source>
        <translation>此条目不含设置（固件更新）。</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Configuration tool for label and receipt printers</source>
        <translation>标签与小票打印机配置工具</translation>
    </message>
    <message>
        <source>USB  ·  Serial  ·  LPT  ·  Network</source>
        <translation>USB  ·  串口  ·  并口  ·  网络</translation>
    </message>
</context>
<context>
    <name>ImportPreview</name>
    <message>
        <source>(none)</source>
        <translation>（无）</translation>
    </message>
    <message>
        <source>Import preview</source>
        <translation>导入预览</translation>
    </message>
    <message numerus="yes">
        <source>%n setting(s) of the file differ from the printer. Only the checked ones are written.</source>
        <translation>
            <numerusform>文件中有 %n 项设置与打印机不同。只写入勾选的项。</numerusform>
        </translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Printer value</source>
        <translation>打印机中的值</translation>
    </message>
    <message>
        <source>File value</source>
        <translation>文件中的值</translation>
    </message>
    <message>
        <source>%1 (this printer only)</source>
        <translation>%1（仅限本机）</translation>
    </message>
    <message>
        <source>Belongs to one printer: left out when a configuration is applied to another printer unless you include it.</source>
        <translation>属于单台打印机：将配置应用到其他打印机时不包含此项，除非您勾选它。</translation>
    </message>
    <message>
        <source>Tinted rows belong to one printer (address, name, serial number, Wi-Fi network): they are left out unless you tick them.</source>
        <translation>着色的行属于单台打印机（地址、名称、序列号、Wi-Fi 网络）：除非勾选，否则不会应用。</translation>
    </message>
    <message>
        <source>Not applied, because it</source>
        <translation>未应用的原因</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) of the file cannot be applied:</source>
        <translation>
            <numerusform>文件中有 %n 个值无法应用：</numerusform>
        </translation>
    </message>
    <message>
        <source>Apply selected</source>
        <translation>应用所选项</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>The history journal is not open.</source>
        <translation>历史日志未打开。</translation>
    </message>
    <message>
        <source>The history journal %1 is in use by another program: it was still locked after %2 ms.</source>
        <translation>历史日志 %1 正被其他程序使用：%2 毫秒后仍处于锁定状态。</translation>
    </message>
    <message>
        <source>The history journal %1 is damaged; it is left as it is.</source>
        <translation>历史日志 %1 已损坏，已保持原样不作改动。</translation>
    </message>
    <message>
        <source>The history journal %1 cannot grow: the disk is full. Nothing was added to it.</source>
        <translation>历史日志 %1 无法增长：磁盘已满。未向其添加任何内容。</translation>
    </message>
    <message>
        <source>The history journal %1 cannot be opened for writing.</source>
        <translation>历史日志 %1 无法以写入方式打开。</translation>
    </message>
    <message>
        <source>The history journal %1 could not be read or written (a disk error). Nothing was added to it.</source>
        <translation>无法读写历史日志 %1（磁盘错误）。未向其添加任何内容。</translation>
    </message>
    <message>
        <source>The history journal %1 could not be used: %2</source>
        <translation>无法使用历史日志 %1：%2</translation>
    </message>
    <message>
        <source>The history journal needs Qt&apos;s SQLite driver (QSQLITE), which is not installed.</source>
        <translation>历史日志需要 Qt 的 SQLite 驱动（QSQLITE），但尚未安装。</translation>
    </message>
    <message>
        <source>There is no folder for the history journal.</source>
        <translation>没有可存放历史日志的文件夹。</translation>
    </message>
    <message>
        <source>The history journal %1 cannot be created: its folder cannot be made.</source>
        <translation>无法创建历史日志 %1：无法建立其所在的文件夹。</translation>
    </message>
    <message>
        <source>The history journal %1 cannot be created: %2</source>
        <translation>无法创建历史日志 %1：%2</translation>
    </message>
    <message>
        <source>The history journal %1 is not a file.</source>
        <translation>历史日志 %1 不是文件。</translation>
    </message>
    <message>
        <source>%1 is not a history journal of Rureruvud; it is left as it is.</source>
        <translation>%1 不是 Rureruvud 的历史日志，已保持原样不作改动。</translation>
    </message>
    <message>
        <source>The history journal %1 was written by a newer Rureruvud (schema %2; this one knows %3); it is left as it is.</source>
        <translation>历史日志 %1 由更新版本的 Rureruvud 写入（结构版本 %2，本程序只认识到 %3），已保持原样不作改动。</translation>
    </message>
    <message>
        <source>The printer&apos;s settings could not be kept in the history journal: its values are not a JSON list.</source>
        <translation>无法将打印机的设置保存到历史日志：其数值不是 JSON 列表。</translation>
    </message>
    <message>
        <source>The history journal cannot hash what it keeps.</source>
        <translation>历史日志无法计算所存内容的散列值。</translation>
    </message>
    <message>
        <source>The printer&apos;s settings could not be kept in the history journal: its menu template is not a JSON object.</source>
        <translation>无法将打印机的设置保存到历史日志：其菜单模板不是 JSON 对象。</translation>
    </message>
    <message>
        <source>The history journal changed during a write; try again.</source>
        <translation>写入期间历史日志发生了变化，请重试。</translation>
    </message>
    <message>
        <source>The history journal holds no unfinished write %1.</source>
        <translation>历史日志中没有未完成的写入 %1。</translation>
    </message>
    <message>
        <source>The history journal holds no unfinished firmware update %1.</source>
        <translation>历史日志中没有未完成的固件更新 %1。</translation>
    </message>
    <message>
        <source>The history journal holds no version %1.</source>
        <translation>历史日志中没有版本 %1。</translation>
    </message>
    <message>
        <source>The history journal %1 is damaged: version %2 cannot be read.</source>
        <translation>历史日志 %1 已损坏：无法读取版本 %2。</translation>
    </message>
    <message>
        <source>Entry %1 of the history journal holds no settings (a firmware update).</source>
        <translation>历史日志的条目 %1 不含设置（这是一次固件更新）。</translation>
    </message>
    <message>
        <source>A prune keeps at least one version of a printer.</source>
        <translation>清理时每台打印机至少保留一个版本。</translation>
    </message>
    <message>
        <source>There is no history journal to export yet.</source>
        <translation>尚无可导出的历史日志。</translation>
    </message>
    <message>
        <source>%1 cannot be replaced by a copy of the history journal.</source>
        <translation>不能用历史日志的副本替换 %1。</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
</context>
<context>
    <name>JournalCopy</name>
    <message>
        <source>No copy of the history journal without its passwords could be made at %1: %2</source>
        <translation>无法在 %1 生成不含密码的历史日志副本：%2</translation>
    </message>
    <message>
        <source>The history journal %1 is damaged: a version cannot be read to mask its passwords, so no copy without them can be made.</source>
        <translation>历史日志 %1 已损坏：有版本无法读取以遮盖其中的密码，因此无法生成不含密码的副本。</translation>
    </message>
</context>
<context>
    <name>ListWidget</name>
    <message>
        <source>Device Select</source>
        <translation>设备选择</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Rureruvud</source>
        <translation>Rureruvud</translation>
    </message>
    <message>
        <source>Please Connect To A Printer.</source>
        <translation>请先连接打印机。</translation>
    </message>
    <message>
        <source>Function development in progress</source>
        <translation>功能开发中</translation>
    </message>
    <message>
        <source>Firmware cannot be read!</source>
        <translation>无法读取固件！</translation>
    </message>
    <message>
        <source>Firmware Update Error!</source>
        <translation>固件升级出错！</translation>
    </message>
    <message>
        <source>Open Port Error</source>
        <translation>打开端口错误</translation>
    </message>
    <message>
        <source>Write Port Error</source>
        <translation>写端口错误</translation>
    </message>
    <message>
        <source>Read Port Error Or
The Port Is Occupied</source>
        <translation>读端口错误或
端口被占用</translation>
    </message>
    <message>
        <source>Read TEMPLATE Error</source>
        <translation>读取模板错误</translation>
    </message>
    <message>
        <source>Read MENU Error</source>
        <translation>读取菜单错误</translation>
    </message>
    <message>
        <source>Read Key Error</source>
        <translation>读取密钥错误</translation>
    </message>
    <message>
        <source>Read Data Error</source>
        <translation>读取数据错误</translation>
    </message>
    <message>
        <source>Operate Timeout</source>
        <translation>操作超时</translation>
    </message>
    <message>
        <source>The Dozavuzoz printing tool is currently in use</source>
        <translation>Dozavuzoz 打印工具正在使用中</translation>
    </message>
    <message>
        <source>communicate Error: </source>
        <translation>通信错误：</translation>
    </message>
    <message>
        <source>Entering configuration mode</source>
        <translation>进入配置模式</translation>
    </message>
    <message>
        <source>Key exchange</source>
        <translation>密钥交换</translation>
    </message>
    <message>
        <source>Device information</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Menu template</source>
        <translation>菜单模板</translation>
    </message>
    <message>
        <source>Settings values</source>
        <translation>设置值</translation>
    </message>
    <message>
        <source>Restoring the defaults</source>
        <translation>恢复默认值</translation>
    </message>
    <message>
        <source>Test page</source>
        <translation>测试页</translation>
    </message>
    <message>
        <source>Label positioning</source>
        <translation>标签定位</translation>
    </message>
    <message>
        <source>No USB printer is attached, or the chosen one is gone.</source>
        <translation>未连接 USB 打印机，或所选打印机已断开。</translation>
    </message>
    <message>
        <source>The port could not be opened.</source>
        <translation>无法打开端口。</translation>
    </message>
    <message>
        <source>The command could not be written to the printer.</source>
        <translation>无法向打印机写入命令。</translation>
    </message>
    <message>
        <source>No printer was chosen in time.</source>
        <translation>未及时选择打印机。</translation>
    </message>
    <message>
        <source>No reply came from the printer.</source>
        <translation>打印机没有应答。</translation>
    </message>
    <message>
        <source>The printer closed the connection.</source>
        <translation>打印机关闭了连接。</translation>
    </message>
    <message>
        <source>The printer&apos;s reply was cut short.</source>
        <translation>打印机的应答不完整。</translation>
    </message>
    <message>
        <source>The printer&apos;s reply was not the expected answer.</source>
        <translation>打印机的应答不是预期的回复。</translation>
    </message>
    <message>
        <source>The length the printer&apos;s reply gives cannot be right.</source>
        <translation>打印机应答中给出的长度有误。</translation>
    </message>
    <message>
        <source>The check sum of the printer&apos;s reply is wrong.</source>
        <translation>打印机应答的校验和错误。</translation>
    </message>
    <message>
        <source>The printer&apos;s reply could not be deciphered.</source>
        <translation>无法解密打印机的应答。</translation>
    </message>
    <message>
        <source>The printer&apos;s reply could not be decompressed.</source>
        <translation>无法解压打印机的应答。</translation>
    </message>
    <message>
        <source>The printer&apos;s reply holds no valid data.</source>
        <translation>打印机的应答中没有有效数据。</translation>
    </message>
    <message>
        <source>The printer refused the settings.</source>
        <translation>打印机拒绝了这些设置。</translation>
    </message>
    <message>
        <source>The printer&apos;s reply was incomplete or not an acknowledgement.</source>
        <translation>打印机的应答不完整或不是确认回复。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>（%1）</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>In configuration mode</source>
        <translation>配置模式</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>忙碌</translation>
    </message>
    <message>
        <source>Updating firmware</source>
        <translation>正在升级固件</translation>
    </message>
    <message>
        <source>Printers are still being configured. Closing stops them, and a printer stopped during a firmware update must be loaded again.
Close anyway?</source>
        <translation>打印机仍在配置中。关闭将停止配置，固件更新中被停止的打印机需要重新加载固件。
仍要关闭吗？</translation>
    </message>
    <message>
        <source>The printer did not confirm the command. It may have been carried out: look at the printer before trying again.</source>
        <translation>打印机未确认该命令。命令可能已执行：请先查看打印机再重试。</translation>
    </message>
    <message>
        <source>Not confirmed by the printer</source>
        <translation>打印机未确认</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>连接已断开</translation>
    </message>
    <message>
        <source>The printer&apos;s reply holds more than %1 bytes, the most a reply may hold.</source>
        <translation>打印机的应答超过 %1 字节，超出了应答所能容纳的上限。</translation>
    </message>
    <message>
        <source>The settings are written to the printer without the history journal until Rureruvud is started again.</source>
        <translation>在重新启动 Rureruvud 之前，设置将直接写入打印机，不再记入历史日志。</translation>
    </message>
    <message>
        <source>Connecting to the printer...</source>
        <translation>正在连接打印机...</translation>
    </message>
    <message>
        <source>Reading the printer&apos;s settings...</source>
        <translation>正在读取打印机的设置...</translation>
    </message>
    <message>
        <source>Reading the printer&apos;s menu...</source>
        <translation>正在读取打印机的菜单...</translation>
    </message>
    <message>
        <source>Writing the settings...</source>
        <translation>正在写入设置...</translation>
    </message>
    <message>
        <source>Restoring the default values...</source>
        <translation>正在恢复默认值...</translation>
    </message>
    <message>
        <source>Printing the test page...</source>
        <translation>正在打印测试页...</translation>
    </message>
    <message>
        <source>Positioning the label...</source>
        <translation>正在定位标签...</translation>
    </message>
</context>
<context>
    <name>OptionBar</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Printer Settings</source>
        <translation>打印机设置</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Upgrade Firmware</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>PrintTestPage</source>
        <translation>打印测试页</translation>
    </message>
    <message>
        <source>lablePosition</source>
        <translation>标签定位</translation>
    </message>
    <message>
        <source>RFIDPosition</source>
        <translation>RFID 定位</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Printer Testing</source>
        <translation>打印机测试</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>About Us</source>
        <translation>关于我们</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Rureruvud</source>
        <translation>Rureruvud</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>管理</translation>
    </message>
    <message>
        <source>Admin Printer Settings</source>
        <translation>打印机管理设置</translation>
    </message>
</context>
<context>
    <name>PrinterInfo</name>
    <message>
        <source>Printer Info</source>
        <translation>打印机信息</translation>
    </message>
    <message>
        <source>printerName</source>
        <translation>打印机名称</translation>
    </message>
    <message>
        <source>model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>serialNumber</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>FWVersion</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>fwVersion</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>bootId</source>
        <translation>引导程序版本</translation>
    </message>
    <message>
        <source>menuId</source>
        <translation>菜单标识</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>分辨率</translation>
    </message>
</context>
<context>
    <name>PrintersPage</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Find printers</source>
        <translation>查找打印机</translation>
    </message>
    <message>
        <source>Open hosts file...</source>
        <translation>打开主机列表文件...</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>清空列表</translation>
    </message>
    <message>
        <source>Apply settings file...</source>
        <translation>应用设置文件...</translation>
    </message>
    <message>
        <source>Load firmware...</source>
        <translation>加载固件...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Network printers</source>
        <translation>网络打印机</translation>
    </message>
    <message>
        <source>HOST or HOST:PORT</source>
        <translation>主机 或 主机:端口</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>How many printers at once</source>
        <translation>同时处理的打印机数量</translation>
    </message>
    <message>
        <source>Starts no further printer; those at work finish.</source>
        <translation>不再启动新的打印机；正在处理的打印机会完成。</translation>
    </message>
    <message>
        <source>At once:</source>
        <translation>同时处理：</translation>
    </message>
    <message>
        <source>Running...</source>
        <translation>正在运行...</translation>
    </message>
    <message>
        <source>%1 is in the list already.</source>
        <translation>%1 已在列表中。</translation>
    </message>
    <message>
        <source>The list holds %1 printers at most.</source>
        <translation>列表最多容纳 %1 台打印机。</translation>
    </message>
    <message>
        <source>Not a printer address: %1 (HOST or HOST:PORT)</source>
        <translation>不是有效的打印机地址：%1（主机 或 主机:端口）</translation>
    </message>
    <message numerus="yes">
        <source>%n printer(s) added from %1.</source>
        <translation>
            <numerusform>已从 %1 添加 %n 台打印机。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n already in the list.</source>
        <translation>
            <numerusform>%n 台已在列表中。</numerusform>
        </translation>
    </message>
    <message>
        <source>Open hosts file</source>
        <translation>打开主机列表文件</translation>
    </message>
    <message>
        <source>Hosts files (*.txt *.hosts);;All files (*)</source>
        <translation>主机列表文件 (*.txt *.hosts);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Printer discovery is unavailable (%1). Add printers by address or from a hosts file.</source>
        <translation>打印机发现功能不可用（%1）。请按地址或从主机列表文件添加打印机。</translation>
    </message>
    <message numerus="yes">
        <source>%n printer(s) found on the network.</source>
        <translation>
            <numerusform>在网络上找到 %n 台打印机。</numerusform>
        </translation>
    </message>
    <message>
        <source>Searching the network for printers...</source>
        <translation>正在网络上搜索打印机……</translation>
    </message>
    <message>
        <source>Apply settings file</source>
        <translation>应用设置文件</translation>
    </message>
    <message>
        <source>Load firmware</source>
        <translation>加载固件</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message numerus="yes">
        <source>Write the settings of %1 to %n printer(s)?</source>
        <translation>
            <numerusform>将 %1 中的设置写入 %n 台打印机吗？</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Load the firmware %1 into %n printer(s)?</source>
        <translation>
            <numerusform>将固件 %1 加载到 %n 台打印机吗？</numerusform>
        </translation>
    </message>
    <message>
        <source>Check the printers to work on first.</source>
        <translation>请先勾选要处理的打印机。</translation>
    </message>
    <message>
        <source>rureruvud-cli was not found beside this program.</source>
        <translation>在本程序所在目录中未找到 rureruvud-cli。</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n printer(s) done, %2 failed</source>
        <translation>
            <numerusform>%n 台打印机中 %1 台完成，%2 台失败</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not started</source>
        <translation>
            <numerusform>%n 台未开始</numerusform>
        </translation>
    </message>
    <message>
        <source>(running)</source>
        <translation>（运行中）</translation>
    </message>
    <message>
        <source>Include settings of one printer</source>
        <translation>包括单台打印机的设置</translation>
    </message>
    <message>
        <source>Also write the settings of one printer from the file: its address, host name, serial number and Wi-Fi network and passwords. Only for a file made for these very printers.</source>
        <translation>同时写入文件中属于单台打印机的设置：其地址、主机名、序列号以及 Wi-Fi 网络和密码。仅用于专为这些打印机制作的文件。</translation>
    </message>
    <message>
        <source>Printer address</source>
        <translation>打印机地址</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>固件：</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Program already running!</source>
        <translation>程序已在运行！</translation>
    </message>
    <message>
        <source>Import error！</source>
        <translation>导入错误！</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>This value is kept as it is until you change it: %1</source>
        <translation>此值保持不变，直到您修改它：%1</translation>
    </message>
    <message>
        <source>This value cannot be saved: %1</source>
        <translation>此值无法保存：%1</translation>
    </message>
</context>
<context>
    <name>SettingsFlow</name>
    <message>
        <source>... and %1 more</source>
        <translation>……另有 %1 项</translation>
    </message>
    <message>
        <source>load</source>
        <translation>加载设置文件</translation>
    </message>
    <message>
        <source>The printer&apos;s menu holds no settings pages: there is nothing to show or save.</source>
        <translation>打印机菜单中没有设置页：没有可显示或保存的内容。</translation>
    </message>
    <message>
        <source>The printer is in setup mode and cannot print!</source>
        <translation>打印机处于设置模式，无法打印！</translation>
    </message>
    <message>
        <source>Some paramter not be saved
Do you want to save ?</source>
        <translation>部分参数尚未保存
是否保存？</translation>
    </message>
    <message>
        <source>There is nothing to save: no setting has been changed.</source>
        <translation>没有需要保存的内容：没有修改任何设置。</translation>
    </message>
    <message>
        <source>Parameter setting succeeded!</source>
        <translation>参数设置成功！</translation>
    </message>
    <message>
        <source>Restoring default values will restart the printer</source>
        <translation>恢复默认值将重启打印机</translation>
    </message>
    <message>
        <source>The form holds no settings.</source>
        <translation>表单中没有设置。</translation>
    </message>
    <message>
        <source>Export fail</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>Export Successfully</source>
        <translation>导出成功</translation>
    </message>
    <message>
        <source>Not in the file, since the printer reports no value for them: %1</source>
        <translation>以下设置未写入文件，因为打印机未报告其值：%1</translation>
    </message>
    <message>
        <source>Settings file (*.cfg)</source>
        <translation>设置文件 (*.cfg)</translation>
    </message>
    <message>
        <source>Readable settings (*.json)</source>
        <translation>可读设置 (*.json)</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>A readable copy of settings (.json) cannot be imported: choose the settings file (.cfg).</source>
        <translation>设置的可读副本 (.json) 不能导入：请选择设置文件 (.cfg)。</translation>
    </message>
    <message>
        <source>The printer already holds every value of the file.</source>
        <translation>打印机已包含文件中的所有值。</translation>
    </message>
    <message>
        <source>Nothing was written. These values cannot be written to this printer:</source>
        <translation>未写入任何内容。以下值无法写入此打印机：</translation>
    </message>
    <message>
        <source>Nothing in the file applies to this printer.</source>
        <translation>文件中没有适用于此打印机的内容。</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n setting(s).</source>
        <translation>
            <numerusform>已导入 %n 项设置。</numerusform>
        </translation>
    </message>
    <message>
        <source>The printer took the label positioning command.</source>
        <translation>打印机已接收标签定位命令。</translation>
    </message>
    <message>
        <source>The printer took the test page command.</source>
        <translation>打印机已接收打印测试页命令。</translation>
    </message>
    <message>
        <source>Every setting goes back to its default, the network settings too: a printer reached over the network may not be found at its address afterwards.</source>
        <translation>所有设置都将恢复为默认值，网络设置也不例外：通过网络连接的打印机之后可能无法再通过原地址找到。</translation>
    </message>
    <message>
        <source>The printer&apos;s settings are back to their defaults; it restarts now.</source>
        <translation>打印机的设置已恢复为默认值，打印机正在重新启动。</translation>
    </message>
    <message>
        <source>%1 is not a settings file (.cfg).</source>
        <translation>%1 不是设置文件（.cfg）。</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>无法读取 %1。</translation>
    </message>
    <message>
        <source>Write passwords and passphrases into the readable copy as they are?
With Cancel they read ***.</source>
        <translation>是否将密码和密钥以明文写入可读副本？
选择取消时，它们显示为 ***。</translation>
    </message>
    <message>
        <source>Building the form...</source>
        <translation>正在生成设置页面...</translation>
    </message>
    <message>
        <source>Every value the printer shows is at its default already.</source>
        <translation>打印机显示的每个值都已是默认值。</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>（空）</translation>
    </message>
    <message>
        <source>%1 (%2): %3 becomes %4</source>
        <translation>%1（%2）：%3 变为 %4</translation>
    </message>
    <message>
        <source>These values change:</source>
        <translation>以下值将改变：</translation>
    </message>
</context>
<context>
    <name>TipWidget</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Rureruvud</source>
        <translation>Rureruvud</translation>
    </message>
    <message>
        <source>Confirm(0)</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel(C)</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Restart the printer</source>
        <translation>重启打印机</translation>
    </message>
    <message>
        <source>Continue setting</source>
        <translation>继续设置</translation>
    </message>
    <message>
        <source>Restore and restart</source>
        <translation>恢复并重启</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>放弃</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>询问</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>未保存的更改</translation>
    </message>
</context>
<context>
    <name>UpdateFirmware</name>
    <message>
        <source>Firmware Update</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Printer firmware upgrade</source>
        <translation>打印机固件升级</translation>
    </message>
    <message>
        <source>WIFI firmware upgrade</source>
        <translation>WIFI 固件升级</translation>
    </message>
    <message>
        <source>Ether firmware upgrade</source>
        <translation>以太网固件升级</translation>
    </message>
    <message>
        <source>RFID firmware upgrade</source>
        <translation>RFID 固件升级</translation>
    </message>
    <message>
        <source>Select Firmware File.</source>
        <translation>选择固件文件。</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Notification:
 Printer is about to enter the firmware download mode. 
 Please ensure power is not disrupted.
 Make sure the interface cable is correctly connected between the computer and the printer.
 During the update, do not power off the printer.
 During the update, please stop all the printing tasks.
 During the update, please wait patiently, until the download progress reaches 100%.
 Note: Do not close page during download!</source>
        <translation>通知：
 打印机即将进入固件下载模式。
 请确保电源不会中断。
 请确保电脑与打印机之间的接口线缆连接正确。
 升级期间请勿关闭打印机电源。
 升级期间请停止所有打印任务。
 升级期间请耐心等待，直到下载进度达到 100%。
 注意：下载期间请勿关闭页面！</translation>
    </message>
    <message>
        <source>File size: </source>
        <translation>文件大小：</translation>
    </message>
    <message>
        <source>Do you want to update firmware ?</source>
        <translation>是否升级固件？</translation>
    </message>
    <message>
        <source>Putting the printer into its download mode…</source>
        <translation>正在使打印机进入下载模式…</translation>
    </message>
    <message numerus="yes">
        <source>The printer is preparing for the download: %n s left</source>
        <translation>
            <numerusform>打印机正在准备下载：剩余 %n 秒</numerusform>
        </translation>
    </message>
    <message>
        <source>Sending the firmware…</source>
        <translation>正在发送固件…</translation>
    </message>
    <message>
        <source>The printer is preparing for the download.</source>
        <translation>打印机正在准备下载。</translation>
    </message>
</context>
<context>
    <name>ValueRule</name>
    <message>
        <source>must be a whole number</source>
        <translation>必须是整数</translation>
    </message>
    <message>
        <source>must have at most %1 decimal</source>
        <translation>最多只能有 %1 位小数</translation>
    </message>
    <message>
        <source>must have at most %1 decimals</source>
        <translation>最多只能有 %1 位小数</translation>
    </message>
    <message>
        <source>must have at most %1 digit</source>
        <translation>最多只能有 %1 位数字</translation>
    </message>
    <message>
        <source>must have at most %1 digits</source>
        <translation>最多只能有 %1 位数字</translation>
    </message>
    <message>
        <source>must be at least %1 character long</source>
        <translation>长度不能少于 %1 个字符</translation>
    </message>
    <message>
        <source>must be at least %1 characters long</source>
        <translation>长度不能少于 %1 个字符</translation>
    </message>
    <message>
        <source>must be at most %1 character long</source>
        <translation>长度不能超过 %1 个字符</translation>
    </message>
    <message>
        <source>must be at most %1 characters long</source>
        <translation>长度不能超过 %1 个字符</translation>
    </message>
    <message>
        <source>must be a number</source>
        <translation>必须是数字</translation>
    </message>
    <message>
        <source>must be at least %1</source>
        <translation>不能小于 %1</translation>
    </message>
    <message>
        <source>must be at least %1, the value of &quot;%2&quot;</source>
        <translation>不能小于 %1（“%2”的值）</translation>
    </message>
    <message>
        <source>must be at most %1</source>
        <translation>不能大于 %1</translation>
    </message>
    <message>
        <source>must be at most %1, the value of &quot;%2&quot;</source>
        <translation>不能大于 %1（“%2”的值）</translation>
    </message>
    <message>
        <source>must be one of: %1, or a value of your own</source>
        <translation>必须是以下之一：%1，或自定义值</translation>
    </message>
    <message>
        <source>must be one of: %1, or a whole number</source>
        <translation>必须是以下之一：%1，或一个整数</translation>
    </message>
    <message>
        <source>must be one of: %1, or a number with at most %2 decimals</source>
        <translation>必须是以下之一：%1，或最多 %2 位小数的数字</translation>
    </message>
    <message>
        <source>must not contain control characters</source>
        <translation>不能包含控制字符</translation>
    </message>
    <message>
        <source>has no value that can be set</source>
        <translation>没有可设置的值</translation>
    </message>
    <message>
        <source>must be one of: %1</source>
        <translation>必须是以下之一：%1</translation>
    </message>
    <message>
        <source>must be a complete IPv4 address: four numbers from 0 to 255 separated by dots</source>
        <translation>必须是完整的 IPv4 地址：以点分隔的四个 0 到 255 之间的数字</translation>
    </message>
    <message>
        <source>must be two hexadecimal digits (00 to FF)</source>
        <translation>必须是两位十六进制数字（00 到 FF）</translation>
    </message>
    <message>
        <source>is not a setting of this printer</source>
        <translation>不是此打印机的设置项</translation>
    </message>
    <message>
        <source>is read-only</source>
        <translation>为只读</translation>
    </message>
    <message>
        <source>must be text, a number or true/false, not %1</source>
        <translation>必须是文本、数字或 true/false，而不是 %1</translation>
    </message>
</context>
<context>
    <name>VersionForm</name>
    <message>
        <source>Version of %1, %2</source>
        <translation>%1 的版本，%2</translation>
    </message>
    <message>
        <source>%1 before the %2 of %3 (%4). These settings cannot be changed here; export them to keep or import them elsewhere.</source>
        <translation>%1 在 %3 的“%2”之前（%4）。此处无法更改这些设置；可将其导出保存或导入到其他打印机。</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>分区</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>导出……</translation>
    </message>
    <message>
        <source>Export the version as a settings file</source>
        <translation>将该版本导出为设置文件</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>This entry holds no settings (a firmware update).</source>
        <translation>此条目不含设置（固件更新）。</translation>
    </message>
    <message>
        <source>The printer&apos;s menu was not kept with this version: there is no form to show. Compare it with another version instead.</source>
        <translation>此版本未保存打印机的菜单：无法显示表单。请改为与其他版本比较。</translation>
    </message>
    <message>
        <source>The version&apos;s settings cannot be read: the journal is damaged.</source>
        <translation>无法读取该版本的设置：日志已损坏。</translation>
    </message>
    <message>
        <source>The printer&apos;s menu kept with this version holds no settings pages.</source>
        <translation>此版本保存的打印机菜单中没有设置页面。</translation>
    </message>
    <message>
        <source>The version holds no settings.</source>
        <translation>该版本不含设置。</translation>
    </message>
</context>
<context>
    <name>WidgetEngine</name>
    <message>
        <source>Parameters</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Current Values</source>
        <translation>当前值</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>默认值</translation>
    </message>
    <message>
        <source>the printer reports this value without text, so it is shown empty and left out of an export</source>
        <translation>打印机报告的此值没有文本，因此显示为空，且不会被导出</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>……另有 %1 项</translation>
    </message>
    <message>
        <source>%1, own value</source>
        <translation>%1，自定义值</translation>
    </message>
</context>
<context>
    <name>WindowHandler</name>
    <message>
        <source>Rureruvud</source>
        <translation>Rureruvud</translation>
    </message>
    <message>
        <source>Back to Home.</source>
        <translation>返回主页。</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
</context>
<context>
    <name>rureruvud-cli</name>
    <message>
        <source>hosts file line %1: not HOST or HOST:PORT: %2</source>
        <translation>主机列表文件第 %1 行：不是 主机 或 主机:端口：%2</translation>
    </message>
    <message>
        <source>hosts file line %1: the same printer as line %2</source>
        <translation>主机列表文件第 %1 行：与第 %2 行是同一台打印机</translation>
    </message>
    <message>
        <source>hosts file line %1: more than %2 hosts</source>
        <translation>主机列表文件第 %1 行：主机超过 %2 个</translation>
    </message>
    <message>
        <source>hosts file names no host</source>
        <translation>主机列表文件中没有主机</translation>
    </message>
    <message>
        <source>a hosts file</source>
        <translation>主机列表文件</translation>
    </message>
</context>
</TS>
