"""Blocks of device replies that more than one seed generator serves: the
week schedule of six periods a day and a full alarm linkage."""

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
