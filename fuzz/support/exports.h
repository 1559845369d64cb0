// The exported functions under the fuzzer: each target (exports_<group>.cpp)
// lists the exports of its group by name, each with the code that calls it
// on records of the fuzzer's choosing and checks what it handed back.
//
// Input of one run (support/exports_main.cpp):
//
//   <exported name>\n
//   <argument bytes>                      read by Args, zeros once used up
//   \n#####\n<reply of the 1st request>   "HTTP <status>" head allowed (fuzz_support.h)
//   \n#####\n<reply of the 2nd request>   ...
//
// Every run opens a fresh handle on the scripted transport (the first
// argument byte picks the credential mode: user name, user-name token or
// digest), answers the requests of the export from the replies in order
// (once they run out the device refuses the connection), then deletes the
// handle, so that whatever the handle kept is released and the leak checker
// finds what is not. An unknown name picks an export by its hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "RZCGI.h"
#include "support/fuzz_support.h"

namespace fuzzing {

// Argument bytes of one run.
class Args {
public:
    Args(const char* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_used < m_size ? static_cast<uint8_t>(m_data[m_used++]) : 0; }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint64_t U64() { return (static_cast<uint64_t>(U32()) << 32) | U32(); }
    // A number in 0 .. n - 1 (0 for n 0).
    uint32_t Below(uint32_t n) { return n ? U32() % n : 0; }
    // A small channel or index, mostly valid: -1 .. 70.
    int32_t Channel() { return static_cast<int32_t>(Byte() % 72) - 1; }
    bool Flag() { return Byte() & 1; }

private:
    const char* m_data;
    size_t m_size;
    size_t m_used = 0;
};

// Text fields of a record, for the checks after a run: a specialisation per
// record type calls f on every fixed character field (char[N]) of r, also
// those of nested records and arrays of them:
//
//   template <> struct Texts<ProductCheckInfo> {
//       template <class F> static void Each(ProductCheckInfo& r, F&& f) { f(r.product_cfg); f(r.jtag); ... }
//   };
//
// A record without text fields says so with FUZZ_NO_TEXTS(Type).
template <class T>
struct Texts;

#define FUZZ_NO_TEXTS(Type)                        \
    template <>                                    \
    struct fuzzing::Texts<Type> {                  \
        template <class F>                         \
        static void Each(Type&, F&&) {}            \
    }

// Filler of every byte a reader did not write.
constexpr unsigned char kPattern = 0xA5;

// A record of type T in a heap block of exactly its size (the address
// sanitizer sees a write past it), filled with kPattern, each text field
// terminated in its last byte, so that a field the reader leaves alone is
// still a text. Records holding library objects (CRZString, vectors) are
// value-initialised instead.
template <class T>
class Record {
public:
    Record() {
        void* block = std::malloc(sizeof(T));
        if (!block) std::abort();
        if constexpr (std::is_trivially_copyable<T>::value) {
            std::memset(block, kPattern, sizeof(T));
            m_record = static_cast<T*>(block);
        } else {
            m_record = new (block) T();
        }
        Texts<T>::Each(*m_record, [](auto& field) { field[sizeof field - 1] = '\0'; });
    }
    ~Record() {
        if constexpr (!std::is_trivially_copyable<T>::value) m_record->~T();
        std::free(m_record);
    }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    T* get() { return m_record; }
    T& operator*() { return *m_record; }
    T* operator->() { return m_record; }

    // Every text field ends within its width.
    void CheckTexts();

private:
    T* m_record = nullptr;
};

// Every text field of r (and of the records it nests) ends within its width.
template <class T>
void CheckTexts(T& r) {
    Texts<T>::Each(r, [](auto& field) { FUZZ_CHECK(strnlen(field, sizeof field) < sizeof field); });
}

template <class T>
void Record<T>::CheckTexts() {
    fuzzing::CheckTexts(*m_record);
}

// True when size bytes at offset of a and b agree (what a reader does not
// own must keep what the caller put there).
inline bool SameBytes(const void* a, const void* b, size_t offset, size_t size) {
    return std::memcmp(static_cast<const char*>(a) + offset, static_cast<const char*>(b) + offset, size) == 0;
}

// One export of a group: its name as exported, and the run.
using ExportRun = void (*)(RZCGIHandle handle, Args& args);
struct ExportCase {
    const char* name;
    ExportRun run;
};

// Adds a case to the target's table (at static initialisation).
struct Registrar {
    Registrar(const char* name, ExportRun run);
};

}  // namespace fuzzing

// Defines the run of the exported function name:
//
//   FUZZ_EXPORT(RZCGIGetProductCheck) {
//       fuzzing::Record<ProductCheckInfo> info;
//       if (RZCGIGetProductCheck(handle, info.get()) == 0) info.CheckTexts();
//   }
//
// (handle and args are the run's parameters.) The name must be an exported
// function: the body is expected to call it.
#define FUZZ_EXPORT(name)                                                        \
    static void FuzzRun_##name(RZCGIHandle handle, fuzzing::Args& args);        \
    static const fuzzing::Registrar kFuzzRegistrar_##name(#name, &FuzzRun_##name); \
    static void FuzzRun_##name([[maybe_unused]] RZCGIHandle handle, [[maybe_unused]] fuzzing::Args& args)
