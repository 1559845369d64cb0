// A small application: opens a session, reads the device's stream key and
// sends one XML and one JSON command, printing what came back.
//
//   rzcgi_example http://admin:123456@127.0.0.1:8080/kmrcgi

#include <cstdio>

#include "RZCGI.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s URL\n", argv[0]);
        return 2;
    }
    RZCGIHandle session = nullptr;
    int rc = RZCGIConfigCreate(&session, argv[1]);
    if (rc != 0) {
        std::fprintf(stderr, "create failed: %d\n", rc);
        return 1;
    }

    char key[36];
    rc = RZCGIConfigGetExistKey(session, key);
    std::printf("stream key kept by the session: %s (%d)\n", rc == 0 ? key : "(none)", rc);

    // An XML command: "get.device.streamkey".
    StreamKeyInfo info;
    rc = RZCGIConfigGetKey(session, &info, 5000);
    std::printf("XML get.device.streamkey: %d key=%s kmw=%s synctime=%s\n", rc, info.key, info.kmw,
                info.synctime);

    // A JSON command: "get.facetask.query", the face comparison tasks of channel 0.
    FaceTaskList tasks;
    rc = RZCGIGetFaceTask(session, 0, &tasks);
    std::printf("JSON get.facetask.query: %d count=%d\n", rc, tasks.count);
    for (const FaceTask& task : tasks.tasks)
        std::printf("  task %u \"%s\" threshold %d %s databases 0x%x\n", task.id, task.name.c_str(),
                    task.alarmthreshold, task.enable ? "on" : "off", task.facedbmask);

    RZCGIConfigDelete(session);
    return 0;
}
