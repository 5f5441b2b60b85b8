#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets (run once; the seeds are committed)."""
import os
import struct
import subprocess
import sys

import lzo

HERE = os.path.dirname(os.path.abspath(__file__))


def put(corpus, name, data):
    with open(os.path.join(HERE, "corpus", corpus, name), "wb") as f:
        f.write(data)


def frame(header, enc, comp, payload):
    body = header + bytes([enc, comp]) + struct.pack(">I", len(payload) + 2) + payload
    return body + struct.pack(">H", sum(body) & 0xFFFF)


info = b'{"printerName":"LP-420","menuId":"M1","FWVersion":"1.0.3"}'
values = b'[{"key":"speed","val":"4","dflt":"3","showOption":["2","3","4"]}]'
tmpl = b'{"template":[{"section":"Media","params":[{"key":"speed","ctrl":"select","option":["2","3","4"]}]}]}'
put("reply", "info_plain", b"\x00" + frame(b"\x1d\x05\x01", 0, 0, info))
put("reply", "info_lzo", b"\x00" + frame(b"\x1d\x05\x01", 0, 1, lzo.compress(info, 1, False)))
put("reply", "template_lzo", b"\x01" + frame(b"\x1d\x05\x02", 0, 1, lzo.compress(tmpl, 1, False)))
put("reply", "values_plain", b"\x02" + frame(b"\x1d\x05\x03", 0, 0, values))
put("reply", "values_noflags", b"\x12" + b"\x1d\x05\x03" + struct.pack(">I", len(values) + 2) + values + b"\x00\x00")
put("reply", "write_ack", b"\x03\x1d\x06\x01\x01")
put("keyreply", "good", b"\x1d\x05\x04\x00\x10" + bytes(range(16)))
put("keyreply", "long", b"\x1d\x05\x04\x00\x20" + bytes(range(32)))
put("keyreply", "short", b"\x1d\x05\x04\x00\x10" + bytes(range(8)))
if len(sys.argv) > 1:  # path to rureruvud-cfg: a real settings file as a seed
    import json
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        src, out = os.path.join(tmp, "v.json"), os.path.join(tmp, "v.cfg")
        with open(src, "w") as f:
            json.dump({"media": "Gap", "darkness": "12", "language": "English"}, f)
        subprocess.run([sys.argv[1], "encode", src, out], check=True)
        with open(out, "rb") as f:
            put("settingsfile", "sample", f.read())
put("settingsfile", "truncated", b"\x00\x00\x00\x30\x01\x02")
