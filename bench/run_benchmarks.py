#!/usr/bin/env python3
"""Measures playsearch against its floors on generated corpora, in one run, and prints one table.

Loading is compared with expat_floor (the same files, the same chunked reads, Expat with empty
callbacks); searching with search_floor (the same line texts in heap blocks of their own, scanned
with strstr, printing the same report bytes) and its other floors: line by line with memmem or
memchr and memcmp (the same report bytes), and over all line texts back to back in one buffer
with one memmem pass, one AVX2 first-and-last-byte pass, or one pass of the same filter on the
string's two bytes rarest in those texts, the memory's speed (counting lines only). Every figure is
the median of several runs of whole processes, playsearch and its floors run in turn round after
round; search times are the difference between a run with K searches and one with none, divided
by K. Peak resident memory comes from the kernel's accounting of each process, loading and one
search (which builds the line maps). Where xmlstarlet is installed, load + 1 search is also timed
against `xmlstarlet sel` printing the same places for the rare string, once both are seen to
print the same number of them. Loading with `-j N` is timed against `-j 1` on the largest corpus
and set beside the machine's own limit: N separate processes started at once, each loading its
share of the files, against one process loading them all.

    python3 bench/run_benchmarks.py [--runs N] [--plays 1,10,100,400] [--plot doc/load-time.svg]
                                    [--jobs 1,2,4,8] [--jobs-only] [--growth-only | --no-growth]
                                    [--tei DIR] [--tei-only] [--all-text-only]

Then all_text_bench on the largest corpus: loading with --all-text against loading without it,
and each of --all-text, --oneline, --count-by and --csv against the default search of the same
string (--all-text-only runs it alone). Last come the growth figures of growth.py: the matching
options over hostile shapes of doubling size, with the growth of the search time per doubling.

With a folder of TEI plays (--tei; by default the corpus beside the project, when it is there):
loading them against the Expat floor on the same files; each search per byte of line text on
them against the same on generated PLAY documents of about as many line bytes; and `-j 8` over
some two thousand of them (links to the corpus in a temporary folder, --tei-copies of each)
against 8 Expat-floor processes started at once, each over an eighth of the files.

What it needs beyond the tool's build (time, gnuplot, xmlstarlet as a peer): scripts/install-deps
bench.
"""
import argparse
import json
import re
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
# The absent strings: one with rare bytes at its ends, and two with common bytes at both ends
# and rare ones between, which a filter on the first and last bytes finds slow.
QUERIES = {"common": "the", "rare": "quincunx", "absent": "zyzzyva", "absent common-ended": "e zqz ",
           "absent common-ended 2": "a jxq e"}
# The search floors: (label, search_floor's arguments); the first prints the same report bytes
# with strstr, as do the other two line-by-line ones.
FLOORS = [("strstr", []), ("memmem", ["--scan=memmem"]), ("memchr", ["--scan=memchr"]),
          ("region memmem", ["--scan=region-memmem"]), ("region vector", ["--scan=region-vector"]),
          ("region rare", ["--scan=region-rare"])]
LINE_FLOORS = ("strstr", "memmem", "memchr")


def sh(*command, **options):
    subprocess.run(command, check=True, **options)


def require(path, package):
    if shutil.which(path) is None:
        sys.exit(f"{path} is missing (package {package}): run scripts/install-deps bench")


def build():
    require("/usr/bin/time", "time")
    sh("cmake", "-S", ROOT, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release", "-DPLAYSEARCH_BENCH=ON",
       "-DPLAYSEARCH_TESTS=OFF", stdout=subprocess.DEVNULL)
    sh("cmake", "--build", BUILD, "-j", str(min(4, os.cpu_count() or 1)), "--target", "playsearch",
       "make_corpus", "expat_floor", "search_floor", "all_text_bench", stdout=subprocess.DEVNULL)


def binary(name):
    folder = "tool" if name == "playsearch" else "bench"
    return os.path.join(BUILD, folder, name)


def run_once(command, stdin_path):
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        status = subprocess.call(command, stdin=stdin, stdout=sink, stderr=sink)
        seconds = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command[0]} exited with status {status}")
    return seconds


