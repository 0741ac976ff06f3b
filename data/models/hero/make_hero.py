#!/usr/bin/env python3
# Builds the battle heroes' 3D model: a small figure of boxes on eight bones (hero_model.md5mesh),
# its skin of flat colour cells (hero_skin.png) and three looping animations (idle, walk and
# fire .md5anim). Run from this folder; writes the files beside itself.
#
# Units are map pixels at hero scale 1: the figure stands 43 tall with its feet on the
# origin, +y up and its face towards +z (the viewer). Every vertex hangs on one bone with
# weight 1. Joint poses are written relative to their parent, both in the mesh and in the
# animations; quaternions are written with their w negative, as the reader rebuilds it.
import math
import struct
import zlib

FRAME_RATE = 24

# (name, parent, position relative to the parent)
JOINTS = [
    ("origin", -1, (0.0, 0.0, 0.0)),
    ("pelvis", 0, (0.0, 18.0, 0.0)),
    ("torso", 1, (0.0, 1.0, 0.0)),
    ("head", 2, (0.0, 14.0, 0.0)),
    ("arm_l", 2, (-8.5, 12.5, 0.0)),
    ("arm_r", 2, (8.5, 12.5, 0.0)),
    ("leg_l", 1, (-3.5, 0.0, 0.0)),
    ("leg_r", 1, (3.5, 0.0, 0.0)),
]
BONE = {name: i for i, (name, _, _) in enumerate(JOINTS)}

# Skin: a 64 x 64 picture of 4 x 4 cells of 16 pixels, one colour each.
CELLS = 4
CELL = 16
COLOURS = {
    "suit": (45, 95, 215),
    "sleeve": (70, 120, 210),
    "belt": (40, 40, 48),
    "face": (225, 195, 160),
    "visor": (90, 230, 255),
    "trousers": (55, 58, 70),
    "boots": (30, 30, 35),
    "gun": (35, 35, 40),
}
CELL_OF = {name: i for i, name in enumerate(COLOURS)}

# Boxes in their bone's frame: (bone, colour, (min x, min y, min z), (max x, max y, max z)).
BOXES = [
    ("torso", "suit", (-6.0, 0.0, -3.5), (6.0, 13.0, 3.5)),
    ("pelvis", "belt", (-6.0, -2.5, -3.2), (6.0, 1.0, 3.2)),
    ("head", "face", (-4.0, 0.5, -4.0), (4.0, 9.5, 4.0)),
    ("head", "visor", (-3.2, 4.0, 3.9), (3.2, 6.5, 4.6)),
    ("arm_l", "sleeve", (-2.0, -12.0, -2.0), (2.0, 1.5, 2.0)),
    ("arm_r", "sleeve", (-2.0, -12.0, -2.0), (2.0, 1.5, 2.0)),
    ("arm_r", "gun", (-1.2, -13.0, -1.0), (1.2, -10.0, 8.0)),
    ("leg_l", "trousers", (-2.4, -18.0, -2.4), (2.4, 0.0, 2.4)),
    ("leg_r", "trousers", (-2.4, -18.0, -2.4), (2.4, 0.0, 2.4)),
    ("leg_l", "boots", (-2.7, -18.0, -2.7), (2.7, -15.0, 3.8)),
    ("leg_r", "boots", (-2.7, -18.0, -2.7), (2.7, -15.0, 3.8)),
]
# Each face is drawn a hair inside its box's edges, so that no two faces share a corner and
# the loader's normal smoothing leaves every face flat.
INSET = 0.01


# ---- quaternions (x, y, z, w) ----

def axis_angle(axis, degrees):
    half = math.radians(degrees) * 0.5
    s = math.sin(half)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(half))


def rot_x(degrees):
    return axis_angle((1.0, 0.0, 0.0), degrees)


def rot_y(degrees):
    return axis_angle((0.0, 1.0, 0.0), degrees)


def rot_z(degrees):
    return axis_angle((0.0, 0.0, 1.0), degrees)


def mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def chain(*quats):
    out = (0.0, 0.0, 0.0, 1.0)
    for q in quats:
        out = mul(out, q)
    return out


def stored(q):
    # The reader keeps x, y, z and takes w as the negative root.
    return tuple(-c for c in q) if q[3] > 0.0 else q


IDENTITY = (0.0, 0.0, 0.0, 1.0)
# Turned a third towards the right and leaning its top towards the viewer, so that an
# overhead camera sees the front, a side and the top.
ROOT = chain(rot_x(20.0), rot_y(30.0))


# ---- poses: per joint (position, rotation) relative to its parent ----

def bind_pose():
    return [(pos, ROOT if parent < 0 else IDENTITY) for _, parent, pos in JOINTS]


def idle_pose(frame, count):
    s = math.sin(2.0 * math.pi * frame / count)
    pose = bind_pose()
    pose[BONE["pelvis"]] = ((0.0, 18.0 + 0.3 * s, 0.0), IDENTITY)
    pose[BONE["torso"]] = (JOINTS[BONE["torso"]][2], rot_x(2.0 * s))
    pose[BONE["head"]] = (JOINTS[BONE["head"]][2], chain(rot_y(8.0 * s), rot_x(-3.0 * s)))
    pose[BONE["arm_l"]] = (JOINTS[BONE["arm_l"]][2], rot_z(-4.0 - 2.0 * s))
    pose[BONE["arm_r"]] = (JOINTS[BONE["arm_r"]][2], rot_z(4.0 + 2.0 * s))
    return pose


def walk_pose(frame, count):
    phase = 2.0 * math.pi * frame / count
    c = math.sin(phase)
    pose = bind_pose()
    pose[BONE["pelvis"]] = ((0.0, 18.0 + 0.8 * math.cos(2.0 * phase), 0.0), IDENTITY)
    pose[BONE["torso"]] = (JOINTS[BONE["torso"]][2], rot_y(6.0 * c))
    pose[BONE["head"]] = (JOINTS[BONE["head"]][2], rot_y(-4.0 * c))
    pose[BONE["arm_l"]] = (JOINTS[BONE["arm_l"]][2], chain(rot_x(-25.0 * c), rot_z(-4.0)))
    pose[BONE["arm_r"]] = (JOINTS[BONE["arm_r"]][2], chain(rot_x(25.0 * c), rot_z(4.0)))
    pose[BONE["leg_l"]] = (JOINTS[BONE["leg_l"]][2], rot_x(30.0 * c))
    pose[BONE["leg_r"]] = (JOINTS[BONE["leg_r"]][2], rot_x(-30.0 * c))
    return pose


def fire_pose(frame, count):
    # The gun arm points at the front and kicks back on each shot, the other arm steadies it.
    kick = max(0.0, 1.0 - frame / 4.0)
    pose = bind_pose()
    pose[BONE["torso"]] = (JOINTS[BONE["torso"]][2], rot_y(-10.0))
    pose[BONE["arm_r"]] = (JOINTS[BONE["arm_r"]][2], rot_x(-85.0 + 12.0 * kick))
    pose[BONE["arm_l"]] = (JOINTS[BONE["arm_l"]][2], chain(rot_y(-25.0), rot_x(-60.0)))
    return pose


ANIMATIONS = {
    "idle": (idle_pose, 48),
    "walk": (walk_pose, 24),
    "fire": (fire_pose, 12),
}


# ---- files ----

def num(v):
    text = "%.6f" % v
    return "0.000000" if text == "-0.000000" else text


def vec(values):
    return "( " + " ".join(num(v) for v in values) + " )"


