"""test_startup.py: the splash through the real program: host message 117, volumes, consent timing."""
import json
import os
import unittest

from harness import run_game


class Startup(unittest.TestCase):
    def test_splash_waits_for_consent_then_fades_to_the_main_menu(self):
        run = run_game(["wait 4", "quit"], "--consent-delay", "2")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.scenes()[:2], ["InitScene", "MainScene"])
        menu = run.first("scene", name="MainScene")
        # Consent ends at 2.0 s (frame 120); the next 0.1 s tick leaves.
        self.assertGreaterEqual(menu["frame"], 120)
        self.assertLessEqual(menu["frame"], 128)

    def test_with_consent_ended_the_splash_leaves_on_its_tenth_tick(self):
        run = run_game(["wait 2", "quit"])
        self.assertEqual(run.status, 0, run.stderr)
        menu = run.first("scene", name="MainScene")
        self.assertIsNotNone(menu, run.events)
        self.assertIn(menu["frame"], range(59, 63))

    def test_message_117_carries_the_saved_versus_record_and_volumes_follow_the_sound_setting(self):
        first = run_game(["wait 2", "quit"])
        self.assertEqual(first.status, 0, first.stderr)
        record = first.first("host", code=117)
        self.assertEqual((record["a"], record["b"]), (0, 0))
        self.assertEqual({e["of"]: e["percent"] for e in first.of("volume")}, {"music": 100, "effects": 100})

        # A saved record with 3 wins, 4 losses and the sound off.
        data = first.data_dir
        with open(os.path.join(data, "iRareData.json"), encoding="utf-8") as f:
            rare = json.load(f)
        rare["multiwin"], rare["multilose"] = 3, 4
        with open(os.path.join(data, "iRareData.json"), "w", encoding="utf-8") as f:
            json.dump(rare, f)
        with open(os.path.join(data, "bBaseData.json"), encoding="utf-8") as f:
            base = json.load(f)
        base["sound"] = False
        with open(os.path.join(data, "bBaseData.json"), "w", encoding="utf-8") as f:
            json.dump(base, f)

        second = run_game(["wait 2", "quit"], data_dir=data)
        record = second.first("host", code=117)
        self.assertEqual((record["a"], record["b"]), (3, 4))
        volumes = second.of("volume")
        self.assertEqual({e["of"]: e["percent"] for e in volumes}, {"music": 0, "effects": 0})
        self.assertLess(volumes[0]["frame"], 2)

    def test_a_script_that_does_not_parse_stops_the_run_naming_the_line(self):
        run = run_game(["frames 2", "jump 3", "quit"])
        self.assertEqual(run.status, 2)
        self.assertIn("line 2", run.stderr)

    def test_an_unknown_host_callback_stops_the_run(self):
        run = run_game(["frames 2", "host doneNoSuchThing 1", "frames 2", "quit"])
        self.assertEqual(run.status, 2)
        self.assertIn("line 2", run.stderr)

    def test_quiet_leaves_only_the_error_lines_of_the_host_and_the_module(self):
        script = ["frames 10", "host doneNoSuchThing 1", "quit"]
        loud = run_game(script, quiet=False).stderr.splitlines()
        quiet = run_game(script).stderr.splitlines()
        self.assertIn("D/main: creating the application", loud)
        self.assertIn("host: consent requested", loud)
        errors = [line for line in loud if line.startswith(("host: error: ", "drelvan: "))]
        self.assertEqual(len(errors), 2, loud)
        self.assertEqual(quiet, errors)


if __name__ == "__main__":
    unittest.main()
