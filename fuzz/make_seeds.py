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


def pieces(*parts):
    """Reply-reader input: (delay in 40 ms steps, bytes) pieces after the selector byte."""
    out = b""
    for delay, chunk in parts:
        while len(chunk) > 255:
            out += bytes([255, delay]) + chunk[:255]
            chunk, delay = chunk[255:], 0
        out += bytes([len(chunk), delay]) + chunk
    return out


def selector(port, reply, fast=False, ends=False):
    return bytes([port | reply << 2 | (0x20 if fast else 0) | (0x40 if ends else 0)])


echo = b"\x1d\x1a\x1b\x1c\x1d\x4d\x4f\x44\x45\x00"
key = b"\x1d\x05\x04\x00\x10" + bytes(range(16))
info_frame = frame(b"\x1d\x05\x01", 0, 0, info)
values_frame = frame(b"\x1d\x05\x03", 0, 0, values)
TCP, SERIAL, USB = 2, 1, 0
put("replyreader", "tcp_echo", selector(TCP, 0) + pieces((0, echo)))
put("replyreader", "serial_echo_in_pieces", selector(SERIAL, 0) + pieces((0, echo[:4]), (30, echo[4:])))
put("replyreader", "usb_key_two_transfers", selector(USB, 1) + pieces((0, key[:-4]), (3, key[-4:])))
put("replyreader", "tcp_info", selector(TCP, 2) + pieces((2, info_frame)))
put("replyreader", "tcp_values_cut", selector(TCP, 4, ends=True) + pieces((2, values_frame[:40])))
put("replyreader", "serial_values_fast", selector(SERIAL, 4, fast=True) + pieces((1, values_frame)))
put("replyreader", "tcp_write_ack", selector(TCP, 5) + pieces((1, b"\x1d\x06\x01\x01")))
put("replyreader", "usb_reset", selector(USB, 6) + pieces((1, b"\x00")))
# Payloads before enciphering: plain JSON (byte 0 bit 2 set), or the LZO stream of it.
put("cipheredreply", "info_plain", b"\x04" + info)
put("cipheredreply", "info_lzo", b"\x00" + lzo.compress(info, 1, False))
put("cipheredreply", "values_lzo", b"\x02" + lzo.compress(values, 1, False))
put("cipheredreply", "template_lzo", b"\x01" + lzo.compress(tmpl, 1, False))
put("deviceinfo", "sample", open(os.path.join(HERE, "..", "tools", "printer-sim", "data",
                                              "deviceinfo.json"), "rb").read())
put("deviceinfo", "padded", b'{"fwVersion":"V1.0\\u0000\\u0000","extraBtns":["RFID",7]}')
put("keyhex", "key1", b"3C71A904E25B8D16F027C46E931A58BD")
put("keyhex", "spaced", b"3c 71 a9 04 e2 5b 8d 16 f0 27 c4 6e 93 1a 58 bd")
put("keyhex", "short", b"3C71A904E25B8D16")
