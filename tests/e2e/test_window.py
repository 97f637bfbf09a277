"""test_window.py: the installed game in a real window on a virtual X display: its class and name
are "drelvan" with the game's icon; resized, it keeps the 480 x 800 shape centred between black
bars, a click on a button, mapped through that letterbox, presses that button, and the new size
is remembered."""
import os
import subprocess
import unittest

from desktop import Display, install, trace_events, wait_for
from harness import scratch
from PIL import Image

CLASSIC = (120, 332)  # the main menu's classic button, design points
GIFT_TAKEN = ["frames 95", "tap 240 226", "frames 40", "quit"]


def letterboxed(point, width, height):
    """A design point's window pixel in a width x height window."""
    scale = min(width / 480, height / 800)
    left, top = (width - round(480 * scale)) // 2, (height - round(800 * scale)) // 2
    return round(left + point[0] * scale), round(top + (800 - point[1]) * scale)


class Window(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.launcher = os.path.join(install(), "bin", "drelvan")
        cls.work = scratch("drelvan-window-")
        cls.data = os.path.join(cls.work, "data")
        # The first start of a day shows the daily gift; take it headless so the menu is bare.
        script = os.path.join(cls.work, "gift.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(GIFT_TAKEN) + "\n")
        subprocess.run([cls.launcher, "--headless", "--quiet", "--script", script, "--data-dir", cls.data],
                       check=True, capture_output=True, timeout=120)

    def setUp(self):
        self.display = Display()
        self.addCleanup(self.display.close)
        self.trace = os.path.join(self.work, f"trace-{self._testMethodName}.jsonl")
        self.game = subprocess.Popen([self.launcher, "--quiet", "--data-dir", self.data, "--trace", self.trace,
                                      "--window-scale", "50"],
                                     env={**self.display.env(), "SDL_AUDIODRIVER": "dummy"},
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop_game)
        self.window = wait_for(lambda: self.x("xdotool", "search", "--class", "drelvan").split())
        self.assertTrue(self.window, "a window of class drelvan appears")
        self.window = self.window[0]
        self.assertTrue(wait_for(lambda: "MainScene" in self.scenes()), "the main menu shows")

    def stop_game(self):
        self.game.terminate()
        self.game.wait(timeout=20)

    def x(self, *command):
        return self.display.run(*command).stdout

    def scenes(self):
        return [e["name"] for e in trace_events(self.trace) if e.get("ev") == "scene"]

    def test_the_window_is_named_drelvan_and_carries_the_icon(self):
        props = self.x("xprop", "-id", self.window, "WM_CLASS", "WM_NAME", "_NET_WM_ICON")
        self.assertIn('WM_CLASS(STRING) = "drelvan", "drelvan"', props)
        self.assertIn('"drelvan"', props.split("WM_NAME")[1].splitlines()[0])
        self.assertIn("_NET_WM_ICON(CARDINAL)", props)

    def test_a_resized_window_keeps_the_shape_and_a_click_presses_the_button_under_it(self):
        width, height = 900, 700
        # At the screen's corner, so the whole window is on the screen the shot is taken of.
        self.display.run("xdotool", "windowmove", "--sync", self.window, "0", "0")
        self.display.run("xdotool", "windowsize", "--sync", self.window, str(width), str(height))
        shot = os.path.join(self.work, "resized.png")

        def drawn():
            self.display.run("import", "-window", "root", "-crop", f"{width}x{height}+0+0", shot)
            if not os.path.exists(shot):
                return None
            image = Image.open(shot).convert("RGB")
            return image if image.getpixel((width // 2, height // 2)) != (0, 0, 0) else None

        image = wait_for(drawn)
        self.assertTrue(image, "the resized window is drawn")
        left, _ = letterboxed((0, 800), width, height)
        self.assertGreater(left, 100)
        for x in (5, left - 3, width - left + 3, width - 5):
            self.assertEqual(image.getpixel((x, height // 2)), (0, 0, 0), f"a black bar at x {x}")
        self.assertNotEqual(image.getpixel((left + 3, height // 2)), (0, 0, 0), "the picture starts at the bar")

        x, y = letterboxed(CLASSIC, width, height)

        def pressed():
            # A click during the menu's fade-in is ignored, as a tap is; click until one lands.
            self.display.run("xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1")
            return wait_for(lambda: "CategoryScene" in self.scenes(), seconds=1)

        self.assertTrue(wait_for(pressed, seconds=15), "the click pressed the classic button")

        def remembered():
            path = os.path.join(self.data, "window-geometry")
            if not os.path.exists(path):
                return None
            with open(path, encoding="ascii") as f:
                return f.read().split()[2:] == [str(width), str(height)]

        self.assertTrue(wait_for(remembered), "the new size is kept for the next start")


if __name__ == "__main__":
    unittest.main()