def measure_together(commands, runs):
    """Median wall seconds of each (command, stdin) pair, run in turn round after round, so that
    a machine whose speed drifts (other work on it) slows every pair alike."""
    seconds = [[] for _ in commands]
    for _ in range(runs):
        for i, (command, stdin_path) in enumerate(commands):
            seconds[i].append(run_once(command, stdin_path))
    return [statistics.median(s) for s in seconds]


def measure(command, stdin_path, runs, peak=True):
    """Median wall seconds over `runs` runs, and the peak resident bytes of one more run."""
    seconds = [run_once(command, stdin_path) for _ in range(runs)]
    if not peak:
        return statistics.median(seconds), 0
    # The kernel's peak for a child of this script would count the script's own pages from
    # before the exec, so the peak comes from time(1) instead.
    with tempfile.NamedTemporaryFile("r") as report, open(stdin_path, "rb") as stdin, \
            open(os.devnull, "wb") as sink:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command, stdin=stdin,
                       stdout=sink, stderr=sink, check=True)
        peak = int(report.read().split()[-1]) * 1024
    return statistics.median(seconds), peak


def corpus(count, workdir):
    folder = os.path.join(workdir, "plays")
    os.makedirs(folder, exist_ok=True)
    have = len([f for f in os.listdir(folder) if f.startswith("play_")])
    if have < count:
        sh(binary("make_corpus"), "plays", folder, str(count))
    return [os.path.join(folder, "play_%04d.xml" % i) for i in range(count)]


def hostile(workdir):
    folder = os.path.join(workdir, "hostile")
    os.makedirs(folder, exist_ok=True)
    sh(binary("make_corpus"), "hostile", folder)  # cheap, and picks up new shapes
    return sorted(os.path.join(folder, f) for f in os.listdir(folder))


def write(path, text):
    with open(path, "w") as out:
        out.write(text)
    return path


