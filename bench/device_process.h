// The fake devices of the benchmark, served from a process of their own so
// that the server's work and memory stay out of what is measured, and the
// large replies they send.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// Commands of the large replies.
constexpr const char* kMediaSessionCommand = "get.record.session";
constexpr const char* kMediaPageCommand = "get.record.message";
constexpr const char* kFacePageCommand = "get.facepicv2.querymsg";
constexpr const char* kFaceScheduleCommand = "get.smart.facedetection.schedule";
constexpr const char* kFaceLinkageCommand = "get.smart.facedetection.eventhandler";
constexpr const char* kTimingTaskCommand = "get.ptz.timingTask";
constexpr const char* kWiperSwitchCommand = "s.wiper.switch";

// The media search of the benchmark: the search-session reply, then the
// result pages (records spread evenly, the last page marked 0).
std::vector<std::string> MediaSearchReplies(int records, int pages);
// A face-picture page: totalnum, then pictures of pictureBytes bytes each
// (random bytes, in Base64) with their person attributes.
std::string FacePageReply(int pictures, size_t pictureBytes);

// The replies of the scaling rows: one reply of n elements of a kind.
enum class Scaling {
    kJsonArray,       // "g.product.check" whose content also holds an array of n small objects
    kJsonPadded,      // "get.wallwindow.config" whose content holds n unrelated members before its outputs
    kXmlList,         // "get.record.message": one page of n media-search records (the last page)
    kXmlPtzList,      // "get.smart.facedetection.eventhandler": a linkage whose "ptzlist" holds n tiny "ptz"
    kXmlTimingTask,   // "get.ptz.timingTask": a week of timed tasks (seven days of ten) given n times over
    kJsonLongString,  // "s.wiper.switch": "error" 0 beside one string of n characters
    kJsonLongNumber,  // "s.wiper.switch": "error" 0 beside one number of n digits, which no parser can hold
};
constexpr const char* kProductCheckCommand = "g.product.check";
constexpr const char* kWallWindowCommand = "get.wallwindow.config";
// The command the device answers with the scaling kind's reply.
const char* ScalingCommand(Scaling kind);
std::string ScalingReply(Scaling kind, int n);

// Sizes of the large replies the devices send.
constexpr int kMediaRecords = 5000;
constexpr int kMediaPages = 100;
constexpr int kFacePictures = 10;
constexpr size_t kFacePictureBytes = 200 * 1024;

// Four fake devices on 127.0.0.1 in a child process: plain HTTP, HTTPS,
// and both with HTTP digest (every first POST answered with 401). The
// plain one also answers the media search (queued per search) and the
// face-picture page (always the same).
// Requests a device logged, and how many of them carried a body.
struct RequestCount {
    size_t requests = 0;
    size_t withBody = 0;
};

class DeviceProcess {
public:
    // Forks the device process; call before any thread is started.
    void Start();
    // Ends it (also at destruction).
    void Stop();
    ~DeviceProcess() { Stop(); }

    int httpPort = 0, httpsPort = 0, digestPort = 0, digestTlsPort = 0;
    std::string caFile;  // PEM file of the CA that signed the HTTPS certificate

    // Queues one media search (session reply and every page) on the plain device.
    void QueueMediaSearch();
    // Makes the plain device answer every request of the scaling kind's
    // command with ScalingReply(kind, n) (and the media search's session
    // request with its id) until the next call.
    void SetScaling(Scaling kind, int n);
    // Empties the devices' request logs (they grow by every request).
    void ClearLogs();
    // Requests logged since the last ClearLogs, per device: HTTP, HTTPS,
    // digest over HTTP, digest over HTTPS.
    std::vector<RequestCount> Counts();

private:
    void Ask(char command);
    pid_t m_pid = -1;
    int m_toChild = -1, m_fromChild = -1;
};

}  // namespace bench
