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
// A reply may hold repeats that expand to megabytes (fuzz_support.h).
//
// Every run opens a fresh handle on the scripted transport, answers the
// requests of the export from the replies in order (once they run out the
// device refuses the connection), then deletes the handle, so that
// whatever the handle kept is released and the leak checker finds what is
// not. The first argument byte picks how the handle is opened: its bits 0
// to 6 modulo 6 are the credential mode (0 user name, 1 user-name token,
// 2 digest, 3 to 5 the same with the password-encode marker), and bit 7
// set leaves out the device-kind object (RZCGIGetDeviceSpecialInfo), so
// that what is refused before it exists is reached too. An unknown name
// picks an export by its hash.
//
// The whole run (handle, export, deletion) takes place on a thread with a
// common thread's stack (OnSmallStack, 1 MB), and the heap it takes at its
// peak is checked against the reply bytes it produced (kHeapBase,
// kHeapPerReplyByte in exports_main.cpp): a reply that makes the library
// hold memory far beyond its size fails like a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "RZCGI.h"
#include "session/values.h"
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
    // size bytes into out (zeros once the argument bytes are used up).
    void Bytes(void* out, size_t size) {
        unsigned char* bytes = static_cast<unsigned char*>(out);
        for (size_t i = 0; i < size; ++i) bytes[i] = Byte();
    }

private:
    const char* m_data;
    size_t m_size;
    size_t m_used = 0;
};

// Text fields of a record, for the checks after a run: a specialisation per
// record type calls f on every fixed character field (char[N]) of r, also
// those of nested records and arrays of them:
//
//   FUZZ_TEXTS(ProductCheckInfo, f(r.product_cfg), f(r.jtag), ...);
//   FUZZ_TEXTS(PlateLibList, for (PlateLibItem& e : r.entries) fuzzing::Texts<PlateLibItem>::Each(e, f));
//
// A record without text fields says so with FUZZ_NO_TEXTS(Type).
template <class T>
struct Texts;

#define FUZZ_TEXTS(Type, ...)                      \
    template <>                                    \
    struct fuzzing::Texts<Type> {                  \
        template <class F>                         \
        static void Each(Type& r, F&& f) {         \
            __VA_ARGS__;                           \
        }                                          \
    }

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

    // Bytes of the fuzzer's choosing, with no terminator added: a record a
    // writer sends, or a request the caller fills.
    void Fill(Args& args) {
        static_assert(std::is_trivially_copyable<T>::value, "a record of plain bytes");
        args.Bytes(m_record, sizeof(T));
    }
    // A copy of the record's bytes, and whether it still holds them (a
    // writer or a request is not changed by the call).
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(m_record), sizeof(T)); }
    bool Holds(const std::string& bytes) const {
        return bytes.size() == sizeof(T) && std::memcmp(bytes.data(), m_record, sizeof(T)) == 0;
    }

private:
    T* m_record = nullptr;
};

// count records of type T in one heap block of exactly their size (an array
// the caller hands over with its capacity), each filled as a Record.
template <class T>
class RecordArray {
public:
    explicit RecordArray(size_t count) : m_count(count) {
        static_assert(std::is_trivially_copyable<T>::value, "a record of plain bytes");
        m_records = static_cast<T*>(std::malloc(count ? count * sizeof(T) : 1));
        if (!m_records) std::abort();
        std::memset(m_records, kPattern, count * sizeof(T));
        for (size_t i = 0; i < count; ++i)
            Texts<T>::Each(m_records[i], [](auto& field) { field[sizeof field - 1] = '\0'; });
    }
    ~RecordArray() { std::free(m_records); }
    RecordArray(const RecordArray&) = delete;
    RecordArray& operator=(const RecordArray&) = delete;

    T* get() { return m_records; }
    T& operator[](size_t i) { return m_records[i]; }
    size_t size() const { return m_count; }

private:
    T* m_records = nullptr;
    size_t m_count = 0;
};

// A flag of a record: 0 or 1.
template <class V>
constexpr bool IsFlag(V value) {
    return value == 0 || value == 1;
}

// True when size bytes at data are all zero (a slot the reader cleared
// and did not fill).
inline bool AllZero(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}
template <class T>
bool AllZero(const T& record) {
    return AllZero(&record, sizeof record);
}

// Every request the run has sent so far is a well-formed document: each XML
// body parses as XML, each JSON body as JSON, so whatever caller or device
// text went into it was escaped. A writer's run calls it after the call.
void CheckRequests();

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

// ---- Pieces the runs share ------------------------------------------------

// A caller's text field from the arguments: a length byte, then the text;
// 255 fills the whole field without a terminator.
template <size_t N>
void FillText(Args& args, char (&field)[N]) {
    const size_t b = args.Byte();
    const size_t n = b == 255 ? N : b < N ? b : N - 1;
    for (size_t i = 0; i < n; ++i) field[i] = static_cast<char>(args.Byte());
    if (n < N) field[n] = '\0';
}

// Every text field of record (Texts<T>) from the arguments, as FillText.
template <class T>
void FillTexts(Args& args, T& record) {
    Texts<T>::Each(record, [&](auto& field) { FillText(args, field); });
}

// True when the run has sent no request.
inline bool NothingSent() { return Sent().empty(); }

// At the end of a run: every request it sent is a well-formed document, so
// whatever caller text went into it was escaped (and a JSON one is UTF-8).
struct RequestsChecked {
    ~RequestsChecked() { CheckRequests(); }
};

// Releases a block with free().
struct Free {
    void operator()(void* p) const { std::free(p); }
};

// A copy of a record taken before the call.
template <class T>
std::unique_ptr<T, Free> CopyOf(const T& record) {
    std::unique_ptr<T, Free> copy(static_cast<T*>(std::malloc(sizeof(T))));
    if (!copy) std::abort();
    std::memcpy(copy.get(), &record, sizeof(T));
    return copy;
}

// True when two records agree byte for byte.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A caller's text field as a writer reads it (up to its terminator or its
// width) is valid UTF-8.
template <size_t N>
bool ValidField(const char (&field)[N]) {
    return IsValidUtf8(field, strnlen(field, N));
}

// A JSON request that would carry a caller text that is not UTF-8 is
// refused: -1, nothing sent.
inline void CheckUtf8Refusal(int rc, bool valid) {
    if (!valid) FUZZ_CHECK(rc == RZCGI_ERR_FAILED && NothingSent());
}

// Every text a JSON reader filled is valid UTF-8: the parser takes only
// UTF-8 and a cut falls on a character boundary. (A field that still
// starts with the pattern byte, never the first byte of a character, was
// not written.)
template <class T>
void CheckUtf8Texts(T& record) {
    Texts<T>::Each(record, [](auto& field) {
        if (static_cast<unsigned char>(field[0]) == kPattern) return;
        FUZZ_CHECK(IsValidUtf8(field, strnlen(field, sizeof field)));
    });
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

// The target's table, in registration order.
const std::vector<ExportCase>& Exports();

// Whether the run's handle has its device-kind object (the first argument
// byte, exports_main.cpp): without it the media search and motion
// detection give -1 and send nothing.
bool HasDeviceKind();

// What the last run did (for the replay driver, support/replay_main.cpp).
struct RunReport {
    const char* exportName = nullptr;  // the export its first line names; null when none of the table
    bool readReply = false;  // a request got a 200 reply whose body the library took whole
};
const RunReport& LastRun();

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
