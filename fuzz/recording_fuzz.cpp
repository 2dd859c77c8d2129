// libFuzzer harness for the recording reader: any bytes checked as a recording, once
// against the assets' hash the header claims (so that the records behind a well-formed
// header are read) and once against another. A recording taken must give its steps
// until its end, as many flips as it said it holds, and the same steps again once
// written anew by the writer.
#include "replay/recording.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Steps walked at most: runs of pumps can stand for billions.
constexpr std::size_t STEPS_MAX = 1 << 12;
// Where a header's hash is: after the magic, the format version and the build version.
constexpr std::size_t VERSION_LENGTH_AT = 10;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

std::uint64_t ClaimedHash(const std::uint8_t *data, std::size_t size) {
    std::uint64_t hash = 0;
    if (size > VERSION_LENGTH_AT) {
        const std::size_t at = VERSION_LENGTH_AT + 1 + data[VERSION_LENGTH_AT];
        for (std::size_t i = 0; i < 8 && at + i < size; ++i) {
            hash |= std::uint64_t{data[at + i]} << (8 * i);
        }
    }
    return hash;
}

bool SameSteps(const std::vector<host::Step> &a, const std::vector<host::Step> &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].value != b[i].value) {
            return false;
        }
    }
    return true;
}

// The steps of a recording taken, or false when there are more than STEPS_MAX.
bool Walk(host::RecordingReader &reader, std::vector<host::Step> *steps) {
    host::Step step;
    while (reader.Next(&step)) {
        if (steps->size() == STEPS_MAX) {
            return false;
        }
        steps->push_back(step);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::uint64_t claimed = ClaimedHash(data, size);
    std::string error;
    host::RecordingReader other;
    if (other.Open(data, size, claimed ^ 1, &error)) {
        __builtin_trap(); // another build's assets are never taken
    }
    Check(!error.empty() && error.find('\n') == std::string::npos);

    host::RecordingReader reader;
    if (!reader.Open(data, size, claimed, &error)) {
        Check(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    std::vector<host::Step> steps;
    if (!Walk(reader, &steps)) {
        return 0;
    }
    Check(reader.framesGiven == reader.framesHeld);

    std::vector<std::uint8_t> again = host::RecordingHeader(reader.buildVersion, claimed);
    host::RecordingWriter writer;
    for (const host::Step &step : steps) {
        writer.Add(step);
    }
    writer.Finish();
    again.insert(again.end(), writer.Bytes().begin(), writer.Bytes().end());
    host::RecordingReader rewritten;
    Check(rewritten.Open(again.data(), again.size(), claimed, &error));
    std::vector<host::Step> stepsAgain;
    Check(Walk(rewritten, &stepsAgain) && SameSteps(steps, stepsAgain));
    return 0;
}
