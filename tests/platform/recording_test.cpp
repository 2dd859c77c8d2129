// The recording file on its own: every sequence of steps comes back from the reader as
// it went into the writer, merged frames and runs of pumps included; what the writer
// hands out at a flip is readable on its own up to that flip; a minute of steering at
// 60 Hz stays small; the header is checked before any record.
#include "replay/recording.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::Step;
using host::StepKind;

// All eight bytes differ, so a byte lost or swapped in the header would not go unnoticed. Reading
// back succeeds only with the value the header was written with.
constexpr std::uint64_t ASSETS = 0x0123456789ABCDEFu;

// Names no value, so the step keeps the default one, as Flip() does.
Step Pump() {
    return {StepKind::Pump};
}
// Carries the clock's full reading, not the time since the last tick.
Step Tick(std::uint32_t tick) {
    return {StepKind::Tick, tick};
}
Step Flip() {
    return {StepKind::Flip};
}

// The header and the records of `steps`, written out as a run's end writes them.
std::vector<std::uint8_t> Write(const std::vector<Step> &steps) {
    std::vector<std::uint8_t> file = host::RecordingHeader("1.0.0", ASSETS);
    host::RecordingWriter writer;
    for (const Step &step : steps) {
        writer.Add(step);
    }
    // The writer may still be holding steps back to merge them with later ones. Without this call
    // before Bytes(), the end of the sequence could be missing from the file.
    writer.Finish();
    file.insert(file.end(), writer.Bytes().begin(), writer.Bytes().end());
    return file;
}

// Opens the file from its start and collects steps until Next gives no more. A refused header is
// reported but does not stop the function: it returns a value, and gtest's ASSERT macros work only
// in functions that return nothing.
std::vector<Step> Read(const std::vector<std::uint8_t> &file) {
    host::RecordingReader reader;
    std::string error;
    EXPECT_TRUE(reader.Open(file.data(), file.size(), ASSETS, &error)) << error;
    std::vector<Step> steps;
    Step step;
    while (reader.Next(&step)) {
        steps.push_back(step);
    }
    return steps;
}

// Turns steps into text so that a failed comparison prints both sequences. Each step becomes its
// kind's number, a colon and its value: Tick(17) ends in ":17 ". Two steps count as equal when
// these two numbers agree.
std::string Show(const std::vector<Step> &steps) {
    std::string text;
    for (const Step &step : steps) {
        text +=
            std::to_string(static_cast<int>(step.kind)) + ":" + std::to_string(step.value) + " ";
    }
    return text;
}

// Makes frames of a pump, a tick and a flip. The clock moves before each tick, so the first one is
// already start plus the first delta: Frames(2, 0, {16}) ticks at 16 and 32. The deltas are used
// in turn and start over when they run out; the list must not be empty, because its size is the
// divisor.
std::vector<Step> Frames(int count, std::uint32_t start, const std::vector<std::uint32_t> &deltas) {
    std::vector<Step> steps;
    std::uint32_t tick = start;
    for (int i = 0; i < count; ++i) {
        // The addition is unsigned and wraps on purpose in TickWrapsAround: from 0xFFFFFFE0 in
        // steps of 16 the ticks are 0xFFFFFFF0, 0, 16 and 32.
        tick += deltas[static_cast<std::size_t>(i) % deltas.size()];
        steps.insert(steps.end(), {Pump(), Tick(tick), Flip()});
    }
    return steps;
}

// Lets a row mix whole frames, single steps and long runs of pumps, kept in the order given.
std::vector<Step> Joined(std::vector<std::vector<Step>> parts) {
    std::vector<Step> steps;
    for (const std::vector<Step> &part : parts) {
        steps.insert(steps.end(), part.begin(), part.end());
    }
    return steps;
}

struct StepsCase {
    const char *name;
    std::vector<Step> steps;
};

class RecordingSteps : public ::testing::TestWithParam<StepsCase> {};

// The whole sequence goes through one writer and is read after Finish, so steps merged across
// flips must come apart again exactly.
TEST_P(RecordingSteps, ComeBackAsWritten) {
    const std::vector<Step> &steps = GetParam().steps;
    EXPECT_EQ(Show(Read(Write(steps))), Show(steps));
}