def searches(files, lines_hint, runs, inputs):
    """Per-search seconds for each query, for playsearch and for each search floor."""
    result = {}
    for label, query in QUERIES.items():
        # Enough searches that each run scans some sixteen million lines, ten times that for
        # the rare and absent strings, whose searches are short next to the loading.
        lines = 16_000_000 * (1 if label == "common" else 10)
        k = max(5, min(4000, lines // max(1, lines_hint)))
        script = write(os.path.join(inputs, label), (query + "\n") * k)
        variants = [("playsearch", [binary("playsearch")])]
        variants += [(name, [binary("search_floor")] + args) for name, args in FLOORS]
        commands = []
        for _, command in variants:
            commands += [(command + files, inputs_empty(inputs)), (command + files, script)]
        times = measure_together(commands, runs)
        result[label] = {name: max(times[2 * i + 1] - times[2 * i], 0.0) / k
                         for i, (name, _) in enumerate(variants)}
    return result


def xmlstarlet_command(files, query):
    """xmlstarlet printing, for every LINE holding `query` in its own text, the places playsearch
    prints: the play (by file name) and its title, the act, scene, speech and line, each with its
    index among its siblings and its title, speaker or text."""
    match = "/PLAY/ACT/SCENE/SPEECH/LINE[text()[contains(., '%s')]]" % query
    return ["xmlstarlet", "sel", "-T", "-t", "-m", match, "-o", "FOUND OCCURANCE:", "-n",
            "-o", " PLAY ", "-f", "-o", ": ", "-v", "/PLAY/TITLE", "-n",
            "-o", " ACT ", "-v", "count(../../../preceding-sibling::ACT)+1", "-o", ": ",
            "-v", "../../../TITLE", "-n",
            "-o", " SCENE ", "-v", "count(../../preceding-sibling::SCENE)+1", "-o", ": ",
            "-v", "../../TITLE", "-n",
            "-o", " SPEECH ", "-v", "count(../preceding-sibling::SPEECH)+1", "-o", ": ",
            "-v", "../SPEAKER", "-n",
            "-o", " LINE ", "-v", "count(preceding-sibling::LINE)+1", "-o", ": ",
            "-m", "text()", "-v", ".", "-b", "-n", "-n"] + files


def count_places(command, stdin_path, marker):
    with open(stdin_path, "rb") as stdin:
        out = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, check=True).stdout
    return sum(1 for line in out.splitlines() if line.startswith(marker))


def peer(files, runs, inputs, jobs):
    """Seconds of playsearch loading and searching once for the rare string (also with -j
    `jobs` when above 1), and of xmlstarlet printing the same places; none without xmlstarlet.
    Timed only when both print the same number of places."""
    if shutil.which("xmlstarlet") is None:
        return None
    once = write(os.path.join(inputs, "rare_once"), QUERIES["rare"] + "\n")
    ours_command = [binary("playsearch")] + files
    theirs_command = xmlstarlet_command(files, QUERIES["rare"])
    ours_places = count_places(ours_command, once, b"FOUND OCCURANCE number ")
    theirs_places = count_places(theirs_command, inputs_empty(inputs), b"FOUND OCCURANCE:")
    if ours_places != theirs_places:
        print("xmlstarlet printed %d places, playsearch %d: not timed" % (theirs_places, ours_places))
        return None
    commands = [(ours_command, once), (theirs_command, inputs_empty(inputs))]
    if jobs > 1:
        commands.append(([binary("playsearch"), "-j", str(jobs)] + files, once))
    times = measure_together(commands, runs)
    result = {"playsearch": times[0], "xmlstarlet": times[1], "places": ours_places}
    if jobs > 1:
        result["jobs"] = (jobs, times[2])
    return result


def run_split(files, processes, stdin_path, program="playsearch", arguments=()):
    """Wall seconds of `processes` processes of `program` (with `arguments` before the files)
    started at once, each loading its share of the files (every processes-th one), until the last
    has ended."""
    shares = [files[i::processes] for i in range(processes)]
    with open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        children = []
        for share in shares:
            with open(stdin_path, "rb") as stdin:
                children.append(subprocess.Popen([binary(program)] + list(arguments) + share,
                                                 stdin=stdin,
                                                 stdout=sink, stderr=sink))
        statuses = [child.wait() for child in children]
        seconds = time.perf_counter() - start
    if any(statuses):
        sys.exit("a %s process of the split load failed" % program)
    return seconds


def jobs_speedups(files, workers, runs, inputs):
    """Median wall seconds of loading `files` with -j N and with N separate processes, for each
    N, all run in turn round after round."""
    empty = inputs_empty(inputs)
    seconds = {(kind, n): [] for n in workers for kind in ("jobs", "split")}
    for _ in range(runs):
        for n in workers:
            seconds[("jobs", n)].append(
                run_once([binary("playsearch"), "-j", str(n)] + files, empty))
            seconds[("split", n)].append(run_split(files, n, empty))
    return {key: statistics.median(values) for key, values in seconds.items()}


def print_jobs(name, workers, times):
    cores = len(os.sched_getaffinity(0))
    print("\nloading %s with -j N against N processes each loading 1/N of the files "
          "(%d cores to run on; speed-ups against -j 1 and one process; the share of the limit "
          "is the N processes' time over that of -j N):" % (name, cores))
    print("| N | -j N | speed-up | N processes | their speed-up | share of the limit |")
    print("|---|---|---|---|---|---|")
    base_jobs, base_split = times[("jobs", workers[0])], times[("split", workers[0])]
    for n in workers:
        jobs, split = times[("jobs", n)], times[("split", n)]
        print("| %d | %s | %.2f | %s | %.2f | %.2f |" % (n, fmt_time(jobs), base_jobs / jobs,
                                                       fmt_time(split), base_split / split,
                                                       split / jobs))


def line_bytes(files):
    """Bytes of line text playsearch holds for `files`: every line, from its JSON reports."""
    run = subprocess.run([binary("playsearch"), "--json", "-E", "-e", "."] + files,
                         capture_output=True, check=True)
    total = 0
    for row in run.stdout.splitlines():
        total += len(json.loads(row)["line"]["text"].encode("utf-8"))
    return total


def tei_plays(folder):
    """The TEI plays of `folder`, in name order."""
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".xml"))


def linked_copies(files, copies, folder, prefix=""):
    """`copies` links in `folder` to each of `files`, copy after copy: a large corpus of the same
    plays that takes no room."""
    linked = []
    for copy in range(copies):
        for path in files:
            target = os.path.join(folder, "%s%03d-%s" % (prefix, copy, os.path.basename(path)))
            os.symlink(os.path.abspath(path), target)
            linked.append(target)
    return linked


