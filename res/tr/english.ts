<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>DW510_MainWindow</name>
    <message>
        <source>DSP音效已开启</source>
        <translation>DSP Sound is on</translation>
    </message>
    <message>
        <source>DSP音效已关闭</source>
        <translation>DSP Sound is off</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>连接超时!</source>
        <translation>Connect Timeout!</translation>
    </message>
    <message>
        <source>连接设备失败!</source>
        <translation>Connection device failed!</translation>
    </message>
    <message>
        <source>固件版本不匹配!</source>
        <translation>Firmware version does not match!</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>导出整机存档</source>
        <translation>Save All</translation>
    </message>
    <message>
        <source>导入整机存档</source>
        <translation>Load All</translation>
    </message>
    <message>
        <source>传输异常!</source>
        <translation>Transmission Anomaly!</translation>
    </message>
    <message>
        <source>预设可能只写入了一部分!</source>
        <translation>The presets may be partly written!</translation>
    </message>
    <message>
        <source>系统参数</source>
        <translation>System</translation>
    </message>
    <message>
        <source>音调</source>
        <translation>Tone</translation>
    </message>
    <message>
        <source>设备参数读取不完整: %1</source>
        <translation>Read-out incomplete: %1</translation>
    </message>
    <message>
        <source>这些参数未能从设备读取, 界面显示的不是设备的值。请重新连接设备。</source>
        <translation>These settings could not be read from the device: the window does not show the device&apos;s values for them. Connect the device again.</translation>
    </message>
    <message>
        <source>参数读取不完整, 未保存!</source>
        <translation>Read-out incomplete, not saved!</translation>
    </message>
    <message>
        <source>设备参数读取中, 未保存!</source>
        <translation>Still reading the device, not saved!</translation>
    </message>
</context>
<context>
    <name>DW530_MainWindow</name>
    <message>
        <source>连接设备失败!</source>
        <translation>Connection device failed!</translation>
    </message>
    <message>
        <source>连接超时!</source>
        <translation>Connect Timeout!</translation>
    </message>
    <message>
        <source>固件版本不匹配!</source>
        <translation>Firmware version does not match!</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>DSP音效已开启</source>
        <translation>DSP Sound is on</translation>
    </message>
    <message>
        <source>DSP音效已关闭</source>
        <translation>DSP Sound is off</translation>
    </message>
</context>
<context>
    <name>DialogBridge</name>
    <message>
        <source>使用桥接功能将清除已有 "联调设置"</source>
        <translation>Use the Bridge function will clear the existing "Link"</translation>
    </message>
    <message>
        <source>CH1与CH2桥接</source>
        <translation>CH1 Bridges with CH2</translation>
    </message>
    <message>
        <source>CH3与CH4桥接</source>
        <translation>CH3 Bridges with CH4</translation>
    </message>
    <message>
        <source>CH5与CH6桥接</source>
        <translation>CH5 Bridges with CH6</translation>
    </message>
    <message>
        <source>CH7与CH8桥接</source>
        <translation>CH7 Bridges with CH8</translation>
    </message>
</context>
<context>
    <name>DialogMode</name>
    <message>
        <source>M1</source>
        <translation>M1</translation>
    </message>
    <message>
        <source>M2</source>
        <translation>M2</translation>
    </message>
    <message>
        <source>M3</source>
        <translation>M3</translation>
    </message>
    <message>
        <source>M4</source>
        <translation>M4</translation>
    </message>
    <message>
        <source>M5</source>
        <translation>M5</translation>
    </message>
    <message>
        <source>M6</source>
        <translation>M6</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>DialogNoise</name>
    <message>
        <source> 噪声门阈值</source>
        <translation> Noise gate threshold</translation>
    </message>
    <message>
        <source>静噪功能：</source>
        <translation>Noise Gate:</translation>
    </message>
    <message>
        <source>开  </source>
        <translation>ON  </translation>
    </message>
    <message>
        <source>  关</source>
        <translation>  OFF</translation>
    </message>
    <message>
        <source>门阈值：</source>
        <translation>Threshold:</translation>
    </message>
    <message>
        <source>自动设置</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>请将主机音量调到最小</source>
        <translation>Keep the volume to minimum</translation>
    </message>
