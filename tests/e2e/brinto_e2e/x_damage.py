"""What an X server shows, watched from a client of its own through ctypes: the times
at which the screen's pictures change (the DAMAGE extension's events on the root
window, one a flip), keys sent as a person's through XTEST, and small pieces of the
screen read back. For the Linux game's flips under Xvfb and the delay from a key to
the picture (bench/input_latency.py). Needs libX11, libXdamage and libXtst."""

import ctypes
import ctypes.util
import select
import time

_X11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_DAMAGE = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
_XTEST = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

_X11.XOpenDisplay.restype = ctypes.c_void_p
_X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_X11.XDefaultRootWindow.restype = ctypes.c_ulong
_X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_X11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_X11.XPending.argtypes = [ctypes.c_void_p]
_X11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_X11.XFlush.argtypes = [ctypes.c_void_p]
_X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_X11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_X11.XStringToKeysym.restype = ctypes.c_ulong
_X11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_X11.XKeysymToKeycode.restype = ctypes.c_ubyte
_X11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_X11.XGetImage.restype = ctypes.c_void_p
_X11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_DAMAGE.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
_DAMAGE.XDamageCreate.restype = ctypes.c_ulong
_DAMAGE.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
_DAMAGE.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_ulong]
_XTEST.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                     ctypes.c_ulong]

_DAMAGE_REPORT_NON_EMPTY = 3
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF


class _Image(ctypes.Structure):
    """The head of Xlib's XImage, as far as the pixels and the image's own free."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class Screen:
    """A connection to the X server at `display` (":N") that watches its root window."""

    # Damage reports closer together than this are one flip's (the rows of one picture
    # reach the server as several requests).
    SAME_FLIP_S = 0.003

    def __init__(self, display):
        self.display = _X11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open the X display {display}")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not _DAMAGE.XDamageQueryExtension(self.display, ctypes.byref(event_base),
                                             ctypes.byref(error_base)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damage_event = event_base.value  # XDamageNotify is the first event
        self.root = _X11.XDefaultRootWindow(self.display)
        self.damage = _DAMAGE.XDamageCreate(self.display, self.root, _DAMAGE_REPORT_NON_EMPTY)
        self.event = ctypes.create_string_buffer(192)  # an XEvent
        self.last_change = None
        _X11.XSync(self.display, 0)

    def close(self):
        _X11.XCloseDisplay(self.display)

    def changes(self, until):
        """The monotonic times of the screen's changes until `until`, each flip once."""
        times = []
        fd = _X11.XConnectionNumber(self.display)
        while True:
            while _X11.XPending(self.display):
                _X11.XNextEvent(self.display, self.event)
                kind = ctypes.c_int.from_buffer(self.event).value
                if kind == self.damage_event:
                    now = time.monotonic()
                    _DAMAGE.XDamageSubtract(self.display, self.damage, 0, 0)
                    _X11.XFlush(self.display)
                    if self.last_change is None or now - self.last_change > self.SAME_FLIP_S:
                        times.append(now)
                    self.last_change = now
            left = until - time.monotonic()
            if left <= 0:
                return times
            select.select([fd], [], [], left)

    def next_change(self, timeout):
        """The time of the screen's next change (a flip), or None within `timeout`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.changes(min(deadline, time.monotonic() + 0.001))
            if found:
                return found[0]
        return None

    def key(self, name, down):
        """Sends the key named as X names it (\"Right\") down or up, now."""
        code = _X11.XKeysymToKeycode(self.display, _X11.XStringToKeysym(name.encode()))
        _XTEST.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        _X11.XFlush(self.display)

    def read(self, x, y, width, height):
        """The screen's pixels in that rectangle, as the server holds them."""
        pointer = _X11.XGetImage(self.display, self.root, x, y, width, height, _ALL_PLANES,
                                 _Z_PIXMAP)
        if not pointer:
            raise RuntimeError("XGetImage failed")
        image = _Image.from_address(pointer)
        data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
        image.destroy_image(pointer)
        return data