def tei_figures(folder, copies, runs, workdir, inputs):
    """The TEI figures: loading against the floor, search per line byte against PLAY documents,
    and -j 8 over many copies against 8 floor processes."""
    files = tei_plays(folder)
    empty = inputs_empty(inputs)
    size = sum(os.path.getsize(f) for f in files)
    # The floor that also writes, into fresh memory, what loading keeps beyond the floor's own
    # memory: how much of the gap the tree's memory alone explains.
    _, loaded_peak = measure([binary("playsearch")] + files, empty, 1)
    _, floor_peak = measure([binary("expat_floor")] + files, empty, 1)
    fresh = max(loaded_peak - floor_peak, 0) / size
    load, floor, floor_fresh = measure_together(
        [([binary("playsearch")] + files, empty), ([binary("expat_floor")] + files, empty),
         ([binary("expat_floor"), "--fresh=%.3f" % fresh] + files, empty)], runs)
    _, peak = measure([binary("playsearch")] + files, write(os.path.join(inputs, "tei_once"),
                                                              QUERIES["absent"] + "\n"), 1)
    print("\nTEI: %d plays, %s bytes: load %s, Expat floor %s, ratio %.2f; peak RSS %.1f MB" % (
        len(files), "{:,}".format(size), fmt_time(load), fmt_time(floor), load / floor, peak / 1e6))
    print("the floor writing %.2f bytes of fresh memory per input byte (loading's peak above the "
          "floor's): %s, %.2f of the floor; loading against it %.2f" % (
              fresh, fmt_time(floor_fresh), floor_fresh / floor, load / floor_fresh))

    tei_bytes = line_bytes(files)
    plays = corpus(max(1, round(tei_bytes / 170_000)), workdir)
    play_bytes = line_bytes(plays)
    print("search per byte of line text: TEI %s of line text, PLAY %s (%d generated plays)" % (
        "{:,}".format(tei_bytes), "{:,}".format(play_bytes), len(plays)))
    print("| string | TEI per search | per MB | PLAY per search | per MB | TEI / PLAY per byte |")
    print("|---|---|---|---|---|---|")
    for label in ("common", "rare", "absent"):
        k = 400 if label == "common" else 4000
        script = write(os.path.join(inputs, "tei_" + label), (QUERIES[label] + "\n") * k)
        times = measure_together([([binary("playsearch")] + files, empty),
                                  ([binary("playsearch")] + files, script),
                                  ([binary("playsearch")] + plays, empty),
                                  ([binary("playsearch")] + plays, script)], runs)
        tei = max(times[1] - times[0], 0.0) / k
        play = max(times[3] - times[2], 0.0) / k
        print("| %s | %s | %s | %s | %s | %s |" % (
            label, fmt_time(tei), fmt_time(tei / (tei_bytes / 1e6)), fmt_time(play),
            fmt_time(play / (play_bytes / 1e6)),
            fmt_ratio(tei / tei_bytes, play / play_bytes) if play > 0 else "n/a"))

    many = tempfile.mkdtemp(prefix="playsearch-tei-")
    try:
        linked = linked_copies(files, copies, many)
        seconds = {"jobs": [], "floor": [], "fresh": []}
        for _ in range(runs):
            seconds["jobs"].append(run_once([binary("playsearch"), "-j", "8"] + linked, empty))
            seconds["floor"].append(run_split(linked, 8, empty, "expat_floor"))
            seconds["fresh"].append(run_split(linked, 8, empty, "expat_floor",
                                              ["--fresh=%.3f" % fresh]))
        jobs = statistics.median(seconds["jobs"])
        floor8 = statistics.median(seconds["floor"])
        fresh8 = statistics.median(seconds["fresh"])
        print("-j 8 over %d TEI plays (%s bytes): %s; 8 Expat-floor processes over an eighth "
              "each: %s; ratio %.2f" % (len(linked), "{:,}".format(size * copies), fmt_time(jobs),
                                        fmt_time(floor8), jobs / floor8))
        print("8 floor processes writing %.2f bytes of fresh memory per input byte: %s, %.2f of "
              "the floor; -j 8 against them %.2f" % (fresh, fmt_time(fresh8), fresh8 / floor8,
                                                     jobs / fresh8))
    finally:
        shutil.rmtree(many)


