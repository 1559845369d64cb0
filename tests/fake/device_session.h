// Test fixture: a session on its own fake device, created with admin/123456
// (and the URL markers given to Open); the request log starts empty.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fake/fake_device.h"
#include "session/RZCGIConfig.h"

namespace fake {

class DeviceSession : public ::testing::Test {
protected:
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }

    // (Re)opens the session with the URL markers suffix and clears the log.
    void Open(const std::string& suffix = "") {
        Close();
        ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url("admin", "123456", suffix).c_str()), 0);
        device.ClearLog();
    }
    void Close() {
        if (handle) RZCGIConfigDelete(handle);
        handle = nullptr;
    }
    IRZCGIConfig& Session() { return *static_cast<IRZCGIConfig*>(handle); }
    // Body and command of request i ("<no request>" past the log).
    std::string Body(size_t i) const {
        auto requests = device.Requests();
        return i < requests.size() ? requests[i].body : std::string("<no request>");
    }
    std::string CommandOf(size_t i) const {
        auto requests = device.Requests();
        return i < requests.size() ? requests[i].command : std::string("<no request>");
    }

    FakeDevice device;
    RZCGIHandle handle = nullptr;
};

// A record filled with 0x5a bytes, to show which fields a reader clears or fills.
template <class Record>
std::unique_ptr<Record> Dirty() {
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0x5a, sizeof *record);
    return record;
}

// Fills size bytes at record with 0x5a.
inline void Dirty(void* record, size_t size) { std::memset(record, 0x5a, size); }

// True when every byte of the record is zero.
template <class Record>
bool AllZero(const Record& record) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        if (p[i] != 0) return false;
    return true;
}

// True when each of size bytes at data is zero.
inline bool AllZero(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

}  // namespace fake
