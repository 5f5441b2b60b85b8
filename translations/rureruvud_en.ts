<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AboutPanleWidget</name>
    <message>
        <source>About Us</source>
        <translation>About Us</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Frequently Asked Questions </source>
        <translation>Frequently Asked Questions </translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>The new language is shown after the program is restarted.</source>
        <translation>The new language is shown after the program is restarted.</translation>
    </message>
    <message>
        <source>&lt;h2&gt;Using Rureruvud&lt;/h2&gt;&lt;h3&gt;1. Choose the port&lt;/h3&gt;&lt;p&gt;Press &lt;b&gt;Connection Config&lt;/b&gt; on the home page and choose how the printer is attached: USB, Serial Port, LPT, Wifi, Bluetooth or Network. Fill in the port&apos;s settings and press &lt;b&gt;Confirm&lt;/b&gt;. The choice is kept for the next start.&lt;/p&gt;&lt;h3&gt;2. Connect&lt;/h3&gt;&lt;p&gt;Press &lt;b&gt;Connect&lt;/b&gt;. When several USB printers are attached, choose one in the &lt;b&gt;Device Select&lt;/b&gt; list. The printer&apos;s information appears on the left. After &lt;b&gt;Disconnect&lt;/b&gt;, &lt;b&gt;Connect&lt;/b&gt; is available again after a few seconds.&lt;/p&gt;&lt;h3&gt;3. Printer settings&lt;/h3&gt;&lt;p&gt;&lt;b&gt;Setting&lt;/b&gt; reads the printer&apos;s settings and shows them page by page. Changed values are marked; &lt;b&gt;Save&lt;/b&gt; writes them to the printer. Settings can also be exported to and imported from a settings file (.cfg), and restored to the printer&apos;s defaults.&lt;/p&gt;&lt;h3&gt;4. Firmware&lt;/h3&gt;&lt;p&gt;&lt;b&gt;Upgrade&lt;/b&gt; opens the firmware page: choose the target and the image file, then press &lt;b&gt;Start&lt;/b&gt;. Keep the printer powered and the cable connected until the progress reaches its end; the printer restarts afterwards.&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Using Rureruvud&lt;/h2&gt;&lt;h3&gt;1. Choose the port&lt;/h3&gt;&lt;p&gt;Press &lt;b&gt;Connection Config&lt;/b&gt; on the home page and choose how the printer is attached: USB, Serial Port, LPT, Wifi, Bluetooth or Network. Fill in the port&apos;s settings and press &lt;b&gt;Confirm&lt;/b&gt;. The choice is kept for the next start.&lt;/p&gt;&lt;h3&gt;2. Connect&lt;/h3&gt;&lt;p&gt;Press &lt;b&gt;Connect&lt;/b&gt;. When several USB printers are attached, choose one in the &lt;b&gt;Device Select&lt;/b&gt; list. The printer&apos;s information appears on the left. After &lt;b&gt;Disconnect&lt;/b&gt;, &lt;b&gt;Connect&lt;/b&gt; is available again after a few seconds.&lt;/p&gt;&lt;h3&gt;3. Printer settings&lt;/h3&gt;&lt;p&gt;&lt;b&gt;Setting&lt;/b&gt; reads the printer&apos;s settings and shows them page by page. Changed values are marked; &lt;b&gt;Save&lt;/b&gt; writes them to the printer. Settings can also be exported to and imported from a settings file (.cfg), and restored to the printer&apos;s defaults.&lt;/p&gt;&lt;h3&gt;4. Firmware&lt;/h3&gt;&lt;p&gt;&lt;b&gt;Upgrade&lt;/b&gt; opens the firmware page: choose the target and the image file, then press &lt;b&gt;Start&lt;/b&gt;. Keep the printer powered and the cable connected until the progress reaches its end; the printer restarts afterwards.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;h3&gt;5. When something goes wrong&lt;/h3&gt;&lt;p&gt;The tab &lt;i&gt;Frequently Asked Questions&lt;/i&gt; lists the usual causes of connection errors and what to do about them.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;5. When something goes wrong&lt;/h3&gt;&lt;p&gt;The tab &lt;i&gt;Frequently Asked Questions&lt;/i&gt; lists the usual causes of connection errors and what to do about them.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>communicate Error: Open Port Error</source>
        <translation>Communication error: the port could not be opened</translation>
    </message>
    <message>
        <source>communicate Error:Read Port Error(LPT)</source>
        <translation>Communication error: reading failed (LPT)</translation>
    </message>
    <message>
        <source>communicate Error:Read(USB)</source>
        <translation>Communication error: reading failed (USB)</translation>
    </message>
    <message>
        <source>communicate Error:Read(Serial Port)</source>
        <translation>Communication error: reading failed (serial port)</translation>
    </message>
    <message>
        <source>Check whether the interface cable is intact.</source>
        <translation>Check whether the interface cable is intact.</translation>
    </message>
    <message>
        <source>1. Turn on the power of the printer.
2. Check whether the corresponding interface is correctly connected.
3. Check whether the interface setting in Connection Config.
4. The corresponding interface may be used by any printer driver in current operation system.
5. Protocol setting in Menu should be set to Ready/Busy. For VODEZ_O21: Hold OFFLINE and USER2 keys at the same time to power on until the printer beeps once, then to connect the printer with configurattion tool.</source>
        <translation>1. Turn on the power of the printer.
2. Check whether the corresponding interface is correctly connected.
3. Check whether the interface setting in Connection Config.
4. The corresponding interface may be used by any printer driver in current operation system.
5. Protocol setting in Menu should be set to Ready/Busy. For VODEZ_O21: Hold OFFLINE and USER2 keys at the same time to power on until the printer beeps once, then to connect the printer with configurattion tool.</translation>
    </message>
    <message>
        <source>1. Parallel Port Mode of BIOS must be set to ECP or ECP+EPP.
2. At present, it doesn&apos;t support PCI IEEE 1284 expansion card.
3. At present, it doesn&apos;t support USB to parallel cable.
4. The connect port in the connection setup must be LPT.
5. The printer should be online.</source>
        <translation>1. Parallel Port Mode of BIOS must be set to ECP or ECP+EPP.
2. At present, it doesn&apos;t support PCI IEEE 1284 expansion card.
3. At present, it doesn&apos;t support USB to parallel cable.
4. The connect port in the connection setup must be LPT.
5. The printer should be online.</translation>
    </message>
    <message>
        <source>1. USB Device Legacy Support of BIOS must be set to Disable.
2. Interface setting in Menu must be set to USB or auto.</source>
        <translation>1. USB Device Legacy Support of BIOS must be set to Disable.
2. Interface setting in Menu must be set to USB or auto.</translation>
    </message>
    <message>
        <source>The serial port configuration of the printer is not same as configuration tool.（For serial port configuration of the configuration tool, the default values of Data Length, Parity, Stop bit and Protocol are respectively 8, none, 1 and Ready/Busy). And the Baud Rate of the menu must be set to match the option page ones. </source>
        <translation>The serial port configuration of the printer is not same as configuration tool.（For serial port configuration of the configuration tool, the default values of Data Length, Parity, Stop bit and Protocol are respectively 8, none, 1 and Ready/Busy). And the Baud Rate of the menu must be set to match the option page ones. </translation>
    </message>
    <message>
        <source>1. Check whether the interface cable is intact.
