#!/usr/bin/env python3
"""Writes the free-driving town, content/templates/Town.json, and the people's templates
(Pedestrian*.json): the practice ground and, west of it, a street grid with pavements, zebra
crossings, road rules, scenery, traffic round two blocks and people's walks (docs/traffic.md).
Edit this and run it rather than the JSON, then `parkline --format` and `parkline --validate`:
    tools/town.py && build/dev/app/parkline --format && build/dev/app/parkline --validate"""
import json, math, sys, os

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
T = os.path.join(ROOT, "content/templates")

W, M, E = -130.0, -90.0, -50.0
S, C, N = -60.0, 0.0, 60.0
HALF, LANE, PAVE = 3.5, 1.75, 4.75  # road half width, lane middle, pavement walk line

def r3(v): return [round(x, 3) for x in v]

def road(name, start, yaw, length):
    return {"name": name, "transform": {"position": r3(start), **({"rotation": [0, yaw, 0]} if yaw else {})},
            "components": [{"type": "MeshRenderer", "mesh": "RoadStraight",
                            "materials": [{"mainTexture": "road"}, {"mainTexture": "kerb"}],
                            "length": length, "width": 7}]}

def plane(name, pos, size, tex, tile=None, color=None, yaw=0, scale=None):
    mat = {"mainTexture": tex}
    if color: mat["color"] = color
    if scale: mat["textureScale"] = scale
    comp = {"type": "MeshRenderer", "mesh": "Plane", "materials": [mat], "size": [size[0], 1, size[1]]}
    if tile: comp["tile"] = tile
    tr = {"position": r3(pos)}
    if yaw: tr["rotation"] = [0, yaw, 0]
    return {"name": name, "transform": tr, "components": [comp]}

# ---- streets -------------------------------------------------------------------------------
streets = []
# along X (yaw 90), between node squares
for z, zname in ((N, "North"), (C, "Middle"), (S, "South")):
    spans = [(W, M, "West")] + ([(M, E, "East")] if z != C else [])
    for xa, xb, part in spans:
        streets.append(road(f"{zname} Street {part}", (xa + HALF, 0, z), 90, xb - xa - 2 * HALF))
for x, xname in ((W, "West"), (M, "Middle")):
    for za, zb, part in ((S, C, "South"), (C, N, "North")):
        streets.append(road(f"{xname} Avenue {part}", (x, 0, za + HALF), 0, zb - za - 2 * HALF))
nodes = [(W, N), (M, N), (E, N), (W, C), (M, C), (W, S), (M, S), (E, S)]
for i, (x, z) in enumerate(nodes):
    streets.append(plane(f"Crossroads {i + 1}", (x, 0.02, z), (7, 7), "asphalt", tile=6))

# ---- pavements: a ring round each block -----------------------------------------------------
blocks = {"A": (W, M, C, N), "B": (W, M, S, C), "C": (M, E, C, N), "D": (M, E, S, C)}
pavements = []
for b, (xa, xb, za, zb) in blocks.items():
    x0, x1, z0, z1 = xa + HALF, xb - HALF, za + HALF, zb - HALF
    w = 2.5
    pavements += [
        plane(f"Block {b} North", ((x0 + x1) / 2, 0.03, z1 - w / 2), (x1 - x0, w), "concrete", tile=2.5),
        plane(f"Block {b} South", ((x0 + x1) / 2, 0.03, z0 + w / 2), (x1 - x0, w), "concrete", tile=2.5),
        plane(f"Block {b} West", (x0 + w / 2, 0.03, (z0 + z1) / 2), (w, z1 - z0 - 2 * w), "concrete", tile=2.5),
        plane(f"Block {b} East", (x1 - w / 2, 0.03, (z0 + z1) / 2), (w, z1 - z0 - 2 * w), "concrete", tile=2.5),
    ]

# ---- zebra crossings: (name, centre, road along Z?) -------------------------------------------
zebras = [("Crossing Middle Street 1", (-105, 0), False), ("Crossing Middle Street 2", (-115, 0), False),
          ("Crossing Cross Street 1", (-65, 0), False), ("Crossing Cross Street 2", (-75, 0), False),
          ("Crossing Middle Avenue 1", (M, 25), True), ("Crossing Middle Avenue 2", (M, 35), True)]
crossings = []
for name, (x, z), alongZ in zebras:
    # Stripes run with the road; the walk goes across it.
    c = plane(name, (x, 0.025, z), (7, 3), "zebra", yaw=0 if alongZ else 90, scale=[7, 1])
    # The roadway and 0.6 m of each pavement: people reaching its kerb wait while a car is on it.
    c["components"] += [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [8.2, 2, 3]},
                        {"type": "PedestrianCrossing"}]
    crossings.append(c)

