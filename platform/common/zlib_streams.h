// One zlib stream to pack and one to unpack per thread, for many small
// packings in a row.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <limits>
#include <optional>

namespace platform_common {

// zlib streams kept for the thread and reset for each use: a runway packs
// and unpacks thousands of small curves and binary values, and a stream made
// afresh for each (as compress2 and uncompress do) allocates and clears some
// 300 kB to pack and 40 kB to unpack every time. A reset stream is in the
// state of a new one with the same settings, so the packed bytes are those
// compress2 makes at level 6, and a stream is accepted as uncompress accepts
// it: it must end within the room given.
class ZlibStreams {
public:
    static constexpr int kLevel = 6;

    ZlibStreams() {
        deflating_ = deflateInit(&deflate_, kLevel) == Z_OK;
        inflating_ = inflateInit(&inflate_) == Z_OK;
    }
    ~ZlibStreams() {
        if (deflating_) deflateEnd(&deflate_);
        if (inflating_) inflateEnd(&inflate_);
    }
    ZlibStreams(const ZlibStreams&) = delete;
    ZlibStreams& operator=(const ZlibStreams&) = delete;

    // Packs n bytes at kLevel into out (room bytes); the packed size, 0 when
    // it fails.
    size_t Pack(const unsigned char* in, size_t n, unsigned char* out, size_t room) {
        if (!deflating_ || !FitsOneCall(n, room) || deflateReset(&deflate_) != Z_OK) {
            uLongf size = static_cast<uLongf>(room);
            return compress2(out, &size, in, static_cast<uLong>(n), kLevel) == Z_OK ? size : 0;
        }
        deflate_.next_in = const_cast<Bytef*>(in);
        deflate_.avail_in = static_cast<uInt>(n);
        deflate_.next_out = out;
        deflate_.avail_out = static_cast<uInt>(room);
        if (deflate(&deflate_, Z_FINISH) != Z_STREAM_END) return 0;
        return room - deflate_.avail_out;
    }

    // Unpacks n bytes into out (room bytes); the unpacked size, or nullopt
    // when the stream is damaged or does not end within the room.
    std::optional<size_t> Unpack(const unsigned char* in, size_t n, unsigned char* out, size_t room) {
        if (!inflating_ || !FitsOneCall(n, room) || inflateReset(&inflate_) != Z_OK) {
            uLongf size = static_cast<uLongf>(room);
            if (uncompress(out, &size, in, static_cast<uLong>(n)) != Z_OK) return std::nullopt;
            return size;
        }
        inflate_.next_in = const_cast<Bytef*>(in);
        inflate_.avail_in = static_cast<uInt>(n);
        inflate_.next_out = out;
        inflate_.avail_out = static_cast<uInt>(room);
        if (inflate(&inflate_, Z_FINISH) != Z_STREAM_END) return std::nullopt;
        return room - inflate_.avail_out;
    }

private:
    static bool FitsOneCall(size_t n, size_t room) {
        return n <= std::numeric_limits<uInt>::max() && room <= std::numeric_limits<uInt>::max();
    }

    z_stream deflate_{};
    z_stream inflate_{};
    bool deflating_ = false;
    bool inflating_ = false;
};

inline ZlibStreams& ThreadZlib() {
    thread_local ZlibStreams streams;
    return streams;
}

}  // namespace platform_common
