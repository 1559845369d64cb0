// Compressed reply bodies for the reply-size tests: a long run of zero
// bytes as a gzip or zlib ("deflate") stream, about a thousandth of its
// decoded size.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace fake {

// bytes zero bytes (a whole number of MiB, at least one) as a gzip stream,
// or a zlib stream when gzip is false. A compressed MiB of zeros that
// follows other zeros decodes the same wherever it stands, so it is
// compressed once and repeated: a GiB costs about a megabyte to hold and
// no GiB of work to make.
inline std::string CompressedZeros(uint64_t bytes, bool gzip) {
    constexpr size_t kSegment = size_t{1} << 20;
    if (bytes == 0 || bytes % kSegment != 0) throw std::invalid_argument("CompressedZeros: whole MiB only");
    const std::string zeros(kSegment, '\0');
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("CompressedZeros: deflateInit2");
    // One segment, flushed to a byte boundary.
    auto segment = [&]() {
        std::string out(deflateBound(&z, kSegment) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(kSegment);
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_SYNC_FLUSH) != Z_OK || z.avail_in != 0) throw std::runtime_error("CompressedZeros: deflate");
        out.resize(out.size() - z.avail_out);
        return out;
    };
    std::string stream = segment();  // with the stream's header
    const std::string repeated = segment();
    deflateEnd(&z);
    const uint64_t segments = bytes / kSegment;
    stream.reserve(stream.size() + (segments - 1) * repeated.size() + 16);
    for (uint64_t i = 1; i < segments; ++i) stream += repeated;
    stream += std::string("\x03\x00", 2);  // the final block, empty

    const Bytef* data = reinterpret_cast<const Bytef*>(zeros.data());
    const uLong one = gzip ? crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(kSegment))
                           : adler32(adler32(0L, Z_NULL, 0), data, static_cast<uInt>(kSegment));
    uLong check = one;
    for (uint64_t i = 1; i < segments; ++i)
        check = gzip ? crc32_combine(check, one, static_cast<z_off_t>(kSegment))
                     : adler32_combine(check, one, static_cast<z_off_t>(kSegment));
    auto put = [&stream](uint32_t value, bool bigEndian) {
        for (int i = 0; i < 4; ++i) stream += static_cast<char>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
    };
    if (gzip) {
        put(static_cast<uint32_t>(check), false);
        put(static_cast<uint32_t>(bytes), false);  // the size modulo 2^32
    } else {
        put(static_cast<uint32_t>(check), true);
    }
    return stream;
}

}  // namespace fake
