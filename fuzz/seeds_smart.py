"""The seeds of the session and smart-analysis exports targets
(exports_session, exports_smart_*) and of the JSON depth targets
(json_values, reply_errors), written by fuzz/seeds.py into its folder.

One file per seed, in the harness's input form (support/exports.h):

    <exported name>
    <argument bytes>
    #####
    <reply of the first request>
    #####
    ...

Argument bytes: the first picks the credential mode ('0' user name, '1'
user-name token, '2' digest), the next one is the channel or index
(Args::Channel: 'H' is -1, 'I' channel 0, 'J' channel 1 ...), then a
writer's record bytes (zeros when left out).

The replies are those the tests serve (tests/smart/*_test.cpp,
tests/session/*_test.cpp), and the hostile shapes of each reader: device
errors, HTTP errors, a digest challenge in digest mode, truncated replies,
long lists, repeated elements, huge numbers, texts where numbers belong and
deeply nested elements.
"""

import re

import seed_fields
from seed_blocks import DAYS, LINKAGE, schedule

SEPARATOR = "\n#####\n"
GENERATED = "gen-"  # prefix of the seed files

DECLARATION = '<?xml version="1.0" encoding="utf-8"?>'


def reply(content, error=0, command=""):
    """A device's XML reply, as fake::XmlReply writes it."""
    cmd = "<command>%s</command>" % command if command else ""
    return "%s<envelope><header></header><body>%s<error>%d</error><content>%s</content></body></envelope>" % (
        DECLARATION, cmd, error, content)


def no_error(content):
    return "<envelope><body><content>%s</content></body></envelope>" % content


def http(status, body="", headers=()):
    return "HTTP %d\n%s\n%s" % (status, "".join(h + "\n" for h in headers), body)


CHALLENGE = http(401, "", ['WWW-Authenticate: Digest realm="device", nonce="0a1b2c3d", qop="auth", '
                           'algorithm=MD5, opaque="5ccc"'])
SYSTEM_INFO = reply("<alarmport>4:2</alarmport>", command="get.system.info")
OK = reply("")


def channel(n):
    """The argument byte Args::Channel reads as n (-1 to 50)."""
    return chr(73 + n)


def deep(levels, name="x"):
    return "<%s>" % name * levels + "</%s>" % name * levels


# A linkage a device could send to hurt: numbers past 32 bits, lists past
# every channel, a PTZ list of thousands of entries with and without "chan".
HOSTILE_LINKAGE = (
    "<eventhandler><interval>99999999999</interval><alarmdelayMin>-99999999999</alarmdelayMin>"
    "<alarmoutmask>" + ",".join(str(v) for v in range(-5, 300)) + "</alarmoutmask>"
    "<recordmask>" + ",,,".join(str(v) for v in range(0, 200)) + "</recordmask>"
    "<ptzlist>" + "".join("<ptz><chan>%d</chan><type>pattern</type><addr>%d</addr></ptz><ptz><type>x</type></ptz>"
                          % (c, c * 1000003) for c in range(-3, 1000)) + "</ptzlist>"
    "<snaptime>x</snaptime><whiteflicker><value>high</value><value>low</value></whiteflicker>"
    "<message>true</message><message>false</message><support>true</support></eventhandler>")


