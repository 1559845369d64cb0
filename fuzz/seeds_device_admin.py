"""The seeds of the device administration targets: alarms, PTZ and image,
system, and wall (fuzz/exports_device_<group>.cpp), written by
fuzz/seeds.py into its folder, one file per seed (<target>/gen-<name>.txt)
in the harness's input form (support/exports.h):

    <exported name>
    <argument bytes>
    #####
    <reply of the first request>
    #####
    ...

Argument bytes: the first picks the credential mode ('0' user name, '1'
user-name token, '2' digest); for most exports the next one is the channel
or index (Args::Channel: 'H' is -1, 'I' channel 0, 'J' channel 1 ...), then
a writer's record bytes (zeros where they run out).

The replies are those the family tests serve (tests/device/*_test.cpp), and
the hostile shapes derived from each export's first scenario: a device
error, HTTP errors, a digest challenge in digest mode, the wrong format,
truncated replies, repeated contents, long lists, huge numbers, texts where
numbers belong, wrong JSON types and deeply nested values (XML 20,000
deep; JSON 30,000 deep, 60 KB, which a recursive reader cannot take on a
1 MB stack, for every JSON export; for one reader of each group also JSON
100,000 deep and objects 30,000 deep).

The seeds of seed_fields.py (every text at its field's width, the
records' member names, a list past its maximum, a reply past the largest)
start from each export's first scenario.
"""

import json
import re

import seed_fields
from seed_blocks import DAYS, LINKAGE, schedule

SEPARATOR = b"\n#####\n"
GENERATED = "gen-"
# A long list or repeated content grows to about this size.
GROWN = 12000
XML_DEEP = 20000
JSON_DEEP = 30000
JSON_DEEPER = 100000

DECLARATION = '<?xml version="1.0" encoding="utf-8"?>'
CHALLENGE = ('HTTP 401\nWWW-Authenticate: Digest realm="device", nonce="dcd98b7102dd2f0e8b11d0f600bfb0c093", '
             'qop="auth", algorithm=MD5, opaque="5ccc"\n\n')


def xml(content, error=0, command=""):
    """A device's XML reply, as fake::XmlReply writes it (content None: no
    content element; error None: no error element)."""
    cmd = "<command>%s</command>" % command if command else ""
    err = "<error>%s</error>" % error if error is not None else ""
    body = cmd + err + ("<content>%s</content>" % content if content is not None else "")
    return DECLARATION + "<envelope><header></header><body>" + body + "</body></envelope>"


def js(value):
    return json.dumps(value, separators=(",", ":"))


def channel(n):
    """The argument byte Args::Channel reads as n (-1 to 70)."""
    return chr(73 + n)


def output_channel(n):
    """The argument byte the output commands read as the 1-based channel n."""
    return chr(n + 8)


def u32(n):
    return (n & 0xffffffff).to_bytes(4, "big").decode("latin-1")


class Export:
    """An export: its arguments after the credential byte, its reply
    scenarios (each the replies of its requests in order; a reply is a text,
    or for JSON a value dumped here), and for a reply with a list the item
    the long-list seed repeats: (text after which it goes, item)."""

    def __init__(self, name, kind, scenarios, args="", item=None, writer=False, deeper=False):
        self.name = name
        self.kind = kind  # "xml" or "json"
        self.scenarios = [[r if isinstance(r, str) else js(r) for r in s] for s in scenarios]
        self.raw = scenarios
        self.args = args
        self.item = item
        self.writer = writer
        self.deeper = deeper  # also JSON 100,000 deep, and objects 30,000 deep


# ---- Shared blocks ------------------------------------------------------------------

SYSTEM_INFO = xml("<alarmport>4:2</alarmport>", command="get.system.info")
OK_XML = xml("")
OK_JSON = {"error": 0}

# ---- Alarms ------------------------------------------------------------------

KINDS = ["motiondetection", "videolost", "videoshelter", "cross_line", "area_intrusion", "area_in", "area_out",
         "area_move", "area_left", "area_lose", "face_detect", "area_wander", "area_park", "area_crowd", "defocus",
         "suddenscene_change", "audio_exception", "audio_up", "audio_down", "peds_detection", "vehc_detection"]


def pack(value=lambda k: k if k >= 15 else (1 if k % 3 == 0 else 0)):
    return "".join("<%s>%s</%s>" % (n, value(k), n) for k, n in enumerate(KINDS))


INPUT = ("<netalarmin><id>1</id><channel>3</channel><port>-1</port><portnumber>300</portnumber>"
         "<name>Door &amp; gate</name><enable>true</enable><sensortype>5</sensortype></netalarmin>")


def inputs(n):
    return "".join("<netalarmin><id>%d</id><name>in%d</name></netalarmin>" % (i + 1, i + 1) for i in range(n))


def ports(n):
    return "".join("<netalarmin><channel>%d</channel><portnumber>%d</portnumber></netalarmin>" % (i + 1, i * 2)
                   for i in range(n))


ALARM_OUT = ("<channel><id>3</id><alarmout><type>NO</type><name>Siren &amp; light</name>"
             "<status>close</status></alarmout><alarmout><type>NC</type></alarmout></channel>"
             "<count>2</count><channel><id>4</id></channel>"
             "<channel><alarmout><name>only a name</name></alarmout><id>-1</id></channel>")
STATUS = {"error": 0, "channel": {"id": 5, "alarmout": [{"port": 1, "status": "on"}, {"port": 2, "status": ""}, 7,
                                                        {"port": "3", "status": "switching"}]}}
LIGHT = ("<channel><id>3</id><lightdeter><enabled>true</enabled><lighttime>30</lighttime>"
         "<lightmode>2</lightmode></lightdeter></channel>")

