#!/usr/bin/env python3
"""Checks that every test of a build has a time limit of at least the project's default, so a test that hangs is
stopped and named, and none is stopped early on a busy machine.

    check_time_limits.py CTEST BUILD_DIR LEAST_SECONDS
"""
import json
import subprocess
import sys


def time_limit(test):
    for listed in test.get("properties", []):
        if listed["name"] == "TIMEOUT":
            return listed["value"]
    return None


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: check_time_limits.py CTEST BUILD_DIR LEAST_SECONDS")
    ctest, build, least = sys.argv[1], sys.argv[2], float(sys.argv[3])
    listed = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], capture_output=True, text=True,
                            check=False)
    if listed.returncode != 0:
        sys.exit("ctest could not list the tests of %s:\n%s" % (build, listed.stderr))
    tests = json.loads(listed.stdout)["tests"]
    faults = []
    for test in tests:
        limit = time_limit(test)
        if limit is None or limit <= 0:
            faults.append("%s has no time limit" % test["name"])
        elif limit < least:
            faults.append("%s has a time limit of %g s, under the least of %g s" % (test["name"], limit, least))
    for fault in faults:
        print(fault)
    if faults:
        sys.exit("%d of the %d tests of %s lack a time limit (TIMEOUT) of at least %g s"
                 % (len(faults), len(tests), build, least))
    print("every one of the %d tests of %s has a time limit of at least %g s" % (len(tests), build, least))


if __name__ == "__main__":
    main()
