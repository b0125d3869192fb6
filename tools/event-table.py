#!/usr/bin/env python3
"""Builds the table of the game's events from the code: who raises each one (Trigger calls and
scene buttons' EventSample names) and who listens (f.Listen declarations, the shared run-stop
lists, StartListening calls). Prints it as Markdown; --update FILE rewrites the table between
the <!-- events --> markers; --check FILE fails when that table is out of date. Also lists the
events nobody raises or nobody listens to."""
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN, END = "<!-- events:begin (tools/event-table.py) -->", "<!-- events:end -->"


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def sources(folder, ext=(".cpp", ".h")):
    for d, _, files in os.walk(os.path.join(ROOT, folder)):
        for f in sorted(files):
            if f.endswith(ext):
                yield os.path.relpath(os.path.join(d, f), ROOT)


def main():
    events_h = read("game/core/Events.h")
    names = re.findall(r"inline constexpr std::string_view (\w+) = \"(\w+)\";", events_h)
    order = [n for n, _ in names]
    raisers = {n: set() for n in order}
    listeners = {n: set() for n in order}
    group = read("game/core/RunStopEvents.h")
    hide = re.search(r"name : \{([^}]*)\}\) f\.Listen\(name, hide\)", group).group(1)
    show = re.search(r"name : \{([^}]*)\}\) f\.Listen\(name, show\)", group).group(1)
    run_stop = {"hide": [s.strip() for s in hide.split(",")],
                "show": [s.strip() for s in show.split(",")]}
    for path in sources("game"):
        text = read(path)
        cls = os.path.splitext(os.path.basename(path))[0]
        for m in re.finditer(r"Trigger\(Events::(\w+)\)", text):
            raisers[m.group(1)].add(f"`{cls}`")
        for m in re.finditer(r"f\.Listen\(Events::(\w+),\s*&(\w+)::(\w+)\)", text):
            listeners[m.group(1)].add(f"`{m.group(2)}.{m.group(3)}`")
        for m in re.finditer(r"StartListening\(Events::(\w+),\s*this,\s*&(\w+)::(\w+)\)", text):
            listeners[m.group(1)].add(f"`{m.group(2)}.{m.group(3)}`")
        for m in re.finditer(r"ListenRunStopAndResume\(f,\s*&(\w+)::(\w+),\s*&\w+::(\w+)\)", text):
            for e in run_stop["hide"]:
                listeners[e].add(f"`{m.group(1)}.{m.group(2)}`")
            for e in run_stop["show"]:
                listeners[e].add(f"`{m.group(1)}.{m.group(3)}`")
    for path in sources("content", (".json",)):
        for m in re.finditer(r"\"MethodName\":\s*\"(\w+)\"", read(path)):
            if m.group(1) in raisers:
                raisers[m.group(1)].add(f"a button in `{os.path.relpath(path, 'content')}`")
    lines = ["| Event | Raised by | Heard by |", "| --- | --- | --- |"]
    for n in order:
        lines.append(f"| `{n}` | {', '.join(sorted(raisers[n])) or '(nobody in game/)'} | "
                     f"{', '.join(sorted(listeners[n])) or '(nobody in game/)'} |")
    table = "\n".join(lines)
    unraised = [n for n in order if listeners[n] and not raisers[n]]
    unheard = [n for n in order if raisers[n] and not listeners[n]]
    notes = []
    if unraised:
        notes.append("heard but raised by nothing in game/ or content/: " + ", ".join(unraised))
    if unheard:
        notes.append("raised but heard by nothing in game/: " + ", ".join(unheard))

    if len(sys.argv) == 3 and sys.argv[1] in ("--update", "--check"):
        doc = read(sys.argv[2])
        if BEGIN not in doc or END not in doc:
            sys.exit(f"{sys.argv[2]}: no {BEGIN} ... {END} markers")
        head, rest = doc.split(BEGIN, 1)
        _, tail = rest.split(END, 1)
        fresh = head + BEGIN + "\n" + table + "\n" + END + tail
        if sys.argv[1] == "--check":
            if fresh != doc:
                sys.exit(f"{sys.argv[2]}: the event table is out of date; run "
                         f"tools/event-table.py --update {sys.argv[2]}")
        else:
            with open(os.path.join(ROOT, sys.argv[2]), "w", encoding="utf-8") as f:
                f.write(fresh)
    else:
        print(table)
    for note in notes:
        print("note: " + note, file=sys.stderr)


if __name__ == "__main__":
    main()