2. Check whether the interface cable is securely connected to both the printer and the computer.
3. The hardware of the computer are incompatible, or other incompatibility exists. (Contact the dealer.)
4. Click &apos;Connect&apos;.
5. When you turn on the printer, wait until the printer enters standby</source>
        <translation>1. Check whether the interface cable is intact.
2. Check whether the interface cable is securely connected to both the printer and the computer.
3. The hardware of the computer are incompatible, or other incompatibility exists. (Contact the dealer.)
4. Click &apos;Connect&apos;.
5. When you turn on the printer, wait until the printer enters standby</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>Solution</source>
        <translation>Solution</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>AboutUs</name>
    <message>
        <source>Configuration tool for label and receipt printers</source>
        <translation>Configuration tool for label and receipt printers</translation>
    </message>
    <message>
        <source>Copyright (C) 2026 The Rureruvud authors</source>
        <translation>Copyright (C) 2026 The Rureruvud authors</translation>
    </message>
</context>
<context>
    <name>AdOptionCombobox</name>
    <message>
        <source>(empty)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>The printer&apos;s value, which is none of the choices: %1</source>
        <translation>The printer&apos;s value, which is none of the choices: %1</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
</context>
<context>
    <name>AdOptionEdit</name>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Show password</translation>
    </message>
</context>
<context>
    <name>AdminSettingsWidget</name>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>FW</source>
        <translation>FW</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>Print Test</source>
        <translation>Print Test</translation>
    </message>
    <message>
        <source>Label positioning</source>
        <translation>Label positioning</translation>
    </message>
    <message>
        <source>RFID Label positioning</source>
        <translation>RFID Label positioning</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Read Settings</source>
        <translation>Read Settings</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Annotations</source>
        <translation>Annotations</translation>
    </message>
    <message>
        <source>No comments</source>
        <translation>No comments</translation>
    </message>
    <message>
        <source>Find a setting</source>
        <translation>Find a setting</translation>
    </message>
    <message>
        <source>Only changed from default</source>
        <translation>Only changed from default</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Restore default</translation>
    </message>
</context>
<context>
    <name>AdoptionSpinBox</name>
    <message>
        <source>(empty)</source>
        <translation>(empty)</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Also print the log&apos;s information and debug lines on the terminal (warnings are always printed).</source>
        <translation>Also print the log&apos;s information and debug lines on the terminal (warnings are always printed).</translation>
    </message>
    <message>
        <source>Configuration tool for label and receipt printers (USB, serial, parallel port, TCP).

Commands (connect 500 ms after start):
  autoConnect [- INDEX]    the USB printer INDEX (0 = the first, the default)
  autoConnectSerialPort PORT BAUD PARITY DATABITS STOPBITS FLOW
                           a serial port; the numbers of the QSerialPort enums
  autoConnectNetwork HOST  a network printer on TCP port 9100

The log is written to one file a day in the user&apos;s data folder (Log); the terminal gets its warnings.</source>
        <translation>Configuration tool for label and receipt printers (USB, serial, parallel port, TCP).

Commands (connect 500 ms after start):
  autoConnect [- INDEX]    the USB printer INDEX (0 = the first, the default)
  autoConnectSerialPort PORT BAUD PARITY DATABITS STOPBITS FLOW
                           a serial port; the numbers of the QSerialPort enums
  autoConnectNetwork HOST  a network printer on TCP port 9100

The log is written to one file a day in the user&apos;s data folder (Log); the terminal gets its warnings.</translation>
    </message>
    <message>
        <source>Auto-connect command (see above).</source>
        <translation>Auto-connect command (see above).</translation>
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
        <translation>Serial Port</translation>
    </message>
    <message>
        <source>LPT</source>
        <translation>LPT</translation>
    </message>
    <message>
        <source>Wifi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>No Parity</source>
        <translation>No Parity</translation>
    </message>
    <message>
        <source>Even Parity</source>
        <translation>Even Parity</translation>
    </message>
    <message>
        <source>Odd Parity</source>
        <translation>Odd Parity</translation>
    </message>
    <message>
        <source>One Stop</source>
        <translation>1 stop bit</translation>
    </message>
    <message>
        <source>One and Half Stop</source>
        <translation>1.5 stop bits</translation>
    </message>
    <message>
        <source>Two Stop</source>
        <translation>2 stop bits</translation>
    </message>
    <message>
        <source>No Flow Control</source>
        <translation>No Flow Control</translation>
    </message>
    <message>
        <source>HardWare Control</source>
        <translation>Hardware Control</translation>
    </message>
    <message>
        <source>Software Control</source>
        <translation>Software Control</translation>
    </message>
    <message>
        <source>Connection Config</source>
        <translation>Connection Config</translation>
    </message>
    <message>
        <source>Connect Port</source>
        <translation>Connect Port</translation>
    </message>
    <message>
        <source>Serial Port Config</source>
        <translation>Serial Port Config</translation>
    </message>
    <message>
        <source>Note: When using the serial port,it is recommended to set 115200
baud rate for fast, safe and accurate data transmission</source>
        <translation>Note: with the serial port, a baud rate of 115200 is recommended
for fast, safe and accurate data transmission.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Port Refresh</source>
        <translation>Port Refresh</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Baud Rate</source>
        <translation>Baud Rate</translation>
    </message>
    <message>
        <source>Parity</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Data Bits</source>
        <translation>Data Bits</translation>
    </message>
    <message>
        <source>Stop Bits</source>
        <translation>Stop Bits</translation>
    </message>
    <message>
        <source>Flow Control</source>
        <translation>Flow Control</translation>
    </message>
    <message>
        <source>LPT Config</source>
        <translation>LPT Config</translation>
    </message>
    <message>
        <source>LPT Ports</source>
        <translation>LPT Ports</translation>
    </message>
    <message>
        <source>USB Port</source>
        <translation>USB Port</translation>
    </message>
    <message>
        <source>Wifi Config</source>
        <translation>Wi-Fi Config</translation>
    </message>
    <message>
        <source>Server IP:</source>
        <translation>Server IP:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Network Config</source>
        <translation>Network Config</translation>
    </message>
    <message>
        <source>Printer IP:</source>
        <translation>Printer address:</translation>
    </message>
    <message>
        <source>The printer is reached on TCP port %1.</source>
        <translation>The printer is reached on TCP port %1.</translation>
    </message>
    <message>
        <source>Bluetooth Device Select</source>
        <translation>Bluetooth Device Select</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>%1 takes its data on port %2, not %3: its address and port are also filled in on the Wifi page.</source>
        <translation>%1 takes its data on port %2, not %3: its address and port are also filled in on the Wifi page.</translation>
    </message>
    <message>
        <source>Please input the correct server IP.</source>
        <translation>Please enter the printer&apos;s IP address or host name.</translation>
    </message>
    <message>
        <source>Please input the correct server port.</source>
        <translation>Please input the correct server port.</translation>
    </message>
    <message>
        <source>Fast link</source>
        <translation>Fast link</translation>
    </message>
    <message>
        <source>For printers that answer at once: the fixed waits of the protocol shrink to a short gap. A firmware transfer keeps its pacing.</source>
        <translation>For printers that answer at once: the fixed waits of the protocol shrink to a short gap. A firmware transfer keeps its pacing.</translation>
    </message>
    <message>
        <source>In use: %1</source>
        <translation>In use: %1</translation>
    </message>
