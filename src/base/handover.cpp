// Allocation of the buffers handed over to the caller, with the test hook
// that makes a chosen one fail.
#include "RZBase/RZHandOver.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_failureMutex;
std::atomic<bool> g_failureArmed{false};  // read without the lock on every allocation
size_t g_pass = 0, g_fail = 0;

// True when the hook makes this allocation fail (and counts it).
bool FailThisOne() {
    if (!g_failureArmed.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> lock(g_failureMutex);
    if (g_pass > 0) {
        --g_pass;
        return false;
    }
    if (g_fail == 0) return false;
    if (--g_fail == 0) g_failureArmed = false;
    return true;
}

}  // namespace

void RZHandOverSetFailure(size_t pass, size_t fail) {
    std::lock_guard<std::mutex> lock(g_failureMutex);
    g_pass = fail ? pass : 0;
    g_fail = fail;
    g_failureArmed = fail != 0;
}

void* RZHandOverAlloc(size_t size) {
    if (FailThisOne()) return nullptr;
    return std::malloc(size ? size : 1);
}

char* RZHandOverCopy(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(RZHandOverAlloc(length + 1));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}
