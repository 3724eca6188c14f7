#!/usr/bin/env python3
"""scripts/tidy remembers a file as clean only under the inputs clang-tidy read.

Each case runs scripts/tidy over a one-file compile_commands.json in a scratch folder, with its own cache and a
stand-in clang-tidy first on PATH: it reports a finding for each line of the file that holds FINDING, and when
"<file>.edit-while-checked" exists it puts that text in the file's place before it reads the file, as someone
editing the file while the pass runs. The file's headers are listed by the real compiler.

    python3 tests/scripts/tidy_cache_test.py
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

TIDY = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "tidy"

STAND_IN = textwrap.dedent("""\
    #!/usr/bin/env python3
    import os
    import sys

    if sys.argv[1:] == ["--version"]:
        print("stand-in clang-tidy 1")
        sys.exit(0)
    source = sys.argv[-1]
    with open(os.path.join(os.path.dirname(sys.argv[0]), "checked.log"), "a") as log:
        log.write(source + "\\n")
    if os.path.exists(source + ".edit-while-checked"):
        os.replace(source + ".edit-while-checked", source)
    with open(source) as file:
        found = [number for number, line in enumerate(file, 1) if "FINDING" in line]
    for number in found:
        print("%s:%d:5: error: 'value' used after it was moved [bugprone-use-after-move]" % (source, number))
    sys.exit(1 if found else 0)
""")

CLEAN = "int answer() { return 42; }\n"
WITH_FINDING = "int answer() { return 42; } // FINDING\n"


class TidyCache(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.folder = pathlib.Path(scratch.name)
        self.bin = self.folder / "bin"
        self.bin.mkdir()
        stand_in = self.bin / "clang-tidy"
        stand_in.write_text(STAND_IN)
        stand_in.chmod(0o755)
        self.source = self.folder / "answer.cpp"
        (self.folder / "compile_commands.json").write_text(
            '[{"directory": "%s", "command": "c++ -std=c++20 -c %s -o answer.o", "file": "%s"}]'
            % (self.folder, self.source, self.source))

    def run_tidy(self):
        environment = dict(os.environ, PATH="%s:%s" % (self.bin, os.environ["PATH"]),
                           XDG_CACHE_HOME=str(self.folder / "cache"), LORVAN_TIDY_CACHE="1")
        ran = subprocess.run([sys.executable, str(TIDY), str(self.folder), "1", "answer\\.cpp$"], env=environment,
                             capture_output=True, text=True, check=False)
        self.assertIn(ran.returncode, (0, 1), "scripts/tidy failed:\n" + ran.stdout + ran.stderr)
        return ran

    def times_checked(self):
        log = self.bin / "checked.log"
        return len(log.read_text().splitlines()) if log.exists() else 0

    def test_a_clean_file_is_not_checked_again_while_nothing_changes(self):
        self.source.write_text(CLEAN)
        self.assertEqual(self.run_tidy().returncode, 0)
        self.assertEqual(self.run_tidy().returncode, 0)
        self.assertEqual(self.times_checked(), 1)

    def test_a_finding_taken_out_while_the_file_is_checked_is_found_once_put_back(self):
        self.source.write_text(WITH_FINDING)
        pathlib.Path(str(self.source) + ".edit-while-checked").write_text(CLEAN)
        self.assertEqual(self.run_tidy().returncode, 0)

        self.source.write_text(WITH_FINDING)
        again = self.run_tidy()
        self.assertEqual(again.returncode, 1, "the finding put back passed:\n" + again.stdout)
        self.assertIn("[bugprone-use-after-move]", again.stdout)
        self.assertEqual(self.times_checked(), 2)


if __name__ == "__main__":
    unittest.main()
