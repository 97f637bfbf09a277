"""test_install.py: `cmake --install` lays out a tree that validates and runs: the desktop entry and
the AppStream file pass their validators, and the installed launcher, started from another
directory, runs the game to the main menu with the player's data in the XDG data directory."""
import os
import subprocess
import unittest

from desktop import install, trace_events
from harness import scratch

DESKTOP_ID = "com.tavelin.drelvan"


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = install()

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_the_tree_holds_the_launcher_module_host_assets_and_desktop_files(self):
        for part in ["bin/drelvan", "lib/drelvan/libdrelvan.so", "lib/drelvan/hostapp.jar",
                     "share/drelvan/assets/plist", "share/drelvan/assets/Food",
                     f"share/applications/{DESKTOP_ID}.desktop", f"share/metainfo/{DESKTOP_ID}.metainfo.xml",
                     "share/doc/drelvan/copyright"]:
            self.assertTrue(os.path.exists(self.path(part)), part)
        self.assertTrue(os.access(self.path("bin/drelvan"), os.X_OK))
        for size in (16, 24, 32, 48, 64, 128, 256, 512):
            icon = self.path(f"share/icons/hicolor/{size}x{size}/apps/drelvan.png")
            with open(icon, "rb") as f:
                header = f.read(24)
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(int.from_bytes(header[16:20], "big"), size, icon)

    def test_the_desktop_entry_and_appstream_file_validate(self):
        entry = self.path(f"share/applications/{DESKTOP_ID}.desktop")
        done = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        for line in ["Exec=drelvan", "Icon=drelvan", "StartupWMClass=drelvan"]:
            self.assertIn(line, text.splitlines())
        done = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic",
                               self.path(f"share/metainfo/{DESKTOP_ID}.metainfo.xml")],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_the_installed_launcher_runs_from_another_directory(self):
        elsewhere = scratch("drelvan-elsewhere-")
        xdg = os.path.join(elsewhere, "xdg")
        with open(os.path.join(elsewhere, "script.txt"), "w", encoding="utf-8") as f:
            f.write("frames 100\nshot menu.png\nquit\n")
        env = {**os.environ, "XDG_DATA_HOME": xdg}
        done = subprocess.run([self.path("bin/drelvan"), "--headless", "--quiet", "--script", "script.txt",
                               "--trace", "trace.jsonl", "--shots", "."],
                              cwd=elsewhere, env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        events = trace_events(os.path.join(elsewhere, "trace.jsonl"))
        self.assertIn("MainScene", [e["name"] for e in events if e.get("ev") == "scene"])
        self.assertEqual([e for e in events if e.get("ev") == "missing"], [])
        self.assertTrue(os.path.exists(os.path.join(elsewhere, "menu.png")))
        self.assertTrue(os.listdir(os.path.join(xdg, "drelvan")), "saved data in the XDG data directory")


if __name__ == "__main__":
    unittest.main()
