#!/usr/bin/python3
"""The distinct words of many sources, listed on a Dask cluster.

usage: dask_words.py [--workers N] [--scheduler ADDRESS] [--cli PATH]
                     -o OUTPUT SOURCE... -- [vocabulor-cli options]

Each SOURCE (a piece of a text, in order) is listed by vocabulor-cli on a
worker; the lists are merged with vocabulor-cli --merge two at a time, in the
sources' order, on the workers too, until one is left: the list that one run
of vocabulor-cli over all the sources writes, byte for byte. OUTPUT is
replaced only by the complete list ("-": standard output). Without
--scheduler a local cluster of N worker processes runs the work.
"""

import argparse
import logging
import os
import shutil
import subprocess
import sys
import tempfile

# The options that the script gives vocabulor-cli itself.
RESERVED = ("-o", "--output", "--merge", "-h", "--help", "--version")


def parse_arguments(argv):
    ours, options = (argv[: argv.index("--")], argv[argv.index("--") + 1 :]) if "--" in argv else (argv, [])
    parser = argparse.ArgumentParser(
        prog="dask_words.py",
        description="Lists each SOURCE with vocabulor-cli on a Dask worker and merges the lists in order.",
        epilog="The options after -- are vocabulor-cli's, for the listing and the merges alike.",
    )
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 1,
                        help="worker processes of the local cluster (default: the processors)")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="the scheduler of a running cluster")
    parser.add_argument("--cli", metavar="PATH", default=shutil.which("vocabulor-cli") or "vocabulor-cli",
                        help="the vocabulor-cli to run (default: the one on PATH)")
    parser.add_argument("-o", "--output", required=True, help="the list of all the sources")
    parser.add_argument("sources", nargs="+", metavar="SOURCE")
    args = parser.parse_args(ours)
    if args.workers < 1:
        parser.error("--workers takes a number of at least 1")
    for option in options:
        if option.split("=")[0] in RESERVED:
            parser.error(f"{option} is the script's to give, not an option after --")
    args.options = options
    return args


def run_cli(cli, arguments, operands):
    """Runs vocabulor-cli on `arguments` and the files `operands`; returns
    what it writes to standard output, the list."""
    done = subprocess.run([cli, *arguments, "--quiet", "-o", "-", "--", *operands],
                          capture_output=True, check=False)
    if done.returncode != 0:
        message = done.stderr.decode("utf-8", "replace").strip()
        raise RuntimeError(message or f"{cli} ended with status {done.returncode}")
    return done.stdout


def list_source(cli, options, source):
    """The list of one source."""
    try:
        return run_cli(cli, options, [source])
    except RuntimeError as error:
        raise RuntimeError(f"{source}: {error}") from None


def merge_lists(cli, options, *lists):
    """The list of the sources of `lists` (bytes), in their order."""
    with tempfile.TemporaryDirectory(prefix="vocabulor-dask-") as folder:
        names = []
        for number, data in enumerate(lists):
            names.append(os.path.join(folder, f"list{number}"))
            with open(names[-1], "wb") as file:
                file.write(data)
        return run_cli(cli, [*options, "--merge"], names)


def merged_list(client, args):
    """Lists the sources and merges neighbours two at a time, in order."""
    sources = [os.path.abspath(source) for source in args.sources]
    level = [client.submit(list_source, args.cli, args.options, source, pure=False) for source in sources]
    while len(level) > 1:
        level = [
            client.submit(merge_lists, args.cli, args.options, *level[i : i + 2], pure=False)
            if i + 1 < len(level) else level[i]
            for i in range(0, len(level), 2)
        ]
    return level[0].result()


def replace_output(output, data):
    """Writes `data` to a new file beside `output` and renames it over it."""
    if output == "-":
        sys.stdout.buffer.write(data)
        sys.stdout.buffer.flush()
        return
    target = os.path.realpath(output)
    fd, temporary = tempfile.mkstemp(prefix=".vocabulor-", dir=os.path.dirname(target))
    try:
        with os.fdopen(fd, "wb") as file:
            file.write(data)
            file.flush()
            os.fsync(file.fileno())
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(temporary, 0o666 & ~umask)
        os.replace(temporary, target)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv):
    args = parse_arguments(argv)
    if args.output != "-" and os.path.exists(args.output):
        for source in args.sources:
            if os.path.exists(source) and os.path.samefile(source, args.output):
                print(f"dask_words.py: the output is a source: {source}", file=sys.stderr)
                return 1
    # Imported here, so that --help works without Dask.
    from dask.distributed import Client, LocalCluster

    try:
        if args.scheduler:
            with Client(args.scheduler) as client:
                data = merged_list(client, args)
        else:
            with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                              dashboard_address=None, silence_logs=logging.ERROR) as cluster, \
                    Client(cluster) as client:
                data = merged_list(client, args)
        replace_output(args.output, data)
    except (RuntimeError, OSError) as error:
        print(f"dask_words.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
