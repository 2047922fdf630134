#!/usr/bin/env bash
# The peak memory and time of "showtool new --stage" on big stage models (written by hand into
# bench/RESULTS.md, scripts/bench does not run it): a grid of ten million triangles in OBJ, which is
# refused before it is read, and two models at the limit of a million, a grid of shared vertices and
# one of separate triangles. Needs a built tree ($BUILD_DIR or build/) with the demo show, python3 and
# GNU time; about 1 GB of disk in a temporary folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$here/build}
showtool=$build/tools/showtool/showtool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# grid TRIANGLES FILE: a height field of shared vertices; separate TRIANGLES FILE: triangles that
# share nothing, each with its own texture coordinates and normals.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def grid(n, path):
    k = int((n / 2) ** 0.5)
    with open(path, 'w') as f:
        for i in range(k + 1):
            f.write(''.join('v %d %d %.1f\n' % (i, j, (i * 7 + j * 3) % 5 * 0.1) for j in range(k + 1)))
        r = k + 1
        for i in range(k):
            f.write(''.join('f %d %d %d\nf %d %d %d\n' % (a, a + 1, a + r + 1, a, a + r + 1, a + r)
                            for a in (i * r + j + 1 for j in range(k))))
def separate(n, path):
    with open(path, 'w') as f:
        f.write(''.join('v %d %d %d\nv %d.5 %d 0\nv %d %d.5 1\n' % (i % 1000, i // 1000, i % 7, i % 1000, i // 1000,
                                                                  i % 1000, i // 1000) for i in range(n)))
        f.write(''.join('vt 0.%d 0.%d\nvn 0 0.%d 1\n' % (i % 10, i // 10 % 10, i % 10) for i in range(3 * n)))
        f.write(''.join('f %d/%d/%d %d/%d/%d %d/%d/%d\n' % ((3 * i + 1,) * 3 + (3 * i + 2,) * 3 + (3 * i + 3,) * 3)
                        for i in range(n)))
grid(10_000_000, work + '/grid-10m.obj')
grid(1_000_000, work + '/grid-1m.obj')
separate(1_000_000, work + '/separate-1m.obj')
PY
for model in grid-10m grid-1m separate-1m; do
    rm -rf "$work/show"
    status=0
    /usr/bin/time -f '%M %e' -o "$work/time" "$showtool" new "$work/show" --stage "$work/$model.obj" \
        --music "$build/demo-show/groove.ogg" >"$work/log" 2>&1 || status=$?
    read -r kib seconds < <(tail -n1 "$work/time")
    echo "$model.obj ($(stat -c %s "$work/$model.obj") bytes): peak $((kib / 1024)) MiB, $seconds s, exit $status:" \
        "$(grep -m1 -E 'triangles|ready' "$work/log" | cut -c1-100)"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
