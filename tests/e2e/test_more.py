"""test_more.py: the more-games catalogue through the real program, served by a local HTTP server."""
import http.server
import json
import os
import threading
import time
import unittest

from PIL import Image, ImageDraw

from harness import scratch
from session import Session

OWN_PACKAGE = "com.tavelin.drelvan"
# Name, size and colour of the six frame images.
FRAMES = {
    "BG_IMG_URL_ROW": ("bg", (480, 800), (32, 44, 78)),
    "GOTIT_IMG_URL": ("gotit", (44, 20), (60, 170, 80)),
    "ICONBACK_IMG_URL": ("plate", (70, 90), (230, 226, 214)),
    "MORE_IMG_URL": ("more", (110, 44), (90, 120, 200)),
    "START_IMG_URL": ("start", (130, 54), (230, 120, 40)),
    "X_IMG_URL": ("close", (44, 44), (200, 60, 60)),
}
GAMES = [f"com.maker.game{i}" for i in range(12)]
ICON_TAP = (49.4, 260)  # the icon on the first plate
START_TAP = (480 - 14.4 - 65, 21.6 + 27)
DAILY_GIFT_TAP = "tap 240 226"  # a new player's first menu shows the daily gift: take it


# The background of the 3 x 4 grid layout (layout variant 1).
GRID_BACKGROUND = ("bgcol", (480, 800), (120, 40, 60))


def image(path, size, colour, text):
    picture = Image.new("RGB", size, colour)
    ImageDraw.Draw(picture).text((6, 4), text, fill=(255, 255, 255))
    picture.save(path, "WEBP" if path.endswith(".webp") else "PNG", **({"lossless": True} if path.endswith(".webp") else {}))


