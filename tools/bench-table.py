#!/usr/bin/env python3
"""Prints the benchmark table from tools/bench.sh's results folder: one row per goal."""
import json
import re
import sys
from pathlib import Path

out = Path(sys.argv[1])


def times(name):
    """{benchmark name: (real time in its unit, counters)} of one program's JSON output."""
    path = out / f"{name}.json"
    if not path.exists():
        return {}
    runs = json.loads(path.read_text())["benchmarks"]
    # One entry per benchmark: the median of its repetitions where it has them, else its run.
    # Names lose their "/min_time:..." and "/iterations:..." suffixes, but for the generator's.
    found = {}
    for r in runs:
        name = r.get("run_name", r["name"]) if r.get("run_type") == "aggregate" else r["name"]
        if not name.startswith("BM_GenerateValidateProve"):
            name = re.sub(r"/(min_time|iterations):[^/]*", "", name)
        if r.get("run_type") == "aggregate":
            if r.get("aggregate_name") == "median":
                found[name] = r
        elif name not in found or found[name].get("run_type") != "aggregate":
            found[name] = r
    return found


def real(runs, name):
    r = runs.get(name)
    return r["real_time"] if r else None


rows = []  # (what, figure, goal, ok)


def ratio(what, num, den, goal):
    if num is None or den is None or den == 0:
        rows.append((what, "missing", f"<= {goal}", False))
        return
    r = num / den
    rows.append((what, f"{r:.2f}x", f"<= {goal}", r <= goal))


def most(what, value, goal, unit=""):
    if value is None:
        rows.append((what, "missing", f"<= {goal}{unit}", False))
        return
    rows.append((what, f"{value:g}{unit}", f"<= {goal}{unit}", value <= goal))


def least(what, value, goal, unit=""):
    if value is None:
        rows.append((what, "missing", f">= {goal}{unit}", False))
        return
    rows.append((what, f"{value:.0f}{unit}", f">= {goal}{unit}", value >= goal))


ev = times("Event")
for n in (1, 4, 16):
    ratio(f"event raise, {n} handlers / floor", real(ev, f"BM_Trigger/{n}"), real(ev, f"BM_Floor/{n}"), 1.5)

ph = times("Physics")
for n in (1, 4):
    ratio(f"physics step, {n}x world / bare Bullet", real(ph, f"BM_PhysicsStepOurs/{n}"),
          real(ph, f"BM_PhysicsStepBareBullet/{n}"), 1.3)
ratio("physics step, 4x world / 1x world", real(ph, "BM_PhysicsStepOurs/4"),
      real(ph, "BM_PhysicsStepOurs/1"), 5)
for k in ("BM_PhysicsStepOurs/1", "BM_PhysicsStepOurs/4"):
    r = ph.get(k)
    most(f"physics step allocations ({k.split('/')[1]}x)", r and r.get("allocs_per_step"), 0)

tr = times("Traffic")
with_t, without_t, bare_t = (real(tr, "BM_FrameWithTraffic"), real(tr, "BM_FrameWithoutTraffic"),
                             real(tr, "BM_BareBulletTraffic"))
ratio("traffic's share of a frame / bare Bullet",
      None if with_t is None or without_t is None else with_t - without_t, bare_t, 1.3)

for name, program in (("HUD frame (driven long)", "Hud"), ("rewind frame (recording)", "Rewind"),
                      ("scene frame (2000 objects)", "Scene")):
    runs = times(program)
    # The HUD's first drive meets each glyph and picture for the first time: not a steady frame.
    allocs = [r.get("allocs_per_frame") for k, r in runs.items()
              if "allocs_per_frame" in r and k != "BM_HudFrameDriving"]
    most(f"{name}: allocations per frame (worst case)", max(allocs) if allocs else None, 0)

sv = times("SaveSystem")
for k in sorted(sv):
    r = sv[k]
    if "p99_us" in r:
        rows.append((f"store {k}: p50 / p99 / max", f"{r.get('p50_us', 0):.0f} / {r['p99_us']:.0f} / "
                     f"{r.get('max_us', 0):.0f} us", "(figures)", True))

gen = times("Generator")
for d in range(1, 6):
    r = gen.get(f"BM_GenerateValidateProve/{d}/iterations:8")
    if r is None:
        rows.append((f"generated lesson, difficulty {d}: prove", "missing", "<= 1 s", False))
        continue
    rows.append((f"generated lesson, difficulty {d}: median / worst wall (driven)",
                 f"{r['median_s']:.2f} / {r['worst_s']:.2f} s ({r['driven_s']:.0f} s)", "<= 1 s",
                 r["worst_s"] <= 1.0))

render = (out / "Render.txt").read_text() if (out / "Render.txt").exists() else ""
m = re.search(r"median: game [\d.]+ fps, bare [\d.]+ fps, bare/game ([\d.]+)", render)
most("render, showcase 1280x720 bare/game (median)", m and float(m.group(1)), 1.3)
m = re.search(r"median bare/game ([\d.]+)", render)
most("render, traffic 1280x720 bare/game (median)", m and float(m.group(1)), 1.3)
for label, goal in (("showcase", 60), ("traffic", 60)):
    found = re.findall(r"640x360, 4 threads: game ([\d.]+) fps best, ([\d.]+) median", render)
    idx = 0 if label == "showcase" else 1
    least(f"render, {label} 640x360 4 threads (median)",
          float(found[idx][1]) if len(found) > idx else None, goal, " fps")

lesson = out / "Lesson.json"
if lesson.exists():
    l = json.loads(lesson.read_text())
    sim = l["frames"] / 60.0
    least("headless lesson 2: game time / wall time, whole process", sim / l["wall"], 300, "x")
start = out / "Start.json"
if start.exists():
    most("windowed start to the garage's first frame", round(json.loads(start.read_text())["wall"], 2),
         1.0, " s")

width = max(len(r[0]) for r in rows)
print(f"{'goal':<{width}}  {'figure':>22}  {'goal':>10}  ok")
for what, figure, goal, ok in rows:
    print(f"{what:<{width}}  {figure:>22}  {goal:>10}  {'yes' if ok else 'NO'}")
