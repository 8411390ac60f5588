"""Runs commands side by side, one round after another, and measures each
run: elapsed time, processor time (user + system, children included) and
peak resident memory. Shared by the comparison scripts in bench/."""

import os
import subprocess
import sys
import time


def run(name, command):
    start = time.perf_counter()
    child = subprocess.Popen(["sh", "-c", command])
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit(f"{name}: failed: {command}")
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def rounds(name, commands, runs):
    """Each command once per round, `runs` rounds: per command the list of
    elapsed and of processor times, and the highest peak memory in KiB."""
    wall = {c: [] for c in commands}
    cpu = {c: [] for c in commands}
    peak = {c: 0 for c in commands}
    for _ in range(runs):
        for c, command in commands.items():
            seconds, processor, kib = run(name, command)
            wall[c].append(seconds)
            cpu[c].append(processor)
            peak[c] = max(peak[c], kib)
    return wall, cpu, peak


def lines(path):
    """The file's bytes with CR LF as LF, to compare lists line by line."""
    with open(path, "rb") as f:
        return f.read().replace(b"\r\n", b"\n")