ALARMS = [
    Export("RZCGIConfigGetAlarmAbility", "xml", [
        [xml("<pack>" + pack() + "</pack><unknown>9</unknown>")],
        [xml(pack(lambda k: [300, 200, -1, "x", "", "12abc"][k % 6]))],
        [xml(pack(), error=3)],
    ], args=channel(0), item=("<pack>", "<motiondetection>1</motiondetection>")),
    Export("RZCGIConfigGetAlarmEnable", "xml", [
        [xml(pack())],
        [xml("<motiondetection>1</motiondetection><videolost/>")],
    ], args=channel(3)),
    Export("RZCGIConfigSetAlarmEnable", "xml", [[OK_XML], [xml("", error=7)]],
           args=channel(1) + "\x01\x00\xff\x7f\x80" * 5, writer=True),
    Export("RZCGIConfigGetNetAlarmin", "xml", [
        [xml(INPUT), xml(schedule(6)), xml(LINKAGE), SYSTEM_INFO],
        [xml(INPUT + inputs(3)), xml(schedule(1)), xml(LINKAGE), SYSTEM_INFO],
        [xml("<netalarmin><name>" + "n" * 64 + "</name><channel>0</channel><id>999</id></netalarmin>"),
         xml(schedule(6, True)), xml(LINKAGE, error=10)],
        [xml(INPUT), xml(schedule(6), error=9)],
        [xml(None)],
    ], args=channel(0), item=("<content>", INPUT)),
    Export("RZCGIConfigSetNetAlarmin", "xml", [
        [OK_XML, OK_XML, OK_XML],
        [OK_XML, xml("", error=3)],
        [xml("", error=5)],
    ], args=channel(0) + "\x01\x02\x03\x04Door & <gate>\x00", writer=True),
    Export("RZCGIConfigGetNetAlarminStatus", "xml", [
        [xml("<netalarmin><status>true</status></netalarmin>")],
        [xml("<status>false</status>")],
        [xml("<status/>")],
        [xml("<state>true</state>")],
    ], args=channel(2)),
    Export("RZCGIConfigGetNetAlarminBaseAll", "xml", [
        [xml(INPUT + inputs(2))],
        [xml("<netalarmin><id>1</id></netalarmin><note>x</note><netalarmin><id>2</id></netalarmin>")],
        [xml(inputs(70))],
        [xml(inputs(2), error=11)],
        [xml(None)],
    ], item=("<content>", "<netalarmin><id>3</id><name>x</name></netalarmin>")),
    Export("RZCGIConfigGetNetAlarminPortNum", "xml", [
        [xml("<netalarmin><channel>4</channel><portnumber>16</portnumber></netalarmin><x>1</x>"
             "<netalarmin><portnumber>70000</portnumber></netalarmin><netalarmin><channel>0</channel></netalarmin>")],
        [xml(ports(70))],
        [xml(ports(2), error=2)],
    ], item=("<content>", "<netalarmin><channel>1</channel><portnumber>2</portnumber></netalarmin>")),
    Export("RZCGIConfigGetAlarmOutConfig", "xml", [
        [xml(ALARM_OUT)],
        [xml("".join("<channel><id>%d</id><alarmout><type>%s</type><name>%s</name><status>%s</status></alarmout>"
                     "</channel>" % (i, "T" * 40, "N" * 130, "S" * 40) for i in range(66)))],
        [xml(ALARM_OUT, error=4)],
    ], item=("<content>", "<channel><id>1</id><alarmout><type>NO</type><name>x</name></alarmout></channel>")),
    Export("RZCGIConfigSetAlarmOutConfig", "xml", [[OK_XML], [xml("", error=6)]],
           args="\x00\x00\x00\x03NO\x00" + "\x00" * 29 + "Siren & <light>\x00", writer=True),
    Export("RZCGISetAlarmOutSwitch", "xml", [[OK_XML], [xml("", error=2)]],
           args=output_channel(1) + u32(2) + u32(1), writer=True),
    Export("RZCGIGetAlarmStatus", "json", [
        [STATUS],
        [{"error": 0, "channel": {"id": 1, "alarmout": {"a": {"port": 4, "status": "open-circuit"}}}}],
        [{"error": 0, "channel": {"id": 1, "alarmout": []}}],
        [{"error": 0, "channel": {"id": "x", "alarmout": 5}}],
        [{"channel": {"alarmout": [{}]}}],
    ], args=output_channel(128), item=('"alarmout":[', '{"port":9,"status":"on"},')),
    Export("RZCGIGetAllAlarmStatus", "json", [
        [STATUS],
        [{"error": 0, "channel": {"id": 2, "alarmout": {"a": {"port": 1}, "b": 3, "c": {"status": "on"}}}}],
        [{"error": 0, "channel": {"id": 2, "alarmout": [{"port": i, "status": "s%d" % i} for i in range(80)]}}],
        [{"error": 0, "channel": {"id": 2}}],
    ], args="\x02" + output_channel(5), item=('"alarmout":[', '{"port":9,"status":"on"},'), deeper=True),
    Export("RZCGIConfigGetLightDeter", "xml", [
        [xml(LIGHT), xml(schedule(6, True))],
        [xml("<lightdeter><enabled>TRUE</enabled><lighttime>-1</lighttime></lightdeter>"), xml(schedule(3))],
        [xml(LIGHT), xml(schedule(6), error=9)],
        [xml("<channel/>")],
    ], args=channel(2)),
    Export("RZCGIConfigSetLightDeter", "xml", [[OK_XML, OK_XML], [OK_XML, xml("", error=3)], [xml("", error=1)]],
           args=channel(0) + "\x00\x00\x00\x01" + "\x00" * 8 + "\x00\x00\x00\x06", writer=True),
    Export("RZCGIConfigGetWarnningLightWhistle", "xml", [
        [xml("<status><warningLight>true</warningLight><whistle>true</whistle></status>")],
        [xml("<channel><status><warningLight>TRUE</warningLight></status></channel>")],
        [xml("<status></status><whistle>true</whistle>")],
        [xml("<warningLight>true</warningLight>")],
    ], args=channel(0)),
    Export("RZCGIConfigSetWarnningLight", "xml", [[OK_XML], [xml("", error=14)], ["<envelope/>"]],
           args=channel(0), writer=True),
    Export("RZCGIConfigSetWhistle", "xml", [[OK_XML], [xml("", error=14)]], args=channel(4), writer=True),
    Export("RZCGIGetAlmDisarm", "json", [
        [{"error": 0, "version": 2}],
        [{"error": 0, "version": "3"}],
        [{"error": 0, "version": 4294967295}],
        [{"error": 0, "version": -1}],
        [{"error": 0, "version": True}],
        [{"error": 0, "body": {"version": 5}}],
    ]),
    Export("RZCGISetAlmDisarm", "json", [[OK_JSON], [{"error": 5}], [{"body": {"error": 6}}]],
           args=u32(1) + "\x00\x051,3,5\x132024-01-01 00:00:00\x132024-01-02 00:00:00", writer=True),
    Export("RZCGIGetAlmDisarmNumber", "json", [
        [{"error": 0, "channel": 12}],
        [{"error": 0, "channel": "1,3,5"}],
        [{"error": 0, "channel": [1, 2]}],
        [{"error": 0}],
    ]),
]

