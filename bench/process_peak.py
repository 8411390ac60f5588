"""Runs a command and reports the peak resident memory of one process of the
tree it starts: the one whose name (/proc/PID/comm) is NAME, polled for its
VmHWM until it exits. For programs that run inside a loader's process tree
(Wine), where the peak of the whole tree says nothing of the program.

usage: process_peak.py NAME OUTPUT COMMAND...   writes "elapsed peak_kib"
to OUTPUT; the command's standard error passes through, its status is
returned."""
import os
import subprocess
import sys
import time


def find(name, seen):
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) not in seen:
            try:
                with open(f"/proc/{entry}/comm") as comm:
                    if comm.read().strip() == name:
                        return int(entry)
            except OSError:
                pass
    return None


def high_water_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    name, output, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    # Processes of that name before the command starts are not its.
    before = {pid for pid in (find(name, set()),) if pid is not None}
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    pid, peak = None, 0
    while process.poll() is None:
        if pid is None:
            pid = find(name, before)
        if pid is not None:
            peak = max(peak, high_water_kib(pid) or 0)
        time.sleep(0.002)
    elapsed = time.monotonic() - start
    with open(output, "w") as out:
        out.write(f"{elapsed:.2f} {peak}\n")
    if pid is None:
        print(f"process_peak.py: no process named {name} was seen", file=sys.stderr)
        return 1
    return process.returncode


sys.exit(main())
