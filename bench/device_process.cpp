// The benchmark's device process and its large replies.

#include "device_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "fake/fake_device.h"

namespace bench {

namespace {

std::string Base64(const std::string& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        const unsigned n = a << 16 | b << 8 | c;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += i + 1 < bytes.size() ? alphabet[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

bool WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string ReadLine(int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// The child: serves until the parent closes its end of the command pipe.
[[noreturn]] void Serve(int commands, int answers) {
    try {
        fake::FakeDevice http;
        fake::FakeDevice::Options tlsOptions;
        tlsOptions.tls = true;
        fake::FakeDevice https(tlsOptions);
        fake::FakeDevice digest;
        fake::FakeDevice digestTls(tlsOptions);
        fake::DigestOptions challenge;
        challenge.mode = fake::DigestMode::Challenge;
        digest.SetDigest(challenge);
        digestTls.SetDigest(challenge);
        http.Default(kFacePageCommand, FacePageReply(kFacePictures, kFacePictureBytes));
        const std::vector<std::string> media = MediaSearchReplies(kMediaRecords, kMediaPages);

        WriteAll(answers, std::to_string(http.Port()) + " " + std::to_string(https.Port()) + " " +
                              std::to_string(digest.Port()) + " " + std::to_string(digestTls.Port()) + " " +
                              fake::FakeDevice::CaFile() + "\n");
        char command;
        while (read(commands, &command, 1) == 1) {
            if (command == 'm') {
                http.Queue(kMediaSessionCommand, media[0]);
                for (size_t i = 1; i < media.size(); ++i) http.Queue(kMediaPageCommand, media[i]);
            } else if (command == 'g') {
                int kind = 0, n = 0;
                if (std::sscanf(ReadLine(commands).c_str(), "%d %d", &kind, &n) == 2) {
                    const Scaling scaling = static_cast<Scaling>(kind);
                    http.Default(ScalingCommand(scaling), ScalingReply(scaling, n));
                    if (scaling == Scaling::kXmlList) http.Default(kMediaSessionCommand, media[0]);
                    // The linkage read asks for its schedule first.
                    if (scaling == Scaling::kXmlPtzList)
                        http.Default(kFaceScheduleCommand, fake::XmlReply(0, "<schedule></schedule>"));
                }
            } else if (command == 'c') {
                for (fake::FakeDevice* device : {&http, &https, &digest, &digestTls}) device->ClearLog();
            } else if (command == 's') {
                // Requests logged per device, and how many of them carried a body.
                std::string stats;
                for (fake::FakeDevice* device : {&http, &https, &digest, &digestTls}) {
                    size_t withBody = 0;
                    const std::vector<fake::Request> log = device->Requests();
                    for (const fake::Request& request : log) withBody += !request.body.empty();
                    stats += std::to_string(log.size()) + " " + std::to_string(withBody) + " ";
                }
                WriteAll(answers, stats + "\n");
                continue;
            }
            WriteAll(answers, "ok\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "device process: %s\n", e.what());
        _exit(1);
    }
    _exit(0);
}

}  // namespace

std::vector<std::string> MediaSearchReplies(int records, int pages) {
    std::vector<std::string> replies;
    replies.push_back(fake::XmlReply(0, "<id>1207</id>", kMediaSessionCommand));
    int record = 0;
    for (int page = 0; page < pages; ++page) {
        const int end = static_cast<int>(static_cast<long long>(records) * (page + 1) / pages);
        std::string list = "<page>" + std::to_string(page + 1 < pages ? page + 1 : 0) + "</page><datalist>";
        char data[512];
        for (; record < end; ++record) {
            const int channel = record % 16 + 1;
            const int minute = record % 60;
            std::snprintf(data, sizeof data,
                          "<data><filetype>video</filetype><occurtype>%s</occurtype><channel>%d</channel>"
                          "<codetype>H.265</codetype><starttime>2025-03-%02dt%02d:%02d:00z</starttime>"
                          "<endtime>2025-03-%02dt%02d:%02d:59z</endtime><filesize>%lld</filesize><idx>%d</idx>"
                          "<filename>ch%02d_20250301_%06d.mp4</filename><describe>channel %d recording</describe>"
                          "</data>",
                          record % 3 == 0 ? "timing" : record % 3 == 1 ? "manual" : "event", channel,
                          record % 28 + 1, record % 24, minute, record % 28 + 1, record % 24, minute,
                          536870912LL + record * 4096LL, record, channel, record, channel);
            list += data;
        }
        list += "</datalist>";
        replies.push_back(fake::XmlReply(0, list, kMediaPageCommand));
    }
    return replies;
}

const char* ScalingCommand(Scaling kind) {
    switch (kind) {
        case Scaling::kJsonArray: return kProductCheckCommand;
        case Scaling::kJsonPadded: return kWallWindowCommand;
        case Scaling::kXmlList: return kMediaPageCommand;
        case Scaling::kXmlPtzList: return kFaceLinkageCommand;
        case Scaling::kXmlTimingTask: return kTimingTaskCommand;
        case Scaling::kJsonLongString:
        case Scaling::kJsonLongNumber: return kWiperSwitchCommand;
    }
    return "";
}

std::string ScalingReply(Scaling kind, int n) {
    if (kind == Scaling::kXmlPtzList) {
        // Every element a channel's preset, about 60 bytes each.
        std::string list;
        list.reserve(static_cast<size_t>(n) * 60 + 64);
        for (int i = 0; i < n; ++i) {
            const std::string chan = std::to_string(i % 64 + 1);
            list += "<ptz><chan>" + chan + "</chan><type>preset</type><addr>" + std::to_string(i % 256) + "</addr></ptz>";
        }
        return fake::XmlReply(0,
                              "<eventhandler><interval>30</interval><alarmout>true</alarmout>"
                              "<alarmoutmask>1,2</alarmoutmask><alarmdelay>20</alarmdelay><message>true</message>"
                              "<ptzact>true</ptzact><ptzlist>" +
                                  list +
                                  "</ptzlist><snap>true</snap><snaptime>3</snaptime>"
                                  "<whiteflicker><value>low</value></whiteflicker></eventhandler>",
                              kFaceLinkageCommand);
    }
    if (kind == Scaling::kXmlTimingTask) {
        static const char* const days[] = {"sunday",   "monday", "tuesday", "wednesday",
                                           "thursday", "friday", "saturday"};
        std::string week;
        char task[256];
        for (const char* day : days) {
            week += std::string("<dayList><dayOfWeek>") + day + "</dayOfWeek>";
            for (int t = 0; t < 10; ++t) {
                std::snprintf(task, sizeof task,
                              "<task><taskID>%d</taskID><taskType>1</taskType><taskNum>%d</taskNum>"
                              "<beginTime>%d:00</beginTime><endTime>%d:30</endTime></task>",
                              t + 1, t + 3, t * 2, t * 2 + 1);
                week += task;
            }
            week += "</dayList>";
        }
        std::string content = "<channel><id>1</id><ptz_TimingTask><enabled>true</enabled><resumeTime>30</resumeTime>"
                              "<pre rg=\"1,255\"/><tour rg=\"1,8\"/><custour rg=\"1,4\"/>";
        content.reserve(content.size() + week.size() * static_cast<size_t>(n) + 64);
        for (int i = 0; i < n; ++i) content += week;
        return fake::XmlReply(0, content + "</ptz_TimingTask></channel>", kTimingTaskCommand);
    }
    if (kind == Scaling::kJsonLongString || kind == Scaling::kJsonLongNumber) {
        std::string value = kind == Scaling::kJsonLongString ? "\"" + std::string(static_cast<size_t>(n), 'x') + "\""
                                                             : std::string(static_cast<size_t>(n), '7');
        return "{\"error\": 0, \"value\": " + value + "}";
    }
    if (kind == Scaling::kXmlList) {
        std::string list = "<page>0</page><datalist>";
        char data[512];
        for (int record = 0; record < n; ++record) {
            std::snprintf(data, sizeof data,
                          "<data><filetype>video</filetype><occurtype>event</occurtype><channel>%d</channel>"
                          "<codetype>H.264</codetype><starttime>2025-03-01t%02d:00:00z</starttime>"
                          "<endtime>2025-03-01t%02d:59:59z</endtime><filesize>%d</filesize><idx>%d</idx>"
                          "<filename>rec_%06d.mp4</filename><describe>recording</describe></data>",
                          record % 16 + 1, record % 24, record % 24, 1000 + record, record, record);
            list += data;
        }
        return fake::XmlReply(0, list + "</datalist>", kMediaPageCommand);
    }
    nlohmann::ordered_json content;
    if (kind == Scaling::kJsonArray) {
        content = {{"product_cfg", "cfg"},   {"upf_aes_key", "key"}, {"upf_public_pem", "pem"},
                   {"jtag", "off"},          {"security", "on"},
                   {"efuse", {{"efuse0", "0"}, {"efuse1", "1"}, {"efuse2", "2"}, {"efuse3", "3"}, {"efuse4", "4"}}}};
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (int i = 0; i < n; ++i) items.push_back({{"id", i}, {"name", "item"}});
        content["items"] = std::move(items);
    } else {
        for (int i = 0; i < n; ++i) content["pad" + std::to_string(i)] = i;
        nlohmann::ordered_json outputs = nlohmann::ordered_json::array();
        for (int o = 1; o <= 4; ++o) {
            nlohmann::ordered_json channels = nlohmann::ordered_json::array();
            for (int c = 1; c <= 4; ++c)
                channels.push_back({{"id", c}, {"name", "cam"}, {"decodingstatus", 1}, {"connectionstatus", 1},
                                    {"main_with_high", "1920x1080"}, {"main_fps", 25}});
            outputs.push_back({{"output_id", o}, {"wallid", 1}, {"current_preview_mode", 4}, {"channel", channels}});
        }
        content["output_list"] = std::move(outputs);
    }
    return nlohmann::ordered_json{{"error", 0}, {"content", std::move(content)}}.dump();
}

std::string FacePageReply(int pictures, size_t pictureBytes) {
    std::mt19937 random(20250301);
    std::string content = "<totalnum>" + std::to_string(pictures * 25) + "</totalnum>";
    std::string bytes(pictureBytes, '\0');
    for (int i = 0; i < pictures; ++i) {
        for (char& b : bytes) b = static_cast<char>(random());
        content += "<facepic id=\"" + std::to_string(1000 + i) + "\" mod=\"1\" name=\"Person " + std::to_string(i) +
                   "\" sex=\"M\" birth=\"1990-01-01\" cert=\"ID\" nation=\"none\" prov=\"North\" city=\"Town\" "
                   "certid=\"" +
                   std::to_string(4400000 + i) + "\">" + Base64(bytes) + "</facepic>";
    }
    return fake::XmlReply(0, content, kFacePageCommand);
}

void DeviceProcess::Start() {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) throw std::runtime_error("pipe");
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork");
    if (m_pid == 0) {
        close(down[1]);
        close(up[0]);
        Serve(down[0], up[1]);
    }
    close(down[0]);
    close(up[1]);
    m_toChild = down[1];
    m_fromChild = up[0];
    const std::string line = ReadLine(m_fromChild);
    char ca[4096] = "";
    if (std::sscanf(line.c_str(), "%d %d %d %d %4095s", &httpPort, &httpsPort, &digestPort, &digestTlsPort, ca) != 5)
        throw std::runtime_error("the device process did not start");
    caFile = ca;
}

void DeviceProcess::Ask(char command) {
    if (write(m_toChild, &command, 1) != 1 || ReadLine(m_fromChild) != "ok")
        throw std::runtime_error("the device process does not answer");
}

void DeviceProcess::QueueMediaSearch() { Ask('m'); }

void DeviceProcess::SetScaling(Scaling kind, int n) {
    const std::string line = "g" + std::to_string(static_cast<int>(kind)) + " " + std::to_string(n) + "\n";
    if (write(m_toChild, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
        ReadLine(m_fromChild) != "ok")
        throw std::runtime_error("the device process does not answer");
}
void DeviceProcess::ClearLogs() { Ask('c'); }

std::vector<RequestCount> DeviceProcess::Counts() {
    char command = 's';
    if (write(m_toChild, &command, 1) != 1) throw std::runtime_error("the device process does not answer");
    const std::string line = ReadLine(m_fromChild);
    std::vector<RequestCount> counts(4);
    if (std::sscanf(line.c_str(), "%zu %zu %zu %zu %zu %zu %zu %zu", &counts[0].requests, &counts[0].withBody,
                    &counts[1].requests, &counts[1].withBody, &counts[2].requests, &counts[2].withBody,
                    &counts[3].requests, &counts[3].withBody) != 8)
        throw std::runtime_error("the device process does not answer");
    return counts;
}

void DeviceProcess::Stop() {
    if (m_pid <= 0) return;
    close(m_toChild);  // the child ends when its command pipe closes
    close(m_fromChild);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

}  // namespace bench