def indented(files, workdir):
    """The plays of `files` with each line that begins with a tag indented two spaces a level,
    as plays written by hand or by other tools often are: the same elements, more white space
    between them. Made once."""
    folder = os.path.join(workdir, "indented")
    os.makedirs(folder, exist_ok=True)
    tag = re.compile(r"<(/?)[A-Za-z][^>]*?(/?)>")
    result = []
    for path in files:
        target = os.path.join(folder, os.path.basename(path))
        result.append(target)
        if os.path.exists(target):
            continue
        depth = 0
        with open(path, encoding="utf-8") as source, open(target + ".part", "w",
                                                          encoding="utf-8") as out:
            for text in source:
                if text.startswith("</"):
                    depth = max(depth - 1, 0)
                out.write("  " * depth + text if text.startswith("<") else text)
                opened = closed = 0
                for closing, empty in tag.findall(text):
                    if closing:
                        closed += 1
                    elif not empty:
                        opened += 1
                depth = max(depth + opened - closed + (1 if text.startswith("</") else 0), 0)
        os.rename(target + ".part", target)
    return result


def tree_figures(files, tei_folder, runs, workdir, inputs):
    """The tree's figures: loading against the floor with one job, the peak memory against the
    input (the plays, the same plays indented, the TEI plays once and ten times), and -j 8
    against 8 separate processes over eight links to each play."""
    empty = inputs_empty(inputs)
    once = write(os.path.join(inputs, "tree_once"), QUERIES["absent"] + "\n")
    load, floor = measure_together([([binary("playsearch")] + files, empty),
                                    ([binary("expat_floor")] + files, empty)], runs)
    print("\nthe tree: %d plays, load %s, Expat floor %s, ratio %.2f" % (
        len(files), fmt_time(load), fmt_time(floor), load / floor))
    many = tempfile.mkdtemp(prefix="playsearch-tree-")
    try:
        sets = [("%d plays" % len(files), files),
                ("the same plays indented", indented(files, workdir))]
        if os.path.isdir(tei_folder):
            tei = tei_plays(tei_folder)
            sets += [("%d TEI plays" % len(tei), tei),
                     ("the TEI plays ten times", linked_copies(tei, 10, many, "tei-"))]
        print("| corpus | bytes | peak RSS, 1 search | peak / input |")
        print("|---|---|---|---|")
        for name, chosen in sets:
            size = sum(os.path.getsize(f) for f in chosen)
            _, peak = measure([binary("playsearch")] + chosen, once, 1)
            print("| %s | %s | %.1f MB | %.2f |" % (name, "{:,}".format(size), peak / 1e6,
                                                   peak / size))
        eight = linked_copies(files, 8, many)
        times = jobs_speedups(eight, [8], runs, inputs)
        print("-j 8 over %d plays: %s; 8 processes over an eighth each: %s; share of the limit "
              "%.2f" % (len(eight), fmt_time(times[("jobs", 8)]), fmt_time(times[("split", 8)]),
                        times[("split", 8)] / times[("jobs", 8)]))
    finally:
        shutil.rmtree(many)


def inputs_empty(inputs):
    path = os.path.join(inputs, "empty")
    if not os.path.exists(path):
        write(path, "")
    return path


def fmt_time(seconds):
    if seconds >= 1:
        return "%.2f s" % seconds
    if seconds >= 1e-3:
        return "%.1f ms" % (seconds * 1e3)
    return "%.0f us" % (seconds * 1e6)