def box_faces(lo, hi):
    # (outward normal axis, sign): the face's corners counter-clockwise seen from outside.
    centre = [(lo[i] + hi[i]) * 0.5 for i in range(3)]
    half = [(hi[i] - lo[i]) * 0.5 for i in range(3)]
    faces = []
    for axis in range(3):
        for sign in (1.0, -1.0):
            u_axis, v_axis = (axis + 1) % 3, (axis + 2) % 3
            if sign < 0.0:
                u_axis, v_axis = v_axis, u_axis
            c = list(centre)
            c[axis] += sign * half[axis]
            corners = []
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = list(c)
                p[u_axis] += du * (half[u_axis] - INSET)
                p[v_axis] += dv * (half[v_axis] - INSET)
                corners.append(tuple(p))
            faces.append(corners)
    return faces


def write_mesh(path):
    verts, tris, weights = [], [], []
    for bone, colour, lo, hi in BOXES:
        cell = CELL_OF[colour]
        u = (cell % CELLS + 0.5) / CELLS
        v = (cell // CELLS + 0.5) / CELLS
        for corners in box_faces(lo, hi):
            first = len(verts)
            for p in corners:
                verts.append((u, v))
                weights.append((BONE[bone], p))
            tris.append((first, first + 1, first + 2))
            tris.append((first, first + 2, first + 3))
    lines = ["MD5Version 10", 'commandline "make_hero.py"', "", "numJoints %d" % len(JOINTS), "numMeshes 1", "",
             "joints {"]
    for (name, parent, _), (pos, rot) in zip(JOINTS, bind_pose()):
        lines.append('\t"%s"\t%d %s %s' % (name, parent, vec(pos), vec(stored(rot)[:3])))
    lines += ["}", "", "mesh {", '\tshader "hero_skin"', "", "\tnumverts %d" % len(verts)]
    for i, (u, v) in enumerate(verts):
        lines.append("\tvert %d ( %s %s ) %d 1" % (i, num(u), num(v), i))
    lines += ["", "\tnumtris %d" % len(tris)]
    for i, (a, b, c) in enumerate(tris):
        lines.append("\ttri %d %d %d %d" % (i, a, b, c))
    lines += ["", "\tnumweights %d" % len(weights)]
    for i, (joint, p) in enumerate(weights):
        lines.append("\tweight %d %d 1.000000 %s" % (i, joint, vec(p)))
    lines += ["}", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def write_anim(path, pose_of, count):
    components = 6 * len(JOINTS)
    lines = ["MD5Version 10", 'commandline "make_hero.py"', "", "numFrames %d" % count,
             "numJoints %d" % len(JOINTS), "frameRate %d" % FRAME_RATE,
             "numAnimatedComponents %d" % components, "", "hierarchy {"]
    for j, (name, parent, _) in enumerate(JOINTS):
        lines.append('\t"%s"\t%d 63 %d' % (name, parent, 6 * j))
    lines += ["}", "", "bounds {"]
    for _ in range(count):
        lines.append("\t( -12.000000 -1.000000 -12.000000 ) ( 12.000000 44.000000 12.000000 )")
    lines += ["}", "", "baseframe {"]
    for pos, rot in bind_pose():
        lines.append("\t%s %s" % (vec(pos), vec(stored(rot)[:3])))
    lines.append("}")
    for frame in range(count):
        lines += ["", "frame %d {" % frame]
        for pos, rot in pose_of(frame, count):
            lines.append("\t" + " ".join(num(v) for v in tuple(pos) + stored(rot)[:3]))
        lines.append("}")
    lines.append("")
    with open(path, "w") as f:
        f.write("\n".join(lines))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_skin(path):
    size = CELLS * CELL
    palette = list(COLOURS.values())
    rows = bytearray()
    for y in range(size):
        rows.append(0)  # no filter
        for x in range(size):
            cell = (y // CELL) * CELLS + x // CELL
            r, g, b = palette[cell] if cell < len(palette) else (255, 255, 255)
            rows += bytes((r, g, b, 255))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    write_mesh("hero_model.md5mesh")
    for name, (pose_of, count) in ANIMATIONS.items():
        write_anim(name + ".md5anim", pose_of, count)
    write_skin("hero_skin.png")