# ---- road rules ----------------------------------------------------------------------------
rules = [{"template": "Junction", "name": "Junction Middle", "transform": {"position": [M, 0, C]}}]
def prop(template, name, pos, yaw):
    o = {"template": template, "name": name, "transform": {"position": r3((pos[0], 0, pos[1]))}}
    if yaw: o["transform"]["rotation"] = [0, yaw, 0]
    return o
rules += [
    prop("StopSign", "Stop Sign West T", (W + 5, C + LANE), 270),
    prop("StopSign", "Stop Sign North T", (M + LANE, N - 5), 0),
    prop("StopSign", "Stop Sign South T", (M - LANE, S + 5), 180),
    prop("SpeedLimit30", "Limit 30 Middle Street Westbound", (M - 7, C + LANE), 270),
    prop("SpeedLimit30", "Limit 30 Middle Street Eastbound", (W + 7, C - LANE), 90),
    prop("SpeedLimit30", "Limit 30 Middle Avenue Northbound", (M + LANE, C + 7), 0),
    prop("SpeedLimit30", "Limit 30 Middle Avenue Southbound", (M - LANE, N - 7), 180),
    prop("SpeedLimit50", "Limit 50 Middle Avenue South", (M - LANE, C - 7), 180),
    prop("SpeedLimit50", "Limit 50 West Avenue North", (W + LANE, C + 7), 0),
    prop("SpeedLimit50", "Limit 50 West Avenue South", (W - LANE, C - 7), 180),
    prop("SpeedLimit50", "Limit 50 North Street West", (M - 7, N + LANE), 270),
    prop("SpeedLimit50", "Limit 50 North Street East", (M + 7, N - LANE), 90),
]

# ---- scenery -------------------------------------------------------------------------------
def building(name, pos, size, color):
    w, h, d = size
    return {"template": "Building", "name": name, "transform": {"position": r3((pos[0], h / 2, pos[1]))},
            "overrides": [
                {"object": "", "component": "MeshRenderer",
                 "values": {"size": [w, h, d], "materials": [{"mainTexture": "windows", "color": color}]}},
                {"object": "", "component": "BoxCollider", "values": {"size": [w, h, d]}},
                {"object": "Roof", "transform": {"position": [0, round(h / 2 + 0.1, 3), 0]}},
                {"object": "Roof", "component": "MeshRenderer", "values": {"size": [w + 0.3, 0.2, d + 0.3]}}]}
palette = [[1, 0.95, 0.9], [0.9, 0.95, 1], [1, 1, 0.92], [0.95, 0.9, 0.88], [0.9, 1, 0.93], [1, 0.92, 0.95]]
heights = [10, 16, 8, 12, 18, 9, 14, 11, 7, 15, 13, 10]
scenery = []
k = 0
for b in "ABC":
    xa, xb, za, zb = blocks[b]
    for cx in (xa + 13, xb - 13):
        for cz in (za + 17, zb - 17):
            scenery.append(building(f"Block {b} Building {k % 4 + 1}", (cx, cz), (12, heights[k % 12], 20),
                                    palette[k % len(palette)]))
            k += 1
# Block D is a car park: bays in two rows facing each other, a few cars parked.
xa, xb, za, zb = blocks["D"]
carpark = [plane("Car Park Surface", ((xa + xb) / 2, 0.012, (za + zb) / 2), (xb - xa - 12, zb - za - 12), "asphalt", tile=6)]
for i in range(8):
    x = xa + 9.5 + i * 3
    carpark.append(plane(f"Car Park Bay {i + 1}", (x, 0.025, za + 12.75), (2.9, 5.5), "parkingBay"))
    carpark.append(plane(f"Car Park Bay {i + 9}", (x, 0.025, zb - 12.75), (2.9, 5.5), "parkingBay", yaw=180))
parked = [(1, False, [0.8, 0.15, 0.12]), (4, False, [0.9, 0.9, 0.88]), (10, True, [0.2, 0.35, 0.75]),
          (14, True, [0.15, 0.5, 0.3])]
for n, north, color in parked:
    i = (n - 1) % 8
    x = xa + 9.5 + i * 3
    o = {"template": "ParkedCar", "name": f"Car Park Car {n}",
         "transform": {"position": r3((x, 0, zb - 12.75 if north else za + 12.75))},
         "overrides": [{"object": "Body", "component": "MeshRenderer", "values": {"materials": [{"color": color}]}}]}
    if north: o["transform"]["rotation"] = [0, 180, 0]
    carpark.append(o)
scenery += carpark
# Street lamps along the middle street, both sides, their arms over the road.
for i, x in enumerate(range(-122, -95, 12)):
    scenery.append({"template": "StreetLamp", "name": f"Lamp North {i + 1}",
                    "transform": {"position": [x, 0, 5.7], "rotation": [0, 180, 0]}})
    scenery.append({"template": "StreetLamp", "name": f"Lamp South {i + 1}",
                    "transform": {"position": [x + 6, 0, -5.7]}})