class CatalogueServer:
    """Serves a folder over loopback HTTP and remembers every path asked for."""

    def __init__(self):
        self.root = scratch("drelvan-cdn-")
        self.asked = []
        root, asked = self.root, self.asked

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=root, **kwargs)

            def do_GET(self):
                asked.append(self.path)
                super().do_GET()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def publish(self, rate=100, broken=None, ext="png"):
        """The two documents and the images (of type `ext`); `broken` names one image served as garbage."""
        os.makedirs(os.path.join(self.root, "moregame"), exist_ok=True)
        os.makedirs(os.path.join(self.root, "img"), exist_ok=True)
        main = {"APPS": {OWN_PACKAGE: "words"}, "CATEGORYS": {"words": self.base + "/moregame/words.json"}}
        category = {"DENY_APPID": "empty", "RATE": rate, "PACKAGE": []}
        for key, (name, size, colour) in {**FRAMES, "BG_IMG_URL_COL": GRID_BACKGROUND}.items():
            category[key] = f"{self.base}/img/{name}"
            image(os.path.join(self.root, "img", name + "." + ext), size, colour, name.upper())
        for i, game in enumerate(GAMES):
            # The last icon's address ends in a name that must not become a file name as it is.
            name = f"icon{i}" if i < 11 else ".."
            folder = "img" if i < 11 else "img/odd"
            os.makedirs(os.path.join(self.root, folder), exist_ok=True)
            category["PACKAGE"].append({"AOS_PACKAGE": game, "AOS_ALLOW_CONTRY_CODE": "all",
                                        "AOS_DENY_CONTRY_CODE": "empty",
                                        "IMG_URL": f"{self.base}/{folder}/{name}"})
            path = os.path.join(self.root, folder, name + "." + ext)
            image(path, (60, 60), (40 + 15 * i, 90, 200 - 12 * i), str(i))
        if broken:
            with open(os.path.join(self.root, "img", broken + "." + ext), "wb") as f:
                f.write(b"\x89PNG\r\n\x1a\n broken")
        with open(os.path.join(self.root, "moregame", "main.json"), "w", encoding="utf-8") as f:
            json.dump(main, f)
        with open(os.path.join(self.root, "moregame", "words.json"), "w", encoding="utf-8") as f:
            json.dump(category, f)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class MoreGames(unittest.TestCase):
    def setUp(self):
        self.server = CatalogueServer()
        self.addCleanup(self.server.close)

    def start(self, *options, data_dir=None):
        # The splash waits for a long consent process while the catalogue downloads.
        game = Session("--cdn", self.server.base, "--consent-delay", "30", "--nation", "KR", *options,
                       data_dir=data_dir)
        self.addCleanup(game.close)
        return game

    def settle(self, game, requests):
        """Runs frames until the game has taken in the answers to `requests` requests (each answer
        leaves an "http" trace line when it reaches the engine thread), then two more frames."""
        deadline = time.monotonic() + 30
        while len(game.of("http")) < requests and time.monotonic() < deadline:
            game.frames(1)
            time.sleep(0.01)
        game.frames(2)

    def leave_splash(self, game):
        game.send("wait 31")
        game.frames(40)

    def test_a_ready_catalogue_shows_from_the_splash_and_start_leads_to_the_menu(self):
        self.server.publish(rate=100)
        game = self.start("--installed", GAMES[0])
        self.settle(game, 2 + len(FRAMES) + len(GAMES))
        self.assertEqual(game.scene(), "InitScene")
        self.leave_splash(game)
        self.assertEqual(game.scene(), "MoreScene")
        codes = [e["code"] for e in game.events if e.get("ev") == "host"]
        self.assertEqual(codes[-2:], [126, 124])
        game.shot("catalogue.png")

        # Every image is stored in the writable directory under a safe name, nothing elsewhere.
        stored = sorted(os.listdir(game.data_dir))
        for name, _, _ in FRAMES.values():
            self.assertIn(name + ".png", stored)
        hashed = [n for n in stored if n.startswith("more_") and n.endswith(".png")]
        self.assertEqual(len(hashed), 1, stored)
        self.assertNotIn("...png", stored)
        self.assertFalse(os.path.exists(os.path.join(game.data_dir, "..", "..png")))

        game.send(f"tap {ICON_TAP[0]} {ICON_TAP[1]}")
        game.frames(1)
        chosen = game.of("text", code=98)
        self.assertEqual(len(chosen), 1)
        self.assertIn(chosen[0]["text"], GAMES)

        game.send(f"tap {START_TAP[0]} {START_TAP[1]}")
        game.frames(40)
        self.assertEqual(game.scene(), "MainScene")
        self.assertTrue(game.of("sound", file="sound_and/button.ogg"))

        # Later asks answer that the catalogue is ready: the menu's button opens it again.
        game.send(DAILY_GIFT_TAP)
        game.frames(10)
        game.send("tap 240 131")
        game.frames(40)
        self.assertEqual(game.scene(), "MoreScene")
        self.assertEqual(game.close(), 0)

    def test_a_rate_of_zero_keeps_the_splash_on_its_way_and_the_stored_images_are_reused(self):
        self.server.publish(rate=100)
        first = self.start()
        self.settle(first, 2 + len(FRAMES) + len(GAMES))
        data = first.data_dir
        self.assertEqual(first.close(), 0)

        self.server.publish(rate=0)
        del self.server.asked[:]
        game = self.start(data_dir=data)
        self.settle(game, 2)
        self.leave_splash(game)
        self.assertEqual(game.scene(), "MainScene")
        self.assertEqual(sorted(self.server.asked), ["/moregame/main.json", "/moregame/words.json"])
        self.assertFalse(game.of("host", code=104))

    def test_a_broken_catalogue_is_never_shown_and_the_menu_asks_the_host(self):
        self.server.publish(rate=100, broken="icon3")
        game = self.start()
        self.settle(game, 2 + len(FRAMES) + len(GAMES))
        self.leave_splash(game)
        self.assertEqual(game.scene(), "MainScene")
        self.assertNotIn("MoreScene", [e["name"] for e in game.of("scene")])
        game.send(DAILY_GIFT_TAP)
        game.frames(10)
        game.send("tap 240 131")
        game.frames(40)
        self.assertEqual(game.scene(), "MainScene")
        self.assertEqual([(e["a"], e["b"]) for e in game.of("host", code=104)], [(30, 0)])
        # The image that did not load is deleted, so it is fetched again next time.
        self.assertNotIn("icon3.png", os.listdir(game.data_dir))

    def test_the_host_chooses_webp_images_and_the_grid_layout(self):
        self.server.publish(rate=100, ext="webp")
        game = self.start("--catalogue-images", "webp", "--catalogue-layout", "1")
        self.settle(game, 2 + len(FRAMES) + len(GAMES))
        self.leave_splash(game)
        self.assertEqual(game.scene(), "MoreScene")
        images = [p for p in self.server.asked if p.startswith("/img/")]
        self.assertEqual(len(images), len(FRAMES) + len(GAMES))
        self.assertTrue(all(p.endswith(".webp") for p in images), images)
        self.assertIn("/img/bgcol.webp", images)
        self.assertNotIn("/img/bg.webp", images)
        shot = Image.open(game.shot("catalogue-grid-webp.png")).convert("RGB")
        self.assertEqual(shot.getpixel((4, 400)), GRID_BACKGROUND[2], "the grid layout's background")
        self.assertEqual(self.rows_of_plates(shot), 4, "the 3 x 4 grid")

    def test_the_rows_layout_in_png_for_comparison(self):
        self.server.publish(rate=100)
        game = self.start()
        self.settle(game, 2 + len(FRAMES) + len(GAMES))
        self.leave_splash(game)
        self.assertEqual(game.scene(), "MoreScene")
        self.assertIn("/img/bg.png", self.server.asked)
        self.assertNotIn("/img/bgcol.png", self.server.asked)
        shot = Image.open(game.shot("catalogue-rows-png.png")).convert("RGB")
        self.assertEqual(shot.getpixel((4, 400)), FRAMES["BG_IMG_URL_ROW"][2])
        self.assertNotEqual(self.rows_of_plates(shot), 4)

    def test_without_auto_show_the_splash_leads_to_the_menu_and_the_menu_opens_it(self):
        self.server.publish(rate=100)
        game = self.start("--catalogue-no-auto-show")
        self.settle(game, 2 + len(FRAMES) + len(GAMES))
        self.leave_splash(game)
        self.assertEqual(game.scene(), "MainScene")
        game.send(DAILY_GIFT_TAP)
        game.frames(10)
        game.send("tap 240 131")
        game.frames(40)
        self.assertEqual(game.scene(), "MoreScene")

    @staticmethod
    def rows_of_plates(shot):
        """How many bands of icon plates a vertical line through the first column crosses."""
        plate = FRAMES["ICONBACK_IMG_URL"][2]
        x = next((x for x in range(480) if any(shot.getpixel((x, y)) == plate for y in range(0, 800, 2))), None)
        if x is None:
            return 0
        bands, inside = 0, False
        for y in range(800):
            on = shot.getpixel((x, y)) == plate
            bands += on and not inside
            inside = on
        return bands

    def test_without_an_endpoint_nothing_is_fetched(self):
        self.server.publish(rate=100)
        game = Session("--nation", "KR")
        self.addCleanup(game.close)
        game.frames(100)
        self.assertEqual(game.scene(), "MainScene")
        self.assertEqual(self.server.asked, [])


if __name__ == "__main__":
    unittest.main()
