// Recording and replaying the whole game: a replay gives the recorded run frame for
// frame whatever real input and time do meanwhile; closing the window ends it; a killed
// run's recording replays to where it was killed and stops there; a game that asks
// otherwise than the recording holds is stopped as out of step.
#include "replay_run.h"

#include "host/testing.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class ReplayTest : public ::testing::Test {
  protected:
    void TearDown() override {
        TestReset(); // closes any recording or replay left open
    }
};

TEST_F(ReplayTest, GivesTheRecordedFramesWhateverRealInputAndTimeDo) {
    const std::string path = TempPath("player.brec");
    const GameRun recorded = RecordPlayer(path);
    ASSERT_EQ(recorded.exitCode, 0);
    // The run went through both scenes and moved: its frames are not few or alike.
    ASSERT_GT(recorded.hashes.size(), 350u);
    const std::set<std::uint64_t> distinct(recorded.hashes.begin(), recorded.hashes.end());
    ASSERT_GT(distinct.size(), 200u);

    // The noise presses Esc early and minimises: a replay that took it would end sooner.
    const GameRun replayed = RunGame(NoiseScript(), Replay(path));
    EXPECT_EQ(replayed.exitCode, 0);
    EXPECT_EQ(replayed.hashes, recorded.hashes);
}

TEST_F(ReplayTest, ClosingTheWindowEndsTheReplay) {
    const std::string path = TempPath("player.brec");
    const GameRun recorded = RecordPlayer(path);
    const GameRun replayed = RunGame({{100, 1, [] { TestClose(); }}}, Replay(path));
    EXPECT_EQ(replayed.exitCode, 0);
    ASSERT_EQ(replayed.hashes.size(), 100u);
    EXPECT_TRUE(
        std::equal(replayed.hashes.begin(), replayed.hashes.end(), recorded.hashes.begin()));
}

TEST_F(ReplayTest, AKilledRunReplaysToWhereItWasKilledAndStopsWithTheFrameCount) {
    const std::string whole = TempPath("whole.brec");
    const std::string killed = TempPath("killed.brec");
    const GameRun recorded = RecordPlayer(whole);
    EXPECT_THROW(RecordPlayer(killed, {KillAfter(150)}), KilledRun);

    GameRun replayed;
    try {
        RunGame({}, Replay(killed), replayed);
        FAIL() << "the replay went past the end of its recording";
    } catch (const ReplayStopped &stop) {
        EXPECT_EQ(stop.exitCode, 0);
        EXPECT_NE(std::string(stop.what()).find("ends after frame 150"), std::string::npos)
            << stop.what();
    }
    ASSERT_EQ(replayed.hashes.size(), 150u);
    EXPECT_TRUE(
        std::equal(replayed.hashes.begin(), replayed.hashes.end(), recorded.hashes.begin()));
}

TEST_F(ReplayTest, AGameThatAsksOtherwiseIsOutOfStep) {
    const std::string path = TempPath("player.brec");
    RecordPlayer(path);
    // A flip that fails presents nothing: the game goes on to its next pump where the
    // recording holds the flip.
    const Script failedFlip = {{50, 1, [] { TestFail("Flip", nullptr, DDERR_SURFACELOST); }}};
    try {
        RunGame(failedFlip, Replay(path));
        FAIL() << "the replay went on out of step";
    } catch (const ReplayStopped &stop) {
        EXPECT_EQ(stop.exitCode, 2);
        EXPECT_NE(std::string(stop.what()).find("out of step after frame 50"), std::string::npos)
            << stop.what();
    }
}

} // namespace