</context>
<context>
    <name>DialogRouteSetting</name>
    <message>
        <source>输入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
</context>
<context>
    <name>DialogUpgrade</name>
    <message>
        <source>  固件升级</source>
        <translation>  Firmware Upgrade</translation>
    </message>
    <message>
        <source>文件选择</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>升级</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>升级成功!</source>
        <translation>Update successfully!</translation>
    </message>
    <message>
        <source>升级失败</source>
        <translation>Update failed</translation>
    </message>
    <message>
        <source>固件文件无效!</source>
        <translation>Invalid firmware file!</translation>
    </message>
    <message>
        <source>无法读取固件文件!</source>
        <translation>Cannot read the firmware file!</translation>
    </message>
    <message>
        <source>固件文件超过8MB!</source>
        <translation>Firmware file larger than 8 MB!</translation>
    </message>
    <message>
        <source>无法打开升级设备!</source>
        <translation>Cannot open the device for upgrading!</translation>
    </message>
    <message>
        <source>未找到设备!</source>
        <translation>No device found!</translation>
    </message>
    <message>
        <source>设备拒绝升级请求!</source>
        <translation>The device refused the upgrade!</translation>
    </message>
    <message>
        <source>设备未进入升级模式!</source>
        <translation>The device did not enter upgrade mode!</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
</context>
<context>
    <name>InfoShowGroup</name>
    <message>
        <source>F: Q: G:</source>
        <translation>F: Q: G:</translation>
    </message>
</context>
<context>
    <name>PushButtonConnect</name>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
</context>
<context>
    <name>PushButtonSwitchText</name>
    <message>
        <source>正相</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>参数
均衡</source>
        <translation>PEQ</translation>
    </message>
    <message>
        <source>图示
均衡</source>
        <translation>GEQ</translation>
    </message>
    <message>
        <source>全频模式</source>
        <translation>Full Range</translation>
    </message>
    <message>
        <source>三分频模式</source>
        <translation>Crossover</translation>
    </message>
    <message>
        <source>参数延时</source>
        <translation>Delay Param</translation>
    </message>
    <message>
        <source>图示延时</source>
        <translation>Delay Pic</translation>
    </message>
    <message>
        <source>开  </source>
        <translation>ON  </translation>
    </message>
    <message>
        <source>  关</source>
        <translation>  OFF</translation>
    </message>
</context>
<context>
    <name>WidgetBalanceShow</name>
    <message>
        <source>超低音</source>
        <translation>Subwoofer</translation>
    </message>
    <message>
        <source>低音</source>
        <translation>Bass</translation>
    </message>
    <message>
        <source>中低音</source>
        <translation>Mid-Bass</translation>
    </message>
    <message>
        <source>中音</source>
        <translation>Mid-Range</translation>
    </message>
    <message>
        <source>中高音</source>
        <translation>Mid-High</translation>
    </message>
    <message>
        <source>高音</source>
        <translation>Treble</translation>
    </message>
    <message>
        <source>超高音</source>
        <translation>SuTre</translation>
    </message>
</context>
<context>
    <name>WidgetCar</name>
    <message>
        <source>毫秒</source>
        <translation>MS</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>CM</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>IN</translation>
    </message>
