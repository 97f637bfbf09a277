"""test_launcher_usage.py: a usage error through the launcher says what is wrong, then the usage,
and nothing else, while the launcher still starts and stops its local server around the host."""
import subprocess
import unittest

from harness import LAUNCHER


def run(*options):
    return subprocess.run([LAUNCHER, *options], capture_output=True, text=True, timeout=120)


class LauncherUsage(unittest.TestCase):
    def test_a_usage_error_prints_its_reason_and_the_usage_only(self):
        usage = run("--help")
        self.assertEqual(usage.returncode, 0, usage.stderr)
        self.assertTrue(usage.stdout.startswith("usage: drelvan"), usage.stdout)
        cases = [
            (("--bogus",), "drelvan: unknown option --bogus"),
            # The launcher adds --server, --cdn and --policy-site: none of them may become the value.
            (("--headless", "--script"), "drelvan: --script needs a value"),
            (("--cdn",), "drelvan: --cdn needs a value"),
            (("--offline", "--lang"), "drelvan: --lang needs a value"),
        ]
        for options, reason in cases:
            with self.subTest(options=options):
                result = run(*options)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr, reason + "\n" + usage.stdout)


if __name__ == "__main__":
    unittest.main()