# ---- PTZ and image ------------------------------------------------------------------


def task(id, type, num, begin, end):
    return ("<task><taskID>%s</taskID><taskType>%s</taskType><taskNum>%s</taskNum><beginTime>%s</beginTime>"
            "<endTime>%s</endTime></task>" % (id, type, num, begin, end))


TIMING = ("<channel>1</channel><enabled>true</enabled><resumeTime>120</resumeTime>"
          '<pre rg="1,255"/><tour rg=" 0, 7"/><custour rg="9"/><ptz_TimingTask>'
          "<dayList><dayOfWeek>monday</dayOfWeek>" + task(1, 1, 1, "8:30", "9:45") + task(2, 2, 3, "10:0", "11:0") +
          "</dayList><other><dayList><dayOfWeek>friday</dayOfWeek>" + task(1, 1, 1, "1:1", "2:2") +
          "</dayList></other><dayList><dayOfWeek>saturday</dayOfWeek>" +
          "".join(task(i, 1, i + 1, "1:2", "3:4") for i in range(12)) +
          "</dayList><dayList>" + task(7, 3, 4, "10:00", "11:00") + "</dayList>"
          "<dayList><dayOfWeek>Thursday</dayOfWeek><task><taskID>44</taskID></task></dayList></ptz_TimingTask>")


def illum_schedule(types=("smart", "led", "ir")):
    text = "<schedule>"
    for d, day in enumerate(DAYS):
        text += "<%s>" % day
        for p in range(6):
            text += ("<time%d><type>%s</type><start>%02d:%02d:00</start><end>%02d:59:59</end><enabled>%s</enabled>"
                     "</time%d>" % (p + 1, types[(d + p) % len(types)], 4 * p, d, 4 * p + 3,
                                    "true" if p % 2 == 0 else "false", p + 1))
        text += "</%s>" % day
    return text + "</schedule>"


ILLUM = ("<illumination>"
         "<ir><total>4</total><mode><value>manual</value><supported>close,auto,manual</supported></mode>"
         "<level><value>50</value><range>0,100</range></level>"
         "<level_near><value>20</value><range>1,60</range></level_near>"
         "<lvl3><val>3</val><rge>-5,9</rge></lvl3></ir>"
         "<led><total>9</total><mode><value>auto</value><supported>auto,slidebar3</supported></mode>"
         "<level><value>70</value><range>10,90</range></level>"
         "<level_near><value>1</value><range>1,2</range></level_near>"
         "<lvl3><val>1</val><rge>1,2</rge></lvl3></led>"
         "<over_exp><value>1</value><supported>0,1</supported></over_exp></illumination>")