</context>
<context>
    <name>WidgetChannel</name>
    <message>
        <source> 空</source>
        <translation> Empty</translation>
    </message>
    <message>
        <source> 前左</source>
        <translation> FL</translation>
    </message>
    <message>
        <source> 前右</source>
        <translation> FR</translation>
    </message>
    <message>
        <source> 后左</source>
        <translation> RL</translation>
    </message>
    <message>
        <source> 后右</source>
        <translation> RR</translation>
    </message>
    <message>
        <source> 前左+前右</source>
        <translation> FL+FR</translation>
    </message>
    <message>
        <source> 前左+后左</source>
        <translation> FL+RL</translation>
    </message>
    <message>
        <source> 前右+后右</source>
        <translation> FR+RR</translation>
    </message>
    <message>
        <source>前声场联调：</source>
        <translation>Front Link:</translation>
    </message>
    <message>
        <source>后声场联调：</source>
        <translation>Rear Link:</translation>
    </message>
    <message>
        <source>中低音联调：</source>
        <translation>Bass Link:</translation>
    </message>
    <message>
        <source> 关</source>
        <translation> Off</translation>
    </message>
    <message>
        <source> 以CH1为基准</source>
        <translation> Base on CH1</translation>
    </message>
    <message>
        <source> 以CH2为基准</source>
        <translation> Base on CH2</translation>
    </message>
    <message>
        <source> 以CH3为基准</source>
        <translation> Base on CH3</translation>
    </message>
    <message>
        <source> 以CH4为基准</source>
        <translation> Base on CH4</translation>
    </message>
    <message>
        <source> 以CH5为基准</source>
        <translation> Base on CH5</translation>
    </message>
    <message>
        <source> 以CH6为基准</source>
        <translation> Base on CH6</translation>
    </message>
</context>
<context>
    <name>WidgetChannelItem</name>
    <message>
        <source>CH1</source>
        <translation>CH1</translation>
    </message>
    <message>
        <source>CH2</source>
        <translation>CH2</translation>
    </message>
    <message>
        <source>CH3</source>
        <translation>CH3</translation>
    </message>
    <message>
        <source>CH4</source>
        <translation>CH4</translation>
    </message>
    <message>
        <source>CH5</source>
        <translation>CH5</translation>
    </message>
    <message>
        <source>CH6</source>
        <translation>CH6</translation>
    </message>
    <message>
        <source>CH7/8</source>
        <translation>CH7/8</translation>
    </message>
    <message>
        <source>前左高频</source>
        <translation>Front L High</translation>
    </message>
    <message>
        <source>前右高频</source>
        <translation>Front R High</translation>
    </message>
    <message>
        <source>后左中频</source>
        <translation>Rear L Mid</translation>
    </message>
    <message>
        <source>后右中频</source>
        <translation>Rear R Mid</translation>
    </message>
    <message>
        <source>前左中低频</source>
        <translation>FL-M&amp;&amp;WF</translation>
    </message>
    <message>
        <source>前右中低频</source>
        <translation>FR-M&amp;&amp;WF</translation>
    </message>
    <message>
        <source>超低</source>
        <translation>Subwoofer</translation>
    </message>
    <message>
        <source>正相</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>180°</translation>
    </message>
    <message>
        <source> 空</source>
        <translation> Empty</translation>
    </message>
    <message>
        <source> 前左</source>
        <translation> FL</translation>
    </message>
    <message>
        <source> 前右</source>
        <translation> FR</translation>
    </message>
    <message>
        <source> 后左</source>
        <translation> RL</translation>
    </message>
    <message>
        <source> 后右</source>
        <translation> RR</translation>
    </message>
    <message>
        <source> 前左+前右</source>
        <translation> FL+FR</translation>
    </message>
    <message>
        <source> 前左+后左</source>
        <translation> FL+RL</translation>
    </message>
    <message>
        <source> 前右+后右</source>
        <translation> FR+RR</translation>
    </message>
</context>
<context>
    <name>WidgetChannelItem_2</name>
    <message>
        <source>正相</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>180°</translation>
    </message>
    <message>
        <source> 高频</source>
        <translation> HF</translation>
    </message>
    <message>
        <source> 中频</source>
        <translation> MF</translation>
    </message>
    <message>
        <source> 低频</source>
        <translation> LF</translation>
    </message>
    <message>
        <source> 中高频</source>
        <translation> MHF</translation>
    </message>
    <message>
        <source> 中低频</source>
        <translation> MLF</translation>
    </message>
    <message>
        <source> 全频</source>
        <translation> FF</translation>
    </message>
</context>
<context>
    <name>WidgetChannel_2</name>
    <message>
        <source> 高频</source>
        <translation> HF</translation>
    </message>
    <message>
        <source> 中频</source>
        <translation> MF</translation>
    </message>
    <message>
        <source> 低频</source>
        <translation> LF</translation>
    </message>
    <message>
        <source> 中高频</source>
        <translation> MHF</translation>
    </message>
    <message>
        <source> 中低频</source>
        <translation> MLF</translation>
    </message>
    <message>
        <source> 全频</source>
        <translation> FF</translation>
    </message>