trees = [(-140, -40), (-140, -10), (-140, 20), (-140, 50), (-110, 70), (-70, 70), (-110, -70), (-70, -70)]
for i, (x, z) in enumerate(trees):
    scenery.append({"template": "Tree", "name": f"Tree {i + 1}", "transform": {"position": [x, 0, z]}})

# ---- paths ----------------------------------------------------------------------------------
def loop_with_fillets(corners, radius, step):
    """Closed lane loop through rectangle corners, straights every `step` metres, each corner
    rounded with a quadratic curve `radius` metres either side."""
    pts = []
    n = len(corners)
    for i in range(n):
        p, q = corners[i], corners[(i + 1) % n]
        d = (q[0] - p[0], q[1] - p[1])
        L = math.hypot(*d)
        u = (d[0] / L, d[1] / L)
        a = (p[0] + u[0] * radius, p[1] + u[1] * radius)
        b = (q[0] - u[0] * radius, q[1] - u[1] * radius)
        seg = L - 2 * radius
        k = max(1, round(seg / step))
        for j in range(k):
            t = j / k
            pts.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
        # corner at q: from b to c = q + u2 * radius, control q
        r = corners[(i + 2) % n]
        d2 = (r[0] - q[0], r[1] - q[1]); L2 = math.hypot(*d2); u2 = (d2[0] / L2, d2[1] / L2)
        c = (q[0] + u2[0] * radius, q[1] + u2[1] * radius)
        for t in (0.0, 0.35, 0.65):
            x = (1 - t) ** 2 * b[0] + 2 * (1 - t) * t * q[0] + t * t * c[0]
            z = (1 - t) ** 2 * b[1] + 2 * (1 - t) * t * q[1] + t * t * c[1]
            pts.append((x, z))
    return [r3((x, 0.02, z)) for x, z in pts]

def path_obj(name, waypoints, smooth):
    comp = {"type": "WaypointPath", "closed": True, "smooth": smooth, "waypoints": waypoints}
    if smooth: comp["samplesPerSegment"] = 8
    return {"name": name, "components": [comp]}

loopA = loop_with_fillets([(W + LANE, C + LANE), (W + LANE, N - LANE), (M - LANE, N - LANE), (M - LANE, C + LANE)], 5, 6)
loopB = loop_with_fillets([(W + LANE, S + LANE), (W + LANE, C - LANE), (M - LANE, C - LANE), (M - LANE, S + LANE)], 5, 6)
templates = ["TrafficHatchback", "TrafficHatchbackBlue", "TrafficHatchbackYellow", "TrafficSaloon",
             "TrafficSaloonGreen", "TrafficSaloonBlack", "TrafficVan", "TrafficVanOrange", "TrafficVanTeal"]
traffic = {"name": "Traffic",
           "components": [{"type": "TrafficSpawnner", "_pathList": ["Traffic/Paths/Block West North", "Traffic/Paths/Block West South"],
                           "_traffic": 5, "_seed": 23, "_templateList": templates}],
           "children": [{"name": "Paths", "children": [path_obj("Block West North", loopA, True),
                                                        path_obj("Block West South", loopB, True)]}]}

def walk(points):
    return [r3((x, 0.03, z)) for x, z in points]
# Each walk goes round two blocks' pavements and joins them over two zebra crossings.
def two_blocks_across_street(xw, xe, zebra_east, zebra_west, zs, zn):
    # north block ring x in [xw, xe], z in [PAVE, zn]; south ring z in [-zs, -PAVE]
    return walk([(zebra_east, PAVE), (xe, PAVE), (xe, zn), (xw, zn), (xw, PAVE), (zebra_west, PAVE),
                 (zebra_west, -PAVE), (xw, -PAVE), (xw, -zs), (xe, -zs), (xe, -PAVE), (zebra_east, -PAVE)])
walk1 = two_blocks_across_street(W + PAVE, M - PAVE, -105, -115, 60 - PAVE, 60 - PAVE)
walk2 = two_blocks_across_street(M + PAVE, E - PAVE, -65, -75, 60 - PAVE, 60 - PAVE)
ax0, ax1, cx0, cx1 = W + PAVE, M - PAVE, M + PAVE, E - PAVE
z0, z1 = C + PAVE, N - PAVE
walk3 = walk([(ax1, 35), (ax1, z1), (ax0, z1), (ax0, z0), (ax1, z0), (ax1, 25), (cx0, 25), (cx0, z0), (cx1, z0),
              (cx1, z1), (cx0, z1), (cx0, 35)])
people_templates = ["Pedestrian", "PedestrianBlue", "PedestrianGreen", "PedestrianYellow", "PedestrianPurple",
                    "PedestrianWhite"]
