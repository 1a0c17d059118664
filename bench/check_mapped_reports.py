#!/usr/bin/env python3
"""Checks playsearch's JSON reports over mapped (TEI) plays against the mapping's rules, computed
here on its own: with Python's xml.etree and its namespace processing, over the whole tree,
sharing no code with the tool.

Every line of every play is asked for (`--json -E .`, which every line matches, since no line is
blank; once more with `--all-text` for the speakers), and each report is compared field for field with the line the rules give: the play's
title, the act's and the scene's number and title, the speech's number, speaker and speakers
(a speaker text naming as many as `who` lists is that many), the line's number, text and
citation ("n").

    bench/check_mapped_reports.py [--tool build/tool/playsearch] PLAY.xml ...

Prints one summary line per file and exits with 1 when any report differs.
"""
import argparse
import json
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.tei-c.org/ns/1.0}"
UNSPOKEN = {"stage", "note", "figDesc"}
ACT_TYPES = {"act", "acte"}
SPACE = re.compile(r"[ \t\n\r]+")
NAME_BREAK = re.compile(r"[/,&]| (?:[aA]|[uU])[nN][dD] ")


def local(element):
    """The element's name in the vocabulary's namespace, or None for another namespace."""
    tag = element.tag
    if not isinstance(tag, str) or not tag.startswith(NS):
        return None
    return tag[len(NS):]


def fold(text):
    return SPACE.sub(" ", text).strip(" ")


def text_of(element):
    """All text inside, but that of unspoken elements, folded."""
    parts = []

    def walk(e):
        if e.text:
            parts.append(e.text)
        for child in e:
            if local(child) not in UNSPOKEN:
                walk(child)
            if child.tail:
                parts.append(child.tail)

    walk(element)
    return fold("".join(parts))


def play_title(root):
    statement = None
    for header in root:
        if local(header) != "teiHeader":
            continue
        for part in header:
            if local(part) != "fileDesc":
                continue
            for child in part:
                if local(child) == "titleStmt" and statement is None:
                    statement = child
    if statement is None:
        return None
    best, best_rank = None, 0
    for title in statement:
        if local(title) != "title":
            continue
        kind = title.get("type")
        rank = 2 if kind is None else 3 if kind == "main" else 1
        if rank > best_rank:
            best, best_rank = text_of(title), rank
    return best


class Division:
    def __init__(self, element):
        self.act_typed = (element.get("type") or "").lower() in ACT_TYPES
        self.head = None
        self.used = False
        self.act_number = 0
        self.scene_number = 0
        self.scenes = 0
        self.speeches = 0


def speech_lines(speech):
    """The lines of a speech: (text, citation) in order."""
    lines = []
    state = {"open": False, "n": None, "text": [], "holders": 0}

    def begin(n):
        state.update(open=True, n=n if n else None, text=[])

    def end():
        if state["open"]:
            text = fold("".join(state["text"]))
            if text:
                lines.append((text, state["n"]))
        state["open"] = False

    def add(text):
        if text and state["open"]:
            state["text"].append(text)

    def walk(e):
        name = local(e)
        holder = name in ("l", "p", "ab")
        if name == "l":
            end()
            begin(e.get("n"))
        elif name in ("p", "ab"):
            end()
            begin(None)
        elif name == "lb":
            end()
            begin(e.get("n"))
        if holder:
            state["holders"] += 1
        add(e.text)
        for child in e:
            if local(child) not in UNSPOKEN:
                walk(child)
            add(child.tail)
        if holder:
            end()
            state["holders"] -= 1
            if state["holders"] > 0:
                begin(None)

    speakers = 0
    for child in speech:
        if local(child) == "speaker":
            end()
            speakers += 1
        elif local(child) not in UNSPOKEN:
            walk(child)
        add(child.tail)
    end()
    return lines


