"""Writes content JSON the way the shipped files are laid out: a value on one line when it fits in
`width` columns, else one member or element per line, indented by two spaces. Shared by the
content generators in this folder, so that regenerating gives the shipped files byte for byte."""
import json
import os


def fmt(v, width, indent=0):
    pad = "  " * indent
    inline = json.dumps(v, separators=(", ", ": "))
    if len(inline) + len(pad) <= width:
        return inline
    if isinstance(v, dict):
        items = [f'{pad}  {json.dumps(k)}: {fmt(x, width, indent + 1).lstrip()}' for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        items = [pad + "  " + fmt(x, width, indent + 1).lstrip() for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return inline


def write(root, path, data, width):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8", newline="\n") as f:
        f.write(fmt(data, width) + "\n")
