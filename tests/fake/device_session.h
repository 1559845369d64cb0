// Test fixture: a session on its own fake device, created with admin/123456
// (and the URL markers given to Open); the request log starts empty.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace fake