people = {"name": "People",
          "components": [{"type": "TrafficSpawnner",
                          "_pathList": ["People/Paths/Middle Street Walk", "People/Paths/Cross Street Walk", "People/Paths/Middle Avenue Walk"],
                          "_traffic": 6, "_seed": 5, "_templateList": people_templates}],
          "children": [{"name": "Paths", "children": [path_obj("Middle Street Walk", walk1, False),
                                                       path_obj("Cross Street Walk", walk2, False),
                                                       path_obj("Middle Avenue Walk", walk3, False)]}]}

town = {"name": "Town", "children": [
    {"template": "PracticeGround", "name": "Practice Ground"},
    # The practice ground's grass ends at x = -175; the town's goes on from there.
    plane("Ground West", (-275, 0, 0), (200, 400), "grass", tile=10),
    {"name": "Streets", "children": streets},
    {"name": "Pavements", "children": pavements},
    {"name": "Crossings", "children": crossings},
    {"name": "Road Rules", "children": rules},
    {"name": "Scenery", "children": scenery},
    traffic, people]}
json.dump(town, open(os.path.join(T, "Town.json"), "w"), indent=1)

# ---- people ---------------------------------------------------------------------------------
def box(name, pos, size, color):
    return {"name": name, "transform": {"position": r3(pos)},
            "components": [{"type": "MeshRenderer", "mesh": "Box", "size": size, "materials": [{"color": color}]}]}
def limb(name, pivot, size, color):
    return {"name": name, "transform": {"position": r3(pivot)},
            "children": [box("Mesh", (0, -size[1] / 2, 0), size, color)]}
def person(name, shirt, trousers, skin, hair):
    return {"name": name,
            "components": [
                {"type": "Rigidbody", "mass": 70, "isKinematic": True, "useGravity": False},
                {"type": "PathFollower", "speed": 1.3, "loops": -1},
                {"type": "FirstFrameCallback"},
                {"type": "TrafficItem"},
                {"type": "Pedestrian", "_pathFollower": "", "_legLeft": "Leg L", "_legRight": "Leg R",
                 "_armLeft": "Arm L", "_armRight": "Arm R", "_stride": 0.7, "_swing": 25},
                {"type": "RewindManager", "_recordTime": 5}],
            "children": [
                {"name": "Body", "tag": "People",
                 "components": [{"type": "BoxCollider", "center": [0, 0.9, 0], "size": [0.5, 1.8, 0.4]}]},
                {"name": "Model", "components": [{"type": "MeshRenderer", "mesh": "None"}, {"type": "StaticBatch"}],
                 "children": [
                     box("Torso", (0, 1.16, 0), [0.4, 0.56, 0.22], shirt),
                     box("Hips", (0, 0.86, 0), [0.36, 0.12, 0.2], trousers),
                     {"name": "Head", "transform": {"position": [0, 1.6, 0]},
                      "components": [{"type": "MeshRenderer", "mesh": "Sphere", "radius": 0.12,
                                      "materials": [{"color": skin}]}]},
                     box("Hair", (0, 1.69, -0.02), [0.22, 0.07, 0.22], hair)]},
                limb("Leg L", (-0.1, 0.86, 0), [0.14, 0.84, 0.16], trousers),
                limb("Leg R", (0.1, 0.86, 0), [0.14, 0.84, 0.16], trousers),
                limb("Arm L", (-0.26, 1.42, 0), [0.1, 0.58, 0.12], shirt),
                limb("Arm R", (0.26, 1.42, 0), [0.1, 0.58, 0.12], shirt)]}
looks = [("Pedestrian", [0.78, 0.16, 0.14], [0.16, 0.18, 0.3], [0.93, 0.76, 0.62], [0.25, 0.16, 0.1]),
         ("PedestrianBlue", [0.2, 0.4, 0.8], [0.3, 0.3, 0.32], [0.62, 0.44, 0.3], [0.08, 0.07, 0.06]),
         ("PedestrianGreen", [0.22, 0.6, 0.3], [0.35, 0.27, 0.18], [0.98, 0.84, 0.72], [0.8, 0.65, 0.35]),
         ("PedestrianYellow", [0.95, 0.78, 0.2], [0.12, 0.12, 0.14], [0.45, 0.3, 0.2], [0.1, 0.08, 0.07]),
         ("PedestrianPurple", [0.5, 0.28, 0.65], [0.2, 0.22, 0.38], [0.85, 0.66, 0.52], [0.4, 0.25, 0.14]),
         ("PedestrianWhite", [0.92, 0.92, 0.9], [0.22, 0.3, 0.5], [0.72, 0.54, 0.4], [0.55, 0.55, 0.55])]
for name, *colors in looks:
    json.dump(person(name, *colors), open(os.path.join(T, name + ".json"), "w"), indent=1)
print("ok")