def expected_lines(root):
    """Every line the rules give, in document order, as the report's fields."""
    acts = [0]
    outside = {"scenes": 0, "speeches": 0}
    found = []

    def place(speech, divisions):
        act = scene = None
        innermost = None
        for index, division in enumerate(divisions):
            if division.act_typed:
                innermost = index
        if innermost is not None:
            act = divisions[innermost]
            if len(divisions) - 1 > innermost:
                scene = divisions[-1]
        elif divisions:
            scene = divisions[-1]
            if len(divisions) >= 2:
                act = divisions[0]
        if act is not None:
            if act.act_number == 0:
                acts[0] += 1
                act.act_number = acts[0]
            act.used = True
        if scene is not None:
            if scene.scene_number == 0:
                if act is not None:
                    act.scenes += 1
                    scene.scene_number = act.scenes
                else:
                    outside["scenes"] += 1
                    scene.scene_number = outside["scenes"]
            scene.used = True
        counter = scene if scene is not None else act
        if counter is not None:
            counter.speeches += 1
            number = counter.speeches
        else:
            outside["speeches"] += 1
            number = outside["speeches"]
        speaker = None
        for child in speech:
            if local(child) == "speaker":
                speaker = text_of(child)
                break
        speakers = [] if speaker is None else [speaker]
        who = SPACE.split(speech.get("who", "").strip())
        if speaker and len(who) >= 2:
            names = [name.strip(" ") for name in NAME_BREAK.split(speaker)]
            names = [name for name in names if name]
            if len(names) == len(who):
                if speaker.endswith("."):
                    names = [name if name.endswith(".") else name + "." for name in names]
                speakers = names
        for index, (text, citation) in enumerate(speech_lines(speech)):
            found.append({
                "act": (act.act_number if act else 0, act.head if act else None),
                "scene": (scene.scene_number if scene else 0, scene.head if scene else None),
                "speech": (number, speakers[-1] if speakers else None, speakers),
                "line": (index + 1, text, citation),
            })

    def walk(e, in_text, divisions):
        name = local(e)
        if name in UNSPOKEN:
            return
        if name == "sp" and in_text:
            place(e, divisions)
            return
        if name == "text":
            in_text = True
        division = None
        if name == "div" and in_text:
            division = Division(e)
            divisions = divisions + [division]
        for child in e:
            if (division is not None and local(child) == "head" and division.head is None
                    and not division.used):
                division.head = text_of(child)
                continue  # a title's inside is its text alone
            walk(child, in_text, divisions)

    for child in root:
        walk(child, False, [])
    return found


def reported_lines(tool, path):
    def run(*options):
        done = subprocess.run([tool, *options, "--json", "-E", "-e", ".", path],
                              capture_output=True, check=True)
        return [json.loads(row) for row in done.stdout.decode("utf-8").splitlines()]

    # The speakers are written with all text, whose lines are the same but for the stage
    # directions among them.
    every = [hit for hit in run("--all-text") if hit["line"]["kind"] == "line"]
    reports = []
    for index, hit in enumerate(run()):
        speakers = every[index]["speech"]["speakers"] if index < len(every) else None
        reports.append({
            "title": hit["play"]["title"],
            "act": (hit["act"]["number"], hit["act"]["title"]),
            "scene": (hit["scene"]["number"], hit["scene"]["title"]),
            "speech": (hit["speech"]["number"], hit["speech"]["speaker"], speakers),
            "line": (hit["line"]["number"], hit["line"]["text"], hit["line"].get("n")),
        })
    return reports


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", default="build/tool/playsearch")
    parser.add_argument("plays", nargs="+")
    args = parser.parse_args()
    failures = 0
    total = 0
    for path in args.plays:
        root = ET.parse(path).getroot()
        title = play_title(root)
        expected = expected_lines(root)
        reported = reported_lines(args.tool, path)
        wrong = 0
        for index in range(max(len(expected), len(reported))):
            want = dict(expected[index], title=title) if index < len(expected) else None
            got = reported[index] if index < len(reported) else None
            if want != got:
                if wrong < 3:
                    print(f"  {path}: line {index + 1}:\n    rules {want}\n    tool  {got}")
                wrong += 1
        total += len(expected)
        failures += wrong
        print(f"{path}: {len(expected)} lines, {len(reported)} reports, {wrong} differ")
    print(f"{len(args.plays)} plays, {total} lines, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
