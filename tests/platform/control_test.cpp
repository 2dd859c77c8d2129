// Test control: faults on named operations (by object), hooks, the call log and its
// recording switch, time, debugger texts and message boxes, and the PNG writer.
#include "platform_fixture.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

using ControlTest = PlatformTest;

TEST_F(ControlTest, AFaultAnswersTheNextCallsOnItsObjectOnlyAndIsNotPerformed) {
    BringUpDisplay();
    IDirectDrawSurface7 *source = MakeSurface(4, 4);
    Paint(source, [](DWORD, DWORD) { return 9; });
    // Two calls on back are to fail. The call on source that comes next must neither fail nor use
    // up one of the two.
    TestFail("BltFast", back, DDERR_WASSTILLDRAWING, 2);
    EXPECT_EQ(source->BltFast(0, 0, source, nullptr, 0), DD_OK); // another object
    EXPECT_EQ(back->BltFast(0, 0, source, nullptr, 0), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(TestReadSurface(back).bytes[0], 0); // not performed
    EXPECT_EQ(back->BltFast(0, 0, source, nullptr, 0), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(back->BltFast(0, 0, source, nullptr, 0), DD_OK);
    // The 9 arrives only with the third call on back, which shows that the fault ran out after
    // exactly two.
    EXPECT_EQ(TestReadSurface(back).bytes[0], 9);

    std::vector<TestCall> calls = TestCallsOf("BltFast");
    // Faulted calls are logged like performed ones, each with the result it gave. Entry 0 is the
    // copy on source, so the calls on back start at entry 1.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].object, back);
    EXPECT_EQ(calls[1].result, DDERR_WASSTILLDRAWING);
    EXPECT_EQ(calls[3].result, DD_OK);
}

TEST_F(ControlTest, FaultsOnFunctionsThatAnswerHandlesGiveNull) {
    // These are free functions with no object, hence the null. With no count given the fault
    // covers one call, and the second CreateCompatibleDC works again.
    TestFail("CreateCompatibleDC", nullptr, E_FAIL);
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_NE(dc, nullptr);
    TestFail("DirectDrawCreateEx", nullptr, DDERR_GENERIC);
    IDirectDraw7 *device = nullptr;
    EXPECT_EQ(
        DirectDrawCreateEx(nullptr, reinterpret_cast<VOID **>(&device), IID_IDirectDraw7, nullptr),
        DDERR_GENERIC);
    EXPECT_EQ(device, nullptr);
    std::vector<TestCall> calls = TestCallsOf("CreateCompatibleDC");
    ASSERT_EQ(calls.size(), 2u);
    // For a function that answers a handle, the log keeps 0 for the null answer and 1 for the one
    // that succeeded, not the handle itself.
    EXPECT_EQ(calls[0].result, 0);
    EXPECT_EQ(calls[1].result, 1);
}

TEST_F(ControlTest, AFaultedCreationLeavesTheOutPointerNull) {
    BringUpDisplay();
    // The fault is tied to the device, since CreateSurface is called on it. The description below
    // is a valid one, so the error can come only from the fault.
    TestFail("CreateSurface", directDraw, DDERR_OUTOFMEMORY);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = desc.dwHeight = 4;
    IDirectDrawSurface7 *surface = nullptr;
    EXPECT_EQ(directDraw->CreateSurface(&desc, &surface, nullptr), DDERR_OUTOFMEMORY);
    EXPECT_EQ(surface, nullptr);
}

TEST_F(ControlTest, HooksRunOnEntryAndCanBeRemoved) {
    int slept = 0;
    // The hook adds the tick it sees plus one: 0 + 1 at the first sleep, 5 + 1 at the second. Had
    // it run after the sleep, the sum would be 6 + 11.
    TestSetHook("Sleep", [&slept] { slept += static_cast<int>(GetTickCount()) + 1; });
    Sleep(5);
    Sleep(5);
    EXPECT_EQ(slept, 1 + 6); // the hook ran before each sleep advanced the tick
    // An empty function removes the hook. The third sleep still moves the tick to 15 but leaves
    // the sum at 7.
    TestSetHook("Sleep", {});
    Sleep(5);
    EXPECT_EQ(slept, 7);
    EXPECT_EQ(GetTickCount(), 15u);
}

// A misspelt name would arm a fault or a hook that never fires, or read an empty log.
TEST_F(ControlTest, ANameThePlatformDoesNotHaveIsRefused) {
    EXPECT_THROW(TestFail("BltFsat", nullptr, DDERR_GENERIC), std::invalid_argument);
    // Names are matched with their case, so the right letters in lower case are refused too.
    EXPECT_THROW(TestFail("bltfast", nullptr, DDERR_GENERIC), std::invalid_argument);
    EXPECT_THROW(TestSetHook("Slep", [] {}), std::invalid_argument);
    EXPECT_THROW(TestCallsOf("Fl1p"), std::invalid_argument);
    EXPECT_THROW(TestCallsOf(nullptr), std::invalid_argument);
    // Nothing was armed by the refused names.
    Sleep(1);
    EXPECT_EQ(TestCallsOf("Sleep").size(), 1u);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_NE(dc, nullptr);
    DeleteDC(dc);
}

TEST_F(ControlTest, TimeIsSimulated) {
    // The tick is 32 bits wide and wraps: 0xFFFFFFF0 + 0x20 leaves 0x10. Code that compares times
    // can be tested across the wrap this way.
    TestSetTick(0xFFFFFFF0u);
    TestAdvanceTick(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    Sleep(1);
    EXPECT_EQ(GetTickCount(), 0x11u);
}

TEST_F(ControlTest, RecordingOffLogsNothing) {
    TestRecordCalls(false);
    GetTickCount();
    SetCursor(nullptr);
    EXPECT_TRUE(TestCalls().empty());
    // Calls made while recording was off are not added afterwards: only the GetTickCount that
    // follows appears in the log.
    TestRecordCalls(true);
    GetTickCount();
    ASSERT_EQ(TestCalls().size(), 1u);
    EXPECT_STREQ(TestCalls()[0].operation, "GetTickCount");
    TestClearCalls();
    EXPECT_TRUE(TestCalls().empty());
}

TEST_F(ControlTest, DebuggerTextsAndMessageBoxesAreKept) {
    OutputDebugStringA("SetDisplayMode OK\n");
    EXPECT_EQ(MessageBoxA(nullptr, "CreateSurface FAILED", "2D Game Brinto", MB_OK), IDOK);
    ASSERT_EQ(TestTraceLines().size(), 1u);
    EXPECT_EQ(TestTraceLines()[0], "SetDisplayMode OK\n");
    ASSERT_EQ(TestMessageBoxes().size(), 1u);
    EXPECT_EQ(TestMessageBoxes()[0].text, "CreateSurface FAILED");
    EXPECT_EQ(TestMessageBoxes()[0].caption, "2D Game Brinto");
}

TEST_F(ControlTest, ResetForgetsEverything) {
    BringUpDisplay();
    // Five failures are armed and none is used before the reset, so a fault that survived would
    // make the Flip at the end fail.
    TestFail("Flip", nullptr, DDERR_SURFACELOST, 5);
    TestKeyDown(VK_SPACE);
    OutputDebugStringA("x");
    TestReset();
    EXPECT_EQ(TestWindow(), nullptr);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
    EXPECT_TRUE(TestTraceLines().empty());
    EXPECT_EQ(TestPresentedFrame().presents, 0);
    EXPECT_EQ(TestReadSurface(primary).width, 0); // no longer a surface
    // The window went with the reset, so the fixture's old handle is cleared before the display is
    // brought up a second time.
    window = nullptr;
    ASSERT_NO_FATAL_FAILURE(BringUpDisplay());
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK); // the fault is gone
}

TEST_F(ControlTest, WritesThePresentedFrameAsAPng) {
    BringUpDisplay();
    Paint(back, [](DWORD x, DWORD y) { return (x + y) % 256; });
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    TestFrame frame = TestPresentedFrame();
    // The process id in the name keeps test processes that run at the same time from writing over
    // each other's file.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("brinto_frame_" + std::to_string(::getpid()) + ".png"))
                           .string();
    ASSERT_TRUE(TestWritePng(path.c_str(), frame.indices, frame.palette));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // The format is set after the header is read and before the size is taken: PNG_IMAGE_SIZE
    // depends on it, and libpng then turns the image into three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // The pixels are in memory by now, so the file can go before the remaining checks.
    std::remove(path.c_str());
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    // Pixel (10, 20) holds index 30: entry 30 is (30, 225, 15).
    const png_byte *pixel = rgb.data() + (20 * 640 + 10) * 3;
    EXPECT_EQ(pixel[0], 30);
    EXPECT_EQ(pixel[1], 225);
    EXPECT_EQ(pixel[2], 15);

    // A picture without pixels is refused with false.
    TestPixels empty;
    EXPECT_FALSE(TestWritePng(path.c_str(), empty, frame.palette));
}

} // namespace
