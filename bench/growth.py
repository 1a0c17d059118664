#!/usr/bin/env python3
"""Times the matching options over hostile shapes of doubling size and prints the growth of each
per doubling: about 2 where the time is linear in the input, about 4 where it is quadratic.

The shapes, each one play written here:

1. a speech of N lines of one letter each, every one of them found, with the reports that show
   the matched bytes (`--json`, `--color`) and a matching option;
2. one LINE of `x` and N letters `a`, where `-w -E 'a+'` meets a match that is no word at every
   start;
3. one LINE of `e` and N pairs of combining marks of two classes (U+0301 U+0316), a single
   cluster that folding puts in canonical order, with `-i` and with `-a`;
4. a scene of N speeches of one line each, every one found, in the rows that number a line
   within its scene (`--oneline`, `--csv`);
5. one speech of N speakers and one line, counted by speaker.

Each time is the median of whole runs of the tool. Taken away from it are the time of loading the
same play (a search for a string it does not hold) and what the same options cost over the shape
at size 0 (compiling a pattern, say), so that what grows is the search itself. Sizes double
from the first until the last, or until one run takes longer than the budget, after which the
larger sizes of that command are not run.

    python3 bench/growth.py [--runs N] [--budget SECONDS] [--playsearch PATH]

run_benchmarks.py runs it after its other figures, with the binary it built.
"""
import argparse
import os
import shutil
import statistics
import tempfile

from run_benchmarks import fmt_time, run_once

# (shape, first size, doublings, [(label, options)])
SHAPES = [
    ("speech of N one-letter lines", 20000, 4,
     [("-w --json -e a", ["-w", "--json", "-e", "a"]),
      ("--across-lines --color=always -e a", ["--across-lines", "--color=always", "-e", "a"]),
      ("-E --json -e a", ["-E", "--json", "-e", "a"])]),
    ("LINE of x and N a", 4000000, 4,
     [("-c -w -E -e 'a+'", ["-c", "-w", "-E", "-e", "a+"])]),
    ("e and N pairs of U+0301 U+0316", 250000, 4,
     [("-c -i -e e", ["-c", "-i", "-e", "e"]), ("-c -a -e e", ["-c", "-a", "-e", "e"])]),
    ("scene of N one-line speeches", 25000, 4,
     [("--oneline -e a", ["--oneline", "-e", "a"]), ("--csv -e a", ["--csv", "-e", "a"])]),
    ("speech of N speakers", 20000, 4,
     [("--count-by=speaker -e a", ["--count-by=speaker", "-e", "a"])]),
]
LOAD_ONLY = ["-c", "-e", "zqzq"]


def play(shape, size):
    """The bytes of the play of one shape at one size."""
    if shape == 0:
        body = "<SPEECH><SPEAKER>A</SPEAKER>" + "<LINE>a</LINE>\n" * size + "</SPEECH>"
    elif shape == 1:
        body = "<SPEECH><LINE>x" + "a" * size + "</LINE></SPEECH>"
    elif shape == 2:
        body = "<SPEECH><LINE>e" + "\u0301\u0316" * size + "</LINE></SPEECH>"
    elif shape == 3:
        body = "<SPEECH><SPEAKER>A</SPEAKER><LINE>a</LINE></SPEECH>\n" * size
    else:
        body = ("<SPEECH>" + "".join("<SPEAKER>S%d</SPEAKER>" % i for i in range(size)) +
                "<LINE>a</LINE></SPEECH>")
    return ("<PLAY><TITLE>Growth</TITLE><ACT><SCENE>" + body + "</SCENE></ACT></PLAY>\n").encode()


def median_of(command, runs):
    return statistics.median(run_once(command, os.devnull) for _ in range(runs))


def measure(playsearch, runs, budget, workdir):
    """Rows of (shape, label, [(size, search seconds)]) for every shape and command."""
    rows = []
    for index, (shape, first, doublings, commands) in enumerate(SHAPES):
        sizes = [first << d for d in range(doublings)]
        paths = {}
        for size in [0] + sizes:
            paths[size] = os.path.join(workdir, "growth_%d_%d.xml" % (index + 1, size))
            with open(paths[size], "wb") as out:
                out.write(play(index, size))
        loads = {size: median_of([playsearch] + LOAD_ONLY + [paths[size]], runs) for size in paths}
        for label, options in commands:
            fixed = median_of([playsearch] + options + [paths[0]], runs) - loads[0]
            times = []
            for size in sizes:
                total = median_of([playsearch] + options + [paths[size]], runs)
                times.append((size, max(total - loads[size] - fixed, 1e-6)))
                if total > budget:
                    break
            rows.append((shape, label, times))
    return rows


def report(rows):
    print("\ngrowth of the search time per doubling of the input (linear: about 2; quadratic: "
          "about 4), the load of the same play taken away:")
    print("| shape | options | N: search time | growth per doubling | over the whole range |")
    print("|---|---|---|---|---|")
    for shape, label, times in rows:
        steps = ", ".join("%d: %s" % (size, fmt_time(seconds)) for size, seconds in times)
        growth = ", ".join("%.1f" % (b[1] / a[1]) for a, b in zip(times, times[1:]))
        # The geometric mean of the steps, which evens out the noise of one step.
        whole = ("%.2f" % ((times[-1][1] / times[0][1]) ** (1 / (len(times) - 1)))
                 if len(times) > 1 else "n/a")
        print("| %s | `%s` | %s | %s | %s |" % (shape, label, steps, growth or "n/a", whole))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--budget", type=float, default=10.0,
                        help="seconds of one run after which a command's larger sizes are not run")
    parser.add_argument("--playsearch", default=os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "build-bench", "tool",
        "playsearch"))
    args = parser.parse_args()
    workdir = tempfile.mkdtemp(prefix="playsearch-growth-")
    try:
        report(measure(args.playsearch, args.runs, args.budget, workdir))
    finally:
        shutil.rmtree(workdir)


if __name__ == "__main__":
    main()
