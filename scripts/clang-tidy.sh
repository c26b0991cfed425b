#!/bin/sh
# Runs clang-tidy, with the checks of .clang-tidy, over every source file of
# the native build (its compile_commands.json, each file once), in parallel;
# any finding fails the run. Configures the build first when it is missing.
# A line for each file tells the progress as it ends.
#
# A file found clean is not checked again while nothing it is checked with
# has changed: its stamp in <build dir>/clang-tidy-cache is named by a hash of
# the file, its compile command, every header it includes (as the build's
# compiler finds them, system headers included), .clang-tidy, clang-tidy's
# version and this script. A file with findings, or one whose headers cannot
# be listed, is always checked; stamps unused for a month go. CLANG_TIDY_FRESH=1
# checks every file.
# Usage: scripts/clang-tidy.sh [build dir]   (default: build)
set -e
cd "$(dirname "$0")/.."
build="${1:-build}"
# clang-tidy 16: the first to know the standard library's std::source_location.
scripts/setup.sh clang-tidy-16 python3
[ -f "$build/compile_commands.json" ] || cmake --preset default >/dev/null
exec python3 - "$build" <<'PY'
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
cache = os.path.join(build, "clang-tidy-cache")
tidy = "clang-tidy-16"

# The build compiles some sources more than once (each console face, the
# traced figures): one entry a file is enough.
seen, entries = set(), []
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    if entry["file"] not in seen:
        seen.add(entry["file"])
        entries.append(entry)


def digest(data):
    return hashlib.sha256(data).hexdigest()


file_hashes = {}


def file_hash(path):
    if path not in file_hashes:
        with open(path, "rb") as f:
            file_hashes[path] = digest(f.read())
    return file_hashes[path]


# What every check depends on.
version = subprocess.run([tidy, "--version"], capture_output=True, check=True).stdout
common = digest(version + file_hash(".clang-tidy").encode() + file_hash("scripts/clang-tidy.sh").encode())


def arguments(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def headers(entry):
    """The files the compiler reads for the entry, or None when it cannot tell."""
    args = arguments(entry)
    command, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg in ("-c", "-MD", "-MMD") or arg.startswith("-o"):
            pass
        else:
            command.append(arg)
    run = subprocess.run(command + ["-M", "-MF", "/dev/stdout"], cwd=entry["directory"],
                         capture_output=True)
    if run.returncode != 0:
        return None
    text = run.stdout.decode(errors="replace").replace("\\\n", " ")
    names = shlex.split(text.split(":", 1)[1]) if ":" in text else []
    return sorted(set(os.path.normpath(os.path.join(entry["directory"], n)) for n in names))


def key(entry):
    files = headers(entry)
    if files is None:
        return None
    text = [common, json.dumps(arguments(entry)), entry["directory"], entry["file"]]
    try:
        text += [f + " " + file_hash(f) for f in files]
    except OSError:
        return None
    return digest("\n".join(text).encode())


# Lines of clang-tidy's own that are no findings.
noise = re.compile(r"^([0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter)")
fresh = os.environ.get("CLANG_TIDY_FRESH", "") not in ("", "0")
os.makedirs(cache, exist_ok=True)


def check(entry, db):
    """(its key or None, what clang-tidy found, how the file stands)"""
    k = key(entry)
    stamp = os.path.join(cache, k) if k else None
    if stamp and not fresh and os.path.exists(stamp):
        os.utime(stamp)
        return k, "", "unchanged"
    run = subprocess.run([tidy, "-p", db, "--quiet", entry["file"]], capture_output=True)
    out = (run.stdout + run.stderr).decode(errors="replace")
    findings = "".join(line + "\n" for line in out.splitlines() if line and not noise.match(line))
    if run.returncode != 0:
        return None, findings or out, "FINDINGS"
    if stamp:
        open(stamp, "w").close()
    return k, findings, "checked, clean"


print(f"clang-tidy over {len(entries)} files (the stamps of the clean ones: {cache})", flush=True)
failed, kept, done = 0, set(), 0
with tempfile.TemporaryDirectory() as db:
    with open(os.path.join(db, "compile_commands.json"), "w") as f:
        json.dump(entries, f)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        jobs = {pool.submit(check, entry, db): entry for entry in entries}
        for job in concurrent.futures.as_completed(jobs):
            k, findings, state = job.result()
            done += 1
            if k:
                kept.add(k)
            print(f"[{done}/{len(entries)}] {os.path.relpath(jobs[job]['file'])}: {state}", flush=True)
            if findings:
                print(findings, end="", flush=True)
            if state == "FINDINGS":
                failed += 1
# Stamps unused for a month: files as they no longer are. Those of a
# month's changes stay, so that going back to a file as it was finds it clean.
month_ago = time.time() - 30 * 24 * 3600
for name in os.listdir(cache):
    path = os.path.join(cache, name)
    if name not in kept and os.path.getmtime(path) < month_ago:
        os.remove(path)

if failed:
    print(f"clang-tidy found the faults above (in {failed} of {len(entries)} files)")
    sys.exit(1)
print("clang-tidy: nothing found")
PY