// At every flip the writer holds nothing back: a run killed right after it reads to it.
// The end of the run gives the rest.
TEST_P(RecordingSteps, AreReadableUpToEachFlip) {
    const std::vector<Step> &steps = GetParam().steps;
    std::vector<std::uint8_t> file = host::RecordingHeader("1.0.0", ASSETS);
    host::RecordingWriter writer;
    // Plays a run that saves as it goes: one writer lives through all the steps, and its bytes are
    // moved to the file at each flip.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        writer.Add(steps[i]);
        if (steps[i].kind != StepKind::Flip) {
            continue;
        }
        file.insert(file.end(), writer.Bytes().begin(), writer.Bytes().end());
        // The bytes are now in the file; left in the writer, they would be added a second time at
        // the next flip. The same writer goes on, so later records must still fit those already
        // handed out.
        writer.ClearBytes();
        // The 1 takes in the flip itself, which has to be readable too.
        const std::vector<Step> upToFlip(steps.begin(),
                                         steps.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        // Reads the file from its header again each time. It stops at the first bad flip, as the
        // later files contain the same bytes.
        ASSERT_EQ(Show(Read(file)), Show(upToFlip)) << "at step " << i;
    }
    // The end of the run writes out what was held back after the last flip.
    writer.Finish();
    // TickGoesBack needs this: its Tick(0) comes after its only flip, so the loop never appends
    // it.
    file.insert(file.end(), writer.Bytes().begin(), writer.Bytes().end());
    EXPECT_EQ(Show(Read(file)), Show(steps));
}

// The rows lean on the places where an encoding could change its form. FrameTickLimits has frames
// 0, 127 and 128 apart (ticks 50, 177 and 305). ShortTicksAndRunsOfPumps has ticks 64 apart, one
// that goes back by 1, and runs of 17 and 18 pumps. Others let the clock wrap, put keys between a
// frame's steps, or repeat a key already down.
const StepsCase STEPS_CASES[] = {
    {"NoSteps", {}},
    {"SixtyHertzPlay", Frames(200, 1000, {17, 17, 16})},
    {"OneMillisecondFrames", Frames(300, 0, {1})},
    {"FrameTickLimits", Frames(3, 50, {0, 127, 128})},
    {"LongPause", Frames(2, 7, {60000})},
    {"TickWrapsAround", Frames(4, 0xFFFFFFE0u, {16})},
    {"TickGoesBack", {Tick(5000), Pump(), Tick(4000), Flip(), Tick(0)}},
    {"PumpsWhileMinimised", Joined({Frames(1, 0, {16}),
                                    {{StepKind::Activate, 1}},
                                    std::vector<Step>(5000, Pump()),
                                    {{StepKind::Activate, 0}},
                                    Frames(2, 9000, {16})})},
    {"KeysDuringPumps",
     Joined({Frames(2, 0, {16}),
             {{StepKind::KeyDown, 0x25}, Tick(40), Pump(), Tick(49), Flip()},
             {{StepKind::KeyDown, 0x25}, Tick(60), Pump(), Tick(66), Flip()},
             {{StepKind::KeyUp, 0x25}, {StepKind::KeyDown, 0xFF}, Tick(70), Pump()},
             Frames(1, 70, {16})})},
    {"EveryKindOfInputAndAnswer",
     {{StepKind::Cursor},
      Pump(),
      {StepKind::Wait, 1},
      {StepKind::KeyDown, 0},
      Pump(),
      {StepKind::Wait, 0},
      {StepKind::LoseSurfaces},
      {StepKind::Owned, 0},
      {StepKind::TakeScreen},
      {StepKind::Owned, 1},
      {StepKind::Activate, 1},
      {StepKind::Activate, 0},
      {StepKind::Close},
      Pump(),
      Tick(3),
      Tick(3),
      Flip(),
      Flip()}},
    {"ShortTicksAndRunsOfPumps", Joined({{Tick(63), Tick(127), Tick(126), Tick(190)},
                                         std::vector<Step>(17, Pump()),
                                         {Tick(191)},
                                         std::vector<Step>(18, Pump()),
                                         {Tick(200)}})},
    {"KeysOfEveryHolderAndTheirRepeats",
     {{StepKind::KeyDown, 0},
      {StepKind::KeyDown, 0x27},
      {StepKind::KeyDown, 0x27},
      {StepKind::KeyDown, 0x827},
      {StepKind::KeyDown, 0x827},
      {StepKind::KeyDown, 0x127},
      {StepKind::KeyUp, 0x127},
      {StepKind::KeyDown, 0x127},
      {StepKind::KeyUp, 0x827},
      {StepKind::KeyDown, 0x25},
      {StepKind::KeyDown, 0x27},
      {StepKind::KeyUp, 0x27},
      {StepKind::KeyUp, 0xFFFF}}},
    {"PumpThenFlipWithoutTick", {Pump(), Flip(), Pump(), Pump(), Tick(1), Flip()}},
    {"TwoTicksAfterAPump", {Pump(), Tick(1), Tick(2), Flip()}},
    {"SoundAnswersAndTheDeviceComingAndGoing", Joined({Frames(1, 0, {16}),
                                                       {{StepKind::SoundDevice, 0},
                                                        {StepKind::SoundDevice, 1},
                                                        {StepKind::SoundPosition, 0},
                                                        {StepKind::SoundPosition, 127},
                                                        {StepKind::SoundPosition, 0x0FFFFFFF},
                                                        {StepKind::SoundStatus, 5},
                                                        {StepKind::SoundLost},
                                                        {StepKind::SoundStatus, 2},
                                                        Pump(),
                                                        {StepKind::SoundBack},
                                                        {StepKind::SoundStatus, 0}},
                                                       Frames(2, 16, {17})})},
};
INSTANTIATE_TEST_SUITE_P(Recording, RecordingSteps, ::testing::ValuesIn(STEPS_CASES), CaseName());

