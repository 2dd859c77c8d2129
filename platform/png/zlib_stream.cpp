/*
 * Makes a zlib stream in one call, by one of two bodies chosen at compile time. Under Emscripten a
 * script call compresses and reports the length, then a second call copies the stream out;
 * elsewhere zlib writes straight into the result.
 */
#include "png/zlib_stream.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <zlib.h>
#endif

#ifdef __EMSCRIPTEN__

namespace {

// clang-format off
// The stream is kept by the script until it is copied into the program's memory.
EM_JS(int, NodeDeflate, (const std::uint8_t *bytes, std::size_t size), {
    try {
        // subarray is a view of the program's memory, so the input is not copied first.
        Module.zlibStream = require("zlib").deflateSync(HEAPU8.subarray(bytes, bytes + size),
                                                        {level: 9});
        return Module.zlibStream.length;
    } catch (error) {
        // A zlib stream has at least its header and checksum, so a length of 0 can only mean
        // failure.
        return 0;
    }
});
EM_JS(void, NodeTakeStream, (std::uint8_t *out), {
    HEAPU8.set(Module.zlibStream, out);
    Module.zlibStream = null;
});
// clang-format on

} // namespace

std::vector<std::uint8_t> ZlibStream(const std::uint8_t *bytes, std::size_t size) {
    const int length = NodeDeflate(bytes, size);
    std::vector<std::uint8_t> stream(static_cast<std::size_t>(length > 0 ? length : 0));
    if (!stream.empty()) {
        NodeTakeStream(stream.data());
    }
    return stream;
}

#else

std::vector<std::uint8_t> ZlibStream(const std::uint8_t *bytes, std::size_t size) {
    uLongf length = compressBound(static_cast<uLong>(size));
    std::vector<std::uint8_t> stream(length);
    if (compress2(stream.data(), &length, bytes, static_cast<uLong>(size), Z_BEST_COMPRESSION) !=
        Z_OK) {
        return {};
    }
    // compress2 has replaced the bound in length by the bytes really written.
    stream.resize(length);
    return stream;
}

#endif