PTZ_IMAGE = [
    Export("RZCGIConfigGetPowerLostMemory", "xml", [
        [xml('<ptzactmem sup="0,10,30"><id>3</id><time>10</time></ptzactmem>')],
        [xml('<ptzactmem sup="%s"><time>-1</time></ptzactmem>' % ",".join(str(i) for i in range(1, 200)))],
        [xml('<ptzactmem sup="5,,60"/>')],
        [xml('<x><time>4</time></x><ptzactmem sup=",,,,"><time>8</time></ptzactmem>')],
        [xml("<ptzactmem><time>5</time></ptzactmem>")],
    ], args=channel(2)),
    Export("RZCGIConfigSetPowerLostMemory", "xml", [[OK_XML], [xml("", error=3)]],
           args=channel(2) + "\x00" * 68 + "\x00\x00\x00\x1e", writer=True),
    Export("RZCGIConfigGetTimingTask", "xml", [
        [xml(TIMING)],
        [xml("<enabled>true</enabled><resumeTime>30</resumeTime><pre rg=\"1,8\"/>")],
        [xml("<ptz_TimingTask>" + "".join("<dayList><dayOfWeek>%s</dayOfWeek>%s</dayList>" % (DAYS[i % 7],
              task("x", 300, -1, "25:61", "a:b")) for i in range(20)) + "</ptz_TimingTask>")],
        [xml(TIMING, error=2)],
    ], args=channel(4), item=("<ptz_TimingTask>", "<dayList><dayOfWeek>monday</dayOfWeek>" +
                              task(1, 1, 1, "1:0", "2:0") + "</dayList>")),
    Export("RZCGIConfigSetTimingTask", "xml", [[OK_XML], [xml("", error=4)]],
           args=channel(0) + "\x00\x00\x00\x01\x00\x00\x00\x78" + "\x00" * 24 + "\x01\x01\x01", writer=True),
    Export("RZCGIConfigAddPreset", "xml", [[OK_XML], [xml("", error=17)], ["{\"error\":0}"]],
           args="\x00\x00\x00\x02\x00\x00\x00\x05Gate & <door>\x00", writer=True),
    Export("RZCGIConfigDeletePreset", "xml", [[OK_XML], ["<envelope><body></body></envelope>"]],
           args="\xff\xff\xff\xff\x00\x00\x00\x05", writer=True),
    Export("RZCGISetPTZ3DLocate", "xml", [[OK_XML], [xml("", error=2)]],
           args=u32(2) + u32(-10) + u32(20) + u32(300) + u32(-4000) + u32(-1), writer=True),
    Export("RZCGIGetSerialWiper", "json", [
        [{"error": 0, "channel": {"id": 1, "mode": 2, "interval": 30, "duration": 300}}],
        [{"error": 0, "channel": {"mode": "2", "interval": -1, "duration": 1.5}}],
        [{"error": 0, "channel": 5}],
        [{"error": 0, "content": {"channel": {"mode": 1}}}],
    ], args=u32(1), deeper=True),
    Export("RZCGISetWiperSwitch", "json", [[OK_JSON], [{"error": 3}], ["not json"]], args=u32(1) + u32(1),
           writer=True),
    Export("RZCGIConfigGetIlluminationSchedule", "xml", [
        [xml("<channel>4</channel>" + illum_schedule())],
        [xml(illum_schedule(("ir", "IR", "", "white")).replace(":00<", "<"))],
        [xml("<schedule><monday><time1><type>ir</type><start>1:2:3</start></time1></monday></schedule>")],
        [xml("<monday><time1><type>ir</type></time1></monday>")],
    ], args=channel(3)),
    Export("RZCGIConfigSetIlluminationSchedule", "xml", [[OK_XML], [xml("", error=5)]],
           args=channel(3) + "\x00\x00\x00\x02", writer=True),
    Export("RZCGIConfigGetIlluminationConfig", "xml", [
        [xml(ILLUM)],
        [xml("<ir><mode><value>auto</value><supported>noslidebar,slidebar2</supported></mode></ir>")],
        [xml("<led><mode><value>manual</value><supported>close,manual</supported></mode>"
             "<level><value>x</value><range>5</range></level></led><over_exp><supported>1</supported></over_exp>")],
        [xml("")],
    ], args=channel(6)),
    Export("RZCGIConfigSetIlluminationConfig", "xml", [[OK_XML], [xml("", error=8)]],
           args=channel(6) + "\x00\x00\x00\x01" + "\x00\x00\x00\x02" * 3, writer=True),
    Export("RZCGIConfigIlluminationDefault", "xml", [[OK_XML], [xml("", error=1)]], args=channel(0), writer=True),
    Export("RZCGIConfigGetImageAbility", "xml", [
        [xml("<ability><smartir>1</smartir><dualir>1</dualir><tir>1</tir><irnoaf>1</irnoaf></ability>")],
        [xml("<ability><smartir>2</smartir><dualir>0</dualir><tir>01</tir><irnoaf>true</irnoaf></ability>")],
        [xml("<smartir>1</smartir><dualir>1</dualir><ability><irnoaf>1</irnoaf></ability>")],
        [xml("<smartir>1</smartir>")],
    ], args=channel(1)),
]

# ---- System ------------------------------------------------------------------

SYS_ABILITY = ("<mskai><peds>1</peds><vehc>1</vehc><lprcmp>1</lprcmp><lprsnap>1</lprsnap><face>1</face>"
               "<cross>1</cross><invade>1</invade></mskai><msk4><pedsind>1</pedsind><vehcind>1</vehcind></msk4>"
               "<msk5><ligthdeter>1</ligthdeter><illschedule>1</illschedule><stitching>1</stitching></msk5>"
               "<msk6><disarm>1</disarm></msk6><msk7><lprcmpex>1</lprcmpex><peoplecounting>1</peoplecounting>"
               "<new_eventrecord_protocol>1</new_eventrecord_protocol><temperature>1</temperature>"
               "<firePoint>1</firePoint><fireWork>1</fireWork></msk7><msk8><wiper>1</wiper></msk8>"
               "<actmsk><ptz>1</ptz><tip>1</tip><almout>1</almout><beep>1</beep><tour>1</tour><email>1</email>"
               "</actmsk><newautoip>1</newautoip><smartspace>1</smartspace>"
               '<enhance tip="3" resolution="257">1</enhance><ptztour><Loc3D>1</Loc3D></ptztour>')
CH_ABILITY = ("<ability><sirenlist>1</sirenlist><uploadsiren>1</uploadsiren><filllightmode>2</filllightmode>"
              "<lightP>1</lightP><alarmtrigger>1</alarmtrigger><PeopleFlowCounting>1</PeopleFlowCounting>"
              "<ThreeDLocate>1</ThreeDLocate><wiper>1</wiper></ability>")
SYS_INFO = ("<system><info><mac>00:11:22:33:44:55</mac><channelnum>32</channelnum><version>V1.2.3</version>"
            "<releasedate>2024-01-02</releasedate><model>NVR-32</model><cloudid>C123</cloudid>"
            "<serial>S456</serial></info></system>")


def account(id, name, type, chn):
    return ("<Account><id>%d</id><account>%s</account><type>%s</type><createTime>2024-01-02 03:04:05</createTime>"
            "<creator>%d</creator><chnNo>%d</chnNo><powers>live,playback</powers><weekdays>1,2,3</weekdays>"
            "<periods>00:00-23:59</periods></Account>" % (id, name, type, id * 10, chn))


def right(name, enable):
    return "<authority><authorityname>%s</authorityname><enable>%s</enable></authority>" % (name, enable)