</context>
<context>
    <name>WidgetConnect</name>
    <message>
        <source>整车调联：</source>
        <translation>FL-FR-RL-RR:</translation>
    </message>
    <message>
        <source> 关</source>
        <translation> OFF</translation>
    </message>
    <message>
        <source> 以前左为基准</source>
        <translation> FL Benchmark</translation>
    </message>
    <message>
        <source> 以前右为基准</source>
        <translation> FR Benchmark</translation>
    </message>
    <message>
        <source> 以后左为基准</source>
        <translation> RL Benchmark</translation>
    </message>
    <message>
        <source> 以后右为基准</source>
        <translation> RR Benchmark</translation>
    </message>
    <message>
        <source>全频模式</source>
        <translation>Full Range</translation>
    </message>
    <message>
        <source>三分频模式</source>
        <translation>Crossover</translation>
    </message>
    <message>
        <source>参数延时</source>
        <translation>Delay Param</translation>
    </message>
    <message>
        <source>图示延时</source>
        <translation>Delay Pic</translation>
    </message>
    <message>
        <source>延时复位</source>
        <translation>Delay Reset</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>输出配置清空或恢复默认</source>
        <translation>Output clear or restore to default</translation>
    </message>
</context>
<context>
    <name>WidgetCurveConfig</name>
    <message>
        <source>标号</source>
        <translation>Num</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>直通</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>RST</translation>
    </message>
    <message>
        <source>所有</source>
        <translation>All</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>重置所有或当前均衡</source>
        <translation>Reset all or current EQ</translation>
    </message>
</context>
<context>
    <name>WidgetCurveConfig_2</name>
    <message>
        <source>标号</source>
        <translation>Num</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>增益
(dB)</source>
        <translation>Gain
(dB)</translation>
    </message>
    <message>
        <source>(Hz)
频率</source>
        <translation>(Hz)
Freq</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>直通</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>RST</translation>
    </message>
    <message>
        <source>所有</source>
        <translation>All</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>重置所有或当前均衡</source>
        <translation>Reset all or current EQ</translation>
    </message>
</context>
<context>
    <name>WidgetCurveConfig_3</name>
    <message>
        <source>标号</source>
        <translation>Num</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>增益
(dB)</source>
        <translation>Gain
(dB)</translation>
    </message>
    <message>
        <source>(Hz)
频率</source>
        <translation>(Hz)
Freq</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>直通</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>RST</translation>
    </message>
    <message>
        <source>所有</source>
        <translation>All</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>重置所有或当前均衡</source>
        <translation>Reset all or current EQ</translation>
    </message>
</context>
<context>
    <name>WidgetMainValume</name>
    <message>
        <source>总音量</source>
        <translation>Main</translation>
    </message>
</context>
<context>
    <name>WidgetMainValume_2</name>
    <message>
        <source>总音量</source>
        <translation>Main</translation>
    </message>
    <message>
        <source>输出联调&gt;&gt;</source>
        <translation>Link&gt;&gt;</translation>
    </message>
</context>
<context>
    <name>WidgetOnPainting</name>
    <message>
        <source>直通</source>
        <translation>EQ Pass</translation>
    </message>
</context>
<context>
    <name>WidgetPass</name>
    <message>
        <source>高通:</source>
        <translation>HPF:</translation>
    </message>
    <message>
        <source>低通:</source>
        <translation>LPF:</translation>
    </message>
    <message>
        <source>高通</source>
        <translation>HPF</translation>
    </message>
    <message>
        <source>低通</source>
        <translation>LPF</translation>
    </message>
    <message>
        <source>类型:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>频率:</source>
        <translation>Freq:</translation>
    </message>
    <message>
        <source>斜率:</source>
        <translation>Slope:</translation>
    </message>
    <message>
        <source>宁克</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>贝塞尔</source>
        <translation>Bessel</translation>
    </message>
    <message>
        <source>巴特沃斯</source>
        <translation>Butter</translation>
    </message>