// A minute at 60 Hz, steering with a key pressed or let go every quarter of a second.
TEST(RecordingSize, AMinuteOfSteeringAtSixtyHertzIsUnderTwentyKiB) {
    // No header is written here, so the limit is for the records alone.
    host::RecordingWriter writer;
    std::uint32_t tick = 0;
    const std::uint32_t keys[] = {0x25, 0x26, 0x27, 0x28};
    for (int frame = 0; frame < 3600; ++frame) {
        // 15 frames are a quarter of a second, which gives 240 key steps in the 3600 frames.
        if (frame % 15 == 0) {
            const std::uint32_t key = keys[(frame / 15) % 4];
            writer.Add({(frame / 15) % 2 == 0 ? StepKind::KeyDown : StepKind::KeyUp, key});
            // Repeats the previous frame's time after the key, so this tick is 0 later than the
            // one before and the frame's own pump, tick and flip still follow.
            writer.Add(Tick(tick));
        }
        // 17 + 17 + 16 is 50 ms for three frames, so the 3600 frames come to exactly 60000 ms.
        tick += frame % 3 == 2 ? 16 : 17;
        for (const Step &step : {Pump(), Tick(tick), Flip()}) {
            writer.Add(step);
        }
    }
    writer.Finish();
    // 20480 bytes over 3600 frames leave fewer than 6 bytes a frame, keys included. A writer that
    // spelled out every pump, tick and flip at length would not fit.
    EXPECT_LT(writer.Bytes().size(), 20u * 1024);
}

TEST(RecordingHeader, NamesTheBuildAndIsCheckedAgainstTheAssets) {
    const std::vector<std::uint8_t> file = Write(Frames(1, 0, {1}));
    host::RecordingReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(file.data(), file.size(), ASSETS, &error)) << error;
    EXPECT_EQ(reader.buildVersion, "1.0.0");
    // Read before any call of Next: the count of frames is known as soon as the file is open.
    EXPECT_EQ(reader.framesHeld, 1u);
    // The same file and the same reader, with only the expected assets changed, so nothing else
    // can be the cause of the refusal.
    EXPECT_FALSE(reader.Open(file.data(), file.size(), ASSETS + 1, &error));
    EXPECT_NE(error.find("other assets"), std::string::npos) << error;
}

} // namespace