</context>
<context>
    <name>ConnectPanel</name>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Connection Config</source>
        <translation>Connection Config</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Printers</source>
        <translation>Printers</translation>
    </message>
    <message>
        <source>Settings files and firmware for several network printers</source>
        <translation>Settings files and firmware for several network printers</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Every version of the printers&apos; settings: compare, restore, export</source>
        <translation>Every version of the printers&apos; settings: compare, restore, export</translation>
    </message>
</context>
<context>
    <name>DialogHeader</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>DiscoveredPrinterList</name>
    <message>
        <source>Printer discovery is unavailable (%1). Enter the printer&apos;s address above.</source>
        <translation>Printer discovery is unavailable (%1). Enter the printer&apos;s address above.</translation>
    </message>
    <message numerus="yes">
        <source>%n printer(s) found on the network: click one to use its address.</source>
        <translation>
            <numerusform>%n printer found on the network: click it to use its address.</numerusform>
            <numerusform>%n printers found on the network: click one to use its address.</numerusform>
        </translation>
    </message>
    <message>
        <source>No printer announces itself on the network.</source>
        <translation>No printer announces itself on the network.</translation>
    </message>
    <message>
        <source>Searching the network for printers...</source>
        <translation>Searching the network for printers...</translation>
    </message>
</context>
<context>
    <name>DiscoveryBrowser</name>
    <message>
        <source>the system message bus (D-Bus) cannot be reached: %1</source>
        <translation>the system message bus (D-Bus) cannot be reached: %1</translation>
    </message>
    <message>
        <source>the mDNS daemon (avahi-daemon) is not running</source>
        <translation>the mDNS daemon (avahi-daemon) is not running</translation>
    </message>
    <message>
        <source>the mDNS daemon stopped answering: %1</source>
        <translation>the mDNS daemon stopped answering: %1</translation>
    </message>
    <message>
        <source>the mDNS daemon cannot browse: %1</source>
        <translation>the mDNS daemon cannot browse: %1</translation>
    </message>
    <message>
        <source>browsing failed: %1</source>
        <translation>browsing failed: %1</translation>
    </message>
    <message>
        <source>the daemon is not running</source>
        <translation>the daemon is not running</translation>
    </message>
    <message>
        <source>the message bus reported an error</source>
        <translation>the message bus reported an error</translation>
    </message>
    <message>
        <source>the daemon closed the connection</source>
        <translation>the daemon closed the connection</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>no answer in time</translation>
    </message>
    <message>
        <source>access denied</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>out of memory</translation>
    </message>
</context>
<context>
    <name>FirmwareFlow</name>
    <message>
        <source>This printer model offers no RFID module upgrade.</source>
        <translation>This printer model offers no RFID module upgrade.</translation>
    </message>
    <message>
        <source>Firmware cannot be read!</source>
        <translation>The firmware file cannot be read.</translation>
    </message>
    <message>
        <source>Complete!
Printer will be restarted</source>
        <translation>Complete.
The printer will restart.</translation>
    </message>
    <message>
        <source>Firmware Update Error!</source>
        <translation>Firmware update failed.</translation>
    </message>
