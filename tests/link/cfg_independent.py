#!/usr/bin/python3
"""An independent implementation of the .cfg settings-file format, used to check that
rureruvud-cfg reads files it did not write and writes files others can read.

Layout: one Qt byte array (32-bit big-endian length, then the bytes) holding
SM4-ECB(file key, BE32(n) + LZO1X-1(compact JSON) + zero padding to 16 bytes).
SM4 comes from the OpenSSL command line, LZO from python3-lzo: nothing here shares code
with the C++ codec.

Usage: cfg_independent.py PATH/TO/rureruvud-cfg
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

import lzo

FILE_KEY = b"HpVeUx3F" + bytes.fromhex("5AC319E7420D96B8")


def sm4(data: bytes, decrypt: bool) -> bytes:
    args = ["openssl", "enc", "-sm4-ecb", "-K", FILE_KEY.hex(), "-nopad"]
    if decrypt:
        args.append("-d")
    return subprocess.run(args, input=data, capture_output=True, check=True).stdout


def encode(values: dict) -> bytes:
    packed = lzo.compress(json.dumps(values, separators=(",", ":"), ensure_ascii=False).encode(), 1, False)
    plain = struct.pack(">I", len(packed)) + packed
    plain += b"\0" * (-len(plain) % 16)
    cipher = sm4(plain, decrypt=False)
    return struct.pack(">I", len(cipher)) + cipher


def decode(blob: bytes) -> dict:
    pos, last = 0, None
    while pos < len(blob):
        (n,) = struct.unpack_from(">I", blob, pos)
        last, pos = blob[pos + 4:pos + 4 + n], pos + 4 + n
    plain = sm4(last, decrypt=True)
    (n,) = struct.unpack_from(">I", plain, 0)
    return json.loads(lzo.decompress(plain[4:4 + n], False, 131072))


def main() -> int:
    tool = sys.argv[1]
    values = {"media": "Gap", "darkness": "12", "language": "English",
              "device_name": "打印机一", "ip": "192.168.1.20"}
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        # The tool writes, this implementation reads.
        src = os.path.join(tmp, "values.json")
        with open(src, "w", encoding="utf-8") as f:
            json.dump(values, f, ensure_ascii=False)
        out = os.path.join(tmp, "tool.cfg")
        subprocess.run([tool, "encode", src, out], check=True)
        with open(out, "rb") as f:
            got = decode(f.read())
        if got != values:
            print("FAIL: tool-written file decodes to", got)
            failures += 1

        # This implementation writes, the tool reads.
        mine = os.path.join(tmp, "mine.cfg")
        with open(mine, "wb") as f:
            f.write(encode(values))
        run = subprocess.run([tool, "decode", mine], capture_output=True, check=True)
        if json.loads(run.stdout) != values:
            print("FAIL: tool decodes our file to", run.stdout)
            failures += 1

        # Two arrays in one file: the last one counts.
        both = os.path.join(tmp, "both.cfg")
        with open(both, "wb") as f:
            f.write(encode({"speed": "2"}) + encode({"speed": "5"}))
        run = subprocess.run([tool, "decode", both], capture_output=True, check=True)
        if json.loads(run.stdout) != {"speed": "5"}:
            print("FAIL: last array not taken:", run.stdout)
            failures += 1

        # A truncated file: one line on stderr, exit code 1.
        cut = os.path.join(tmp, "cut.cfg")
        with open(cut, "wb") as f:
            f.write(encode(values)[:-9])
        run = subprocess.run([tool, "decode", cut], capture_output=True)
        if run.returncode != 1 or run.stdout or run.stderr.count(b"\n") != 1:
            print("FAIL: truncated file gave", run.returncode, run.stdout, run.stderr)
            failures += 1

    print(f"{4 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
