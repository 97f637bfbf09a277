"""test_agreement.py: the terms agreement through the real program: a Korean start shows it and
checks the policy version on a local server; agreeing leads to the splash and the menu; the back
key ends the game without an agreement; other languages never see it."""
import http.server
import json
import os
import threading
import time
import unittest

from PIL import Image

from harness import run_game
from session import Session

KOREAN = "1"  # the host's language number for Korean
POLICY_PATH = "/policy_ver_check/policy.json"
SERVICE_BOX, PRIVACY_BOX, SERVICE_LINK, OK = (100, 475), (100, 385), (400, 475), (240, 45)


class PolicyServer:
    """Serves the policy document on the loopback interface and counts the requests by path."""

    def __init__(self, document):
        self.requests = []
        body = json.dumps(document).encode()
        requests = self.requests

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                requests.append(self.path)
                found = self.path == POLICY_PATH
                self.send_response(200 if found else 404)
                self.send_header("Content-Length", str(len(body) if found else 0))
                self.end_headers()
                if found:
                    self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def policy_requests(self):
        """Requests for the policy document (the same base serves the more-games catalogue too)."""
        return [path for path in self.requests if path == POLICY_PATH]

    def wait_for_request(self, timeout=20):
        deadline = time.monotonic() + timeout
        while not self.policy_requests() and time.monotonic() < deadline:
            time.sleep(0.02)
        return bool(self.policy_requests())

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def settings(data_dir):
    path = os.path.join(data_dir, "UserDefault.json")
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class Agreement(unittest.TestCase):
    def setUp(self):
        self.server = PolicyServer({"version": 20240501, "chkday": 5})
        self.addCleanup(self.server.close)

    def korean_session(self, data_dir=None):
        game = Session("--lang", KOREAN, "--cdn", self.server.base, "--policy-site", "https://policy.test",
                       data_dir=data_dir)
        self.addCleanup(game.close)
        return game

    def test_agreeing_stores_the_servers_version_and_leads_to_the_splash_then_the_menu(self):
        game = self.korean_session()
        game.frames(2)
        self.assertEqual(game.scene(), "AgreeLayer")
        self.assertTrue(self.server.wait_for_request(), "the policy version was not asked for")
        self.assertEqual(self.server.policy_requests(), [POLICY_PATH])
        # The answer reaches the engine thread on a later frame and stores the time it came.
        for _ in range(500):
            if "AGREE_SAVETIME" in settings(game.data_dir):
                break
            time.sleep(0.01)
            game.frames(1)
        self.assertIn("AGREE_SAVETIME", settings(game.data_dir), "the policy answer never arrived")

        shot = Image.open(game.shot("agreement.png")).convert("RGB")
        self.assertEqual(shot.size, (480, 800))
        self.assertGreater(len(set(shot.getdata())), 20, "the agreement screen looks empty")

        game.send(f"tap {SERVICE_LINK[0]} {SERVICE_LINK[1]}")
        game.send(f"tap {OK[0]} {OK[1]}")  # not yet: both boxes are unticked
        game.send(f"tap {SERVICE_BOX[0]} {SERVICE_BOX[1]}", f"tap {PRIVACY_BOX[0]} {PRIVACY_BOX[1]}")
        game.frames(2)
        self.assertEqual(game.scene(), "AgreeLayer")
        self.assertEqual([e["name"] for e in game.of("call")], ["agm_openUrl"])
        opened = [e["url"] for e in game.of("open")]
        self.assertEqual(len(opened), 1)
        self.assertTrue(opened[0].startswith("https://policy.test/terms?"), opened)
        ticked = Image.open(game.shot("agreement-ticked.png")).convert("RGB")
        self.assertNotEqual(list(shot.getdata()), list(ticked.getdata()))

        game.send(f"tap {OK[0]} {OK[1]}")
        game.frames(150)
        self.assertEqual(game.of("scene")[0]["name"], "AgreeLayer")
        self.assertEqual([e["name"] for e in game.of("scene")][1:3], ["InitScene", "MainScene"])
        consent = game.of("call", name="ump_consentRequest")
        self.assertEqual(len(consent), 1)
        self.assertLessEqual(consent[0]["frame"], game.of("scene", name="InitScene")[0]["frame"])
        game.close()

        stored = settings(game.data_dir)
        self.assertEqual(int(stored["POLICY_VER"]), 20240501)
        self.assertEqual(int(stored["CDN_CHKDAY"]), 5)
        self.assertTrue(str(stored["AGREE_SAVETIME"]).isdigit())

        # The agreement holds: the next Korean start goes to the splash without asking again.
        again = run_game(["wait 2", "quit"], "--lang", KOREAN, "--cdn", self.server.base, data_dir=game.data_dir)
        self.assertEqual(again.status, 0, again.stderr)
        self.assertEqual(again.scenes()[:2], ["InitScene", "MainScene"])
        self.assertEqual(len(self.server.policy_requests()), 1)

    def test_the_back_key_ends_the_game_without_an_agreement(self):
        run = run_game(["frames 5", "key back", "frames 5"], "--lang", KOREAN, "--cdn", self.server.base)
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.scenes(), ["AgreeLayer"])
        self.assertEqual(run.of("call", name="ump_consentRequest"), [])
        self.assertNotIn("POLICY_VER", settings(run.data_dir))

        again = run_game(["frames 5", "quit"], "--lang", KOREAN, data_dir=run.data_dir)
        self.assertEqual(again.scenes(), ["AgreeLayer"])

    def test_other_languages_skip_the_agreement_and_never_ask_the_server(self):
        for language in ("0", "2", "8"):
            with self.subTest(language=language):
                run = run_game(["wait 2", "quit"], "--lang", language, "--cdn", self.server.base)
                self.assertEqual(run.status, 0, run.stderr)
                self.assertEqual(run.scenes()[:2], ["InitScene", "MainScene"])
        # Every request of a finished run was answered, so the server has logged it already.
        self.assertEqual(self.server.policy_requests(), [])


if __name__ == "__main__":
    unittest.main()
