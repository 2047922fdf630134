#!/usr/bin/env python3
"""resident.py PID: the resident memory of a running process by kind of mapping, from /proc/PID/smaps, as
"resident_kib KIND KiB" lines. The kinds separate what the program allocates (the malloc heap, where
llvmpipe also keeps its textures) from the code and data of LLVM, of Mesa's driver and of the other
libraries, the X shared-memory image the window is drawn through, and anonymous mappings (thread
stacks, JIT code, allocations glibc maps on their own)."""
import re
import sys

KINDS = (
    ("llvm", lambda name: "libLLVM" in name),
    ("mesa_driver", lambda name: "_dri.so" in name or "libgallium" in name),
    ("x_shm_image", lambda name: name.startswith("/SYSV")),
    ("libraries", lambda name: name.startswith("/")),
    ("heap", lambda name: name == "[heap]"),
    ("anonymous", lambda name: name == "" or name == "[stack]" or name.startswith("[anon")),
)


def kind_of(name):
    return next((kind for kind, matches in KINDS if matches(name)), "other")


def main():
    totals = {kind: 0 for kind, _ in KINDS}
    current = "other"
    with open(f"/proc/{sys.argv[1]}/smaps") as f:
        for line in f:
            mapping = re.match(r"[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
            if mapping:
                current = kind_of(mapping.group(1).strip())
            elif line.startswith("Rss:"):
                totals[current] = totals.get(current, 0) + int(line.split()[1])
    for kind, kib in totals.items():
        print("resident_kib", kind, kib)


if __name__ == "__main__":
    main()
