// Trace lines on standard error: written whole while it takes them, dropped at once
// when it cannot (a full pipe, a pipe whose reader is gone), and kept for the tests
// either way.
#include "platform_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

class DebugOutputTest : public PlatformTest {
  protected:
    // Standard error into a pipe whose read end the test holds, not blocking.
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
        savedError = dup(STDERR_FILENO);
        ASSERT_EQ(dup2(ends[1], STDERR_FILENO), STDERR_FILENO);
    }

    void TearDown() override {
        dup2(savedError, STDERR_FILENO);
        close(savedError);
        CloseReader();
        close(ends[1]);
        PlatformTest::TearDown();
    }

    // Everything in the pipe now.
    std::string Drain() {
        std::string got;
        char buffer[4096];
        ssize_t read_;
        while ((read_ = read(ends[0], buffer, sizeof buffer)) > 0) {
            got.append(buffer, static_cast<std::size_t>(read_));
        }
        return got;
    }

    // Fills the pipe to the last byte; standard error blocks again afterwards.
    void FillPipe() {
        int flags = fcntl(ends[1], F_GETFL);
        ASSERT_EQ(fcntl(ends[1], F_SETFL, flags | O_NONBLOCK), 0);
        const std::string block(4096, 'f');
        while (write(ends[1], block.data(), block.size()) > 0) {
        }
        while (write(ends[1], "f", 1) > 0) {
        }
        ASSERT_EQ(fcntl(ends[1], F_SETFL, flags), 0);
    }

    void CloseReader() {
        if (ends[0] >= 0) {
            close(ends[0]);
            ends[0] = -1;
        }
    }

    int ends[2] = {-1, -1};
    int savedError = -1;
};

TEST_F(DebugOutputTest, LinesArriveWholeAndInOrder) {
    const std::string longLine = std::string(3 * PIPE_BUF, 'x') + "\n";
    OutputDebugStringA("DirectDrawCreateEx OK\n");
    OutputDebugStringA(longLine.c_str());
    OutputDebugStringA("SetDisplayMode OK\n");
    EXPECT_EQ(Drain(), "DirectDrawCreateEx OK\n" + longLine + "SetDisplayMode OK\n");
    EXPECT_EQ(TestTraceLines().size(), 3u);
}

TEST_F(DebugOutputTest, AFullPipeDropsTheLineWithoutWaiting) {
    FillPipe();
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread writer([&done] {
        OutputDebugStringA("SetDisplayMode OK\n");
        done.set_value();
    });
    const bool inTime = returned.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // A writer that waits for room is let go, so that the test ends either way.
    std::string got = Drain();
    writer.join();
    got += Drain();
    EXPECT_TRUE(inTime) << "the trace line waited for the full pipe";
    EXPECT_EQ(got.find('S'), std::string::npos) << "the line went in once there was room";
    EXPECT_EQ(TestTraceLines(), std::vector<std::string>{"SetDisplayMode OK\n"});

    OutputDebugStringA("CreateSurface OK\n");
    EXPECT_EQ(Drain(), "CreateSurface OK\n") << "lines go through again once there is room";
}

TEST_F(DebugOutputTest, AClosedReaderDropsTheLineAndTheProgramGoesOn) {
    CloseReader();
    OutputDebugStringA("SetDisplayMode OK\n");
    OutputDebugStringA("CreateSurface OK\n");
    EXPECT_EQ(TestTraceLines(),
              (std::vector<std::string>{"SetDisplayMode OK\n", "CreateSurface OK\n"}));
}

} // namespace
