"""Seeds of the exports targets of the face, plate, recording and camera
groups, written by fuzz/seeds.py into its folder: one file per seed in
<target>/, each the export's name, its argument bytes and its replies
(exports.h), built from the replies the family tests serve, and the hostile
shapes derived from them: HTTP errors, a digest challenge, truncated
replies, repeated elements, long lists, deep nesting (JSON 30,000 deep for
every JSON export; JSON 100,000 deep, JSON objects 30,000 deep and XML
10,000 deep for one export of each group), wrong JSON types and huge
numbers.
"""

import json
import re

import seed_fields

SEPARATOR = b"\n#####\n"
# Seeds stay below the input limit of scripts/fuzz (256 KB).
MAX_SEED = 250000
# The long lists and repeated contents: enough to pass every capacity of the
# records, small enough to keep the corpus light.
GROWN_SEED = 12000

DIGEST_CHALLENGE = (b'HTTP 401\nWWW-Authenticate: Digest realm="device", nonce="dcd98b7102dd2f0e8b11d0f600bfb0c093", '
                    b'qop="auth", algorithm=MD5\n\n')


def xml(content, command="", error=0, envelope=True):
    """A device's XML reply, as the test fixtures write it."""
    head = '<?xml version="1.0" encoding="utf-8"?><envelope><header></header><body>'
    cmd = "<command>%s</command>" % command if command else ""
    err = "<error>%s</error>" % error if error is not None else ""
    body = cmd + err + ("<content>%s</content>" % content if content is not None else "")
    return head + body + "</body></envelope>"


def js(value):
    return json.dumps(value, separators=(",", ":"))


class Export:
    """An export with its arguments (after the credential byte), its reply
    scenarios (lists of replies, in request order), and, for a reply with a
    list, the item that the long-list seed repeats inside the first reply."""

    def __init__(self, name, kind, scenarios, args=b"", item=None):
        self.name = name
        self.kind = kind  # "xml" or "json"
        self.scenarios = scenarios
        self.args = args
        self.item = item  # (marker text in the first reply, item text)


# ---- Faces -------------------------------------------------------------------

PIC_A = "AAEC/w=="
PIC_B = "aGVsbG8="


def picture(n, b64):
    i = str(n)
    return ('<pic id="%s" mod="%d" birth="1990-01-0%s" sex="m" name="Person %s" cert="id card" nation="N%s" '
            'prov="P%s" city="C%s" certid="X%s">%s</pic>' % (i, n + 100, i, i, i, i, i, i, b64))


TASK = {
    "id": 21, "name": "Front door", "alarmthreshold": 80, "matchmode": 1, "description": "staff",
    "enable": "true", "facedbmask": 2147483653,
    "schedule": {"monday": {"time2": {"enabled": "true", "start": "8:0:0", "end": "17:30:0"}},
                 "sunday": {"time1": {"enabled": "false", "start": "1:2:3", "end": "4:5:6"}}},
    "eventhandler": {
        "interval": 30, "IntervalRange": "-1,60", "alarmout": "true", "alarmoutmask": "4294967295",
        "alarmdelay": -5, "message": "true", "email": "false", "buzzer": "true",
        "buzzertime": {"rge": "1,30", "value": 10}, "record": "true", "recordmask": "2147483649",
        "recorddelay": 20, "recorddelayrange": "10,300", "ptzact": "true",
        "ptzlist": {"ptz": [{"chan": 2, "type": "preset", "addr": 5}, {"chan": 3, "type": "tour", "addr": 1}]},
        "tour": "false", "tourmask": "6", "snap": "true", "snapmask": "2147483648", "snaptime": 3,
        "snaptimerange": "1,10"},
    "link_audio_light": [{"camera_id": 7, "camera_name": "Gate", "camera_ip": "192.168.1.7",
                          "lightmask": 4294967295, "audiomask": 2}],
}


def task_list(count, tasks):
    return js({"error": 0, "content": {"tasklist": {"count": count, "tasks": tasks}}})


ONE_ID = b"\x01\x00\x00\x00\x07"  # one id (7)