AUTO_IP = ("admin\x00" + "\x00" * 26 + "secret\x00" + "\x00" * 25 + "192.168.1.20\x00" + "\x00" * 19 +
           "\x00\x01\x00\x50" + "uuid-1\x00" + "\x00" * 57)

SYSTEM = [
    Export("RZCGIConfigGetABility", "xml", [
        [xml("<hdd><enable_raid>1</enable_raid></hdd>"), xml(SYS_ABILITY)],
        [xml(""), xml("<peds>1</peds><Loc3D>1</Loc3D><mskai><cross>1</cross><x><invade>2</invade></x></mskai>"
                      "<mskai><face>1</face></mskai><ptz>1</ptz><ptztour><other/></ptztour>")],
        [xml("<enable_raid>256</enable_raid>", error=3), xml('<enhance tip="x" tip="2" resolution="-1"/>')],
        ["HTTP 500\n\n", xml(SYS_ABILITY)],
    ]),
    Export("RZCGIConfigGetChannelAbility", "xml", [
        [xml(CH_ABILITY)],
        [xml("<sirenlist>9</sirenlist><ability><uploadsiren>1</uploadsiren><x><alarmtrigger>2</alarmtrigger></x>"
             "<wiper></wiper></ability>", error=5)],
        [xml("<abilities/>")],
    ], args=chr(8 + 3)),
    Export("RZCGIConfigReboot", "xml", [[OK_XML], [xml("", error=2)]], writer=True),
    Export("RZCGIConfigGetLEDState", "xml", [
        [xml("<ledstatus><value>led_on</value></ledstatus>")],
        [xml("<ledstatus><value>LED_ON</value></ledstatus>")],
        [xml("<ledstatus></ledstatus>", error=2)],
    ]),
    Export("RZCGIConfigSetLEDState", "xml", [[OK_XML], [xml("", error=2)]], args="\x00\x00\x00\x01", writer=True),
    Export("RZCGIConfigGetChannelNum", "xml", [
        [xml("<system><channelnum>16</channelnum></system>")],
        [xml("<channelnum>16abc</channelnum>")],
        [xml("<channelnum>abc16</channelnum>")],
        [xml("<channelnum>-99999999999</channelnum>")],
    ]),
    Export("RZCGIGetSystemGeneral", "xml", [
        [xml("<general><timezone>GMT+08:00</timezone><datetime>2024-01-02 03:04:05</datetime></general>")],
        [xml("<timezone>%s</timezone><datetime>%s</datetime>" % ("Z" * 16, "D" * 31))],
        [xml("<timezone>UTC</timezone>")],
        [xml("<datetime>2024</datetime>")],
    ]),
    Export("RZCGIGetNetInfo", "xml", [
        [xml("<base><httpport>80</httpport><mediaport>9000</mediaport></base>")],
        [xml("<base><x><mediaport>9001</mediaport></x></base>")],
        [xml("<mediaport>1</mediaport>")],
    ]),
    Export("RZCGIGetSystemInfo", "xml", [
        [xml(SYS_INFO)],
        [xml("<system><info><mac>%s</mac><version>%s</version><model>%s</model></info></system>" %
             ("m" * 40, "v\u00e9" * 30, "M" * 63))],
        [xml("<model>outside</model><system><info><model></model><serial>S</serial></info></system>")],
        [xml("<system><x><info/></x></system>")],
    ]),
    Export("RZCGIGetMultiplexPort", "xml", [[xml("<port>1</port>")], [xml("<port>1</port>", error=4)]]),
    Export("RZCGIConfigGetBandwidth", "xml", [
        [xml("<bandwidth><receive>10M</receive><send>20M</send><totalin>30M</totalin><totalout>40M</totalout>"
             "</bandwidth>")],
        [xml("<support>1</support><bandwidth><bandwidthin>100</bandwidthin><bandwidthout>200</bandwidthout>"
             "</bandwidth>")],
        [xml("<bandwidth><receive>%s</receive><send>1</send></bandwidth>" % ("9" * 40))],
        [xml("<support/><bandwidth><bandwidthout>1</bandwidthout></bandwidth>")],
    ]),
    Export("RZCGIGetActiveInfo", "xml", [
        [xml("<ability_activedevice>1</ability_activedevice><x><activestatus>2</activestatus></x>"
             "<getbackpasswordquestion>1</getbackpasswordquestion><getbackpasswordqremail>0"
             "</getbackpasswordqremail>")],
        [xml("<activestatus>1</activestatus><ability_activedevice></ability_activedevice>")],
        [xml("<activestatus>1</activestatus>")[:50]],
    ]),
    Export("RZCGIGetPwdRule", "json", [
        [{"error": 0, "content": {"pwdcharactertype": 3, "pwdminlength": 8, "pwdmaxlength": 16}}],
        [{"content": {"pwdcharactertype": "3", "pwdminlength": 8.5, "pwdmaxlength": 99999999999}}],
        [{"content": 5}],
        [{"error": 0}],
    ], deeper=True),
    Export("RZCGISetDeviceActive", "xml", [[OK_XML], [xml("", error=9)], [xml(None, error=None)]],
           args="\x08Pa55word", writer=True),
    Export("RZCGIConfigGetSystemLogin", "xml", [
        [xml("<lockinfo><lockstate>true</lockstate><freeunlocktime>60</freeunlocktime>"
             "<freetrynumber>3</freetrynumber></lockinfo>", error=-4)],
        [xml("<lockinfo><lockstate>false</lockstate><freetrynumber>1</freetrynumber></lockinfo>", error=-4)],
        [xml("")],
        [xml("<lockinfo><lockstate>true</lockstate></lockinfo>", error=7)],
    ]),
    Export("RZCGIGetSecureAbility", "xml", [
        [xml("<secure><salt>s&amp;alt</salt><Delaytime>30</Delaytime></secure>")],
        [xml("<salt>abc</salt><Delaytime>99999999999</Delaytime>")],
        [xml("<salt>abc</salt><Delaytime>-2147483648</Delaytime>")],
        [xml("<salt></salt><Delaytime>5</Delaytime>")],
        [xml("<salt>abc</salt><delaytime>5</delaytime>")],
    ]),
    Export("RZCGIGetUserInfo", "xml", [
        [xml("<user><authoritylist>" + right("preview", "true") + right("playback", "false") +
             right("", "true") + right("ptz", "") + "</authoritylist></user>")],
        [xml("<authoritylist/>")],
        [xml(right("a", "true"))],
        [xml("<authoritylist>" + "".join("<a><authorityname>r%d</authorityname><enable>true</enable></a>" % i
                                         for i in range(1100)) + "</authoritylist>")],
    ], args="\x05admin\x00", item=("<authoritylist>", right("r", "true"))),
    Export("RZCGISetNewAutoIP", "xml", [[OK_XML], [xml("", error=3)]], args="\x02\x00" + AUTO_IP * 2, writer=True),
    Export("RZCGISet8021X", "json", [[OK_JSON], [{"error": 2}]],
           args="\x01EAP-MD5\x00" + "\x00" * 27 + "\x00\x00\x00\x01user\x00" + "\x00" * 27 + "\x01", writer=True),
    Export("RZCGISetCertUpdate", "json", [[OK_JSON], [{"body": {"error": 4}}]],
           args="\x40-----BEGIN CERTIFICATE-----\nMIIB\"\\\n-----END CERTIFICATE-----\n", writer=True),
    Export("RZCGIConfigGetCloudAccount", "xml", [
        [xml("<num>2</num><RelatedAccount>" + account(1, "alice", "owner", 1) + account(2, "bob", "share", 3) +
             "</RelatedAccount>")],
        [xml("<num>99</num><RelatedAccount>" + account(1, "a" * 200, "t" * 30, 1) + "<x/>" +
             "<Account/></RelatedAccount>")],
        [xml("<num>1</num><RelatedAccount>" + account(1, "a", "t", 1) * 3 + "</RelatedAccount>")],
        [xml("<num>2</num>" + account(1, "a", "t", 1))],
        [xml("<num>5000</num><RelatedAccount>" + "<Account/>" * 1100 + "</RelatedAccount>")],
        [xml("<num></num><RelatedAccount></RelatedAccount>")],
        [xml("<num>0</num>")],
    ], item=("<RelatedAccount>", account(7, "x", "y", 2))),
    Export("RZCGIConfigUnbindCloudAccount", "xml", [[OK_XML], [xml("", error=5)]],
           args="\x02\x00\x00\x00\x01alice\x00", writer=True),
    Export("RZCGIConfigSetCloudEnable", "xml", [[OK_XML], [xml("", error=1)]], args="\x01", writer=True),
]

