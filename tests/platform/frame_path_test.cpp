// The frame path allocates nothing in steady state with recording off: the calls of
// one game frame, a thousand times over, with the heap allocations counted.
#include "platform_fixture.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
long allocations = 0;

} // namespace

// Replaced together, so that every allocation and release meets its own kind. Kept
// out of line: the compiler is not to pair a free it inlines with the new it sees.
[[gnu::noinline]] void *operator new(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    if (void *memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void *memory) noexcept {
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void *memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using FramePathTest = PlatformTest;

TEST_F(FramePathTest, AThousandFramesAllocateNothing) {
    BringUpDisplay();
    IDirectDrawSurface7 *background = MakeSurface(640, 640);
    IDirectDrawSurface7 *glyphs = MakeSurface(600, 96);
    DDCOLORKEY key{145, 145};
    ASSERT_EQ(glyphs->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    TestKeyDown(VK_RIGHT);
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    auto frame = [&] {
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        GetTickCount();
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = 128;
        back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        RECT whole{0, 0, 640, 480};
        EXPECT_EQ(back->BltFast(0, 0, background, &whole, DDBLTFAST_NOCOLORKEY), DD_OK);
        for (int i = 0; i < 8; ++i) {
            RECT glyph{8 * i, 0, 8 * i + 8, 16};
            back->BltFast(static_cast<DWORD>(8 * i), 0, glyphs, &glyph, DDBLTFAST_SRCCOLORKEY);
        }
        for (int vk : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, int{'S'}}) {
            GetAsyncKeyState(vk);
        }
        EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
        Sleep(1);
    };
    frame(); // the first present sizes the kept frame
    TestRecordCalls(false);
    allocations = 0;
    counting = true;
    for (int i = 0; i < 1000; ++i) {
        frame();
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(TestPresentedFrame().presents, 1001);
}

} // namespace