</context>
<context>
    <name>WidgetRouteInput</name>
    <message>
        <source> 蓝牙</source>
        <translation> Bluetooth</translation>
    </message>
    <message>
        <source> U盘</source>
        <translation> Usb disk</translation>
    </message>
    <message>
        <source> 光纤</source>
        <translation> Fiber</translation>
    </message>
</context>
<context>
    <name>WidgetRouteSetting</name>
    <message>
        <source>重置</source>
        <translation>RST</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>输出配置清空或恢复默认</source>
        <translation>Output clear or restore to default</translation>
    </message>
</context>
<context>
    <name>WidgetTitle</name>
    <message>
        <source>低优先级音源</source>
        <translation>Low Source</translation>
    </message>
    <message>
        <source>高优先级音源</source>
        <translation>High Source</translation>
    </message>
    <message>
        <source> 高/低电平</source>
        <translation> H/L Level</translation>
    </message>
    <message>
        <source> 光纤</source>
        <translation> Fiber</translation>
    </message>
    <message>
        <source> USB声卡</source>
        <translation> USB</translation>
    </message>
    <message>
        <source> 蓝牙</source>
        <translation> Bluetooth</translation>
    </message>
    <message>
        <source> U盘</source>
        <translation> Usb disk</translation>
    </message>
    <message>
        <source> 选项</source>
        <translation> Opt</translation>
    </message>
    <message>
        <source> 场景</source>
        <translation> Scene</translation>
    </message>
    <message>
        <source>路由设置</source>
        <translation>Route</translation>
    </message>
    <message>
        <source>音源EQ</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>  语言</source>
        <translation>  Language</translation>
    </message>
    <message>
        <source>  恢复出厂设置</source>
        <translation>  Factory Reset</translation>
    </message>
    <message>
        <source>  噪声门阈值</source>
        <translation>  Noise gate threshold</translation>
    </message>
    <message>
        <source>  导出整机存档</source>
        <translation>  Save All</translation>
    </message>
    <message>
        <source>  导入整机存档</source>
        <translation>  Load All</translation>
    </message>
    <message>
        <source>  查看固件版本号</source>
        <translation>  Firmware Version</translation>
    </message>
    <message>
        <source>  查看软件版本号</source>
        <translation>  Software Version</translation>
    </message>
    <message>
        <source>  固件升级</source>
        <translation>  Firmware Upgrade</translation>
    </message>
    <message>
        <source>  调用</source>
        <translation>  Load</translation>
    </message>
    <message>
        <source>  保存</source>
        <translation>  Save</translation>
    </message>
    <message>
        <source>  导入</source>
        <translation>  Import</translation>
    </message>
    <message>
        <source>  导出</source>
        <translation>  Export</translation>
    </message>
    <message>
        <source>  低音增强</source>
        <translation>  Bass boost</translation>
    </message>
    <message>
        <source>  中音增强</source>
        <translation>  Mid boost</translation>
    </message>
    <message>
        <source>  音源调节</source>
        <translation>  Input GEQ</translation>
    </message>
    <message>
        <source>  路由设置</source>
        <translation>  Routing Setting</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>该操作会恢复到出厂时的状态</source>
        <translation>The operation will restore factory settings</translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>高音增强</source>
        <translation>TRE boost</translation>
    </message>
    <message>
        <source>中音增强</source>
        <translation>Mid boost</translation>
    </message>
    <message>
        <source>低音增强</source>
        <translation>Bass boost</translation>
    </message>
    <message>
        <source>  高电平信号增益</source>
        <translation>  High level signal gain</translation>
    </message>
    <message>
        <source>  蓝牙信号增益</source>
        <translation>  Bluetooth signal gain</translation>
    </message>
    <message>
        <source>  USB声卡增益</source>
        <translation>  USB Audio Gain</translation>
    </message>