class Corpus:
    def __init__(self, target):
        self.target = target
        self.files = {}

    def add(self, name, export, args, *replies):
        """A seed: its file name (without prefix), the export, the argument
        bytes and the replies in the order the export sends its requests."""
        text = export + "\n" + args + "".join(SEPARATOR + r for r in replies)
        file = GENERATED + re.sub(r"[^A-Za-z0-9_.-]", "_", name) + ".txt"
        assert file not in self.files, file
        self.files[file] = text

    def standard(self, name, export, args, replies, refuse_first=True):
        """The replies as they are, and the shapes every reader must
        survive: a digest challenge before the first reply (in digest mode),
        a device error, an HTTP error, a reply cut short, no reply."""
        self.add(name, export, args, *replies)
        self.add(name + "-digest", export, "2" + args[1:], CHALLENGE, *replies)
        first = replies[0] if replies else OK
        rest = list(replies[1:])
        if refuse_first:
            self.add(name + "-device_error", export, args, first.replace("<error>0</error>", "<error>21</error>"),
                     *rest)
        self.add(name + "-http_500", export, args, http(500, first), *rest)
        self.add(name + "-truncated", export, args, first[: len(first) * 3 // 5])
        if len(replies) > 1:
            self.add(name + "-last_truncated", export, args, *(replies[:-1] + [replies[-1][: len(replies[-1]) // 2]]))

    def write(self):
        seed_fields.write(self.target, list(self.files.items()))


# ---- Session -----------------------------------------------------------------------

def session():
    c = Corpus("exports_session")
    key = reply("<key>0123456789abcdef</key><kmw>kmw-value</kmw><synctime>1700000000</synctime>",
                command="get.device.streamkey")
    header = lambda auth: reply("<auth>%s</auth>" % auth, command="get.header.content")
    # RZCGIConfigCreate: the URL byte (0 plain, 1 token, 2 encode, 3 both,
    # 4 HTTPS, 5 the local service) follows the credential byte; the replies
    # answer the creation (key, probe) and a key read on the new handle.
    create = "RZCGIConfigCreate"
    for url in "012345":
        c.add("create-url%s" % url, create, "0" + url, key, header(0), key)
        c.add("create-url%s-digest" % url, create, "0" + url, key, header(1), CHALLENGE, key)
    c.standard("create", create, "00", [key, header(0), key])
    c.add("create-challenge_twice", create, "00", key, header(1), CHALLENGE, CHALLENGE)
    c.add("create-basic_challenge", create, "00", key, header(1),
          http(401, "", ['WWW-Authenticate: Basic realm="device"']))
    c.add("create-odd_challenge", create, "05", key, header(1),
          http(401, "", ['WWW-Authenticate: Digest realm="a\\"b", nonce="", algorithm=SHA-512-256, qop="x,auth"']),
          key)
    c.add("create-long_key", create, "00", reply("<key>%s</key><kmw>%s</kmw><synctime>%s</synctime>"
                                                 % ("k" * 36, "m" * 600, "9" * 40)), header(0), key)
    c.add("create-key_35", create, "00", reply("<key>%s</key>" % ("k" * 35)), header(0), key)
    for auth in ("2", "", "1 ", "01"):
        c.add("create-probe_%s" % (auth.strip() or "empty"), create, "00", key, header(auth), CHALLENGE, key)
    c.add("create-probe_error", create, "00", key, reply("<auth>1</auth>", error=5), CHALLENGE, key)
    c.add("create-probe_no_content", create, "00", key, no_error("").replace("<content></content>", ""), key)
    c.add("create-probe_http_500", create, "00", key, http(500, header(1)), key)
    c.add("create-deep", create, "00", reply(deep(30000) + "<key>k</key>"), header(1), key)
    # RZCGIGetDeviceSpecialInfo: once, or twice (1 in the argument byte).
    device_kind = "RZCGIGetDeviceSpecialInfo"
    c.standard("device_kind", device_kind, "00", [key, header(0)])
    c.add("device_kind-twice", device_kind, "01", key, header(1), key, header(0))
    c.add("device_kind-token_twice", device_kind, "11", key, header(0), reply("<key></key>"), header(1))
    c.add("device_kind-digest_probe", device_kind, "20", key, header(1))
    # RZCGIConfigGetKey: the time-out bytes follow (zero: the default).
    getkey = "RZCGIConfigGetKey"
    c.standard("getkey", getkey, "0", [key])
    c.add("getkey-token", getkey, "1\x00\x00\x00\x01", key)
    c.add("getkey-repeated", getkey, "0", reply("<key>a</key>" * 5000 + "<kmw>b</kmw><synctime>c</synctime>"))
    c.add("getkey-cdata_key", getkey, "0",
          reply("<key><![CDATA[0123456789abcdef0123456789abcdef012]]></key><kmw/><synctime></synctime>"))
    c.add("getkey-no_content", getkey, "0", "<envelope><body><error>0</error></body></envelope>")
    c.add("getkey-error_text", getkey, "0", key.replace("<error>0</error>", "<error>0x</error>"))
    c.add("getkey-challenge_twice", getkey, "2", CHALLENGE, CHALLENGE)
    c.write()


# ---- Detection ---------------------------------------------------------------------

TWO_REGIONS = (
    "<sublist>"
    "<sub><subid>1</subid><area><pointnum>3</pointnum><pointlist><point>10,20</point><point>300,20</point>"
    "<point>300,400</point></pointlist></area><exist>1</exist><sensitivity>50</sensitivity></sub>"
    "<sub><subid>2</subid><area><pointnum>4</pointnum><pointlist><point>0,0</point><point>-5,7</point>"
    "<point>8,9</point><point>1,1</point></pointlist></area><exist>0</exist><sensitivity>80</sensitivity></sub>"
    "</sublist>")


def detection():
    c = Corpus("exports_smart_detection")
    bases = [("body", "RZCGIConfigGetBodyDetectBase", "RZCGIConfigSetBodyDetectBase", "pedsdetection"),
             ("vehicle", "RZCGIConfigGetVechicleDetectBase", "RZCGIConfigSetVehicleDetectBase", "vehcdetection"),
             ("face", "RZCGIConfigGetFaceSnapBase", "RZCGIConfigSetFaceSnapBase", "facedetection"),
             ("plate", "RZCGIConfigGetLicencePlateBase", "RZCGIConfigSetLicencePlateBase", "lprdetection")]
    many = "".join("<sub><subid>%d</subid><area><pointnum>%s</pointnum><pointlist>%s</pointlist></area></sub>"
                   % (i, "13" if i == 0 else "-2", "".join("<point>%d,%d</point>" % (k, i) for k in range(13)))
                   for i in range(200))
    for short, get, set_, element in bases:
        head = "<enabled>true</enabled>" + ("<snapTimeThr>6</snapTimeThr>" if short == "plate" else "")
        c.standard("base_%s" % short, get, "0" + channel(0), [reply(head + TWO_REGIONS)])
        c.add("base_%s-token" % short, get, "1" + channel(3), reply(head + TWO_REGIONS))
        c.add("base_%s-refused" % short, get, "0" + channel(-1), reply(head + TWO_REGIONS))
        # The four families share their reader: the large shapes go to the first one.
        if short == "body":
            c.add("base_%s-many_regions" % short, get, "0" + channel(1), reply(head + "<sublist>" + many + "</sublist>"))
            c.add("base_%s-nested_sublists" % short, get, "0" + channel(1),
                  reply("<enabled>true</enabled>" + "<sublist><sub>" * 2000 + "</sub></sublist>" * 2000))
        c.add("base_%s-huge_numbers" % short, get, "0" + channel(1),
              reply("<enabled>true</enabled><snapTimeThr>99999999999</snapTimeThr><sublist><sub>"
                    "<subid>99999999999</subid><area><pointnum>99999999999</pointnum><pointlist>"
                    "<point>99999999999,-99999999999</point><point>1" + "0" * 400 + "</point></pointlist></area>"
                    "<exist>-1</exist><sensitivity>4294967296</sensitivity></sub></sublist>"))
        c.add("base_%s-odd_points" % short, get, "0" + channel(1),
              reply("<enabled>true</enabled><sublist><sub><area><pointnum>2</pointnum><pointlist><point>15</point>"
                    "<point/><point>3,4,5,6</point><point>" + ",".join(["7"] * 500) + "</point></pointlist>"
                    "</area></sub><region><subid>8</subid></region><sub/></sublist>"))
        c.add("base_%s-no_sublist" % short, get, "0" + channel(1), reply("<enabled>false</enabled>"))
        c.add("set_base_%s" % short, set_, "0" + channel(0) + "\x01\x00\x00\x00\x07\x00\x00\x00", OK)
        c.add("set_base_%s-refused" % short, set_, "0" + channel(-1), OK)
        c.add("set_base_%s-counts_past_capacity" % short, set_, "0" + channel(2) + "\x01" + "\xff" * 700,
              reply("", error=9))
        c.add("set_base_%s-digest" % short, set_, "2" + channel(0), CHALLENGE, OK)
        c.add("set_base_%s-no_error" % short, set_, "1" + channel(0), "<envelope></envelope>")
    c.add("base-deep", "RZCGIConfigGetBodyDetectBase", "0" + channel(0),
          reply(deep(30000) + "<enabled>true</enabled>" + TWO_REGIONS))

    alarms = [("body", "RZCGIConfigGetBodyDetectAlarm", "RZCGIConfigSetBodyDetectAlarm", "pedsdetection"),
              ("vehicle", "RZCGIConfigGetVehicleDetectAlarm", "RZCGIConfigSetVehicleDetectAlarm", "vehcdetection"),
              ("face", "RZCGIConfigGetFaceSnapAlarm", "RZCGIConfigSetFaceSnapAlarm", "facedetection"),
              ("plate", "RZCGIConfigGetLicencePlateAlarm", "RZCGIConfigSetLicencePlateAlarm", "lprdetection"),
              ("platecmp", "RZCGIConfigGetLicencePlateCompareAlarm", "RZCGIConfigSetLicencePlateCompareAlarm",
               "lprcmp")]
    for short, get, set_, element in alarms:
        wrap = lambda inner: "<%s>%s</%s>" % (element, inner, element)
        replies = [reply(wrap(schedule(6))), reply(wrap(LINKAGE)), SYSTEM_INFO]
        c.standard("alarm_%s" % short, get, "0" + channel(2), replies)
        c.add("alarm_%s-refused" % short, get, "0" + channel(-1), *replies)
        c.add("alarm_%s-no_schedule" % short, get, "0" + channel(0), reply(wrap("<sunday/>")), *replies[1:])
        c.add("set_alarm_%s" % short, set_, "0" + channel(1), OK, OK)
        c.add("set_alarm_%s-refused" % short, set_, "0" + channel(-1), OK, OK)
        c.add("set_alarm_%s-schedule_refused" % short, set_, "0" + channel(1), reply("", error=3), OK)
        c.add("set_alarm_%s-bad_schedule" % short, set_, "0" + channel(1) + "\x04" * 16 + "\x01\x00\x00\x00" * 20,
              OK, OK)
        c.add("set_alarm_%s-digest" % short, set_, "2" + channel(1), CHALLENGE, OK, CHALLENGE, OK)
        if short != "body":
            continue  # the five families share their reader: the large shapes go to the first one
        c.add("alarm_%s-hostile_linkage" % short, get, "0" + channel(0), reply(wrap(schedule(2, True))),
              reply(wrap(HOSTILE_LINKAGE)), reply("<alarmport>99999999999:-99999999999</alarmport>"))
        c.add("alarm_%s-odd_schedule" % short, get, "0" + channel(0),
              reply(wrap("<schedule><sunday>" + "<time1><enabled>true</enabled><start>1:2</start>"
                         "<end>99999999999:-1:x</end></time1>" * 300 + "<time7/></sunday><monday/>"
                         "<schedule><friday><time3><start>23:59:59</start></time3></friday></schedule>"
                         "</schedule>")),
              reply(wrap(LINKAGE)), "<envelope><body><alarmport>4:2</alarmport></body></envelope>")
        c.add("alarm_%s-system_info_failed" % short, get, "1" + channel(0), *replies[:2])

    for text in ("1", "true", "0"):
        c.add("interval-%s" % text, "RZCGIConfigGetFaceBaseInterval", "0\x00" + channel(1),
              reply("<eventhandler><intervalHiddenFlag>%s</intervalHiddenFlag></eventhandler>" % text))
    c.standard("interval", "RZCGIConfigGetFaceBaseInterval", "0\x00" + channel(1),
               [reply("<eventhandler><intervalHiddenFlag>1</intervalHiddenFlag></eventhandler>")])
    c.add("interval-any_channel", "RZCGIConfigGetFaceBaseInterval", "0\x01\x7f\xff\xff\xff",
          reply("<eventhandler><interval>5</interval></eventhandler>"))

    infos = ('<lprcmp><enabled>true</enabled><info id="3" name="cars" en="1"/><info id="4" name="no flag"/>'
             '<info name="no id" en="1"/><info id="8" en="1"/><other id="5" name="other" en="1"/>'
             '<info id="6" name="%s" en="0"/><info id="7" name="%s" en="2"/></lprcmp>' % ("l" * 40, "m" * 31))
    c.standard("platecmp_base", "RZCGIConfigGetLicencePlateCompareBase", "0", [reply(infos)])
    c.add("platecmp_base-many", "RZCGIConfigGetLicencePlateCompareBase", "0",
          reply("<lprcmp>" + "".join('<info id="%d" name="db%d" en="1"/>' % (i, i) for i in range(3000))
                + "</lprcmp>"))
    c.add("platecmp_base-multibyte_names", "RZCGIConfigGetLicencePlateCompareBase", "0",
          reply('<lprcmp><info id="1" name="%s" en="1"/><info id="99999999999" name="\xe9\x80" en="-1"/></lprcmp>'
                % ("\u00e9" * 16)))
    c.add("platecmp_base-no_block", "RZCGIConfigGetLicencePlateCompareBase", "0", reply("<enabled>true</enabled>"))
    c.add("set_platecmp_base", "RZCGIConfigSetLicencePlateCompareBase", "0" + "\x01\x00\x00\x00" + "\x02" * 40, OK)
    c.add("set_platecmp_base-count_past", "RZCGIConfigSetLicencePlateCompareBase", "0" + "\xff" * 400, OK)

    base = ('<FDcomp><enabled>true</enabled><sim>85</sim><maintype sup= "0,2,5,16">2</maintype>'
            '<subtype sup="1,15,-1">1</subtype>'
            '<info id= "0" name= "staff= a" sum= "120" size= "4096" en= "1"/>'
            '<note id="9"/>'
            '<info id="2" name="visitors" sum="3" size="10" en="0"/></FDcomp>')
    facecmp = [reply(base), reply("<FDcomp>" + schedule(6) + "</FDcomp>"), reply("<FDcomp>" + LINKAGE + "</FDcomp>"),
               SYSTEM_INFO]
    c.standard("facecmp", "RZCGIConfigGetFaceCompare", "0" + channel(0), facecmp)
    c.add("facecmp-refused", "RZCGIConfigGetFaceCompare", "0" + channel(-1), *facecmp)
    c.add("facecmp-many_infos", "RZCGIConfigGetFaceCompare", "0" + channel(0),
          reply("<sim>70000</sim><maintype sup=\"99999999999,3\">300</maintype><subtype>-1</subtype><FDcomp>"
                + '<info/><info id="1" name="%s" en="1"/>' % ("x" * 32)
                + "".join('<info id="%d" name="db" sum="x" size="-1"/>' % i for i in range(2000)) + "</FDcomp>"),
          *facecmp[1:])
    c.add("facecmp-many_equals", "RZCGIConfigGetFaceCompare", "0" + channel(0),
          reply('<FDcomp><info id= "1" name= "a= b"/>' + "= " * 2000 + "</FDcomp>"), *facecmp[1:])
    c.add("set_facecmp", "RZCGIConfigSetFaceCompare", "0" + channel(0) + "\x01\x00\x00\x00\x50\x00", OK, OK, OK)
    c.add("set_facecmp-base_refused", "RZCGIConfigSetFaceCompare", "0" + channel(0), reply("", error=4))
    c.add("set_facecmp-refused", "RZCGIConfigSetFaceCompare", "0" + channel(-1), OK)
    c.write()


# ---- Lines, areas and people -------------------------------------------------------

LINES = (
    "<linecrossing><enabled>true</enabled><pedsenable>1</pedsenable><vehcenable>0</vehcenable><sublist>"
    "<sub><subid>1</subid><exist>1</exist><sensitivity>60</sensitivity><direction>A-&gt;B</direction>"
    "<objvalid><sup>person,car,bike</sup><value>car</value></objvalid><head>100,200</head><tail>-300,400</tail>"
    "<objmin><left>1,2</left><right>3,4</right></objmin><objmax><left>50,60</left><right>70,80</right></objmax>"
    "</sub>"
    "<sub><subid>7</subid><exist>0</exist><sensitivity>5</sensitivity><direction>both</direction>"
    "<head>0,0</head><tail>10,0</tail></sub>"
    "</sublist></linecrossing>"
    "<option><direction>A-&gt;B,B-&gt;A,both</direction><sensitivity>1,100</sensitivity></option>")

AREAS = (
    "<areaintrusion><enabled>false</enabled><vehcenable>3</vehcenable><sublist>"
    "<sub><subid>2</subid><exist>1</exist><timethreshold>5</timethreshold>"
    "<sensitivity>40</sensitivity><area><a>1,1</a><b>2,2</b><c>4,4</c><d>3,3</d></area>"
    "<objvalid><sup>person,car</sup><value>person</value></objvalid>"
    "<objmin><left>1,10</left><right>9,90</right></objmin>"
    "<objmax><right>99,98</right></objmax></sub>"
    "<sub><exist>0</exist><area><b>5,6</b><c>oops</c></area></sub>"
    "</sublist></areaintrusion>")

HANDLER = ("<eventhandler><interval>30</interval><alarmout>true</alarmout><record>false</record>"
           "<whistle>true</whistle><warninglight>x</warninglight><email>true</email></eventhandler>")

COUNTING = (
    "<linecrossingcount><enabled>true</enabled>"
    "<minoralarmrule><minoralarm>10</minoralarm><minoralarmenable>true</minoralarmenable></minoralarmrule>"
    "<majoralarmrule><majoralarm>20</majoralarm><majoralarmenable>false</majoralarmenable></majoralarmrule>"
    "<criticalalarmrule><criticalalarm>30</criticalalarm><criticalalarmenable>true</criticalalarmenable>"
    "</criticalalarmrule><uploadinterval>60</uploadinterval><countingtype>2</countingtype>"
    "<sublist><sub><subid>1</subid><head>100,200</head><tail>-300,400</tail><exist>1</exist>"
    "<direction>b2a</direction></sub></sublist></linecrossingcount>")

COUNTING_OSD = (
    "<linecrossingcountosd><enabled>true</enabled><lefttoppoint>12,-34</lefttoppoint><zeroflag>1</zeroflag>"
    "<zerotime><osdzerotime>01:02:05</osdzerotime><zeroenabled>true</zeroenabled></zerotime>"
    "</linecrossingcountosd>")

GATHERING = (
    "<gatheringdetection><enabled>true</enabled><gatheringosd><lefttoppoint>16,-32</lefttoppoint></gatheringosd>"
    "<minoralarmrule><minoralarm>3</minoralarm><minoralarmenable>false</minoralarmenable></minoralarmrule>"
    "<majoralarmrule><majoralarm>6</majoralarm><majoralarmenable>true</majoralarmenable></majoralarmrule>"
    "<criticalalarmrule><criticalalarm>9</criticalalarm><criticalalarmenable>true</criticalalarmenable>"
    "</criticalalarmrule><uploadinterval>30</uploadinterval><sublist><sub><subid>1</subid><area><pointlist>"
    "<point>0,0</point><point>100,0</point><point>100,-50</point></pointlist></area><exist>1</exist></sub>"
    "</sublist></gatheringdetection>")


def flow_entry(i, inn, out):
    return "<data><id>%d</id><innum>%d</innum><outnum>%d</outnum></data>" % (i, inn, out)


def counting():
    c = Corpus("exports_smart_counting")
    one = channel(1)  # the device's channel 1 (line crossing and area intrusion)
    c.standard("lines", "RZCGIGetLineCross", "0" + one, [reply(LINES)])
    c.add("lines-refused", "RZCGIGetLineCross", "0" + channel(0), reply(LINES))
    c.add("lines-many", "RZCGIGetLineCross", "0" + channel(5),
          reply("<linecrossing><enabled>true</enabled><sublist>" + "<sub><subid>1</subid><direction>%s</direction>"
                "<objvalid><sup>%s</sup><value>%s</value></objvalid><head>1,2,3</head><tail>,5</tail></sub>"
                % ("\u00e9" * 20, ",".join(["k" * 20] * 200), "v" * 40) * 10
                + "</sublist></linecrossing><option><direction>%s</direction><sensitivity>4294967296,-1"
                "</sensitivity></option>" % ",".join(["d"] * 20000)))
    c.add("lines-commas", "RZCGIGetLineCross", "0" + one,
          reply("<linecrossing><enabled>true</enabled><sublist><sub><objvalid><sup>" + "," * 60000 +
                "</sup></objvalid><head>" + "," * 1000 + "</head></sub></sublist></linecrossing>"
                "<option><direction>" + "," * 60000 + "</direction></option>"))
    c.add("lines-no_option", "RZCGIGetLineCross", "0" + one, reply(LINES[: LINES.index("<option>")]))
    c.add("lines-deep", "RZCGIGetLineCross", "0" + one, reply(deep(30000) + LINES))
    c.add("set_lines", "RZCGISetLineCross", "0" + one + "\x01\x01\x00<in & out>\x00", OK)
    c.add("set_lines-texts", "RZCGISetLineCross", "1" + one + "<&>\"'\xc3\xa9" * 150, reply("", error=7))
    c.add("set_lines-refused", "RZCGISetLineCross", "0" + channel(-1), OK)
    c.standard("areas", "RZCGIGetAreaIn", "0" + channel(3), [reply(AREAS)])
    c.add("areas-partial", "RZCGIGetAreaIn", "0" + one, reply("<areaintrusion><enabled>true</enabled>"
                                                             "<sublist><sub/></sublist></areaintrusion>"))
    c.add("areas-no_sublist", "RZCGIGetAreaIn", "0" + one, reply("<areaintrusion><vehcenable>1</vehcenable>"
                                                                "</areaintrusion>"))
    c.add("set_areas", "RZCGISetAreaIn", "0" + one + "\x01\x02\x03" + "\x00" * 8 + "\x05", OK)
    c.add("set_areas-texts", "RZCGISetAreaIn", "2" + one + "a<b>&c" * 80, CHALLENGE, OK)
    for short, get, set_ in (("line_handler", "RZCGIGetLineCrossHandle", "RZCGISetLineCrossHandle"),
                             ("area_handler", "RZCGIGetAreaInHandle", "RZCGISetAreaInHandle")):
        c.standard(short, get, "0" + one, [reply(HANDLER)])
        c.add(short + "-missing", get, "0" + one, reply("<eventhandler><interval>x</interval></eventhandler>"))
        c.add(short + "-no_block", get, "0" + one, reply("<interval>5</interval>"))
        c.add(short + "-repeated", get, "0" + one,
              reply("<eventhandler>" + "<alarmout>true</alarmout><email/>" * 3000 + "</eventhandler>"))
        c.add("set_" + short, set_, "0" + one + "\xff\xff\xff\x7f\x01\x00\x02", OK)
        c.add("set_%s-refused" % short, set_, "0" + channel(0), OK)

    zero = channel(0)
    c.standard("counting", "RZCGIConfigGetPeopleCountingConfig", "0" + zero, [reply(COUNTING)])
    c.add("counting-odd", "RZCGIConfigGetPeopleCountingConfig", "0" + zero,
          reply("<linecrossingcount><enabled>True</enabled><sublist><sub><head>5</head><tail>x,3</tail><exist>2"
                "</exist><direction>c2d</direction></sub><sub><exist>1</exist></sub></sublist>"
                "<countingtype>99999999999</countingtype></linecrossingcount>"))
    c.add("counting-no_block", "RZCGIConfigGetPeopleCountingConfig", "0" + zero, reply("<enabled>true</enabled>"))
    c.add("set_counting", "RZCGIConfigSetPeopleCountingConfig", "0" + zero + "\x01", OK)
    c.add("set_counting-bad_type", "RZCGIConfigSetPeopleCountingConfig", "0" + zero + "\x01" + "\x05" * 60, OK)
    c.add("set_counting-refused", "RZCGIConfigSetPeopleCountingConfig", "0" + channel(-1), OK)
    c.standard("counting_osd", "RZCGIConfigGetPeopleCountingOsd", "0" + zero, [reply(COUNTING_OSD)])
    c.add("counting_osd-huge", "RZCGIConfigGetPeopleCountingOsd", "0" + zero,
          reply("<linecrossingcountosd><zerotime><osdzerotime>2147483647:2147483647:2147483647</osdzerotime>"
                "</zerotime><lefttoppoint>99999999999,-99999999999,7</lefttoppoint></linecrossingcountosd>"))
    c.add("set_counting_osd", "RZCGIConfigSetPeopleCountingOsd", "0\x01" + zero + "\x01\x00\x00\x00", OK)
    c.add("set_counting_osd-late", "RZCGIConfigSetPeopleCountingOsd", "0\x00" + zero + "\x00" * 16 + "\x81\x51\x01",
          OK)

    query = "day\x00" + "\x00" * 12 + "\x02\x00\x00\x00" + "2026-01-05 08:00:00\x00" + "\x00" * 12 + "2026-01-05"
    flow = reply("<type>day</type><datalist>" + flow_entry(1, 10, 4) + flow_entry(2, -3, 2147483647) +
                 "<other></other>" + flow_entry(3, 5, 5) + "</datalist>")
    c.standard("flow", "RZCGIGetPeopleFlowCounting", "0" + query, [flow], refuse_first=False)
    c.add("flow-many", "RZCGIGetPeopleFlowCounting", "0" + query,
          reply("<type>" + "T" * 100 + "</type><datalist>" + "".join(flow_entry(i, i, -i) for i in range(3000))
                + "</datalist>"))
    c.add("flow-incomplete", "RZCGIGetPeopleFlowCounting", "0" + query,
          reply("<type>hour</type><datalist>" + flow_entry(7, 1, 2) + "<data><id>8</id><innum>1</innum></data>"
                + flow_entry(9, 1, 2) + "</datalist>"))
    c.add("flow-no_datalist", "RZCGIGetPeopleFlowCounting", "0" + query, reply("<type>day</type>" + flow_entry(1, 1, 1)))
    c.add("flow-unterminated_query", "RZCGIGetPeopleFlowCounting", "0" + "<&>" * 40, flow)
    c.add("flow-deep", "RZCGIGetPeopleFlowCounting", "0" + query, reply(deep(30000) + "<type>a</type><datalist/>"))

    for short, tag, block, rules in (("counting", "linecrossingcount", "peoplecounting", "PeopleCounting"),
                                     ("gathering", "gatheringdetection", "peoplegather", "GatheringDetect")):
        get = "RZCGIConfigGet%sSchedule" % rules
        c.standard(short + "_schedule", get, "0" + zero, [reply("<%s>%s</%s>" % (tag, schedule(5), tag))])
        c.add(short + "_schedule-unused", get, "1" + channel(3), reply(schedule(6, True)))
        c.add("set_%s_schedule" % short, "RZCGIConfigSet%sSchedule" % rules, "0" + zero, OK)
        c.add("set_%s_schedule-bad" % short, "RZCGIConfigSet%sSchedule" % rules, "0" + zero + "\x02\x00\x00\x00"
              + "\x00" * 16 + "\x09", OK)
        levels = reply("<%s><criticalAlarm>%s</criticalAlarm><minorAlarm>%s</minorAlarm><majorAlarm>"
                       "<eventhandler><interval>45</interval><email>true</email></eventhandler></majorAlarm></%s>"
                       % (tag, "<eventhandler><buzzer>true</buzzer><buzzertime>9</buzzertime></eventhandler>",
                          LINKAGE, tag))
        get = "RZCGIConfigGet%sLink" % rules
        c.standard(short + "_links", get, "0" + zero, [levels, SYSTEM_INFO, SYSTEM_INFO, SYSTEM_INFO])
        c.add(short + "_links-one", get, "0" + zero,
              reply("<%s><majorAlarm>%s</majorAlarm><criticalAlarm></criticalAlarm></%s>" % (tag, LINKAGE, tag)),
              SYSTEM_INFO)
        c.add(short + "_links-hostile", get, "0" + zero,
              reply("<%s><minorAlarm>%s</minorAlarm></%s>" % (tag, HOSTILE_LINKAGE, tag)),
              reply("<alarmport>x</alarmport>"))
        set_ = "RZCGIConfigSet%sLink" % rules
        for level in "\x00\x01\x02\x03\x04":
            c.add("set_%s_link-level%d" % (short, ord(level)), set_, "0" + level + zero, OK)
        get = "RZCGIConfigGet%sEventHandler" % rules
        c.standard(short + "_handler", get, "0" + zero,
                   [reply("<%s>%s</%s>" % (block, LINKAGE, block)), SYSTEM_INFO])
        c.add(short + "_handler-absent", get, "0" + zero, reply(LINKAGE))
        c.add("set_%s_handler" % short, "RZCGIConfigSet%sEventHandler" % rules, "0" + zero + "\x10\x00\x00\x00", OK)

    get = "RZCGIConfigGetGatheringDetectConfig"
    c.standard("gathering", get, "0" + zero, [reply(GATHERING)])
    c.add("gathering-many_points", get, "0" + zero,
          reply("<gatheringdetection><sublist><sub><area><pointlist>" +
                "".join("<point>%d,%d</point><point/>" % (i, -i) for i in range(3000)) +
                "</pointlist></area><exist>5</exist></sub></sublist></gatheringdetection>"))
    c.add("gathering-no_sub", get, "0" + zero, reply("<gatheringdetection><sublist></sublist></gatheringdetection>"))
    c.add("set_gathering", "RZCGIConfigSetGatheringDetectConfig", "0" + zero + "\x01", OK)
    c.add("set_gathering-points_past", "RZCGIConfigSetGatheringDetectConfig", "0" + zero + "\x01" + "\x00" * 39
          + "\xff\xff\xff\x7f", OK)
    c.write()


# ---- Other analyses ----------------------------------------------------------------

OVERLAY = (
    "<FaceDetectionOSD><oriPicAbility>2</oriPicAbility><ImageQualityRange>1,2,3</ImageQualityRange>"
    "<ImageQuality>2</ImageQuality><VideoOSDEnableAbility>1</VideoOSDEnableAbility>"
    "<VideoOSDEnable>true</VideoOSDEnable><SnapOSDEnableAbility>1</SnapOSDEnableAbility>"
    "<SnapOSDEnable>false</SnapOSDEnable><PicSendModeRange>1,2,3</PicSendModeRange>"
    "<PicSendMode>1</PicSendMode><FTPEnableAbility>1</FTPEnableAbility><FTPEnable>true</FTPEnable>"
    "<picNameModeRange>0,1</picNameModeRange><picNameMode>1</picNameMode>"
    "<picNamePrefix>cam&amp;1</picNamePrefix><devNum>NVR-0042</devNum><devInfo>Gate &lt;east&gt;</devInfo>"
    "<snapResoRange>0:1920x1080,3:1280x720,63:640x480</snapResoRange><snapReso>3:1280x720</snapReso>"
    "<osdEnablemodeRange>0,1,2,3</osdEnablemodeRange><osdEnablemode>0,2,5</osdEnablemode>"
    "<osdOrder>2,0,1</osdOrder><lefttoppoint>120,-40</lefttoppoint><countOsdEnable>true</countOsdEnable>"
    "<detCountOsdEnable>false</detCountOsdEnable><cmpCountOsdEnable>true</cmpCountOsdEnable>"
    "</FaceDetectionOSD>")


def heat_areas():
    text = "<sublist>"
    for i in range(8):
        text += "<sub><subid>%d</subid><area><pointlist>" % (i + 1)
        text += "".join("<point>%d,%d</point>" % (10 * i + k, 100 + k) for k in range(4))
        text += "</pointlist><pointnum>4</pointnum></area><exist>%d</exist></sub>" % (i % 2)
    return text + "</sublist>"


HEAT_SETTING = ("<heatmap><enabled>true</enabled>" + heat_areas() +
                '<sensitivity rge="1,10">5</sensitivity><background rge="0,100">40</background>'
                '<minobject rge="-3,7">-2</minobject><scenechange rge="2,9">9</scenechange>'
                "<objectracking>true</objectracking></heatmap>")

HEAT_REPORT = ("<heatmap><reporttype>2</reporttype><type>1</type><maxtime>600</maxtime>"
               "<row>3</row><col>4</col><timedata>5,0,-7,12</timedata>"
               "<colortable><argb>255,16,32,64</argb><argb>1,2,3</argb><note>0,0,0,0</note>"
               "<argb/><argb>0,0,0,9</argb></colortable>"
               "<spacedata>1,2,3,4;5,6,7,8;9,10,11,12</spacedata><img>iVBORw0KGgoAAAANSUhEUg==</img></heatmap>")

PLAN_GROUPS = [("Perimeter_Protection", ["cross", "invade", "in", "out", "md"]), ("Object_Detection", ["face"]),
               ("People_Counting", ["crosscnt", "crowd"]),
               ("Ordinary_Smart", ["move", "left", "lose", "wander", "park", "defocus", "scenechg", "heatmap",
                                   "oldcrowd", "audioex"]),
               ("Thermal", ["temperature", "firePoint", "fireWork"])]
EXCLUDE_TEXTS = ["Perimeter Protection", "Object Detection", "People Counting", "Ordinary Smart",
                 "People Flow counting", "Crowd Density Monitoring", "", "other"]


def reject(n, inner=""):
    return ("<reject>%s<facepedsvehcreject>%d</facepedsvehcreject><smartmutex>1</smartmutex><smartenablestate>%d"
            "</smartenablestate><alarmlinkmsk>%d</alarmlinkmsk><smartreject3>0</smartreject3><smartfillmask>%d"
            "</smartfillmask><warninglightmask>%d</warninglightmask><whistlemask>%d</whistlemask></reject>"
            % (inner, n % 2, 100 + n, 200 + n, 300 + n, 400 + n, 500 + n))


def analysis():
    c = Corpus("exports_smart_analysis")
    zero = channel(0)
    get = "RZCGIConfigGetFaceDetectionOverlay"
    c.standard("overlay", get, "0" + zero, [reply(OVERLAY)])
    c.add("overlay-long_texts", get, "0" + zero,
          reply("<picNamePrefix>%s</picNamePrefix><devNum>%s</devNum><devInfo>%s</devInfo>"
                % ("p" * 15, "\u00e9" * 16, "i" * 31)))
    c.add("overlay-lists", get, "0" + zero,
          reply("<ImageQualityRange>%s</ImageQualityRange><osdOrder>-2147483648,255,99999999999,4</osdOrder>"
                "<snapResoRange>%s</snapResoRange><snapReso>-5:x</snapReso><PicSendModeRange>%s</PicSendModeRange>"
                "<lefttoppoint>x,y</lefttoppoint>"
                % (",".join(str(i) for i in range(-100, 300)), ",".join("%d:1x1" % i for i in range(-70, 200)),
                   "," * 5000)))
    c.add("set_overlay", "RZCGIConfigSetFaceDetectionOverlay", "0" + zero + "\x01\x00\x00\x02" + "<&>\xc3" * 30, OK)
    c.add("set_overlay-refused", "RZCGIConfigSetFaceDetectionOverlay", "0" + channel(-1), OK)
    c.standard("stream", "RZCGIConfigGetFaceDetectionStream", "0",
               [reply("<chnnum>16</chnnum><maxchn>4</maxchn><video>1,3</video><img>0,2,64,65,-1</img>")])
    c.add("stream-no_error", "RZCGIConfigGetFaceDetectionStream", "0", no_error("<video>1</video>"))
    c.standard("stream_state", "RZCGIConfigGetFaceDetectionStreamState", "0",
               [reply("<usage>35%</usage><avok>1,2</avok><avFail>3</avFail><imgok>64</imgok><imgFail>0,65</imgFail>")])
    c.add("stream_state-usage", "RZCGIConfigGetFaceDetectionStreamState", "0",
          reply("<usage>1e999%</usage><usage>-1e999</usage><avok>" + ",".join(str(i) for i in range(200)) + "</avok>"))
    c.add("stream_state-empty_usage", "RZCGIConfigGetFaceDetectionStreamState", "0", reply("<usage/><usage>7</usage>"))
    c.add("set_stream", "RZCGIConfigSetFaceDetectionStream", "0\x10\x04\x00\x00\x00\x00\x00\x00\x05", OK)

    snap = "RZCGIConfigPreviewSnapshot"
    info = lambda attributes, inner: "<info %s>%s</info>" % (attributes, inner)
    c.standard("snapshot", snap, "0" + zero,
               [reply(info('sex="M" wh="120x160"', "<face>AAEC/w==</face><fea>f1&amp;f2</fea>"))])
    for name, attributes, inner in (("not_base64", 'sex="M" wh="1x2"', "<face>@@@</face><fea>x</fea>"),
                                    ("empty", 'sex="M" wh="1x2"', "<face></face><fea></fea>"),
                                    ("line_breaks", 'sex="UN" wh="1x2"', "<face>QUJD\nREVG</face>"),
                                    ("blanks", 'sex="F" wh="1x2"', "<face> QUJD\tREVG \n</face>"),
                                    ("no_wh", 'sex="M"', "<face>AAEC/w==</face><fea>f</fea>"),
                                    ("bad_wh", 'sex="M" wh="120 x160"', "<face>AAEC/w==</face>"),
                                    ("huge_wh", 'sex="M" wh="99999999999x-99999999999"', "<fea/>"),
                                    ("no_sex", 'wh="1x2"', "<face>AAEC</face>")):
        c.add("snapshot-" + name, snap, "0" + zero, reply(info(attributes, inner)))
    c.add("snapshot-big_picture", snap, "0\x01\x7f\xff\xff\xff",
          reply(info('sex="M" wh="1x1"', "<face>" + "QUJD" * 30000 + "</face><fea>" + "f" * 20000 + "</fea>")))
    c.add("snapshot-two_infos", snap, "0" + zero,
          reply(info('sex="M" wh="1x1"', "<face>QUJD</face>") + info('sex="F" wh="x"', "<face>QUJD</face>")))

    search = "RZCGIConfigSmartSearch"
    # type byte, then the start and end (a real-time flag byte and six bytes each), then the shape.
    start = "\x00\x1a\x00\x04\x08\x1e\x00"
    end = "\x00\x1a\x0b\x1e\x17\x3b\x3b"
    for type_ in range(4):
        c.add("search-type%d" % type_, search, "0" + zero + chr(type_) + start + end + "\x00" + "\x01\x00" * 200,
              reply("<smart><mask>1</mask><mask>2</mask></smart>"))
    c.standard("search", search, "0" + zero + "\x00" + start + end,
               [reply("<smart><mask>2147483648</mask><mask>5</mask><mask/></smart>")])
    c.add("search-end_of_day", search, "0" + zero + "\x00\x00\x00\x00\x00\x17\x3b\x32" + end,
          reply("<smart><mask>4294967295</mask><mask>99999999999</mask><other/></smart>"))
    c.add("search-whole_day", search, "0" + zero + "\x00\x00\x00\x00\x00\x00\x00\x00" + end,
          reply("<smart>" + "<mask>-1</mask>" * 3000 + "</smart>"))
    c.add("search-start_past_day", search, "0" + zero + "\x00\x01" + "\x00" * 12 + "\x00\x00\x00\x18" + "\x00" * 8 + end,
          reply("<smart><mask>1</mask></smart>"))
    c.add("search-not_mask", search, "0" + zero + "\x00" + start + end, reply("<smart><mask>1</mask><x/></smart>"))
    c.add("search-no_status", search, "0" + zero + "\x00" + start + end, no_error("<smart/>"))
    c.add("search-device_minus_one", search, "0" + zero + "\x00" + start + end, reply("<smart/>", error=-1))

    c.standard("heatmap", "RZCGIConfigGetHeatmap", "0" + channel(2), [reply(HEAT_SETTING), reply(schedule(2))])
    c.add("heatmap-odd", "RZCGIConfigGetHeatmap", "0" + zero,
          reply("<heatmap><enabled>True</enabled><objectracking>1</objectracking><sublist>" +
                "<sub><area><pointlist><point>1,2</point><point/><point>7</point><point>5,6</point><point>9,9</point>"
                "</pointlist></area><exist>-1</exist></sub>" * 20 + "</sublist></heatmap>"
                '<sensitivity rge="1,10">5</sensitivity><background rge="7">3</background><minobject rge="4,x"/>'),
          reply(schedule(6, True)))
    c.add("heatmap-no_sublist", "RZCGIConfigGetHeatmap", "0" + zero, reply("<heatmap><enabled>true</enabled></heatmap>"))
    c.add("set_heatmap", "RZCGIConfigSetHeatmap", "0" + zero + "\x01", OK, OK)
    c.add("set_heatmap-bad_schedule", "RZCGIConfigSetHeatmap", "0" + zero + "\xff" * 900, OK, reply("", error=2))
    report = "RZCGIConfigHeatmapSearch"
    c.standard("report", report, "0" + zero + "\x00" + "\x00\x00\x00\x02\x00\x00\x00\x01" + start + end,
               [reply(HEAT_REPORT)])
    c.add("report-free", report, "0" + zero + "\x01", reply(HEAT_REPORT))
    c.add("report-spacedata_long", report, "0" + zero,
          reply("<heatmap><timedata>1</timedata><spacedata>%s</spacedata><img>QUJD</img></heatmap>" % ("9" * 25345)))
    c.add("report-spacedata_fits", report, "0" + zero,
          reply("<heatmap><spacedata>%s</spacedata></heatmap>" % ("9" * 25344)))
    c.add("report-lists", report, "0" + zero,
          reply("<heatmap><timedata>" + ",".join(str(i * 99999) for i in range(500)) + "</timedata><colortable>"
                + "<argb>255,255,255,255</argb><argb>-1,-1,-1,-1,5</argb>" * 100 + "</colortable>"
                "<img>" + "QUJD\n" * 20000 + "</img></heatmap>"))
    c.add("report-bad_img", report, "0" + zero, reply("<heatmap><img>Q=UJ</img><img>QUJD</img></heatmap>"))

    c.add("plan", "RZCGIConfigGetSmartPlan", "0" + channel(3),
          reply("<smartplan>" + "".join("<%s>%s</%s>" % (g, "".join(
              "<%s><support>%d</support><enable>%d</enable></%s>" % (f, i % 3, i % 2, f) for i, f in enumerate(fs)), g)
              for g, fs in PLAN_GROUPS) + "</smartplan>"))
    c.standard("plan_partial", "RZCGIConfigGetSmartPlan", "1" + zero,
               [reply("<smartplan><Ordinary_Smart><park><support>true</support></park><audioex><enable>-3</enable>"
                      "</audioex></Ordinary_Smart><Perimeter_Protection><face><support>1</support></face>"
                      "</Perimeter_Protection></smartplan>")])
    c.add("plan-elsewhere", "RZCGIConfigGetSmartPlan", "0" + zero,
          reply("<Thermal><fireWork><support>1</support></fireWork></Thermal><smartplan/>"))
    names = [f for _, fs in PLAN_GROUPS for f in fs]
    c.standard("exclude", "RZCGIConfigGetSmartExclude", "0" + zero,
               [reply("<smartexclude>" + "".join("<%s><exclution>%s</exclution><reboot>%d</reboot></%s>"
                                                 % (f, EXCLUDE_TEXTS[i % 8], i % 2, f) for i, f in enumerate(names))
                      + "</smartexclude>")])
    c.add("exclude-none", "RZCGIConfigGetSmartExclude", "0" + zero, "<envelope><error>0</error></envelope>")
    c.add("exclude-body_error", "RZCGIConfigGetSmartExclude", "0" + zero,
          "<envelope><body><error>0</error></body></envelope>")
    for index in (0, 6, 17, 18, 20, 21):
        c.add("set_exclude-%d" % index, "RZCGIConfigSetSmartExclude", "0" + zero + chr(index + 1) + "\x01", OK)

    c.standard("reject", "RZCGIConfigGetSmartReject", "0" + channel(2),
               [reply(reject(1, "<channel>9</channel>"))])
    c.add("reject-masks", "RZCGIConfigGetSmartReject", "0" + zero,
          reply("<reject><facepedsvehcreject>-1</facepedsvehcreject><smartmutex>2</smartmutex><alarmlinkmsk>"
                "99999999999</alarmlinkmsk><whistlemask>-1</whistlemask></reject>"))
    all_ = "RZCGIConfigGetAllSmartReject"
    for capacity in (0, 1, 3, 11):
        c.add("all_reject-capacity%d" % capacity, all_, "0" + chr(capacity),
              reply("".join(reject(i, "<channel>%d</channel>" % (i + 1)) for i in range(3)) + "<other/>"))
    c.standard("all_reject", all_, "0\x08", [reply(reject(0, "<channel>x</channel>") + reject(5))])
    c.add("all_reject-many", all_, "0\x0b", reply(reject(1) * 2000))
    c.add("all_reject-no_content", all_, "0\x04", "<envelope><body><error>0</error><reject/></body></envelope>")
    c.standard("choice", "RZCGIConfigGetSmartChoice", "0" + zero, [reply('<sc sup="1,2,31,32,33,0,-1" val="2"/>')])
    c.add("choice-huge", "RZCGIConfigGetSmartChoice", "0" + zero, reply('<sc sup="%s" val="99999999999"/>'
                                                                         % ",".join(["5"] * 2000)))
    c.add("set_choice", "RZCGIConfigSetSmartChoice", "0" + zero + "\x07\x00\x00\x00", OK)
    c.add("analysis-deep", "RZCGIConfigGetSmartPlan", "0" + zero, reply(deep(30000) + "<smartplan/>"))
    c.write()


# ---- Deeply nested JSON ------------------------------------------------------------
#
# An array nested 30,000 deep is 60 KB, one 100,000 deep 200 KB; each is
# followed by more members, where a parser that recursed would already have
# overflowed a thread's stack.

def deep_json():
    shapes = []
    for levels in (30000, 100000):
        shapes.append(("array%d" % levels, '{"error":0,"a":' + "[" * levels + "]" * levels + ',"body":{"error":0}}'))
    shapes.append(("object30000", '{"body":' + '{"a":' * 30000 + "1" + "}" * 30000 + ',"error":0}'))
    shapes.append(("unclosed100000", '{"error":0,"a":' + "[{" * 50000))
    return shapes


def json_values_depth():
    """The plain JSON value helpers (ParseJson) and the JSON document on
    deep values."""
    for target in ("json_values", "json_document"):
        c = Corpus(target)
        for name, text in deep_json():
            c.files[GENERATED + "deep_" + name + ".json"] = text + SEPARATOR + "body/error"
        c.write()


def reply_errors_depth():
    """The reply "error" readers on deep values, which the JSON layer
    refuses (nested past its limit) without building them."""
    c = Corpus("reply_errors")
    for name, text in deep_json():
        c.files[GENERATED + "deep_" + name + ".json"] = text
    c.write()


def main():
    for make in (session, detection, counting, analysis, json_values_depth, reply_errors_depth):
        make()