FACES = [
    Export("RZCGIGetHandleForPictureQuery", "xml", [
        [xml("<handleid>q&amp;1</handleid><count>42</count>")],
        [xml("<handleid>H</handleid>")],
        [xml("<count>1</count>")],
        [xml("<handleid>H</handleid><count>1</count>", error=13)],
    ]),
    Export("RZCGIQueryPictureByHandle", "xml", [
        [xml("<totalnum>31</totalnum>" + picture(1, PIC_A) + picture(2, PIC_B) + picture(3, ""))],
        [xml('<item id="12abc" mod="-3">@@not base64@@</item><x/><pic id="99999999999">' + PIC_A +
             "</pic><totalnum>x</totalnum>")],
        [xml('<pic id="1" name="' + "b" * 64 + '" certid="' + "c" * 127 + '"/><pic id="3" name=""/>')],
        [xml("<totalnum>0</totalnum>")],
        [xml(None)],
    ], args=b"\x00\x02H1", item=("<totalnum>31</totalnum>", picture(4, PIC_A))),
    Export("RZCGIQureyPictureById", "xml", [
        [xml('<piclist><pic id="4">' + PIC_A + '</pic><pic id="-5"></pic><pic id="6">A A\tE\nC/w==</pic></piclist>')],
        [xml("<piclist></piclist>")],
        [xml('<pic id="1"/>')],
    ], args=b"\x02\x00\x00\x00\x04\x00\x00\x00\x05", item=("<piclist>", '<pic id="9">' + PIC_B + "</pic>")),
    Export("RZCGIAddFacePicture", "xml", [[xml("")], [xml("", error=7)]], args=b"\x00\x00\x00\x01"),
    Export("ModifyFacePictureInfo", "xml", [[xml("")], [xml(None, error=None)]]),
    Export("ModifyFacePicture", "xml", [[xml("")]]),
    Export("RZCGIDelFacePicture", "xml", [[xml("")], [xml("", error=3)]], args=ONE_ID),
    Export("RZCGIManualModel", "json", [[js({"error": 0})], [js({"error": 5})], [js({"body": {"error": 9}})]],
           args=ONE_ID),
    Export("RZCGICopytToForPicture", "xml", [[xml("")]], args=b"\x01Q\x00\x00\x00\x01" + ONE_ID + ONE_ID),
    Export("RZCGIGetFaceList", "xml", [
        [xml("<dblist><db><dbname>Staff &amp; &lt;guests&gt;</dbname><dbid>1</dbid><isdynamic>true</isdynamic>"
             "<fullstrategy>2</fullstrategy><autoimportenable>true</autoimportenable><picrange>-3</picrange>"
             "<picnum>120</picnum></db><item><picnum>7</picnum><dbid>2</dbid></item>"
             "<db><dbid>99999999999</dbid><fullstrategy>4x</fullstrategy><dbname></dbname></db><db/></dblist>")],
        [xml("<db><dbid>1</dbid></db>")],
        [xml("<dblist><db><dbid>1</dbid></db></dblist>", error=4)],
    ], item=("<dblist>", "<db><dbname>x</dbname><dbid>3</dbid><isdynamic>true</isdynamic></db>")),
    Export("RZCGIAddFaceList", "xml", [[xml("<dbid>5</dbid>")], [xml("<dbid></dbid>")], [xml(None)]]),
    Export("RZCGIModifyFaceList", "xml", [[xml("")]]),
    Export("ModifyFaceList", "xml", [[xml("", error=2)]]),
    Export("RZCGIDelFaceList", "xml", [[xml("")]], args=ONE_ID),
    Export("RZCGIGetFaceTask", "json", [
        [task_list(1, [TASK])],
        [task_list(3, [{"id": 1}, {"id": "2", "name": 12, "schedule": 5}, 7])],
        [task_list(2, {"a": {"id": 1}})],
        [js({"error": 0, "content": {"tasklist": {"tasks": []}}})],
        [js({"error": 0, "content": {"tasklist": {"count": 1}}})],
        [js({"error": 0, "content": {"tasklist": {"count": 1, "tasks": [
            {"eventhandler": {"ptzlist": {"ptz": [{"chan": 1, "type": "preset", "addr": 2}] * 20}},
             "link_audio_light": {"a": {"camera_id": 1}, "b": {"camera_id": "2"}}}]}}})],
    ], args=b"\x01", item=('"tasks":[', js({"id": 9, "name": "t"}) + ",")),
    Export("RZCGIAddFaceTask", "json", [
        [js({"error": 0, "content": {"taskid": 12}})],
        [js({"error": 0, "content": {"taskid": "12"}})],
        [js({"error": 0, "content": {}})],
        [js({"error": 0})],
    ]),
    Export("RZCGIModifyFaceTask", "json", [[js({"error": 0})], [js({"error": 3})]]),
    Export("ModifyFaceTask", "json", [[js({"error": 0})]]),
    Export("RZCGIDeleteFaceTask", "json", [[js({"error": 0})]], args=b"\x01" + ONE_ID),
    Export("RZCGICopyToForTask", "json", [[js({"error": 0})]], args=b"\x01" + ONE_ID + ONE_ID),
]

# ---- Plates ------------------------------------------------------------------