</context>
<context>
    <name>WidgetTitle_2</name>
    <message>
        <source>桥接</source>
        <translation>Bridge</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>调用</source>
        <translation>Call</translation>
    </message>
    <message>
        <source> 选项</source>
        <translation> Options</translation>
    </message>
    <message>
        <source>路由设置</source>
        <translation>Route</translation>
    </message>
    <message>
        <source>  语言</source>
        <translation>  Language</translation>
    </message>
    <message>
        <source>  恢复出厂设置</source>
        <translation>  Factory Reset</translation>
    </message>
    <message>
        <source>  噪声门阈值</source>
        <translation>  Noise gate threshold</translation>
    </message>
    <message>
        <source>  查看固件版本号</source>
        <translation>  Firmware Version</translation>
    </message>
    <message>
        <source>  查看软件版本号</source>
        <translation>  Software Version</translation>
    </message>
    <message>
        <source>  固件升级</source>
        <translation>  Firmware Upgrade</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>该操作会恢复到出厂时的状态</source>
        <translation>The operation will restore factory settings</translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>  桥接</source>
        <translation>  Bridge</translation>
    </message>
    <message>
        <source>  保存</source>
        <translation>  Save</translation>
    </message>
    <message>
        <source>保存为内置音效：</source>
        <translation>Save as built-in sound effects:</translation>
    </message>
    <message>
        <source>保存为电脑文件：</source>
        <translation>Save as a computer file:</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>  调用</source>
        <translation>  Load</translation>
    </message>
    <message>
        <source>调用内置音效：</source>
        <translation>Load built-in sound:</translation>
    </message>
    <message>
        <source>调用电脑文件：</source>
        <translation>Load the computer file:</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>获取</source>
        <translation>Get</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>低优先级音源</source>
        <translation>Low Source</translation>
    </message>
    <message>
        <source>高优先级音源</source>
        <translation>High Source</translation>
    </message>
    <message>
        <source> 高电平</source>
        <translation> H Level</translation>
    </message>
    <message>
        <source> 光纤</source>
        <translation> Fiber</translation>
    </message>
    <message>
        <source> USB声卡</source>
        <translation> USB</translation>
    </message>
    <message>
        <source> 蓝牙</source>
        <translation> Bluetooth</translation>
    </message>
    <message>
        <source> U盘</source>
        <translation> Usb disk</translation>
    </message>
    <message>
        <source>DSP音效已开启</source>
        <translation>DSP Sound is on</translation>
    </message>
    <message>
        <source>DSP音效已关闭</source>
        <translation>DSP Sound is off</translation>
    </message>
</context>
<context>
    <name>WidgetTop</name>
    <message>
        <source>参数
均衡</source>
        <translation>PEQ</translation>
    </message>
    <message>
        <source>图示
均衡</source>
        <translation>GEQ</translation>
    </message>
</context>
<context>
    <name>WidgetTop_2</name>
    <message>
        <source>参数
均衡</source>
        <translation>PEQ</translation>
    </message>
    <message>
        <source>图示
均衡</source>
        <translation>GEQ</translation>
    </message>
</context>
<context>
    <name>WidgetTop_3</name>
    <message>
        <source>参数
均衡</source>
        <translation>PEQ</translation>
    </message>
    <message>
        <source>图示
均衡</source>
        <translation>GEQ</translation>
    </message>
