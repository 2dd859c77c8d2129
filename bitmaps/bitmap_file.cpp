// Checking a bitmap file against its own headers before the platform loads it. The
// file is read through once to learn its length; only the headers are kept.
#include "bitmaps/bitmap_file.h"

#include "bitmaps/bitmap_bytes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint64_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t CORE_HEADER_SIZE = 12; // 16-bit sizes, 3-byte colour entries
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
constexpr UINT HEADERS_READ = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
constexpr std::uint32_t UNCOMPRESSED = 0;
constexpr std::uint32_t BITFIELDS = 3;       // three masks after a 40-byte header
constexpr std::uint32_t ALPHA_BITFIELDS = 6; // four masks after a 40-byte header

// The first HEADERS_READ bytes (fewer when the file is shorter) and the file's
// length; false when it cannot be opened or read.
bool ReadHeaders(LPCSTR path, std::uint8_t *headers, UINT &headersRead, std::uint64_t &length) {
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) {
        return false;
    }
    std::uint8_t chunk[8192];
    bool readable = true;
    headersRead = 0;
    length = 0;
    for (;;) {
        UINT got = _lread(file, chunk, sizeof chunk);
        if (got == static_cast<UINT>(HFILE_ERROR)) {
            readable = false;
            break;
        }
        if (length == 0) {
            headersRead = got < HEADERS_READ ? got : HEADERS_READ;
            std::memcpy(headers, chunk, headersRead);
        }
        length += got;
        if (got < sizeof chunk) {
            break;
        }
    }
    _lclose(file);
    return readable;
}

} // namespace

bool BitmapFileIsBroken(LPCSTR path) {
    std::uint8_t headers[HEADERS_READ];
    UINT headersRead = 0;
    std::uint64_t length = 0;
    if (!ReadHeaders(path, headers, headersRead, length)) {
        return false;
    }
    if (headersRead < FILE_HEADER_SIZE + 4) {
        return true;
    }
    const std::uint64_t pixelsAt = ReadU32(headers + 10);
    const std::uint32_t headerSize = ReadU32(headers + 14);
    const std::uint64_t tableAt = FILE_HEADER_SIZE + headerSize;
    if (tableAt > length || pixelsAt > length) {
        return true;
    }
    // A header of another size cannot be read further: it has to fit, no more.
    if (headerSize != CORE_HEADER_SIZE && headerSize < INFO_HEADER_SIZE) {
        return false;
    }
    const std::uint8_t *info = headers + FILE_HEADER_SIZE;
    const bool core = headerSize == CORE_HEADER_SIZE;
    // Core sizes are unsigned 16-bit; info sizes signed 32-bit (a negative height is
    // top-down).
    const std::int64_t width = core ? std::int64_t{ReadU16(info + 4)}
                                    : std::int64_t{static_cast<std::int32_t>(ReadU32(info + 4))};
    const std::int64_t height = core ? std::int64_t{ReadU16(info + 6)}
                                     : std::int64_t{static_cast<std::int32_t>(ReadU32(info + 8))};
    const std::uint32_t bitCount = ReadU16(info + (core ? 10 : 14));
    const std::uint32_t compression = core ? UNCOMPRESSED : ReadU32(info + 16);

    // Masks follow a 40-byte header only (larger headers hold them), and only for 16
    // and 32 bits per pixel: the platform reads fewer bits as a plain colour table.
    std::uint64_t masks = 0;
    if (headerSize == INFO_HEADER_SIZE && (bitCount == 16 || bitCount == 32)) {
        masks = compression == BITFIELDS ? 12 : compression == ALPHA_BITFIELDS ? 16 : 0;
    }
    // Up to 8 bits per pixel a colour table: the entries used, else 2^bitCount.
    std::uint64_t colours = 0;
    if (bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8) {
        const std::uint32_t used = core ? 0 : ReadU32(info + 32);
        colours = used == 0 ? std::uint64_t{1} << bitCount : used < 256 ? used : 256;
    }
    if (tableAt + masks + colours * (core ? 3 : 4) > length) {
        return true;
    }

    const bool rows =
        compression == UNCOMPRESSED || compression == BITFIELDS || compression == ALPHA_BITFIELDS;
    const bool sized = bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8 ||
                       bitCount == 16 || bitCount == 24 || bitCount == 32;
    if (!rows || !sized || width <= 0) {
        return false;
    }
    // Rows of whole 32-bit words, bottom-up or (a negative height) top-down.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    return static_cast<std::uint64_t>(std::llabs(height)) > (length - pixelsAt) / stride;
}