# ---- Wall ------------------------------------------------------------------


def wall_channel(id):
    return {"id": id, "name": "cam%d" % id, "decodingstatus": 1, "connectionstatus": 0,
            "main_with_high": "1920x1080", "main_videotype": "H265", "main_fps": 25, "main_streamrate": 4096,
            "sub_with_high": "704x576", "sub_videotype": "H264", "sub_fps": 15, "sub_streamrate": 512}


def wall_output(id, channels):
    return {"output_id": id, "wallid": id * 10, "current_preview_mode": 4, "channel": channels}


def output_info(id, resolutions):
    return {"output_id": id, "wallid": 1, "name": "HDMI%d" % id, "resolution": "1920x1080",
            "resolution_support": ["r%d" % i for i in range(resolutions)]}


def cells(n):
    return [{"wallid": 1, "bind_output_id": i, "row_index": i // 4, "column_index": i % 4} for i in range(n)]


def content(value, error=0):
    return {"error": error, "content": value}


DISPLAY = ("<system><display><base><resolution><value>1920x1080P60</value>"
           "<supported>1024x768P60,1280x720P60,1920x1080P60</supported></resolution></base>"
           "<tvadjust><top>1</top><bottom>-2</bottom><left>3</left><right>40</right></tvadjust></display></system>")
PRODUCT = {"product_cfg": "cfg-0001", "upf_aes_key": "aeskey01", "upf_public_pem": "pubpem01", "jtag": "jtagoff1",
           "security": "secure01", "efuse": {"efuse0": "ef000000", "efuse1": "ef111111", "efuse2": "ef222222",
                                             "efuse3": "ef333333", "efuse4": "ef444444"}}
BIND_DEVICE = ("192.168.1.9\x00" + "\x00" * 20 + "\x00\x00\x1f\x90\x00\x00\x00\x01" + "admin\x00" + "\x00" * 26 +
               'pa"ss\\\x00' + "\x00" * 25 + "rtsp://a/main\x00")

WALL = [
    Export("RZCGIGetWallWindowConfig", "json", [
        [content({"output_list": [wall_output(1, [wall_channel(1), wall_channel(2)]), wall_output(2, [])]})],
        [content({"output_list": [wall_output(1, [wall_channel(i) for i in range(20)]), {"output_id": 2},
                                  wall_output(3, [])]})],
        [content({"output_list": [{"output_id": 4294967295, "wallid": 4294967296, "channel": [
            {"id": -1, "name": "n" * 40, "main_with_high": 1920, "main_videotype": "H265+extra", "main_fps": 1.5,
             "sub_fps": "15"}]}]})],
        [content({"output_list": {"a": wall_output(1, [wall_channel(1)]), "b": wall_output(2, {"x": {"id": 1}})}})],
        [content({"output_list": []})],
        [content({"outputs": []})],
    ], item=('"output_list":[', js(wall_output(9, [wall_channel(1)])) + ","), deeper=True),
    Export("RZCGISetPreviewMode", "json", [[OK_JSON], [{"error": 3}]], args=u32(1) + u32(4), writer=True),
    Export("RZCGISetChannelDecoding", "json", [[OK_JSON], [{"error": 3}]], args=u32(1) + u32(2) + u32(1),
           writer=True),
    Export("RZCGISetClearWindow", "json", [[OK_JSON], [{"body": {"error": 3}}]], args=u32(0) + u32(1) + u32(2),
           writer=True),
    Export("RZCGIBindDeviceWall", "json", [[OK_JSON], [{"error": 7}]], args=u32(1) + u32(2) + BIND_DEVICE,
           writer=True),
    Export("RZCGIGetDeviceOutput", "json", [
        [content({"output_list": [output_info(1, 20), {"output_id": 2, "name": "x" * 70}]})],
        [content({"output_list": [output_info(i, 2) for i in range(20)]})],
        [content({"output_list": [dict(output_info(1, 0), resolution_support=v)
                                  for v in ("1920x1080", {"a": "1920x1080"}, [], [1, "r", None, "s" * 20])]})],
        [content({"output_list": [output_info(1, 2)]}, error=5)],
        [content({})],
    ], item=('"output_list":[', js(output_info(9, 3)) + ",")),
    Export("RZCGIModifyOutputConfig", "json", [[OK_JSON], [{"error": 1}]],
           args=u32(3) + u32(1) + "HDMI \"main\"\x00", writer=True),
    Export("RZCGIGetWallConfig", "json", [
        [content({"rows": 2, "columns": 3, "list": cells(6)})],
        [content({"rows": 20, "columns": 20, "list": cells(120)})],
        [content({"rows": -1, "columns": 2, "list": cells(3)})],
        [content({"rows": 2147483647, "columns": 2147483647, "list": {"a": cells(1)[0]}})],
        [content({"rows": "2", "columns": 2})],
    ], item=('"list":[', js(cells(1)[0]) + ",")),
    Export("RZCGIModifyWallConfig", "json", [[OK_JSON], [{"error": 2}]], args=u32(2) + u32(3), writer=True),
    Export("RZCGIBindOutputToWall", "json", [[OK_JSON], [{"error": 2}]], args=u32(1) + u32(2), writer=True),
    Export("RZCGIUnbindWall", "json", [[OK_JSON], ["{}"]], args=u32(1), writer=True),
    Export("RZCGIGetSystemDisplay", "xml", [
        [xml(DISPLAY)],
        [xml(DISPLAY.replace("1024x768P60,", "1024x768P60," * 120).replace("1920x1080P60<", "3840x2160P60HDR<"))],
        [xml("<resolution><value>1</value></resolution>")],
        [xml(DISPLAY, error=3)],
    ]),
    Export("RZCGISetSystemDisplay", "xml", [[OK_XML], [xml("", error=3)]],
           args="1920x1080<P60>\x00", writer=True),
    Export("RZCGIConfigGetImageStitchingConfig", "xml", [
        [xml("<channel><id>1</id><stitching><distance>30</distance><min>-5</min><max>100</max></stitching>"
             "</channel>")],
        [xml("<channel><stitching><max>9</max></stitching></channel>")],
        [xml("<channel><id>1</id></channel>")],
    ], args=channel(0)),
    Export("RZCGIConfigSetImageStitchingConfig", "xml", [[OK_XML], [xml("", error=3)]],
           args=channel(0) + "\x00" * 4 + "\x00\x00\x00\x1e", writer=True),
    Export("RZCGIGetProductCheck", "json", [
        [content(PRODUCT)],
        [content(dict(PRODUCT, security=7, product_cfg="p" * 16, jtag=[],
                      efuse=dict(PRODUCT["efuse"], efuse2="\u00e9" * 20)))],
        [content({k: v for k, v in PRODUCT.items() if k != "efuse"})],
        [{"error": 1, "body": {"error": 24}}],
        [content(PRODUCT, error=23)],
    ]),
]

GROUPS = {
    "exports_device_alarms": ALARMS,
    "exports_device_ptz_image": PTZ_IMAGE,
    "exports_device_system": SYSTEM,
    "exports_device_wall": WALL,
}

# ---- Hostile shapes ---------------------------------------------------------------------------


def http(status, body=""):
    return "HTTP %d\n\n%s" % (status, body)


def huge_numbers_xml(text):
    text = re.sub(r">(-?\d+)<", lambda m: ">99999999999999999999<" if m.start() % 2 else ">-2147483649<", text)
    return re.sub(r'="(-?\d+)"', '="4294967296"', text)


def words_for_numbers_xml(text):
    return re.sub(r">(-?\d+)<", ">x12<", text)


def mutate_json(value, how):
    """value with every scalar (or container) replaced as how says."""
    if isinstance(value, dict):
        if how == "containers":
            return {k: ([] if isinstance(v, dict) else {} if isinstance(v, list) else v) for k, v in value.items()}
        return {k: (v if k == "error" else mutate_json(v, how)) for k, v in value.items()}
    if isinstance(value, list):
        if how == "containers":
            return {str(i): v for i, v in enumerate(value)}
        return [mutate_json(v, how) for v in value]
    if how == "strings" and isinstance(value, (int, float)) and not isinstance(value, bool):
        return str(value)
    if how == "numbers" and isinstance(value, str):
        return len(value)
    if how == "nulls":
        return None
    if how == "huge" and isinstance(value, (int, float)) and not isinstance(value, bool):
        return 10 ** 30
    if how == "floats" and isinstance(value, int) and not isinstance(value, bool):
        return value + 0.5
    return value


def grow(reply, marker, item):
    """reply with item repeated after marker until it is about GROWN long."""
    at = reply.find(marker)
    if at < 0:
        return None
    at += len(marker)
    count = max(1, (GROWN - len(reply)) // max(1, len(item)))
    return reply[:at] + item * count + reply[at:]


def repeat_content(reply, kind):
    """The content of reply repeated until it is about GROWN long."""
    if kind == "xml":
        m = re.search(r"<content>(.*)</content>", reply, re.S)
        if not m or not m.group(1):
            return None
        inner = m.group(1)
        return reply[:m.start(1)] + inner * max(2, GROWN // max(1, len(inner))) + reply[m.end(1):]
    # JSON: the same members again and again (repeated keys).
    body = reply.strip()
    if not body.startswith("{") or len(body) < 3:
        return None
    inner = body[1:-1]
    return "{" + ",".join([inner] * max(2, GROWN // max(1, len(inner)))) + "}"


def deep_xml(reply, levels):
    m = re.search(r"<content>", reply)
    if not m:
        return None
    return reply[:m.end()] + "<a>" * levels + "</a>" * levels + reply[m.end():]


def deep_json(levels, objects=False):
    if objects:
        return '{"error":0,"content":' + '{"a":' * levels + "0" + "}" * levels + ',"channel":{}}'
    return '{"error":0,"content":' + "[" * levels + "]" * levels + ',"channel":{}}'


class Corpus:
    def __init__(self, target):
        self.target = target
        self.files = {}

    def add(self, name, export, mode, args, replies):
        data = (export + "\n" + mode + args).encode("latin-1")
        for r in replies:
            data += SEPARATOR + (r.encode("utf-8") if isinstance(r, str) else r)
        file = GENERATED + re.sub(r"[^A-Za-z0-9_.-]", "_", name) + ".txt"
        assert file not in self.files, file
        self.files[file] = data

    def write(self):
        seed_fields.write(self.target, list(self.files.items()))


def seeds(target, exports):
    corpus = Corpus(target)
    for e in exports:
        n = e.name
        for i, scenario in enumerate(e.scenarios):
            corpus.add("%s_%d" % (n, i), n, "0", e.args, scenario)
        first = e.scenarios[0]
        corpus.add(n + "_token", n, "1", e.args, first)
        corpus.add(n + "_digest", n, "2", e.args, [CHALLENGE] + first)
        corpus.add(n + "_digest_twice", n, "2", e.args, [CHALLENGE, CHALLENGE] + first)
        corpus.add(n + "_http500", n, "0", e.args, [http(500, first[0])] + first[1:])
        corpus.add(n + "_http404_empty", n, "0", e.args, [http(404)])
        corpus.add(n + "_empty", n, "0", e.args, [""])
        corpus.add(n + "_truncated", n, "0", e.args, [first[0][: len(first[0]) // 2]])
        if len(first) > 1:
            # Each later request failing in turn.
            for k in range(1, len(first)):
                corpus.add("%s_fails_at_%d" % (n, k + 1), n, "0", e.args,
                           first[:k] + [first[k][: len(first[k]) // 3]])
        if e.kind == "xml":
            corpus.add(n + "_device_error", n, "0", e.args, [xml("", error=5)] + first[1:])
            corpus.add(n + "_json_reply", n, "0", e.args, ['{"error":0,"content":{}}'])
            if e.writer:
                continue
            corpus.add(n + "_huge_numbers", n, "0", e.args, [huge_numbers_xml(r) for r in first])
            corpus.add(n + "_words_for_numbers", n, "0", e.args, [words_for_numbers_xml(r) for r in first])
            corpus.add(n + "_no_error", n, "0", e.args, [first[0].replace("<error>0</error>", "")] + first[1:])
            corpus.add(n + "_error_text", n, "0", e.args, [first[0].replace("<error>0</error>", "<error>0x</error>")])
            rep = repeat_content(first[0], "xml")
            if rep:
                corpus.add(n + "_repeated", n, "0", e.args, [rep] + first[1:])
            deep = deep_xml(first[0], XML_DEEP if e is exports[0] else 2000)
            if deep:
                corpus.add(n + "_nested", n, "0", e.args, [deep] + first[1:])
        else:
            corpus.add(n + "_device_error", n, "0", e.args, [js({"error": 5})] + first[1:])
            corpus.add(n + "_xml_reply", n, "0", e.args, [OK_XML])
            corpus.add(n + "_not_object", n, "0", e.args, ["[1,2,3]"])
            corpus.add(n + "_deep_json", n, "0", e.args, [deep_json(JSON_DEEP)])
            if e.deeper:
                corpus.add(n + "_deeper_json", n, "0", e.args, [deep_json(JSON_DEEPER)])
                corpus.add(n + "_deep_json_objects", n, "0", e.args, [deep_json(JSON_DEEP, True)])
            if e.writer:
                continue
            raw = e.raw[0][0]
            if isinstance(raw, dict):
                for how in ("strings", "numbers", "nulls", "huge", "floats", "containers"):
                    corpus.add("%s_type_%s" % (n, how), n, "0", e.args, [js(mutate_json(raw, how))])
            corpus.add(n + "_big_literals", n, "0", e.args,
                       [re.sub(r"(?<=[:\[,])(-?\d+)(?=[,}\]])", "18446744073709551616", first[0])])
            rep = repeat_content(first[0], "json")
            if rep:
                corpus.add(n + "_repeated_keys", n, "0", e.args, [rep])
            corpus.add(n + "_nested", n, "0", e.args,
                       ['{"error":0,"content":' + "[" * 400 + "]" * 400 + "," + first[0][1:]])
        if e.item:
            marker, item = e.item
            grown = grow(first[0], marker, item)
            if grown:
                corpus.add(n + "_long_list", n, "0", e.args, [grown] + first[1:])
    corpus.write()
    return corpus


def main():
    for target, exports in GROUPS.items():
        seeds(target, exports)
