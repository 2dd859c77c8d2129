// Measuring a subject beside its references in one loop. Every iteration times a
// batch of subject calls and the same batch of each reference, so all of them
// run on the same machine state (clock, cache, neighbours) and their ratio holds
// even when absolute times drift. The benchmark's time is the subject's batch; each
// reference adds one counter with the ratio of the two totals.
#pragma once

#include "pixels/cpu_features.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>

namespace bench {

// How a reference's counter reads: the subject's time in units of the reference's
// (a floor such as memcpy: lower is better), or how many times faster the subject is
// than the reference (a peer such as SDL: higher is better).
enum class Ratio { TimesReference, FasterThanReference };

template <typename Run> struct Reference {
    const char *counter;
    Ratio ratio;
    Run run;
    bool portable = false; // each batch on the pixel kernels' portable path
};

template <typename Run> Reference<Run> Floor(const char *counter, Run run) {
    return {counter, Ratio::TimesReference, run};
}

template <typename Run> Reference<Run> Peer(const char *counter, Run run) {
    return {counter, Ratio::FasterThanReference, run};
}

// The subject's own work with every pixel kernel on its portable path: how many times
// faster the path the kernels take is.
template <typename Run> Reference<Run> PortablePath(const char *counter, Run run) {
    return {counter, Ratio::FasterThanReference, run, true};
}

template <typename Run> double TimeBatch(Run &run, std::int64_t batch) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < batch; ++i) {
        run();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A reference's batch, on the portable path where it asks for it (switched before the
// batch and back after it, outside the timed calls).
template <typename Run> double TimeReference(Reference<Run> &reference, std::int64_t batch) {
    if (!reference.portable) {
        return TimeBatch(reference.run, batch);
    }
    const pixels::Path taken = pixels::CurrentPath();
    pixels::UsePath(pixels::Path::Portable);
    const double seconds = TimeBatch(reference.run, batch);
    pixels::UsePath(taken);
    return seconds;
}

// Enough calls per batch that the clock's own cost disappears in it.
template <typename Run> std::int64_t BatchFor(Run &run) {
    constexpr double LEAST_BATCH_SECONDS = 50e-6;
    std::int64_t batch = 1;
    while (TimeBatch(run, batch) < LEAST_BATCH_SECONDS && batch < (std::int64_t{1} << 24)) {
        batch *= 2;
    }
    return batch;
}

// Runs the benchmark (registered with UseManualTime). `bytes` is what one subject
// call moves, for the throughput column; counters: `ns_per_call` and one per reference;
// the label: the pixel kernels' path (cpu_features.h).
template <typename Subject, typename... Runs>
void MeasureBeside(benchmark::State &state, std::int64_t bytes, Subject subject,
                   Reference<Runs>... references) {
    state.SetLabel(pixels::PathName(pixels::CurrentPath()));
    const std::int64_t batch = BatchFor(subject);
    double subjectSeconds = 0;
    std::array<double, sizeof...(Runs)> referenceSeconds{};
    auto runReferences = [&] {
        std::size_t i = 0;
        ((referenceSeconds[i++] += TimeReference(references, batch)), ...);
    };
    // The order turns every iteration, so that neither side always runs on the
    // cache state the other leaves behind.
    bool referencesFirst = false;
    for (auto _ : state) {
        if (referencesFirst) {
            runReferences();
        }
        const double seconds = TimeBatch(subject, batch);
        state.SetIterationTime(seconds);
        subjectSeconds += seconds;
        if (!referencesFirst) {
            runReferences();
        }
        referencesFirst = !referencesFirst;
    }
    const double calls = static_cast<double>(state.iterations()) * static_cast<double>(batch);
    state.counters["ns_per_call"] = subjectSeconds * 1e9 / calls;
    state.SetBytesProcessed(static_cast<std::int64_t>(calls) * bytes);
    std::size_t i = 0;
    (
        [&](const auto &reference) {
            const double other = referenceSeconds[i++];
            state.counters[reference.counter] = reference.ratio == Ratio::TimesReference
                                                    ? subjectSeconds / other
                                                    : other / subjectSeconds;
        }(references),
        ...);
}

} // namespace bench
