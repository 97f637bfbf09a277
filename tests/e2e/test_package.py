"""test_package.py: CPack builds the game's .deb (and the server's, when the server is built); each
unpacks to the installed tree with its dependencies declared, and lintian finds no error."""
import os
import subprocess
import unittest

from desktop import BUILD
from harness import scratch


def field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], check=True, capture_output=True, text=True).stdout.strip()


def contents(deb):
    listing = subprocess.run(["dpkg-deb", "-c", deb], check=True, capture_output=True, text=True).stdout
    return {line.split()[5].lstrip(".") for line in listing.splitlines()}


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = scratch("drelvan-deb-")
        done = subprocess.run(["cpack", "-G", "DEB", "-B", cls.out], cwd=BUILD, capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError(done.stdout + done.stderr)
        cls.debs = {f.split("_")[0]: os.path.join(cls.out, f) for f in os.listdir(cls.out) if f.endswith(".deb")}

    def test_the_game_package_holds_the_tree_and_declares_its_dependencies(self):
        deb = self.debs["drelvan"]
        files = contents(deb)
        for path in ["/usr/bin/drelvan", "/usr/games/drelvan", "/usr/lib/drelvan/libdrelvan.so",
                     "/usr/lib/drelvan/hostapp.jar", "/usr/share/drelvan/assets/Food/",
                     "/usr/share/applications/com.tavelin.drelvan.desktop",
                     "/usr/share/metainfo/com.tavelin.drelvan.metainfo.xml",
                     "/usr/share/icons/hicolor/48x48/apps/drelvan.png", "/usr/share/doc/drelvan/copyright"]:
            self.assertIn(path, files)
        self.assertEqual(field(deb, "Package"), "drelvan")
        depends = field(deb, "Depends")
        for needed in ["default-jre-headless", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-mixer-2.0-0",
                       "libsdl2-image-2.0-0", "libcurl4", "fonts-dejavu-core"]:
            self.assertIn(needed, depends)
        unpacked = scratch("drelvan-unpacked-")
        subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
        launcher = os.path.join(unpacked, "usr/bin/drelvan")
        self.assertTrue(os.access(launcher, os.X_OK))

    def test_the_server_package_holds_the_server_and_a_unit_left_off(self):
        if "drelvan-server" not in self.debs:
            self.skipTest("the server is not built")
        deb = self.debs["drelvan-server"]
        files = contents(deb)
        self.assertIn("/usr/bin/drelvan-server", files)
        self.assertIn("/usr/lib/systemd/system/drelvan-server.service", files)
        self.assertIn("libssl3", field(deb, "Depends"))
        scripts = subprocess.run(["dpkg-deb", "-I", deb], check=True, capture_output=True, text=True).stdout
        self.assertNotIn("systemctl enable", scripts)

    def test_lintian_finds_no_errors(self):
        done = subprocess.run(["lintian", "--fail-on", "error", *self.debs.values()], capture_output=True, text=True)
        errors = [line for line in done.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main()