def plate_data(i):
    return ('<data tm="2026-03-04 05:%02d:%02d" id="plate-%d" color="blue" event="lpr">'
            "<big>B%d</big><body>Y%d</body><plate>P%d</plate></data>" % (i // 60 % 60, i % 60, i, i, i, i))


def plate_page(start, n, error=0):
    return xml("".join(plate_data(i) for i in range(start, start + n)), error=error)


def lpr_content(content):
    return js({"error": 0, "content": content})


def libraries(n):
    return {"lprdb": {"num": n, "dblist": {"db_%d" % (i + 1): {"dbId": i + 1, "name": "Lib %d" % i,
                                                                   "enable": "true"} for i in range(n)}}}


def plates(n):
    return [{"id": 100 + i, "expiration": "never", "ownername": "Owner %d" % i, "s": "2026-01-01",
             "e": "2027-01-01", "state": "valid", "text": "P%d" % i} for i in range(n)]


def monitor_tasks(tasks):
    return js({"error": 0, "content": {"channel": {"id": 2, "tasklist": tasks}}})


PLATES = [
    Export("RZCGIConfigGetLicencePlateDatabase", "xml", [
        [xml("<lprdb><num>2</num><dblist><db><id>1</id><name>White</name></db><db><id>2</id><name>" + "n" * 40 +
             "</name></db></dblist></lprdb>")],
        [xml("<lprdb><num>4294967295</num></lprdb>")],
        [xml("<dblist/>")],
    ], item=("<dblist>", "<db><id>3</id><name>x</name></db>")),
    Export("RZCGIConfigLicencePlateDatabaseAdd", "xml", [[xml("")], [xml("", error=6)]]),
    Export("RZCGIConfigLicencePlateDatabaseDelete", "xml", [[xml("")]], args=b"\x02"),
    Export("RZCGIConfigLicencePlateDatabaseModify", "xml", [[xml("")]], args=b"\x01\x05"),
    Export("RZCGIConfigLicencePlateDatabaseLPSearch", "xml", [
        [xml("<lprnum>3</lprnum><lprinfo><lp>AB123</lp><lp></lp><lp>" + "Z" * 40 + "</lp></lprinfo>")],
        [xml("<lprnum>5</lprnum>")],
        [xml("<lprnum>5</lprnum><lprinfo></lprinfo>")],
        [xml("<lprnum>-1</lprnum><lprinfo><lp>A</lp></lprinfo>")],
        [xml("<lprnum>2147483647</lprnum><lprinfo><lp>A</lp><lp>B</lp></lprinfo>")],
    ], args=b"\x01\x02AB", item=("<lprinfo>", "<lp>CD456</lp>")),
    Export("RZCGIConfigLicencePlateDatabaseLPAdd", "xml", [[xml("")]], args=b"\x00\x03\x05AB123\x02&<\x00"),
    Export("RZCGIConfigLicencePlateDatabaseLPDelete", "xml", [[xml("", error=4)]], args=b"\x00\x02\x03XYZ"),
    Export("RZCGIGetPlateInfo", "xml", [
        [xml("<hd>H1</hd><total>120</total>"), plate_page(0, 50), plate_page(50, 50), plate_page(100, 20)],
        [xml("<hd>H1</hd><total>0</total>"), xml("")],
        [xml("<hd>H1</hd><total>150</total>"), plate_page(0, 50), plate_page(50, 2, 6)],
        [xml("<hd/><total>1</total>"), plate_page(0, 1)],
        [xml("<hd>" + "h" * 30 + "</hd><total>1</total>"), plate_page(0, 1)],
        [xml("<total>3</total>", error=5)],
        [xml("<hd>H1</hd><total>2</total>"),
         xml('<data tm="' + "t" * 40 + '" libName="Lib" event="e1" event="e2" id="' + "i" * 40 +
             '"><big>' + "b" * 30 + "</big></data><other/><data/>")],
    ], args=b"\x00\x00\x01\xf4\x03\x132026-03-04 00:00:00\x132026-03-04 23:59:59"),
    Export("RZCGIGetPlatePic", "xml", [
        [xml("<big>QklH</big><body>Qk9EWQ==</body><plate></plate>"), xml("<big>x</big>", error=3)],
        [xml("<big>" + "A" * 3000 + "</big>"), xml(None, error=None)],
    ], args=b"\x03\x02H1\x02B0\x02Y0\x02P0\x02B1\x02Y1\x02P1\x00\x00\x00\x03\x01"),
    Export("RZCGIOptPlateLib", "json", [
        [lpr_content(libraries(2))],
        [lpr_content({"lprdb": {"num": 3, "dblist": {"db_1": {"dbId": 1}, "db_3": {}}}})],
        [lpr_content({"lprdb": {"num": 40, "dblist": libraries(40)["lprdb"]["dblist"]}})],
        [lpr_content({"lprdb": {"num": -2, "dblist": {}}})],
        [lpr_content({"lprdb": {"num": 1}})],
        [js({"error": 0, "body": {"error": 5}})],
    ]),
    Export("RZCGIGetPlate", "json", [
        [lpr_content({"lprnum": 2, "lprlist": plates(2)})],
        [lpr_content({"lprnum": 1, "lprlist": [{"id": "x", "text": 5, "ownername": "o" * 40, "state": None}]})],
        [lpr_content({"lprnum": 2})],
        [lpr_content({"lprnum": 3, "lprlist": plates(2)})],
        [lpr_content({"lprnum": 1030, "lprlist": plates(3)})],
        [lpr_content({"lprnum": -4, "lprlist": plates(1)})],
    ], item=('"lprlist":[', js(plates(1)[0]) + ",")),
    Export("RZCGIAddPlate", "json", [
        [js({"error": 0, "lpr_9": {"error": 12, "text": "CD456 exists"}, "lpr_11": {"error": 0}})],
        [js({"error": 0, "lpr_7": {"text": "x" * 50}, "lpr_9": {"error": 0, "text": "ok"}})],
        [js({"error": 8, "lpr_7": {"error": 0}})],
    ], args=b"\x00\x00\x00\x03\x04" + b"".join(
        # channelid, seq, then the texts: expiration, state, s, e, text, ownername
        b"\x00\x00\x00\x00" + bytes([seq]) + b"\x00\x00\x00\x00" + bytes([len(text)]) + text + b"\x00"
        for seq, text in [(7, b"AB"), (9, b"CD"), (11, b"EF"), (0, b""), (0, b"")]) + b"\x01"),
    Export("RZCGIDelPlate", "json", [[js({"error": 0})], [js({"error": 3})]],
           args=b"\x00\x00\x00\x03\x02\x00\x00\x00\x00\x00" +
           b"\x00\x00\x00\x05\x01\x02AB" + b"\x00\x00\x00\x06\x02\x02CD"),
    Export("RZCGIUptPlate", "json", [[js({"error": 0})]]),
    Export("RZCGIOptMonitorTask", "json", [
        [monitor_tasks([{"taskid": 10, "enable": "true", "db": {"val": "1,2,0"}},
                        {"taskid": 11, "enable": "false", "db": {"val": "1,2,1"}}])],
        [monitor_tasks([{"taskid": "x", "enable": "enabled" * 3, "db": {"val": 5}}, {"db": {}}])],
        [monitor_tasks([{"taskid": 1, "enable": "true"}])],
        [monitor_tasks({"a": {"db": {"val": "v"}}})],
        [monitor_tasks([])],
        [js({"error": 0, "content": {"channel": {"id": 2}}})],
    ], item=('"tasklist":[', js({"taskid": 5, "enable": "true", "db": {"val": "1"}}) + ",")),
]

# ---- Recording, storage, encoding -------------------------------------------


def record_data(i):
    return ("<data><filetype>video</filetype><occurtype>event</occurtype><channel>%d</channel>"
            "<codetype>H.265</codetype><starttime>2024-01-01t00:%02d:00z</starttime>"
            "<endtime>2024-01-01t00:%02d:59z</endtime><filesize>%d</filesize><idx>%d</idx>"
            "<filename>file%d.mp4</filename><describe>d%d</describe></data>" % (i % 4 + 1, i % 60, i % 60,
                                                                                   1048576 * i, i, i, i))


def search_page(page, records):
    return xml("<page>%d</page><datalist>%s</datalist>" % (page, "".join(record_data(i) for i in records)))


def hdd(i, capacity="1863GB", kind="SATA", status="normal", model="WD20PURZ"):
    return ("<hdd><id>%d</id><capacity>%s</capacity><type>%s</type><status>%s</status>"
            "<modelname>%s</modelname></hdd>" % (i, capacity, kind, status, model))


def encode(error=0, modes="", main="", sub="", third=""):
    return xml("<channel><id>1</id><mainstream><videoformat>" + main + "</videoformat></mainstream><substream>"
               "<videoformat>" + sub + "<sefdefbitrate><bitratemode>" + modes + "</bitratemode></sefdefbitrate>"
               "</videoformat></substream><thirdstream><videoformat>" + third +
               "</videoformat></thirdstream></channel>", error=error)


def video_format(compression, resolution, fps, bitrate):
    return ("<compression><value>%s</value></compression><resolution><value>%s</value></resolution>"
            "<fps><value>%s</value></fps><bitrate><value>%s</value></bitrate>" % (compression, resolution, fps,
                                                                                   bitrate))


MODE = "<mode><resolutionid>2</resolutionid><mjpegmin>64,128,256</mjpegmin><mjpegmax>512,1024,2048,4096,8192,16384,9</mjpegmax></mode>"

RECORDING = [
    Export("RZCGIMediaSearch", "xml", [
        [xml("<id>S1</id>"), search_page(1, range(3)), search_page(0, range(3, 5))],
        [xml("<id>S1</id>"), search_page(0, [])],
        [xml("<id></id>")],
        [xml("<id>S&amp;1</id>"), search_page(1, range(2)), xml("", error=9)],
        [xml("<id>S1</id>"), xml("<page>0</page><datalist><data><filename>" + "f" * 80 + "</filename><describe>" +
                                 "d" * 127 + "</describe><starttime>99999999999-1-1t1:2:3z</starttime>"
                                 "<filesize>-99999999999999999999</filesize></data><x/><data/></datalist>")],
    ], args=b"\x01\xff\x00\x00\x00\x00\x00\x00\x00\x0f", item=("<datalist>", record_data(7))),
    Export("RZCGIConfigGetMotionDetection", "xml", [
        [xml("<enabled>true</enabled><sensitivity>4</sensitivity><range>1,10</range>")],
        [xml("<enabled>1</enabled><sensitivity>x</sensitivity><range>,</range>")],
        [xml("<range>-2147483649,99999999999,3</range>")],
    ]),
    Export("RZCGIConfigSetMotionDetection", "xml", [[xml(None)], [xml(None, error=12)],
                                                    ["<envelope><body></body></envelope>"]]),
    Export("RZCGIConfigGetHDD", "xml", [
        [xml("<hddnumber>4</hddnumber><hddinfo>" + hdd(1) + hdd(2, "x" * 32) + hdd(-9223372036854775808) +
             "<other/></hddinfo><hddenable><id>1,3,33,0,-1</id></hddenable>")],
        [xml("<hddnumber>0</hddnumber><hddenable></hddenable>")],
        [xml("<hddinfo>")],
    ], item=("<hddinfo>", hdd(5))),
    Export("RZCGIConfigGetHDDVersionRaid", "xml", [
        [xml("<version>RAID 2.1</version><raid><id>1</id><capacity>3.6TB</capacity><type>RAID1</type>"
             "<status>normal</status><spare>none</spare><hdd>1,2</hdd></raid><raid><id>0</id><hdd>32,64</hdd></raid>")],
        [xml("<version>" + "v" * 64 + "</version>")],
        [xml(None)],
    ], item=("</version>", "<raid><id>2</id><hdd>3</hdd></raid>")),
    Export("RZCGIConfigSetHDDSpare", "xml", [[xml("")], [xml("", error=1)]], args=b"\x00\x03"),
    Export("RZCGIConfigSetRaidCreate", "xml", [[xml("")]], args=b"\x00\x01\x00\x00\x00\x0f"),
    Export("RZCGIConfigSetRaidQuickCreate", "xml", [[xml("")]]),
    Export("RZCGIConfigSetRaidDelete", "xml", [[xml("")]], args=b"\x00\xff"),
    Export("RZCGIConfigGetRaidStatus", "xml", [
        [xml("<handlestatus>2</handlestatus><handleresult>17</handleresult>")],
        [xml("<handlestatus>0</handlestatus>")],
        [xml("<handlestatus>1</handlestatus><handleresult>1</handleresult>", error=12)],
    ]),
    Export("RZCGIConfigGetRecordSearch", "xml", [
        [xml("<daymask>3,17,28</daymask>")],
        [xml("<daymask>" + ",".join(str(d) for d in range(101, 140)) + "</daymask>")],
        [xml("<daymask>,,</daymask>")],
        [xml("<daymask>99999999999,-5,x</daymask>")],
    ], item=("<daymask>", "1,")),
    Export("RZCGIGetAVDaysInMonth", "xml", [
        [xml("<daymask>1,15,31</daymask>")],
        [xml("<daymask>0;32|100 7x8 999999999999999999</daymask>")],
        [xml("<days>1</days>")],
    ], item=("<daymask>", "12,")),
    Export("RZCGIGetRecordStatus", "xml", [
        [xml("<channel><id>1</id><record><status>1</status><streamtype>0</streamtype><framerate>25</framerate>"
             "<bitrate>4096</bitrate><resomod>3</resomod><redundancy>0</redundancy></record></channel>"
             "<channel><id>2</id></channel>")],
        [xml("<channel><id>5</id></channel><channel><id>6</id></channel>"), xml("<channel><id>7</id></channel>")],
        [xml("")],
        [xml(None)],
    ], args=b"\x01", item=("<content>", "<channel><id>3</id><record><status>1</status></record></channel>")),
    Export("RZCGIConfigGetAllChannelType", "xml", [
        [xml("<channel><id>1</id><channeltype>analogue</channeltype></channel><channel><id>2</id>"
             "<channeltype>ip</channeltype></channel><x/><channel/>")],
        [xml(None)],
    ], item=("<content>", "<channel><id>9</id><channeltype>analogue</channeltype></channel>")),
    Export("RZCGIConfigGetCoaxAudio", "xml", [
        [xml("<channel><id>3</id><audio><sourceaudio><supported>local,coax</supported><value>coax</value>"
             "</sourceaudio></audio></channel>")],
        [xml("<sourceaudio><value>localcoax</value></sourceaudio>")],
        [xml("")],
    ]),
    Export("RZCGIConfigSetCoaxAudio", "xml", [[xml("")]]),
    Export("RZCGIGetMJPEGBitrateList", "xml", [
        [xml("<bitratelistMJPEG>512,1024,2048</bitratelistMJPEG>")],
        [xml("<bitratelistMJPEG>1,2,3,4,5,6,7,8,99999999999999</bitratelistMJPEG>")],
        [xml("<bitratelistMJPEG></bitratelistMJPEG>", error=4)],
        [xml("")],
    ]),
    Export("RZCGIGetMJPEGBitrateListM", "xml", [
        [encode(0, MODE + MODE)],
        [encode(13, MODE)],
        [encode(0, "<mode><resolutionid>2</resolutionid><mjpegmax>5</mjpegmax></mode>")],
        [xml("<substream><videoformat><sefdefbitrate></sefdefbitrate></videoformat></substream>")],
    ], args=b"\x00\x00\x03", item=("<bitratemode>", MODE)),
    Export("RZCGIGetVideoInfo", "xml", [
        [encode(0, "", video_format("H.264", "3:1920x1080", "25", "4096"), video_format("H.265", "1x1", "1", "1"),
                video_format("MJPEG", "x:y:z", "", ""))],
        [xml("<substream></substream>")],
    ], args=b"\x00\x00\x01"),
    Export("RZCGIGetOutPutVolumn", "xml", [
        [xml("<encode><currvalue>G711A</currvalue></encode><input><value>linein</value></input>"
             "<alarmaudiovolume><value>5</value></alarmaudiovolume><maxoutvolume><value>" + "9" * 20 +
             "</value></maxoutvolume><noisereduce>on</noisereduce>")],
        [xml("<encode/><input/>")],
    ]),
    Export("RZCGISetOutPutVolumn", "xml", [[xml("")], [xml("", error=2)]]),
]

# ---- Cameras -----------------------------------------------------------------

STATUS = ("<info><mac>00:11:22:33:44:55</mac><model>C6 &amp; Co</model><version>V5.2.1</version></info>"
          "<tfcard><totalsum>29000</totalsum><freesum>1000</freesum><data><diskid>7</diskid><exist>true</exist>"
          "<status>normal</status></data></tfcard><network><idhcp>true</idhcp><address>192.168.1.9</address>"
          "<submask>255.255.255.0</submask><gateway>192.168.1.1</gateway><dns>8.8.8.8</dns></network>"
          "<time><timezone>GMT+08:00</timezone><datatime>2026-12-26 08:00:00</datatime></time>"
          "<IRMode><mode>auto</mode></IRMode><ledstatus><value>on</value></ledstatus>"
          "<mirror><value>off</value></mirror><vionoff><value>on</value></vionoff>")


def week(days=7, sections=6):
    return [{"week": "day%d" % d,
             "time": [{"section": "s%d" % s, "enabled": s % 2, "type": "t", "start": "%d:%d" % (d, s),
                       "end": "%d:%d+" % (d, s)} for s in range(sections)]} for d in range(days)]


def alarm(channel, error=0):
    return js({"error": error, "body": {"content": {"config": {"channel": channel}}}})


MOTION = {"id": 3, "enabled": 1, "sensitivity": 4, "max_sensitivity": 9, "schedule_mode": "always",
          "smart_filter": {"peds": 1}, "interval": {"value": 120, "range": [10, 600]}}

XML_WEEK = "".join("<%s>%s</%s>" % (day, "".join("<time%d><type>rec</type><start>08:00</start><end>18:00</end></time%d>"
                                                  % (s, s) for s in range(1, 7)), day)
                   for day in ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"])

ABILITY = "AAECAwQFBgcICQoLDA2ADg8="  # sixteen bytes, byte 14 = 0x80

CAMERA = [
    Export("RZCGIIOTConfigGetDeviceStatus", "xml", [
        [xml(STATUS)],
        [xml(STATUS.replace("00:11:22:33:44:55", "m" * 40).replace("<network>", "<x>").replace("</network>", "</x>"))],
        [xml("<info/><tfcard><data/></tfcard><network/><time/>")],
        [xml(STATUS, error=4)],
    ]),
    Export("RZCGIIOTConfigSetDeviceNetwork", "xml", [[xml("")], [xml("", error=5)]]),
    Export("RZCGIIOTConfigGetDeviceNetwork", "xml", [
        [xml("<network><idhcp>false</idhcp><address>10.0.0.2</address><submask>255.0.0.0</submask>"
             "<gateway>10.0.0.1</gateway><dns>1.1.1.1</dns><secondarydns>" + "9" * 16 + "</secondarydns></network>")],
        [xml("<network><address>10.0.0.2</address></network>", error=8)],
        ["HTTP 500\n\n" + xml("<network><address>1.2.3.4</address></network>")],
        [xml("")],
    ]),
    Export("RZCGIIOTConfigDeviceTFCardFormat", "xml", [[xml("")]]),
    Export("RZCGIIOTConfigGetDeviceAudioVolume", "json", [
        [js({"error": 0, "body": {"content": {"talk": {"min_level": 9, "max_level": 9, "level": 9},
                                              "prompt": {"min_level": 1, "max_level": 10, "level": 6}}}})],
        [js({"error": 0, "body": {"content": {"prompt": {"max_level": "10", "level": -3}}}})],
        [js({"error": 0, "body": {"content": {"prompt": [1, 2]}}})],
    ]),
    Export("RZCGIIOTConfigSetDeviceAudioVolume", "json", [[js({"error": 0})]]),
    Export("RZCGIIOTConfigSetDeviceVideoSwitch", "xml", [[xml("")], ["<envelope/>"]], args=b"\x02on"),
    Export("RZCGIIOTConfigSetDeviceShapeMirror", "xml", [[xml("", error=9)]], args=b"\x00\x03off"),
    Export("RZCGIIOTConfigSetDeviceIndicatorled", "xml", [[xml("")]]),
    Export("RZCGIIOTConfigSetDeviceIRMode", "json", [[js({"error": 0})], [js({"error": 2})]], args=b"\x00\x00\x04auto"),
    Export("RZCGIIOTConfigSetDeviceTime", "xml", [[xml("")]], args=b"\x09GMT+08:00\x132026-12-26 08:00:00"),
    Export("RZCGIIOTConfigGetSummerTime", "xml", [
        [xml("<system><general><datetime>2026-03-01 10:00:00</datetime><dstset><enabled>true</enabled>"
             "<type><value>week</value><supported>week,date</supported></type><start><year>2026</year>"
             "<month>3</month><day>0</day><week>2</week><hour>2</hour><minute>0</minute></start><end>"
             "<year>2026</year><month>11</month><week>1</week><hour>2</hour></end></dstset></general></system>")],
        [xml("<dstset><type><value>" + "w" * 8 + "</value></type></dstset><general><datetime>" + "d" * 40 +
             "</datetime></general>")],
        [xml("<general/>")],
    ]),
    Export("RZCGIIOTConfigSetSummerTime", "xml", [[xml("")]]),
    Export("RZCGIIOTConfigSetDeviceVerifycode", "xml", [[xml("")], [xml("", error=14)]], args=b"\x06123456\x06654321\x03"),
    Export("RZCGIIOTConfigGetDeviceMoveDetection", "json", [
        [alarm(MOTION)],
        [alarm({"id": "3", "enabled": True, "schedule_mode": "m" * 12, "interval": {"range": [-5, "x", 99999999999]}})],
        [alarm(MOTION, error=7)],
        [js({"error": 0, "body": {"content": {"config": {}}}})],
    ]),
    Export("RZCGIIOTConfigSetDeviceMoveDetection", "json", [[js({"error": 0})]]),
    Export("RZCGIIOTConfigGetDeviceCryDetection", "json", [
        [alarm({"id": 5, "enabled": 1, "sensitivity": 2, "interval": {"value": 60}, "schedule": week()})],
        [alarm({"id": 5, "schedule": week(3)})],
        [alarm({"id": 5, "schedule": week(7, 2)})],
        [alarm({"id": 5})],
    ], item=('"schedule":[', js(week(1)[0]) + ",")),
    Export("RZCGIIOTConfigSetDeviceCryDetection", "json", [[js({"error": 0})], [js({"error": 14})]]),
    Export("RZCGIIOTConfigGetDeviceHumanTrace", "xml", [
        [xml("<humantrace><enabled>true</enabled></humantrace>")],
        [xml("<humantrace><enabled></enabled></humantrace>")],
        [xml("<enabled>true</enabled>")],
    ], args=b"\x07"),
    Export("RZCGIIOTConfigSetDeviceHumanTrace", "xml", [[xml("")], [xml("", error=3)]], args=b"\x01"),
    Export("RZCGIIOTConfigGetRecordPlan", "xml", [
        [xml("<channel><id>1</id><recordconfig><recordstream>main</recordstream><prerecord>5</prerecord>"
             "<redundancy>true</redundancy><packetlength>30</packetlength><recordcontrol>always</recordcontrol>"
             "<schedule>" + XML_WEEK + "</schedule></recordconfig></channel>")],
        [xml("<channel><id></id><recordconfig><recordstream>" + "s" * 10 + "</recordstream></recordconfig></channel>")],
        [xml("<channel/>")],
    ]),
    Export("RZCGIIOTConfigSetRecordPlan", "xml", [[xml("")]]),
    Export("RZCGIIOTConfigGetAppPush", "json", [
        [js({"error": 0, "body": {"content": {"pushenable": 1, "thirdpartytype": 2, "pushdevicename": "Cam",
                                              "account": "a@b", "areacode": "86", "eventtype": [2, 23, 5],
                                              "supporteventtype": [2], "uploadtype": 1, "schedule": week()}}})],
        [js({"error": 0, "body": {"content": {"pushdevicename": "n" * 16, "eventtype": "2", "schedule": {}}}})],
        [js({"error": 3, "body": {"content": {}}})],
    ], item=('"schedule":[', js(week(1)[0]) + ",")),
    Export("RZCGIIOTConfigSetAppPush", "json", [[js({"error": 0})]]),
    Export("RZCGIConfigGetIOTPresetList", "xml", [
        [xml("<presetlist><preset><presetid>1</presetid><presetname>SG9tZQ==</presetname></preset><x/>"
             "<preset><presetid>2</presetid><presetname>@@</presetname></preset><preset><presetname>QQ==</presetname>"
             "</preset></presetlist>")],
        [xml("<presetlist><preset><presetid>3</presetid><presetname>" + "QUFB" * 60 + "</presetname></preset>"
             "</presetlist>", error=None)],
        [xml("")],
    ], item=("<presetlist>", "<preset><presetid>4</presetid><presetname>QUI=</presetname></preset>")),
    Export("RZCGIConfigIOTPresetGoto", "xml", [[xml("")], [xml("", error=2)]]),
    Export("RZCGIIOTGetDeviceAbility", "xml", [
        [xml("<devability>" + ABILITY + "</devability>", error=None)],
        [xml("<devability>AAEC</devability>")],
        [xml("<devability>@@@</devability>")],
        [xml("")],
    ], args=b"\x07"),
    Export("RZCGIConfigGetIOTQRCode", "xml", [
        [xml("<qrcode>https://example.invalid/qr?id=1&amp;k=2</qrcode>")],
        [xml("<qrcode>" + "q" * 600 + "</qrcode>", error=None)],
    ], args=b"\x20"),
    Export("RZAPIRZCGIConfigGetCloudUpdateStatus", "xml", [[xml("<upgradestatus>downloading</upgradestatus>")]]),
    Export("RZAPIRZCGIConfigGetCloudUpdateProcess", "xml", [[xml("<process>42</process>", error=3)]]),
    Export("RZAPIRZCGIConfigGetCloudUpdateVersion", "xml", [[xml("<version>V5.3.0</version>")]]),
    Export("RZAPIRZCGIConfigGetCloudUpgrade", "xml", [[xml(None)], [xml(None, error=None)]]),
]

GROUPS = {
    "exports_library_faces": FACES,
    "exports_library_plates": PLATES,
    "exports_device_recording": RECORDING,
    "exports_device_camera": CAMERA,
}

# ---- Hostile shapes -------------------------------------------------------------


def retype(value, how):
    """value with its leaves (or containers) replaced after how."""
    if isinstance(value, dict):
        if how == "containers":
            return [retype(v, how) for v in value.values()]
        return {k: (v if k == "error" else retype(v, how)) for k, v in value.items()}
    if isinstance(value, list):
        if how == "containers":
            return {str(i): retype(v, how) for i, v in enumerate(value)}
        return [retype(v, how) for v in value]
    if isinstance(value, bool):
        return {"strings": "true", "numbers": 1, "nulls": None}.get(how, value)
    if isinstance(value, (int, float)):
        return {"strings": str(value), "huge": 18446744073709551616, "negative": -9223372036854775809,
                "floats": 1e308, "nulls": None}.get(how, value)
    if isinstance(value, str):
        return {"numbers": 123456, "nulls": None, "long": value * 8}.get(how, value)
    return value


def repeated_keys(value, depth=0):
    """JSON text in which every member of the objects of the first three
    levels appears twice."""
    if isinstance(value, dict):
        members = []
        for k, v in value.items():
            members += ["%s:%s" % (json.dumps(k), repeated_keys(v, depth + 1))] * (2 if depth < 3 else 1)
        return "{" + ",".join(members) + "}"
    if isinstance(value, list):
        return "[" + ",".join(repeated_keys(v, depth + 1) for v in value) + "]"
    return json.dumps(value)


def long_list(reply, item):
    marker, element = item
    at = reply.find(marker)
    if at < 0:
        return None
    room = GROWN_SEED - len(reply)
    n = max(1, room // max(1, len(element)))
    return reply[:at + len(marker)] + element * n + reply[at + len(marker):]


def hostile(export, deepest):
    """(name, replies) of the hostile shapes of the export's first scenario;
    deepest adds the deepest nesting."""
    first = export.scenarios[0]
    reply = first[0]
    rest = first[1:]
    out = [
        ("http500", ["HTTP 500\n\n" + reply] + rest),
        ("http404_empty", ["HTTP 404\n\n"]),
        ("truncated", [reply[: len(reply) // 2]] + rest),
        ("empty", [""]),
    ]
    if export.item:
        grown = long_list(reply, export.item)
        if grown:
            out.append(("long_list", [grown] + rest))
    if export.kind == "xml":
        inner = re.search(r"<content>(.*)</content>", reply, re.S)
        if inner and inner.group(1):
            body = inner.group(1)
            times = max(2, (GROWN_SEED - len(reply)) // (len(body) + 1))
            out.append(("repeated", [reply.replace(body, body * min(times, 400), 1)] + rest))
            out.append(("huge_numbers", [re.sub(r">-?\d+<", ">99999999999999999999<", reply)] + rest))
            out.append(("negative_numbers", [re.sub(r">\d+<", ">-2147483649<", reply)] + rest))
            out.append(("empty_texts", [re.sub(r">[^<>]+</", "></", reply)] + rest))
        for name, depth in [("deep", 1500)] + ([("deep_10000", 10000)] if deepest else []):
            out.append((name, [reply.replace("<content>", "<content>" + "<a>" * depth + "</a>" * depth, 1)] + rest))
        out.append(("error_letters", [reply.replace("<error>0</error>", "<error>x</error>")] + rest))
        out.append(("no_envelope", ["<" + reply[:40]]))
    else:
        try:
            value = json.loads(reply)
        except ValueError:
            value = None
        if isinstance(value, dict):
            for how in ["strings", "numbers", "containers", "huge", "negative", "floats", "nulls", "long"]:
                out.append(("type_" + how, [js(retype(value, how))] + rest))
            out.append(("repeated_keys", [repeated_keys(value)] + rest))
            out.append(("error_text", [js(dict(value, error="x"))] + rest))
            out.append(("not_object", ["[" + reply + "]"] + rest))
            # Unrelated members before the ones the reader looks for.
            pad = ",".join('"pad%d":%d' % (i, i) for i in range(max(1, (GROWN_SEED - len(reply)) // 14)))
            out.append(("padded", ["{" + pad + "," + reply[1:]] + rest))
        depth = 1000
        out.append(("nested", [reply[:-1] + ',"pad":' + "[" * depth + "]" * depth + "}"] + rest))
        # Nested deeper than the JSON layer accepts, before the envelope's members.
        for name, depth in [("deep_30000", 30000)] + ([("deep_100000", 100000)] if deepest else []):
            out.append((name, ['{"pad":' + "[" * depth + "]" * depth + "," + reply[1:]] + rest))
        if deepest:
            depth = 30000
            out.append(("deep_30000_objects", ['{"pad":' + '{"a":' * depth + "0" + "}" * depth + "," + reply[1:]] + rest))
    return out


def seed(export, mode, replies):
    args = bytes([mode]) + export.args
    assert SEPARATOR not in args
    text = export.name.encode() + b"\n" + args
    for r in replies:
        text += SEPARATOR + (r if isinstance(r, bytes) else r.encode())
    return text


def main():
    for target, exports in GROUPS.items():
        files = []
        deepest = {"xml", "json"}  # the first export of each format gets the deepest shapes
        for export in exports:
            named = []
            for i, replies in enumerate(export.scenarios):
                named.append(("%d" % i, seed(export, 0, replies)))
            first = export.scenarios[0]
            named.append(("token", seed(export, 1, first)))
            named.append(("digest", seed(export, 2, first)))
            named.append(("digest_401", seed(export, 2, [DIGEST_CHALLENGE] + first)))
            for name, replies in hostile(export, export.kind in deepest):
                deepest.discard(export.kind)
                named.append((name, seed(export, 0, replies)))
            files += [("gen_%s_%s.txt" % (export.name, name), data) for name, data in named if len(data) <= MAX_SEED]
        seed_fields.write(target, files)
