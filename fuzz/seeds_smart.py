#!/usr/bin/env python3
"""Writes the seeds of the session and smart-analysis exports targets.

    fuzz/seeds_smart.py            rewrites fuzz/corpus/exports_session/ and
                                   fuzz/corpus/exports_smart_*/ (generated
                                   files only: kept crash inputs stay)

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

import os
import re
import sys

ROOT = os.path.dirname(os.path.abspath(__file__))
SEPARATOR = "\n#####\n"
GENERATED = "gen-"  # prefix of the files this script owns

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


DAYS = ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"]


def schedule(periods=6, unused_last=False):
    text = "<schedule>"
    for d, day in enumerate(DAYS):
        text += "<%s>" % day
        for p in range(periods):
            if unused_last and p == 5:
                enabled, start, end = False, (0, 0, 0), (0, 0, 0)
            else:
                enabled, start, end = (d + p) % 2 == 0, (4 * p, 5 * d, p), (4 * p + 2, 30, 0)
            text += ("<time%d><enabled>%s</enabled><start>%02d:%02d:%02d</start><end>%02d:%02d:%02d</end>"
                     "</time%d>" % ((p + 1, "true" if enabled else "false") + start + end + (p + 1,)))
        text += "</%s>" % day
    return text + "</schedule>"


LINKAGE = (
    "<eventhandler><interval>30</interval><alarmout>true</alarmout><alarmoutmask>1,3</alarmoutmask>"
    "<alarmdelay>20</alarmdelay><message>true</message><email>false</email><buzzer>true</buzzer>"
    "<buzzertime>5</buzzertime><record>true</record><recordmask>1,2,65</recordmask>"
    "<recorddelay>15</recorddelay><ptzact>true</ptzact><ptzlist><ptz><chan>2</chan><type>preset</type>"
    "<addr>7</addr></ptz><ptz><chan>4</chan><type>tour</type><addr>1</addr></ptz></ptzlist>"
    "<tour>false</tour><tourmask>3</tourmask><snap>true</snap><snapmask>1,64</snapmask>"
    "<snaptime>3</snaptime><smartlight>true</smartlight><smartlightdelay>40</smartlightdelay>"
    "<whiteflicker><value>mid</value></whiteflicker></eventhandler>")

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
        self.dir = os.path.join(ROOT, "corpus", target)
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
        os.makedirs(self.dir, exist_ok=True)
        for old in os.listdir(self.dir):
            if old.startswith(GENERATED):
                os.remove(os.path.join(self.dir, old))
        for file, text in sorted(self.files.items()):
            with open(os.path.join(self.dir, file), "w", encoding="utf-8", newline="") as out:
                out.write(text)
        print("%-48s %4d seeds" % (os.path.relpath(self.dir, os.path.dirname(ROOT)), len(self.files)))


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
    special = "RZCGIGetDeviceSpecialInfo"
    c.standard("special", special, "00", [key, header(0)])
    c.add("special-twice", special, "01", key, header(1), key, header(0))
    c.add("special-token_twice", special, "11", key, header(0), reply("<key></key>"), header(1))
    c.add("special-digest_probe", special, "20", key, header(1))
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


def main():
    wanted = set(sys.argv[1:])
    for make in (session, detection):
        if not wanted or make.__name__ in wanted:
            make()


if __name__ == "__main__":
    main()
