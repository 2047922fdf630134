#!/usr/bin/env python3
"""results.py OUT_DIR RESULTS.md: turns the benchmark output that scripts/bench gathered in OUT_DIR
into the sections of RESULTS.md that scripts/bench owns. A section is the text between the markers
<!-- bench:NAME --> and <!-- /bench:NAME -->; sections with other names, and any text outside the
markers, are kept as they stand, so that other benchmarks' sections can live in the same file."""
import json
import os
import re
import sys
import time


def load(out, name):
    """The median of each benchmark of a program (or its only run), by run name."""
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            runs[b["run_name"]] = {"error": b.get("error_message", "failed")}
        elif b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            runs[b["run_name"]] = b
        elif b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], b)
    return runs


def fmt(value, digits=3):
    if value is None:
        return "n/a"
    if isinstance(value, str):
        return value
    if abs(value) >= 100:
        return f"{value:,.0f}"
    return f"{value:.{digits}g}"


def verdict(value, target):
    if value is None:
        return "not measured"
    return "met" if value <= target else "MISSED"


def callgrind(out, scene):
    """Instructions per frame of the engine and of the flat loop, from one callgrind run."""
    base = os.path.join(out, "callgrind." + re.sub(r"[:/]", "_", scene))
    if not os.path.exists(base + ".txt"):
        return None
    inclusive = {}
    with open(base + ".txt") as f:
        for line in f:
            m = re.match(r"\s*([\d,]+)\s.*:(\(anonymous namespace\)::EngineFrame|bench::FlatFrame::Run)\(", line)
            if m and "=>" not in line:
                inclusive.setdefault(m.group(2), int(m.group(1).replace(",", "")))
    calls, names, current = {}, {}, None
    with open(base) as f:
        for line in f:
            m = re.match(r"(c?)fn=\((\d+)\)(?: (.*))?", line)
            if m:
                if m.group(3):
                    names[m.group(2)] = m.group(3)
                current = names.get(m.group(2), "") if m.group(1) else None
                continue
            m = re.match(r"calls=(\d+)", line)
            if m and current:
                for key in ("EngineFrame(", "FlatFrame::Run("):
                    if key in current:
                        calls[key] = calls.get(key, 0) + int(m.group(1))
    try:
        engine = inclusive["(anonymous namespace)::EngineFrame"] / calls["EngineFrame("]
        flat = inclusive["bench::FlatFrame::Run"] / calls["FlatFrame::Run("]
    except (KeyError, ZeroDivisionError):
        return None
    return engine, flat


