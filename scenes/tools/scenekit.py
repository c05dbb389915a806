"""Building blocks for writing scene files: objects, components, references, and a printer
that keeps the JSON short enough to read and edit by hand.

A scene is a tree of Node objects. Fields that reference another object are given the Node
itself (or Node.comp("Type", n) for the nth component of a type); the printer turns them into
"Path/From/Root" (or "Path@n") references, so moving an object never breaks a reference.
"""

import json


class Ref:
    """A reference to a node, optionally to the nth component of a type on it."""

    def __init__(self, node, index=None):
        self.node = node
        self.index = index

    def text(self):
        path = self.node.path()
        return path if self.index is None else f"{path}@{self.index}"


class Binding:
    """A button binding: a registered operation of a component on a node."""

    def __init__(self, node, method, component=None, index=None, arg=None):
        self.node, self.method, self.component, self.index, self.arg = (
            node, method, component, index, arg)

    def value(self):
        target = self.node.path() + (f"@{self.index}" if self.index is not None else "")
        out = {"target": target}
        if self.component:
            out["component"] = self.component
        out["method"] = self.method
        if self.arg is not None:
            out["arg"] = self.arg
        return out


class Node:
    def __init__(self, name, pos=None, rot=None, scale=None, active=None, tag=None,
                 comps=None, children=None):
        assert "/" not in name and "@" not in name, name
        self.name = name
        self.pos, self.rot, self.scale = pos, rot, scale
        self.active, self.tag = active, tag
        self.comps = list(comps or [])
        self.children = []
        self.parent = None
        for c in children or []:
            self.add(c)

    def add(self, *nodes):
        for n in nodes:
            if n is None:
                continue
            assert n.parent is None, n.name
            n.parent = self
            self.children.append(n)
        return nodes[0] if len(nodes) == 1 else nodes

    def child(self, name):
        for c in self.children:
            if c.name == name:
                return c
        raise KeyError(f"{self.path()} has no child {name}")

    def find(self, path):
        node = self
        for part in path.split("/"):
            node = node.child(part)
        return node

    def path(self):
        return self.name if self.parent is None else self.parent.path() + "/" + self.name

    def ref(self, index=None):
        return Ref(self, index)

    def comp(self, type_name):
        for c in self.comps:
            if c["$type"] == type_name:
                return c
        raise KeyError(f"{self.path()} has no {type_name}")

    def to_json(self):
        out = {"name": self.name}
        if self.tag:
            out["tag"] = self.tag
        if self.active is False:
            out["active"] = False
        if self.pos is not None:
            out["position"] = [r(v) for v in self.pos]
        if self.rot is not None:
            out["rotation"] = [r(v) for v in self.rot]
        if self.scale is not None:
            out["scale"] = self.scale if isinstance(self.scale, (int, float)) else [
                r(v) for v in self.scale]
        if self.comps:
            out["components"] = [resolve(c) for c in self.comps]
        if self.children:
            out["children"] = [c.to_json() for c in self.children]
        return out


def r(v):
    """Rounds a float for the file, keeping integers as integers."""
    if isinstance(v, float):
        v = round(v, 3)
        if v == int(v):
            return int(v)
    return v


def resolve(value):
    if isinstance(value, Ref):
        return value.text()
    if isinstance(value, Node):
        return value.path()
    if isinstance(value, Binding):
        return value.value()
    if isinstance(value, dict):
        return {k: resolve(v) for k, v in value.items() if v is not None}
    if isinstance(value, (list, tuple)):
        return [resolve(v) for v in value]
    return r(value)


def C(type_name, enabled=None, **fields):
    """A component description."""
    out = {"$type": type_name}
    if enabled is not None:
        out["$enabled"] = enabled
    out.update(fields)
    return out


# ---- printing -------------------------------------------------------------------------------

WIDTH = 100


def dumps(value, indent=0, prefix=0):
    """JSON text starting `prefix` characters into a line indented by `indent`."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent + prefix <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            # Numbers and names: as many per line as fit.
            lines, line = [], []
            for v in value:
                piece = json.dumps(v, ensure_ascii=False)
                if line and len(pad) + len(", ".join(line + [piece])) + 1 > WIDTH:
                    lines.append(", ".join(line))
                    line = []
                line.append(piece)
            lines.append(", ".join(line))
            return "[\n" + ",\n".join(pad + l for l in lines) + "\n" + " " * indent + "]"
        items = [pad + dumps(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, v in value.items():
        key = json.dumps(k, ensure_ascii=False) + ": "
        items.append(pad + key + dumps(v, indent + 2, len(key)))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write_scene(path, name=None, objects=(), templates=(), include=()):
    doc = {}
    if name:
        doc["name"] = name
    if include:
        doc["include"] = list(include)
    if objects:
        doc["objects"] = [o.to_json() for o in objects]
    if templates:
        doc["templates"] = [t.to_json() for t in templates]
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(doc) + "\n")


# ---- user interface helpers -----------------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    """A RectTransform; values at their defaults are left out of the file."""
    anchor_max = anchor_max or anchor
    fields = {}
    if tuple(pos) != (0, 0):
        fields["anchoredPosition"] = list(pos)
    if tuple(size) != (100, 100):
        fields["sizeDelta"] = list(size)
    if tuple(anchor) != (0.5, 0.5):
        fields["anchorMin"] = list(anchor)
    if tuple(anchor_max) != (0.5, 0.5):
        fields["anchorMax"] = list(anchor_max)
    if tuple(pivot) != (0.5, 0.5):
        fields["pivot"] = list(pivot)
    return C("RectTransform", **fields)


def ui(name, pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5),
       comps=(), children=(), active=None):
    return Node(name, active=active,
                comps=[rect(pos, size, anchor, anchor_max, pivot)] + list(comps),
                children=children)


def image(sprite="", color=None, raycast=False, **extra):
    fields = {"sprite": sprite} if sprite else {}
    if color is not None:
        fields["color"] = color
    fields["raycastTarget"] = raycast
    fields.update(extra)
    return C("Image", **fields)


def text(value, size=40, color=None, align="MiddleCenter", bold=False):
    fields = {"text": value, "fontSize": size, "alignment": align, "raycastTarget": False}
    if color is not None:
        fields["color"] = color
    if bold:
        fields["bold"] = True
    return C("Text", **fields)


def label(name, value, pos=(0, 0), size=(300, 60), fsize=40, color=None, align="MiddleCenter",
          anchor=(0.5, 0.5), pivot=(0.5, 0.5), bold=False, active=None):
    return ui(name, pos, size, anchor=anchor, pivot=pivot, active=active,
              comps=[text(value, fsize, color, align, bold)])


# ---- world helpers --------------------------------------------------------------------------

def sprite(name, art, pos=(0, 0, 0), size=(1, 1), order=0, color=None, active=None, comps=(),
           children=(), scale=None, rot=None, flat=False):
    fields = {"sprite": art, "size": list(size)}
    if order:
        fields["sortingOrder"] = order
    if color is not None:
        fields["color"] = color
    return Node(name, pos=pos, active=active, scale=scale, rot=(90, 0, 0) if flat else rot,
                comps=[C("SpriteRenderer", **fields)] + list(comps), children=children)


def shadow(size=0.9, pos=(0, 0.03, 0)):
    return Node("Shadow", pos=pos, comps=[
        C("MeshRenderer", shape="Disc", size=[size, 0.02, size * 0.7], color="#00000040")])