</context>
<context>
    <name>FleetRunner</name>
    <message>
        <source>Not started</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>rureruvud-cli cannot be started: %1</source>
        <translation>rureruvud-cli cannot be started: %1</translation>
    </message>
    <message numerus="yes">
        <source>Applied %n setting(s)</source>
        <translation>
            <numerusform>Applied %n setting</numerusform>
            <numerusform>Applied %n settings</numerusform>
        </translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>Firmware loaded</source>
        <translation>Firmware loaded</translation>
    </message>
    <message>
        <source>rureruvud-cli gave no report</source>
        <translation>rureruvud-cli gave no report</translation>
    </message>
    <message>
        <source>rureruvud-cli ended with code %1</source>
        <translation>rureruvud-cli ended with code %1</translation>
    </message>
    <message>
        <source>Timed out</source>
        <translation>Timed out</translation>
    </message>
    <message>
        <source>rureruvud-cli crashed</source>
        <translation>rureruvud-cli crashed</translation>
    </message>
    <message>
        <source>Nothing was written: nothing in the file applies to this printer.</source>
        <translation>Nothing was written: nothing in the file applies to this printer.</translation>
    </message>
    <message numerus="yes">
        <source>Nothing was written: the printer refuses %n setting(s) of the file: %1</source>
        <translation>
            <numerusform>Nothing was written: the printer refuses %n setting of the file: %1</numerusform>
            <numerusform>Nothing was written: the printer refuses %n settings of the file: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FormModel</name>
    <message>
        <source>%1 (shown by the new value of &quot;%2&quot;)</source>
        <translation>%1 (shown by the new value of &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>is given more than once</source>
        <translation>is given more than once</translation>
    </message>
</context>
<context>
    <name>HistoryFlow</name>
    <message>
        <source>This journal is a copy without passwords: its versions cannot be restored.</source>
        <translation>This journal is a copy without passwords: its versions cannot be restored.</translation>
    </message>
    <message>
        <source>This version holds no settings to restore.</source>
        <translation>This version holds no settings to restore.</translation>
    </message>
    <message>
        <source>This version is of another printer (%1); the connected printer is %2.
Restore its settings to the connected printer? Settings of one printer start unchecked.</source>
        <translation>This version is of another printer (%1); the connected printer is %2.
Restore its settings to the connected printer? Settings of one printer start unchecked.</translation>
    </message>
    <message>
        <source>The printer&apos;s settings cannot be read: nothing was restored.</source>
        <translation>The printer&apos;s settings cannot be read: nothing was restored.</translation>
    </message>
    <message>
        <source>The printer already holds every setting of this version.</source>
        <translation>The printer already holds every setting of this version.</translation>
    </message>
    <message>
        <source>Nothing of this version applies to the connected printer.</source>
        <translation>Nothing of this version applies to the connected printer.</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>Nothing was restored. These values cannot be written to this printer:</source>
        <translation>Nothing was restored. These values cannot be written to this printer:</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n setting(s) to the printer.</source>
        <translation>
            <numerusform>Restored %n setting to the printer.</numerusform>
            <numerusform>Restored %n settings to the printer.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Not finished</source>
        <translation>Not finished</translation>
    </message>
    <message>
        <source>Printer / time</source>
        <translation>Printer / time</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
</context>
<context>
    <name>HistoryPage</name>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>History of the printers&apos; settings</source>
        <translation>History of the printers&apos; settings</translation>
    </message>
    <message>
        <source>Printers and their versions</source>
        <translation>Printers and their versions</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Refresh the history</source>
        <translation>Refresh the history</translation>
    </message>
    <message>
        <source>Open without printer</source>
        <translation>Open without printer</translation>
    </message>
    <message>
        <source>Open the chosen version without printer</source>
        <translation>Open the chosen version without printer</translation>
    </message>
    <message>
        <source>Shows the chosen version&apos;s settings as a form that cannot be changed, and exports them as a settings file.</source>
        <translation>Shows the chosen version&apos;s settings as a form that cannot be changed, and exports them as a settings file.</translation>
    </message>
    <message>
        <source>Restore to printer</source>
        <translation>Restore to printer</translation>
    </message>
    <message>
        <source>Restore the chosen version to the connected printer</source>
        <translation>Restore the chosen version to the connected printer</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Older value</source>
        <translation>Older value</translation>
    </message>
    <message>
        <source>Newer value</source>
        <translation>Newer value</translation>
    </message>
    <message>
        <source>Difference of the chosen versions</source>
        <translation>Difference of the chosen versions</translation>
    </message>
    <message>
        <source>Choose two versions of a printer to see what differs between them, or one to compare it with the version before it.</source>
        <translation>Choose two versions of a printer to see what differs between them, or one to compare it with the version before it.</translation>
    </message>
    <message>
        <source>Reading the history journal...</source>
        <translation>Reading the history journal...</translation>
    </message>
    <message>
        <source>The history journal cannot be read: %1</source>
        <translation>The history journal cannot be read: %1</translation>
    </message>
    <message>
        <source>No versions yet. Every save, import, reset and restore on a printer keeps the settings it replaces here, so that they can be compared and restored later.</source>
        <translation>No versions yet. Every save, import, reset and restore on a printer keeps the settings it replaces here, so that they can be compared and restored later.</translation>
    </message>
    <message>
        <source>This is the printer&apos;s oldest version: there is nothing before it to compare with.</source>
        <translation>This is the printer&apos;s oldest version: there is nothing before it to compare with.</translation>
    </message>
    <message>
        <source>Choose at most two versions to compare.</source>
        <translation>Choose at most two versions to compare.</translation>
    </message>
    <message>
        <source>Comparing...</source>
        <translation>Comparing...</translation>
    </message>
    <message>
        <source>These versions cannot be compared: %1</source>
        <translation>These versions cannot be compared: %1</translation>
    </message>
    <message>
        <source>The two versions hold the same settings.</source>
        <translation>The two versions hold the same settings.</translation>
    </message>
    <message numerus="yes">
        <source>%n setting(s) differ between the older and the newer version.</source>
        <translation>
            <numerusform>%n setting differs between the older and the newer version.</numerusform>
            <numerusform>%n settings differ between the older and the newer version.</numerusform>
        </translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>%1 (this printer only)</source>
        <translation>%1 (this printer only)</translation>
    </message>
    <message>
        <source>The version cannot be read: %1</source>
        <translation>The version cannot be read: %1</translation>
    </message>
    <message>
        <source>Restore needs the printer: connect to it first.</source>
        <translation>Restore needs the printer: connect to it first.</translation>
    </message>
    <message>
        <source>Choose one version to restore.</source>
        <translation>Choose one version to restore.</translation>
    </message>
    <message>
        <source>This entry holds no settings (a firmware update).</source>
        <translation>This entry holds no settings (a firmware update).</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Configuration tool for label and receipt printers</source>
        <translation>Configuration tool for label and receipt printers</translation>
    </message>
    <message>
        <source>USB  ·  Serial  ·  LPT  ·  Network</source>
        <translation>USB  ·  Serial  ·  LPT  ·  Network</translation>
    </message>
</context>
<context>
    <name>ImportPreview</name>
    <message>
        <source>(none)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>Import preview</source>
        <translation>Import preview</translation>
    </message>
    <message numerus="yes">
        <source>%n setting(s) of the file differ from the printer. Only the checked ones are written.</source>
        <translation>
            <numerusform>%n setting of the file differs from the printer. Only the checked ones are written.</numerusform>
            <numerusform>%n settings of the file differ from the printer. Only the checked ones are written.</numerusform>
        </translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Printer value</source>
        <translation>Printer value</translation>
    </message>
    <message>
        <source>File value</source>
        <translation>File value</translation>
    </message>
    <message>
        <source>%1 (this printer only)</source>
        <translation>%1 (this printer only)</translation>
    </message>
    <message>
        <source>Belongs to one printer: left out when a configuration is applied to another printer unless you include it.</source>
        <translation>Belongs to one printer: left out when a configuration is applied to another printer unless you include it.</translation>
    </message>
    <message>
        <source>Tinted rows belong to one printer (address, name, serial number, Wi-Fi network): they are left out unless you tick them.</source>
        <translation>Tinted rows belong to one printer (address, name, serial number, Wi-Fi network): they are left out unless you tick them.</translation>
    </message>
    <message>
        <source>Not applied, because it</source>
        <translation>Not applied, because it</translation>
    </message>
    <message numerus="yes">
        <source>%n value(s) of the file cannot be applied:</source>
        <translation>
            <numerusform>%n value of the file cannot be applied:</numerusform>
            <numerusform>%n values of the file cannot be applied:</numerusform>
        </translation>
    </message>
    <message>
        <source>Apply selected</source>
        <translation>Apply selected</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>The history journal is not open.</source>
        <translation>The history journal is not open.</translation>
    </message>
    <message>
        <source>The history journal %1 is in use by another program: it was still locked after %2 ms.</source>
        <translation>The history journal %1 is in use by another program: it was still locked after %2 ms.</translation>
    </message>
    <message>
        <source>The history journal %1 is damaged; it is left as it is.</source>
        <translation>The history journal %1 is damaged; it is left as it is.</translation>
    </message>
    <message>
        <source>The history journal %1 cannot grow: the disk is full. Nothing was added to it.</source>
        <translation>The history journal %1 cannot grow: the disk is full. Nothing was added to it.</translation>
    </message>
    <message>
        <source>The history journal %1 cannot be opened for writing.</source>
        <translation>The history journal %1 cannot be opened for writing.</translation>
    </message>
    <message>
        <source>The history journal %1 could not be read or written (a disk error). Nothing was added to it.</source>
        <translation>The history journal %1 could not be read or written (a disk error). Nothing was added to it.</translation>
    </message>
    <message>
        <source>The history journal %1 could not be used: %2</source>
        <translation>The history journal %1 could not be used: %2</translation>
    </message>
    <message>
        <source>The history journal needs Qt&apos;s SQLite driver (QSQLITE), which is not installed.</source>
        <translation>The history journal needs Qt&apos;s SQLite driver (QSQLITE), which is not installed.</translation>
    </message>
    <message>
        <source>There is no folder for the history journal.</source>
        <translation>There is no folder for the history journal.</translation>
    </message>
    <message>
        <source>The history journal %1 cannot be created: its folder cannot be made.</source>
        <translation>The history journal %1 cannot be created: its folder cannot be made.</translation>
    </message>
    <message>
        <source>The history journal %1 cannot be created: %2</source>
        <translation>The history journal %1 cannot be created: %2</translation>
    </message>
    <message>
        <source>The history journal %1 is not a file.</source>
        <translation>The history journal %1 is not a file.</translation>
    </message>
    <message>
        <source>%1 is not a history journal of Rureruvud; it is left as it is.</source>
        <translation>%1 is not a history journal of Rureruvud; it is left as it is.</translation>
    </message>
    <message>
        <source>The history journal %1 was written by a newer Rureruvud (schema %2; this one knows %3); it is left as it is.</source>
        <translation>The history journal %1 was written by a newer Rureruvud (schema %2; this one knows %3); it is left as it is.</translation>
    </message>
    <message>
        <source>The printer&apos;s settings could not be kept in the history journal: its values are not a JSON list.</source>
        <translation>The printer&apos;s settings could not be kept in the history journal: its values are not a JSON list.</translation>
    </message>
    <message>
        <source>The history journal cannot hash what it keeps.</source>
        <translation>The history journal cannot hash what it keeps.</translation>
    </message>
    <message>
        <source>The printer&apos;s settings could not be kept in the history journal: its menu template is not a JSON object.</source>
        <translation>The printer&apos;s settings could not be kept in the history journal: its menu template is not a JSON object.</translation>
    </message>
    <message>
        <source>The history journal changed during a write; try again.</source>
        <translation>The history journal changed during a write; try again.</translation>
    </message>
    <message>
        <source>The history journal holds no unfinished write %1.</source>
        <translation>The history journal holds no unfinished write %1.</translation>
    </message>
    <message>
        <source>The history journal holds no unfinished firmware update %1.</source>
        <translation>The history journal holds no unfinished firmware update %1.</translation>
    </message>
    <message>
        <source>The history journal holds no version %1.</source>
        <translation>The history journal holds no version %1.</translation>
    </message>
    <message>
        <source>The history journal %1 is damaged: version %2 cannot be read.</source>
        <translation>The history journal %1 is damaged: version %2 cannot be read.</translation>
    </message>
    <message>
        <source>Entry %1 of the history journal holds no settings (a firmware update).</source>
        <translation>Entry %1 of the history journal holds no settings (a firmware update).</translation>
    </message>
    <message>
        <source>A prune keeps at least one version of a printer.</source>
        <translation>A prune keeps at least one version of a printer.</translation>
    </message>
    <message>
        <source>There is no history journal to export yet.</source>
        <translation>There is no history journal to export yet.</translation>
    </message>
    <message>
        <source>%1 cannot be replaced by a copy of the history journal.</source>
        <translation>%1 cannot be replaced by a copy of the history journal.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 cannot be written: %2</translation>
    </message>
</context>
<context>
    <name>JournalCopy</name>
    <message>
        <source>No copy of the history journal without its passwords could be made at %1: %2</source>
        <translation>No copy of the history journal without its passwords could be made at %1: %2</translation>
    </message>
    <message>
        <source>The history journal %1 is damaged: a version cannot be read to mask its passwords, so no copy without them can be made.</source>
        <translation>The history journal %1 is damaged: a version cannot be read to mask its passwords, so no copy without them can be made.</translation>
    </message>
</context>
<context>
    <name>ListWidget</name>
    <message>
        <source>Device Select</source>
        <translation>Device Select</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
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
        <translation>Please connect to a printer.</translation>
    </message>
    <message>
        <source>Function development in progress</source>
        <translation>This function is not available yet.</translation>
    </message>
    <message>
        <source>Firmware cannot be read!</source>
        <translation>The firmware file cannot be read.</translation>
    </message>
    <message>
        <source>Firmware Update Error!</source>
        <translation>Firmware update failed.</translation>
    </message>
    <message>
        <source>Open Port Error</source>
        <translation>The port could not be opened</translation>
    </message>
    <message>
        <source>Write Port Error</source>
        <translation>Writing to the port failed</translation>
    </message>
    <message>
        <source>Read Port Error Or
The Port Is Occupied</source>
        <translation>Reading from the port failed,
or the port is in use</translation>
    </message>
    <message>
        <source>Read TEMPLATE Error</source>
        <translation>Reading the template failed</translation>
    </message>
    <message>
        <source>Read MENU Error</source>
        <translation>Reading the menu failed</translation>
    </message>
    <message>
        <source>Read Key Error</source>
        <translation>Reading the key failed</translation>
    </message>
    <message>
        <source>Read Data Error</source>
        <translation>Reading the data failed</translation>
    </message>
    <message>
        <source>Operate Timeout</source>
        <translation>The operation timed out</translation>
    </message>
    <message>
        <source>The Dozavuzoz printing tool is currently in use</source>
        <translation>The Dozavuzoz printing tool is currently in use</translation>
    </message>
    <message>
        <source>communicate Error: </source>
        <translation>Communication error: </translation>
    </message>
    <message>
        <source>Entering configuration mode</source>
        <translation>Entering configuration mode</translation>
    </message>
    <message>
        <source>Key exchange</source>
        <translation>Key exchange</translation>
    </message>
    <message>
        <source>Device information</source>
        <translation>Device information</translation>
    </message>
    <message>
        <source>Menu template</source>
        <translation>Menu template</translation>
    </message>
    <message>
        <source>Settings values</source>
        <translation>Settings values</translation>
    </message>
    <message>
        <source>Restoring the defaults</source>
        <translation>Restoring the defaults</translation>
    </message>
    <message>
        <source>Test page</source>
        <translation>Test page</translation>
    </message>
    <message>
        <source>Label positioning</source>
        <translation>Label positioning</translation>
    </message>
    <message>
        <source>No USB printer is attached, or the chosen one is gone.</source>
        <translation>No USB printer is attached, or the chosen one is gone.</translation>
    </message>
    <message>
        <source>The port could not be opened.</source>
        <translation>The port could not be opened.</translation>
    </message>
    <message>
        <source>The command could not be written to the printer.</source>
        <translation>The command could not be written to the printer.</translation>
    </message>
    <message>
        <source>No printer was chosen in time.</source>
        <translation>No printer was chosen in time.</translation>
    </message>
    <message>
        <source>No reply came from the printer.</source>
        <translation>No reply came from the printer.</translation>
    </message>
    <message>
        <source>The printer closed the connection.</source>
        <translation>The printer closed the connection.</translation>
    </message>
    <message>
        <source>The printer&apos;s reply was cut short.</source>
        <translation>The printer&apos;s reply was cut short.</translation>
    </message>
    <message>
        <source>The printer&apos;s reply was not the expected answer.</source>
        <translation>The printer&apos;s reply was not the expected answer.</translation>
    </message>
    <message>
        <source>The length the printer&apos;s reply gives cannot be right.</source>
        <translation>The length the printer&apos;s reply gives cannot be right.</translation>
    </message>
    <message>
        <source>The check sum of the printer&apos;s reply is wrong.</source>
        <translation>The check sum of the printer&apos;s reply is wrong.</translation>
    </message>
    <message>
        <source>The printer&apos;s reply could not be deciphered.</source>
        <translation>The printer&apos;s reply could not be deciphered.</translation>
    </message>
    <message>
        <source>The printer&apos;s reply could not be decompressed.</source>
        <translation>The printer&apos;s reply could not be decompressed.</translation>
    </message>
    <message>
        <source>The printer&apos;s reply holds no valid data.</source>
        <translation>The printer&apos;s reply holds no valid data.</translation>
    </message>
    <message>
        <source>The printer refused the settings.</source>
        <translation>The printer refused the settings.</translation>
    </message>
    <message>
        <source>The printer&apos;s reply was incomplete or not an acknowledgement.</source>
        <translation>The printer&apos;s reply was incomplete or not an acknowledgement.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>In configuration mode</source>
        <translation>In configuration mode</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source>Updating firmware</source>
        <translation>Updating firmware</translation>
    </message>
    <message>
        <source>Printers are still being configured. Closing stops them, and a printer stopped during a firmware update must be loaded again.
Close anyway?</source>
        <translation>Printers are still being configured. Closing stops them, and a printer stopped during a firmware update must be loaded again.
Close anyway?</translation>
    </message>
    <message>
        <source>The printer did not confirm the command. It may have been carried out: look at the printer before trying again.</source>
        <translation>The printer did not confirm the command. It may have been carried out: look at the printer before trying again.</translation>
    </message>
    <message>
        <source>Not confirmed by the printer</source>
        <translation>Not confirmed by the printer</translation>
    </message>
    <message>
        <source>Connection lost</source>
        <translation>Connection lost</translation>
    </message>
    <message>
        <source>The printer&apos;s reply holds more than %1 bytes, the most a reply may hold.</source>
        <translation>The printer&apos;s reply holds more than %1 bytes, the most a reply may hold.</translation>
    </message>
    <message>
        <source>The settings are written to the printer without the history journal until Rureruvud is started again.</source>
        <translation>The settings are written to the printer without the history journal until Rureruvud is started again.</translation>
    </message>
    <message>
        <source>Connecting to the printer...</source>
        <translation>Connecting to the printer...</translation>
    </message>
    <message>
        <source>Reading the printer&apos;s settings...</source>
        <translation>Reading the printer&apos;s settings...</translation>
    </message>
    <message>
        <source>Reading the printer&apos;s menu...</source>
        <translation>Reading the printer&apos;s menu...</translation>
    </message>
    <message>
        <source>Writing the settings...</source>
        <translation>Writing the settings...</translation>
    </message>
    <message>
        <source>Restoring the default values...</source>
        <translation>Restoring the default values...</translation>
    </message>
    <message>
        <source>Printing the test page...</source>
        <translation>Printing the test page...</translation>
    </message>
    <message>
        <source>Positioning the label...</source>
        <translation>Positioning the label...</translation>
    </message>
</context>
<context>
    <name>OptionBar</name>
    <message>
        <source>Setting</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Printer Settings</source>
        <translation>Printer Settings</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>Upgrade Firmware</source>
        <translation>Upgrade Firmware</translation>
    </message>
    <message>
        <source>PrintTestPage</source>
        <translation>Print Test Page</translation>
    </message>
    <message>
        <source>lablePosition</source>
        <translation>Label Position</translation>
    </message>
    <message>
        <source>RFIDPosition</source>
        <translation>RFID Position</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Printer Testing</source>
        <translation>Printer Testing</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>About Us</source>
        <translation>About Us</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Rureruvud</source>
        <translation>Rureruvud</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message>
        <source>Admin Printer Settings</source>
        <translation>Admin Printer Settings</translation>
    </message>
</context>
<context>
    <name>PrinterInfo</name>
    <message>
        <source>Printer Info</source>
        <translation>Printer Info</translation>
    </message>
    <message>
        <source>printerName</source>
        <translation>Printer name</translation>
    </message>
    <message>
        <source>model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>serialNumber</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>FWVersion</source>
        <translation>Firmware version</translation>
    </message>
    <message>
        <source>fwVersion</source>
        <translation>Firmware version</translation>
    </message>
    <message>
        <source>bootId</source>
        <translation>Boot loader</translation>
    </message>
    <message>
        <source>menuId</source>
        <translation>Menu ID</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Resolution</translation>
    </message>
</context>
<context>
    <name>PrintersPage</name>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Find printers</source>
        <translation>Find printers</translation>
    </message>
    <message>
        <source>Open hosts file...</source>
        <translation>Open hosts file...</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>Apply settings file...</source>
        <translation>Apply settings file...</translation>
    </message>
    <message>
        <source>Load firmware...</source>
        <translation>Load firmware...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Network printers</source>
        <translation>Network printers</translation>
    </message>
    <message>
        <source>HOST or HOST:PORT</source>
        <translation>HOST or HOST:PORT</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>How many printers at once</source>
        <translation>How many printers at once</translation>
    </message>
    <message>
        <source>Starts no further printer; those at work finish.</source>
        <translation>Starts no further printer; those at work finish.</translation>
    </message>
    <message>
        <source>At once:</source>
        <translation>At once:</translation>
    </message>
    <message>
        <source>Running...</source>
        <translation>Running...</translation>
    </message>
    <message>
        <source>%1 is in the list already.</source>
        <translation>%1 is in the list already.</translation>
    </message>
    <message>
        <source>The list holds %1 printers at most.</source>
        <translation>The list holds %1 printers at most.</translation>
    </message>
    <message>
        <source>Not a printer address: %1 (HOST or HOST:PORT)</source>
        <translation>Not a printer address: %1 (HOST or HOST:PORT)</translation>
    </message>
    <message numerus="yes">
        <source>%n printer(s) added from %1.</source>
        <translation>
            <numerusform>%n printer added from %1.</numerusform>
            <numerusform>%n printers added from %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n already in the list.</source>
        <translation>
            <numerusform>%n already in the list.</numerusform>
            <numerusform>%n already in the list.</numerusform>
        </translation>
    </message>
    <message>
        <source>Open hosts file</source>
        <translation>Open hosts file</translation>
    </message>
    <message>
        <source>Hosts files (*.txt *.hosts);;All files (*)</source>
        <translation>Hosts files (*.txt *.hosts);;All files (*)</translation>
    </message>
    <message>
        <source>Printer discovery is unavailable (%1). Add printers by address or from a hosts file.</source>
        <translation>Printer discovery is unavailable (%1). Add printers by address or from a hosts file.</translation>
    </message>
    <message numerus="yes">
        <source>%n printer(s) found on the network.</source>
        <translation>
            <numerusform>%n printer found on the network.</numerusform>
            <numerusform>%n printers found on the network.</numerusform>
        </translation>
    </message>
    <message>
        <source>Searching the network for printers...</source>
        <translation>Searching the network for printers...</translation>
    </message>
    <message>
        <source>Apply settings file</source>
        <translation>Apply settings file</translation>
    </message>
    <message>
        <source>Load firmware</source>
        <translation>Load firmware</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message numerus="yes">
        <source>Write the settings of %1 to %n printer(s)?</source>
        <translation>
            <numerusform>Write the settings of %1 to %n printer?</numerusform>
            <numerusform>Write the settings of %1 to %n printers?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Load the firmware %1 into %n printer(s)?</source>
        <translation>
            <numerusform>Load the firmware %1 into %n printer?</numerusform>
            <numerusform>Load the firmware %1 into %n printers?</numerusform>
        </translation>
    </message>
    <message>
        <source>Check the printers to work on first.</source>
        <translation>Check the printers to work on first.</translation>
    </message>
    <message>
        <source>rureruvud-cli was not found beside this program.</source>
        <translation>rureruvud-cli was not found beside this program.</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n printer(s) done, %2 failed</source>
        <translation>
            <numerusform>%1 of %n printer done, %2 failed</numerusform>
            <numerusform>%1 of %n printers done, %2 failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not started</source>
        <translation>
            <numerusform>%n not started</numerusform>
            <numerusform>%n not started</numerusform>
        </translation>
    </message>
    <message>
        <source>(running)</source>
        <translation>(running)</translation>
    </message>
    <message>
        <source>Include settings of one printer</source>
        <translation>Include settings of one printer</translation>
    </message>
    <message>
        <source>Also write the settings of one printer from the file: its address, host name, serial number and Wi-Fi network and passwords. Only for a file made for these very printers.</source>
        <translation>Also write the settings of one printer from the file: its address, host name, serial number and Wi-Fi network and passwords. Only for a file made for these very printers.</translation>
    </message>
    <message>
        <source>Printer address</source>
        <translation>Printer address</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Firmware:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Program already running!</source>
        <translation>The program is already running.</translation>
    </message>
    <message>
        <source>Import error！</source>
        <translation>Import error!</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>This value is kept as it is until you change it: %1</source>
        <translation>This value is kept as it is until you change it: %1</translation>
    </message>
    <message>
        <source>This value cannot be saved: %1</source>
        <translation>This value cannot be saved: %1</translation>
    </message>
</context>
<context>
    <name>SettingsFlow</name>
    <message>
        <source>... and %1 more</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>load</source>
        <translation>Load settings file</translation>
    </message>
    <message>
        <source>The printer&apos;s menu holds no settings pages: there is nothing to show or save.</source>
        <translation>The printer&apos;s menu holds no settings pages: there is nothing to show or save.</translation>
    </message>
    <message>
        <source>The printer is in setup mode and cannot print!</source>
        <translation>The printer is in setup mode and cannot print.</translation>
    </message>
    <message>
        <source>Some paramter not be saved
Do you want to save ?</source>
        <translation>Some settings have not been saved.
Do you want to save them?</translation>
    </message>
    <message>
        <source>There is nothing to save: no setting has been changed.</source>
        <translation>There is nothing to save: no setting has been changed.</translation>
    </message>
    <message>
        <source>Parameter setting succeeded!</source>
        <translation>Settings written to the printer.</translation>
    </message>
    <message>
        <source>Restoring default values will restart the printer</source>
        <translation>Restoring the default values will restart the printer.</translation>
    </message>
    <message>
        <source>The form holds no settings.</source>
        <translation>The form holds no settings.</translation>
    </message>
    <message>
        <source>Export fail</source>
        <translation>Export failed.</translation>
    </message>
    <message>
        <source>Export Successfully</source>
        <translation>Exported successfully.</translation>
    </message>
    <message>
        <source>Not in the file, since the printer reports no value for them: %1</source>
        <translation>Not in the file, since the printer reports no value for them: %1</translation>
    </message>
    <message>
        <source>Settings file (*.cfg)</source>
        <translation>Settings file (*.cfg)</translation>
    </message>
    <message>
        <source>Readable settings (*.json)</source>
        <translation>Readable settings (*.json)</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>A readable copy of settings (.json) cannot be imported: choose the settings file (.cfg).</source>
        <translation>A readable copy of settings (.json) cannot be imported: choose the settings file (.cfg).</translation>
    </message>
    <message>
        <source>The printer already holds every value of the file.</source>
        <translation>The printer already holds every value of the file.</translation>
    </message>
    <message>
        <source>Nothing was written. These values cannot be written to this printer:</source>
        <translation>Nothing was written. These values cannot be written to this printer:</translation>
    </message>
    <message>
        <source>Nothing in the file applies to this printer.</source>
        <translation>Nothing in the file applies to this printer.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n setting(s).</source>
        <translation>
            <numerusform>Imported %n setting.</numerusform>
            <numerusform>Imported %n settings.</numerusform>
        </translation>
    </message>
    <message>
        <source>The printer took the label positioning command.</source>
        <translation>The printer took the label positioning command.</translation>
    </message>
    <message>
        <source>The printer took the test page command.</source>
        <translation>The printer took the test page command.</translation>
    </message>
    <message>
        <source>Every setting goes back to its default, the network settings too: a printer reached over the network may not be found at its address afterwards.</source>
        <translation>Every setting goes back to its default, the network settings too: a printer reached over the network may not be found at its address afterwards.</translation>
    </message>
    <message>
        <source>The printer&apos;s settings are back to their defaults; it restarts now.</source>
        <translation>The printer&apos;s settings are back to their defaults; it restarts now.</translation>
    </message>
    <message>
        <source>%1 is not a settings file (.cfg).</source>
        <translation>%1 is not a settings file (.cfg).</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 cannot be read.</translation>
    </message>
    <message>
        <source>Write passwords and passphrases into the readable copy as they are?
With Cancel they read ***.</source>
        <translation>Write passwords and passphrases into the readable copy as they are?
With Cancel they read ***.</translation>
    </message>
    <message>
        <source>Building the form...</source>
        <translation>Building the form...</translation>
    </message>
    <message>
        <source>Every value the printer shows is at its default already.</source>
        <translation>Every value the printer shows is at its default already.</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>%1 (%2): %3 becomes %4</source>
        <translation>%1 (%2): %3 becomes %4</translation>
    </message>
    <message>
        <source>These values change:</source>
        <translation>These values change:</translation>
    </message>
</context>
<context>
    <name>TipWidget</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Rureruvud</source>
        <translation>Rureruvud</translation>
    </message>
    <message>
        <source>Confirm(0)</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Cancel(C)</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Restart the printer</source>
        <translation>Restart the printer</translation>
    </message>
    <message>
        <source>Continue setting</source>
        <translation>Continue setting</translation>
    </message>
    <message>
        <source>Restore and restart</source>
        <translation>Restore and restart</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Unsaved changes</translation>
    </message>
</context>
<context>
    <name>UpdateFirmware</name>
    <message>
        <source>Firmware Update</source>
        <translation>Firmware Update</translation>
    </message>
    <message>
        <source>Printer firmware upgrade</source>
        <translation>Printer firmware upgrade</translation>
    </message>
    <message>
        <source>WIFI firmware upgrade</source>
        <translation>WIFI firmware upgrade</translation>
    </message>
    <message>
        <source>Ether firmware upgrade</source>
        <translation>Ether firmware upgrade</translation>
    </message>
    <message>
        <source>RFID firmware upgrade</source>
        <translation>RFID firmware upgrade</translation>
    </message>
    <message>
        <source>Select Firmware File.</source>
        <translation>Select Firmware File</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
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
        <translation>Notification:
 The printer is about to enter firmware download mode.
 Make sure the power is not interrupted.
 Make sure the interface cable between the computer and the printer is connected correctly.
 During the update, do not power off the printer.
 During the update, stop all printing jobs.
 During the update, wait until the download progress reaches 100%.
 Note: do not close this page during the download!</translation>
    </message>
    <message>
        <source>File size: </source>
        <translation>File size: </translation>
    </message>
    <message>
        <source>Do you want to update firmware ?</source>
        <translation>Do you want to update the firmware?</translation>
    </message>
    <message>
        <source>Putting the printer into its download mode…</source>
        <translation>Putting the printer into its download mode…</translation>
    </message>
    <message numerus="yes">
        <source>The printer is preparing for the download: %n s left</source>
        <translation>
            <numerusform>The printer is preparing for the download: %n s left</numerusform>
            <numerusform>The printer is preparing for the download: %n s left</numerusform>
        </translation>
    </message>
    <message>
        <source>Sending the firmware…</source>
        <translation>Sending the firmware…</translation>
    </message>
    <message>
        <source>The printer is preparing for the download.</source>
        <translation>The printer is preparing for the download.</translation>
    </message>
</context>
<context>
    <name>ValueRule</name>
    <message>
        <source>must be a whole number</source>
        <translation>must be a whole number</translation>
    </message>
    <message>
        <source>must have at most %1 decimal</source>
        <translation>must have at most %1 decimal</translation>
    </message>
    <message>
        <source>must have at most %1 decimals</source>
        <translation>must have at most %1 decimals</translation>
    </message>
    <message>
        <source>must have at most %1 digit</source>
        <translation>must have at most %1 digit</translation>
    </message>
    <message>
        <source>must have at most %1 digits</source>
        <translation>must have at most %1 digits</translation>
    </message>
    <message>
        <source>must be at least %1 character long</source>
        <translation>must be at least %1 character long</translation>
    </message>
    <message>
        <source>must be at least %1 characters long</source>
        <translation>must be at least %1 characters long</translation>
    </message>
    <message>
        <source>must be at most %1 character long</source>
        <translation>must be at most %1 character long</translation>
    </message>
    <message>
        <source>must be at most %1 characters long</source>
        <translation>must be at most %1 characters long</translation>
    </message>
    <message>
        <source>must be a number</source>
        <translation>must be a number</translation>
    </message>
    <message>
        <source>must be at least %1</source>
        <translation>must be at least %1</translation>
    </message>
    <message>
        <source>must be at least %1, the value of &quot;%2&quot;</source>
        <translation>must be at least %1, the value of &quot;%2&quot;</translation>
    </message>
    <message>
        <source>must be at most %1</source>
        <translation>must be at most %1</translation>
    </message>
    <message>
        <source>must be at most %1, the value of &quot;%2&quot;</source>
        <translation>must be at most %1, the value of &quot;%2&quot;</translation>
    </message>
    <message>
        <source>must be one of: %1, or a value of your own</source>
        <translation>must be one of: %1, or a value of your own</translation>
    </message>
    <message>
        <source>must be one of: %1, or a whole number</source>
        <translation>must be one of: %1, or a whole number</translation>
    </message>
    <message>
        <source>must be one of: %1, or a number with at most %2 decimals</source>
        <translation>must be one of: %1, or a number with at most %2 decimals</translation>
    </message>
    <message>
        <source>must not contain control characters</source>
        <translation>must not contain control characters</translation>
    </message>
    <message>
        <source>has no value that can be set</source>
        <translation>has no value that can be set</translation>
    </message>
    <message>
        <source>must be one of: %1</source>
        <translation>must be one of: %1</translation>
    </message>
    <message>
        <source>must be a complete IPv4 address: four numbers from 0 to 255 separated by dots</source>
        <translation>must be a complete IPv4 address: four numbers from 0 to 255 separated by dots</translation>
    </message>
    <message>
        <source>must be two hexadecimal digits (00 to FF)</source>
        <translation>must be two hexadecimal digits (00 to FF)</translation>
    </message>
    <message>
        <source>is not a setting of this printer</source>
        <translation>is not a setting of this printer</translation>
    </message>
    <message>
        <source>is read-only</source>
        <translation>is read-only</translation>
    </message>
    <message>
        <source>must be text, a number or true/false, not %1</source>
        <translation>must be text, a number or true/false, not %1</translation>
    </message>
</context>
<context>
    <name>VersionForm</name>
    <message>
        <source>Version of %1, %2</source>
        <translation>Version of %1, %2</translation>
    </message>
    <message>
        <source>%1 before the %2 of %3 (%4). These settings cannot be changed here; export them to keep or import them elsewhere.</source>
        <translation>%1 before the %2 of %3 (%4). These settings cannot be changed here; export them to keep or import them elsewhere.</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Export the version as a settings file</source>
        <translation>Export the version as a settings file</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>This entry holds no settings (a firmware update).</source>
        <translation>This entry holds no settings (a firmware update).</translation>
    </message>
    <message>
        <source>The printer&apos;s menu was not kept with this version: there is no form to show. Compare it with another version instead.</source>
        <translation>The printer&apos;s menu was not kept with this version: there is no form to show. Compare it with another version instead.</translation>
    </message>
    <message>
        <source>The version&apos;s settings cannot be read: the journal is damaged.</source>
        <translation>The version&apos;s settings cannot be read: the journal is damaged.</translation>
    </message>
    <message>
        <source>The printer&apos;s menu kept with this version holds no settings pages.</source>
        <translation>The printer&apos;s menu kept with this version holds no settings pages.</translation>
    </message>
    <message>
        <source>The version holds no settings.</source>
        <translation>The version holds no settings.</translation>
    </message>
</context>
<context>
    <name>WidgetEngine</name>
    <message>
        <source>Parameters</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Current Values</source>
        <translation>Current Values</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>the printer reports this value without text, so it is shown empty and left out of an export</source>
        <translation>the printer reports this value without text, so it is shown empty and left out of an export</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>%1, own value</source>
        <translation>%1, own value</translation>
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
        <translation>Back to Home.</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
</context>
<context>
    <name>rureruvud-cli</name>
    <message>
        <source>hosts file line %1: not HOST or HOST:PORT: %2</source>
        <translation>hosts file line %1: not HOST or HOST:PORT: %2</translation>
    </message>
    <message>
        <source>hosts file line %1: the same printer as line %2</source>
        <translation>hosts file line %1: the same printer as line %2</translation>
    </message>
    <message>
        <source>hosts file line %1: more than %2 hosts</source>
        <translation>hosts file line %1: more than %2 hosts</translation>
    </message>
    <message>
        <source>hosts file names no host</source>
        <translation>hosts file names no host</translation>
    </message>
    <message>
        <source>a hosts file</source>
        <translation>a hosts file</translation>
    </message>
</context>
</TS>