</context>
<context>
    <name>FileRefusalText</name>
    <message>
        <source>路由</source>
        <translation>routing</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>mute</translation>
    </message>
    <message>
        <source>相位</source>
        <translation>phase</translation>
    </message>
    <message>
        <source>电平</source>
        <translation>level</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>delay</translation>
    </message>
    <message>
        <source>高通频率</source>
        <translation>HPF frequency</translation>
    </message>
    <message>
        <source>高通斜率</source>
        <translation>HPF slope</translation>
    </message>
    <message>
        <source>高通类型</source>
        <translation>HPF type</translation>
    </message>
    <message>
        <source>低通频率</source>
        <translation>LPF frequency</translation>
    </message>
    <message>
        <source>低通斜率</source>
        <translation>LPF slope</translation>
    </message>
    <message>
        <source>低通类型</source>
        <translation>LPF type</translation>
    </message>
    <message>
        <source>直通</source>
        <translation>pass-through</translation>
    </message>
    <message>
        <source>频段标记</source>
        <translation>band marker</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>frequency</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>gain</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>音调频率</source>
        <translation>tone frequency</translation>
    </message>
    <message>
        <source>音调增益</source>
        <translation>tone gain</translation>
    </message>
    <message>
        <source>音调标记</source>
        <translation>tone marker</translation>
    </message>
    <message>
        <source>保留字节</source>
        <translation>reserved bytes</translation>
    </message>
    <message>
        <source>音频类型</source>
        <translation>audio type</translation>
    </message>
    <message>
        <source>数值</source>
        <translation>value</translation>
    </message>
    <message>
        <source>CH%1 频段%2 %3</source>
        <translation>CH%1 band %2 %3</translation>
    </message>
    <message>
        <source>CH%1 %2</source>
        <translation>CH%1 %2</translation>
    </message>
    <message>
        <source>文件无法读取，模式文件未载入</source>
        <translation>The file cannot be read; mode file not loaded.</translation>
    </message>
    <message>
        <source>文件大小不符，模式文件未载入</source>
        <translation>Wrong file size; mode file not loaded.</translation>
    </message>
    <message>
        <source>不是模式文件，未载入</source>
        <translation>Not a mode file; not loaded.</translation>
    </message>
    <message>
        <source>%1无效，模式文件未载入</source>
        <translation>%1 is invalid; mode file not loaded.</translation>
    </message>
    <message>
        <source>设备未连接，模式文件未载入</source>
        <translation>No device connected; mode file not loaded.</translation>
    </message>
    <message>
        <source>正在传输中，模式文件未载入</source>
        <translation>A transfer is running; mode file not loaded.</translation>
    </message>
    <message>
        <source>传输失败，模式文件未完整载入</source>
        <translation>Transfer failed; mode file not fully loaded.</translation>
    </message>
    <message>
        <source>该名称不是普通文件，模式文件未保存</source>
        <translation>That name is not a regular file; mode file not saved.</translation>
    </message>
    <message>
        <source>文件无法写入，模式文件未保存</source>
        <translation>The file cannot be written; mode file not saved.</translation>
    </message>
    <message>
        <source>文件无法读取，存档未导入</source>
        <translation>The file cannot be read; archive not loaded.</translation>
    </message>
    <message>
        <source>存档大小不符，未导入</source>
        <translation>Wrong archive size; not loaded.</translation>
    </message>
    <message>
        <source>预设%1的%2无效，存档未导入</source>
        <translation>Preset %1: %2 is invalid; archive not loaded.</translation>
    </message>
    <message>
        <source>预设%1缺少UVT40标记，存档未导入</source>
        <translation>Preset %1 has no UVT40 marker; archive not loaded.</translation>
    </message>
    <message>
        <source>设备未连接，存档未导入</source>
        <translation>No device connected; archive not loaded.</translation>
    </message>
    <message>
        <source>正在传输中，存档未导入</source>
        <translation>A transfer is running; archive not loaded.</translation>
    </message>
    <message>
        <source>设备未连接，存档未导出</source>
        <translation>No device connected; archive not saved.</translation>
    </message>
    <message>
        <source>正在传输中，存档未导出</source>
        <translation>A transfer is running; archive not saved.</translation>
    </message>
    <message>
        <source>该名称不是普通文件，存档未导出</source>
        <translation>That name is not a regular file; archive not saved.</translation>
    </message>
    <message>
        <source>文件无法写入，存档未导出</source>
        <translation>The file cannot be written; archive not saved.</translation>
    </message>
    <message>
        <source>文件操作失败</source>
        <translation>The file operation failed.</translation>
    </message>
    <message>
        <source>存档已导出，其中无效的数值已更正为有效值</source>
        <translation>Archive saved; invalid values in it were corrected to valid ones.</translation>
    </message>
    <message>
        <source>模式文件已保存，其中无效的数值已更正为有效值</source>
        <translation>Mode file saved; invalid values in it were corrected to valid ones.</translation>
    </message>
</context>
</TS>
