// wsprintfA: %d %i %u %x %X %c %s and %%, with the flags '-', '0' and '#', a width,
// a precision for strings, the size prefixes h and l (32 bits, as on the platform),
// and the platform's limit of 1024 characters including the terminating zero.
#include "control.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr int LIMIT = 1024;

// `length` is both the count written and the next index. Put drops what does not fit and stops at
// 1023, which leaves index 1023 for the terminating zero.
struct Output {
    char *buffer;
    int length;

    void Put(char c) {
        if (length < LIMIT - 1) {
            buffer[length++] = c;
        }
    }
    void Repeat(char c, int count) {
        for (int i = 0; i < count; ++i) {
            Put(c);
        }
    }
};

struct Spec {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    // -1 means that none was given; 0 is a real precision and makes %s print nothing.
    int precision = -1;
};

// Writes `text` of `length` characters padded to the width; zero padding goes after
// the sign or prefix `prefixLength` characters in.
void Field(Output &out, const Spec &spec, const char *text, int length, int prefixLength) {
    int pad = spec.width > length ? spec.width - length : 0;
    // Tested before `zero`, so '-' wins when both flags are given.
    if (spec.left) {
        for (int i = 0; i < length; ++i) {
            out.Put(text[i]);
        }
        out.Repeat(' ', pad);
        return;
    }
    // For "-42" with width 6 and prefixLength 1, pad is 3: the sign, three zeros, then the digits
    // give "-00042".
    if (spec.zero) {
        for (int i = 0; i < prefixLength; ++i) {
            out.Put(text[i]);
        }
        out.Repeat('0', pad);
        for (int i = prefixLength; i < length; ++i) {
            out.Put(text[i]);
        }
        return;
    }
    out.Repeat(' ', pad);
    for (int i = 0; i < length; ++i) {
        out.Put(text[i]);
    }
}

// Builds sign or prefix and digits in `text` and leaves the padding to Field. With "%#06x" and
// 255, text is "0xff" and prefixLength 2, so two zeros go in after the prefix: "0x00ff".
void Number(Output &out, const Spec &spec, std::uint32_t magnitude, bool negative, int base,
            bool upper) {
    char digits[16];
    int count = 0;
    const char *alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first and are turned round below. The body runs at least once, so 0
    // prints as "0"; 32 bits need at most 10 digits in base 10.
    do {
        digits[count++] = alphabet[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);

    char text[24];
    int length = 0;
    if (negative) {
        text[length++] = '-';
    }
    if (spec.alternate && base == 16) {
        text[length++] = '0';
        text[length++] = upper ? 'X' : 'x';
    }
    int prefixLength = length;
    while (count > 0) {
        text[length++] = digits[--count];
    }
    Field(out, spec, text, length, prefixLength);
}

} // namespace

extern "C" int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    if (host::Refused(host::Op::wsprintfA)) {
        return 0;
    }
    if (buffer == nullptr || format == nullptr) {
        host::Record(host::Op::wsprintfA, nullptr, 0);
        return 0;
    }
    Output out{buffer, 0};
    va_list arguments;
    va_start(arguments, format);
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        Spec spec;
        // A '0' counts as a flag only before the width begins: "%08x" sets `zero` and width 8,
        // while in "%10d" the 1 ends this loop and the 0 belongs to the width.
        for (++p; *p == '-' || *p == '0' || *p == '#'; ++p) {
            spec.left |= *p == '-';
            spec.zero |= *p == '0';
            spec.alternate |= *p == '#';
        }
        for (; *p >= '0' && *p <= '9'; ++p) {
            // Stops growing at LIMIT but still consumes the digits. The largest value reached is
            // 1023 * 10 + 9 = 10239, so a long run of digits cannot overflow the int.
            spec.width = spec.width < LIMIT ? spec.width * 10 + (*p - '0') : spec.width;
        }
        if (*p == '.') {
            // A '.' with no digits after it means precision 0.
            spec.precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p) {
                spec.precision =
                    spec.precision < LIMIT ? spec.precision * 10 + (*p - '0') : spec.precision;
            }
        }
        bool half = false;
        if (*p == 'h') {
            half = true;
            ++p;
        } else if (*p == 'l') {
            ++p;
        }
        switch (*p) {
        case 'd':
        case 'i': {
            int value = va_arg(arguments, int);
            if (half) {
                // Keeps the low 16 bits with their sign: 40000 becomes -25536.
                value = static_cast<short>(value);
            }
            auto magnitude = static_cast<std::uint32_t>(value);
            // Negated as unsigned, because the lowest int has no positive counterpart: -2147483648
            // gives the magnitude 2147483648 without overflow.
            Number(out, spec, value < 0 ? 0u - magnitude : magnitude, value < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            auto value = va_arg(arguments, unsigned);
            if (half) {
                value = static_cast<unsigned short>(value);
            }
            Number(out, spec, value, false, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(arguments, int));
            Field(out, spec, &c, 1, 0);
            break;
        }
        case 's': {
            const char *text = va_arg(arguments, const char *);
            if (text == nullptr) {
                text = "(null)";
            }
            int length = 0;
            while (text[length] != '\0' && (spec.precision < 0 || length < spec.precision) &&
                   length < LIMIT) {
                ++length;
            }
            // Strings are padded with spaces even when the '0' flag is given.
            spec.zero = false;
            Field(out, spec, text, length, 0);
            break;
        }
        case '\0':
            // The format ended inside a conversion. Stepping back lets the loop's own ++p land on
            // the terminating zero again instead of passing it.
            --p;
            break;
        default:
            // An unknown conversion stands for itself, as '%%' does.
            out.Put(*p);
            break;
        }
    }
    va_end(arguments);
    buffer[out.length] = '\0';
    host::Record(host::Op::wsprintfA, nullptr, out.length);
    return out.length;
}