def engine_section(out):
    runs = load(out, "bench_engine")
    rows = []
    names = {
        "Synthetic/nodes:1/skin:0": "synthetic: 1,000 animated nodes (200 transparent, 100 two-sided)",
        "Synthetic/nodes:0/skin:1": "synthetic: 20,000-vertex skinned mesh, 30 bones",
        "Synthetic/nodes:1/skin:1": "synthetic: both together",
    }
    lines = [
        "## Per-frame engine work on the CPU",
        "",
        "UpdateTime + Evaluate (skinning included) + camera and visibility + depth sort of the transparent",
        "meshes and of the two-sided ones' triangles, no OpenGL (bench/engine). Reference: the same",
        "arithmetic over flat arrays copied from the loaded scene (bench/engine/FlatFrame), run in the same",
        "iteration as the engine's frame and checked to compute the same matrices, skinned vertices,",
        "visible and sorted counts. Target: engine within 1.5 times the flat loop; no allocation.",
        "",
        "| Scene | engine µs/frame (wall, median) | flat µs/frame | ratio (wall) | engine instr./frame | flat instr./frame | ratio (instr.) | ns/node | ns/vertex | allocs/frame | target 1.5x |",
        "|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    demo = runs.get("DemoScene")
    if demo and "error" not in demo:
        lines.append(
            f"| demo show scene ({fmt(demo.get('nodes'))} active nodes) | {fmt(demo.get('engine_us'))} | (no flat loop: the"
            f" scene mixes node kinds the flat loop does not model) | | | | | {fmt(demo.get('ns_per_node'))} | "
            f"{fmt(demo.get('ns_per_vertex'))} | {fmt(demo.get('allocs_per_frame'))} | |")
    for run, label in names.items():
        r = runs.get(run)
        if not r or "error" in r:
            lines.append(f"| {label} | {r['error'] if r else 'not run'} | | | | | | | | | |")
            continue
        cg = callgrind(out, run.split("/", 1)[1])
        ratio_instr = cg[0] / cg[1] if cg else None
        worst = max(x for x in (r.get("engine_over_flat"), ratio_instr) if x is not None)
        lines.append(
            f"| {label} | {fmt(r.get('engine_us'))} | {fmt(r.get('flat_us'))} | {fmt(r.get('engine_over_flat'))} | "
            f"{fmt(cg[0] if cg else None)} | {fmt(cg[1] if cg else None)} | {fmt(ratio_instr)} | "
            f"{fmt(r.get('ns_per_node'))} | {fmt(r.get('ns_per_vertex'))} | {fmt(r.get('allocs_per_frame'))} | "
            f"{verdict(worst, 1.5)} |")
    lines += [
        "",
        "ns/node and ns/vertex are the whole frame divided by the animated nodes or by the skinned vertices",
        "of that scene; for the scene holding both, each figure carries the other part's cost too.",
    ]
    tracks = load(out, "bench_tracks")
    skin = load(out, "bench_meshes").get("BM_SkinFrame")
    if tracks or skin:
        lines += ["", "Parts on their own (bench/tracks, bench/meshes): ", ""]
        lines += ["| Benchmark | µs/frame (median) | allocs/frame |", "|---|---|---|"]
        for name, r in tracks.items():
            if "error" not in r:
                lines.append(f"| 1,000 tracks: {name} | {fmt(r.get('real_time'))} | {fmt(r.get('allocs/frame'))} |")
        if skin and "error" not in skin:
            lines.append(f"| skinning 20,000 vertices | {fmt(skin.get('real_time'))} | {fmt(skin.get('allocs/frame'))} |")
    return "\n".join(lines)


def audio_section(out):
    runs = load(out, "bench_mixer")
    r = next((v for k, v in runs.items() if k.startswith("BM_MixerOverLibopenmpt")), None)
    lines = [
        "## Audio: the mixer against libopenmpt",
        "",
        "A whole play of one module (tecnoballz-data's area1-game.mod when installed) through our mixer (64-frame",
        "slices, position syncs watched, notices delivered) and through libopenmpt alone, one 1024-frame",
        "buffer of each in turn so that both see the same load; the fastest whole play of each (bench/mixer).",
        "Target: within 1.1 times.",
        "",
        "| mixer ms/play | libopenmpt ms/play | ratio | target 1.1x |",
        "|---|---|---|---|",
    ]
    if r and "error" not in r:
        lines.append(f"| {fmt(r.get('mixer_ms'))} | {fmt(r.get('libopenmpt_ms'))} | {fmt(r.get('ratio'))} | "
                     f"{verdict(r.get('ratio'), 1.1)} |")
    else:
        lines.append("| not run | | | |")
    return "\n".join(lines)


def textures_section(out):
    r = load(out, "bench_textures").get("FiftyJpegsAsTextures/iterations:5")
    lines = [
        "## Loading 50 pictures of 1024x768 as textures",
        "",
        "The texture manager loading 50 JPEG pictures through the archive, against libjpeg-turbo decoding",
        "the same bytes and the bare scale and upload of the decoded pixels (bench/textures).",
        "",
        "| manager ms | libjpeg decode ms | decode + scale + upload ms | manager / bare | peak RSS MiB |",
        "|---|---|---|---|---|",
    ]
    if r and "error" not in r:
        lines.append(f"| {fmt(r.get('manager_ms'))} | {fmt(r.get('bare_decode_ms'))} | {fmt(r.get('bare_total_ms'))} | "
                     f"{fmt(r.get('manager_over_bare'))} | {fmt(r.get('peak_rss_mb'))} |")
    else:
        lines.append("| not run | | | | |")
    return "\n".join(lines)


SECTIONS = {"engine": engine_section, "audio": audio_section, "textures": textures_section}


def merge(path, sections, stamp):
    text = open(path).read() if os.path.exists(path) else (
        "# Benchmark results\n\n<!-- bench:stamp -->\n<!-- /bench:stamp -->\n")
    sections = dict(sections, stamp=stamp)
    for name, body in sections.items():
        block = f"<!-- bench:{name} -->\n{body}\n<!-- /bench:{name} -->"
        pattern = re.compile(rf"<!-- bench:{name} -->.*?<!-- /bench:{name} -->", re.S)
        if pattern.search(text):
            text = pattern.sub(lambda _: block, text)
        else:
            text = text.rstrip("\n") + "\n\n" + block + "\n"
    with open(path, "w") as f:
        f.write(text)


def main():
    out, path = sys.argv[1], sys.argv[2]
    load_avg = os.getloadavg()
    stamp = (f"Written by scripts/bench on {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, "
             f"{os.cpu_count()} CPUs, load average {load_avg[0]:.0f} at the end. Wall-clock figures are medians "
             f"of repeated runs with each figure and its reference measured side by side; instruction counts "
             f"come from callgrind and do not depend on the load.")
    merge(path, {name: make(out) for name, make in SECTIONS.items()}, stamp)


if __name__ == "__main__":
    main()