def fmt_ratio(ours, floor):
    return "%.2f" % (ours / floor) if floor > 0 else "n/a"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--plays", default="1,10,100,400")
    parser.add_argument("--workdir", default=os.path.join(BUILD, "corpus"))
    parser.add_argument("--plot", help="write a plot of load time against corpus size here")
    parser.add_argument("--no-search", action="store_true", help="measure loading only")
    parser.add_argument("--jobs", default="1,2,4,8",
                        help="workers for the -j figures on the largest corpus (1 first); empty: none")
    parser.add_argument("--jobs-only", action="store_true",
                        help="measure only the -j figures, on the largest corpus of --plays")
    parser.add_argument("--tei", default=os.path.join(ROOT, "..", "shared", "corpora",
                                                      "tei-shakespeare"),
                        help="a folder of TEI plays for their figures; none there: no figures")
    parser.add_argument("--tei-copies", type=int, default=54,
                        help="links to each TEI play for the -j 8 figure")
    parser.add_argument("--tei-only", action="store_true", help="measure only the TEI figures")
    parser.add_argument("--growth-only", action="store_true",
                        help="measure only the growth over the hostile shapes of growth.py")
    parser.add_argument("--no-growth", action="store_true",
                        help="leave out the growth over the hostile shapes")
    parser.add_argument("--tree-only", action="store_true",
                        help="measure only the tree's figures, on the largest corpus of --plays")
    parser.add_argument("--all-text-only", action="store_true",
                        help="measure only all_text_bench on the largest corpus of --plays")
    args = parser.parse_args()
    import growth  # which takes its helpers from here
    workers = [int(n) for n in args.jobs.split(",") if n]
    if workers and workers[0] != 1:
        workers.insert(0, 1)

    build()
    os.makedirs(args.workdir, exist_ok=True)
    inputs = tempfile.mkdtemp(prefix="playsearch-bench-")
    empty = inputs_empty(inputs)
    # The peak is taken over loading and one search, so that the line maps count in it.
    one_search = write(os.path.join(inputs, "absent_once"), QUERIES["absent"] + "\n")
    largest = max(int(c) for c in args.plays.split(","))
    if args.tei_only:
        if not os.path.isdir(args.tei):
            sys.exit("no TEI plays in " + args.tei)
        tei_figures(args.tei, args.tei_copies, args.runs, args.workdir, inputs)
        shutil.rmtree(inputs)
        return
    if args.growth_only:
        growth.report(growth.measure(binary("playsearch"), min(args.runs, 3), 10.0, inputs))
        shutil.rmtree(inputs)
        return
    if args.tree_only:
        tree_figures(corpus(largest, args.workdir), args.tei, args.runs, args.workdir, inputs)
        shutil.rmtree(inputs)
        return
    if args.all_text_only:
        all_text(corpus(largest, args.workdir), args.runs)
        shutil.rmtree(inputs)
        return
    if args.jobs_only:
        print_jobs("%d plays" % largest, workers,
                   jobs_speedups(corpus(largest, args.workdir), workers, args.runs, inputs))
        shutil.rmtree(inputs)
        return
    startup, floor_startup = measure_together([([binary("playsearch")], empty),
                                               ([binary("expat_floor")], empty)], args.runs)

    rows, points = [], []
    for count in [int(c) for c in args.plays.split(",")]:
        files = corpus(count, args.workdir)
        size = sum(os.path.getsize(f) for f in files)
        load, floor = measure_together([([binary("playsearch")] + files, empty),
                                        ([binary("expat_floor")] + files, empty)], args.runs)
        _, peak = measure([binary("playsearch")] + files, one_search, 1)
        row = {"name": "%d plays" % count, "bytes": size, "load": load, "floor": floor,
               "peak": peak, "per_mb": (load - startup) / (size / 1e6),
               "floor_per_mb": (floor - floor_startup) / (size / 1e6)}
        if not args.no_search:
            row["search"] = searches(files, 4100 * count, args.runs, inputs)
            row["peer"] = peer(files, args.runs, inputs, 4 if 4 in workers else max(workers + [1]))
        rows.append(row)
        points.append((size, load, floor))
    jobs_times = None
    if workers:
        jobs_times = jobs_speedups(corpus(largest, args.workdir), workers, args.runs, inputs)
    for path in hostile(args.workdir):
        size = os.path.getsize(path)
        load, floor = measure_together([([binary("playsearch"), path], empty),
                                        ([binary("expat_floor"), path], empty)], args.runs)
        _, peak = measure([binary("playsearch"), path], one_search, 1)
        rows.append({"name": os.path.basename(path)[len("hostile_"):-4], "bytes": size,
                     "load": load, "floor": floor, "peak": peak,
                     "hostile_per_mb": (load - startup) / (size / 1e6)})
    growth_rows = None if args.no_growth else growth.measure(binary("playsearch"),
                                                             min(args.runs, 3), 10.0, inputs)
    shutil.rmtree(inputs)

    print("\nstart-up (no paths): playsearch %s, floor %s\n" % (fmt_time(startup), fmt_time(floor_startup)))
    header = ["corpus", "bytes", "load", "floor", "load ratio"]
    header += ["search %s (ratio)" % label for label in QUERIES]
    header += ["peak RSS, 1 search", "RSS / bytes"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        cells = [row["name"], "{:,}".format(row["bytes"]), fmt_time(row["load"]),
                 fmt_time(row["floor"]), "%.2f" % (row["load"] / row["floor"])]
        for label in QUERIES:
            if "search" in row:
                s = row["search"][label]
                ratio = s["playsearch"] / s["strstr"] if s["strstr"] > 0 else float("nan")
                cells.append("%s (%.2f)" % (fmt_time(s["playsearch"]), ratio))
            else:
                cells.append("")
        cells += ["%.1f MB" % (row["peak"] / 1e6), "%.2f" % (row["peak"] / row["bytes"])]
        print("| " + " | ".join(cells) + " |")
    searched = [r for r in rows if "search" in r]
    if searched:
        print("\nsearch against its floors (per search; ratios playsearch / floor):")
        header = ["corpus", "string", "playsearch"] + [name for name, _ in FLOORS]
        header += ["/ best per-line", "/ region memmem", "/ region vector", "/ region rare"]
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        for row in searched:
            for label in QUERIES:
                s = row["search"][label]
                best = min(s[name] for name in LINE_FLOORS)
                cells = [row["name"], label] + [fmt_time(s["playsearch"])]
                cells += [fmt_time(s[name]) for name, _ in FLOORS]
                cells += [fmt_ratio(s["playsearch"], best), fmt_ratio(s["playsearch"], s["region memmem"]),
                          fmt_ratio(s["playsearch"], s["region vector"]),
                          fmt_ratio(s["playsearch"], s["region rare"])]
                print("| " + " | ".join(cells) + " |")
        peers = [r for r in searched if r.get("peer")]
        if peers:
            print("\nload + 1 search (%s) against xmlstarlet sel printing the same places:" % QUERIES["rare"])
            for row in peers:
                p = row["peer"]
                print("  %-10s playsearch %s, xmlstarlet %s (%d places each): %.2fx faster" % (
                    row["name"], fmt_time(p["playsearch"]), fmt_time(p["xmlstarlet"]),
                    p["places"], p["xmlstarlet"] / p["playsearch"]))
                if "jobs" in p:
                    n, seconds = p["jobs"]
                    print("  %-10s playsearch -j %d %s: %.2fx faster" % (
                        "", n, fmt_time(seconds), p["xmlstarlet"] / seconds))
    linear = [r for r in rows if "per_mb" in r]
    if linear:
        mean = statistics.mean(r["per_mb"] for r in linear)
        print("\nload time per MB, start-up subtracted (deviation from the mean of %s):" % fmt_time(mean))
        for r in linear:
            print("  %-10s %s/MB (%+.0f%%), floor %s/MB" % (
                r["name"], fmt_time(r["per_mb"]), 100 * (r["per_mb"] / mean - 1),
                fmt_time(r["floor_per_mb"])))
        # A large token must cost what the same bytes of an ordinary play cost, not more than
        # three times that; an Expat that re-scans unfinished tokens misses it by far.
        print("\nhostile shapes, load time per MB against the plays' mean:")
        for r in rows:
            if "hostile_per_mb" in r:
                print("  %-18s %s/MB (%.2fx)" % (r["name"], fmt_time(r["hostile_per_mb"]),
                                                 r["hostile_per_mb"] / mean))
    if jobs_times is not None:
        print_jobs("%d plays" % largest, workers, jobs_times)
    all_text(corpus(largest, args.workdir), args.runs)
    if growth_rows is not None:
        growth.report(growth_rows)
    if os.path.isdir(args.tei):
        inputs = tempfile.mkdtemp(prefix="playsearch-bench-")
        tei_figures(args.tei, args.tei_copies, args.runs, args.workdir, inputs)
        shutil.rmtree(inputs)
    if args.plot:
        plot(points, args.plot)


def plot(points, target):
    require("gnuplot", "gnuplot-nox")
    data = tempfile.NamedTemporaryFile("w", suffix=".dat", delete=False)
    for size, load, floor in points:
        data.write("%f %f %f\n" % (size / 1e6, load, floor))
    data.close()
    script = f"""
set terminal svg size 720,440 dynamic font 'sans,12'
set output '{target}'
set title 'Loading time against corpus size (median of whole runs)'
set xlabel 'corpus size (MB)'
set ylabel 'seconds'
set logscale xy
set key top left
set grid
plot '{data.name}' using 1:2 with linespoints lw 2 title 'playsearch', \\
     '{data.name}' using 1:3 with linespoints lw 2 title 'Expat floor'
"""
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    os.unlink(data.name)
    print("\nplot written to " + target)


if __name__ == "__main__":
    main()
