#!/usr/bin/env python3
"""results.py OUT_DIR RESULTS.md [NAME...]: turns the benchmark output that scripts/bench gathered in OUT_DIR
into the sections of RESULTS.md that scripts/bench owns. A section is the text between the markers
<!-- bench:NAME --> and <!-- /bench:NAME -->; sections with other names, and any text outside the
markers, are kept as they stand, so that other benchmarks' sections can live in the same file. Given
NAMEs, only those sections are written, from a partial run, and the stamp of the last whole run stays."""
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
    lines += [
        "",
        "A stream's sync file of 100,000 \"at\" lines: its text parsed and its points registered with the mixer",
        "as a load does, then every sync removed as the next load removes them (BM_MixerTimeSyncFile); the",
        "lines in no order against the same lines in time order. Registering sorts them once, so no order",
        "costs about what time order costs.",
        "",
        "| lines | parse + register ms | remove ms |",
        "|---|---|---|",
    ]
    for arg, name in (("1", "100,000 in no order"), ("0", "100,000 in time order")):
        r = runs.get(f"BM_MixerTimeSyncFile/{arg}/iterations:5")
        if r and "error" not in r:
            lines.append(f"| {name} | {fmt(r.get('register_ms'))} | {fmt(r.get('remove_ms'))} |")
        else:
            lines.append(f"| {name} | not run | |")
    return "\n".join(lines)


def textures_section(out):
    r = load(out, "bench_textures").get("FiftyJpegsAsTextures/iterations:5")
    lines = [
        "## Loading 50 pictures of 1024x768 as textures",
        "",
        "The texture manager loading 50 JPEG pictures through the archive, against libjpeg-turbo decoding",
        "the same bytes and the bare scale and upload of the decoded pixels (bench/textures).",
        "",
        "| manager ms | libjpeg decode ms | decode + scale + upload ms | manager / bare | pixel bytes held after upload | peak RSS MiB |",
        "|---|---|---|---|---|---|",
    ]
    if r and "error" not in r:
        lines.append(f"| {fmt(r.get('manager_ms'))} | {fmt(r.get('bare_decode_ms'))} | {fmt(r.get('bare_total_ms'))} | "
                     f"{fmt(r.get('manager_over_bare'))} | {fmt(r.get('held_pixel_bytes'))} | {fmt(r.get('peak_rss_mb'))} |")
    else:
        lines.append("| not run | | | | | |")
    return "\n".join(lines)


def keyvalues(path):
    """The "key value" lines of a show_figures.sh result; repeated keys gather into lists."""
    values = {}
    if not os.path.exists(path):
        return values
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2:
                key = parts[0] if parts[0] not in ("swap", "last_frame_call", "last_frame_redundant", "resident_kib") else \
                    parts[0] + " " + " ".join(parts[1:-1])
                try:
                    values[key] = float(parts[-1])
                except ValueError:
                    values[key] = parts[-1]
    return values


def median(values):
    values = sorted(v for v in values if v is not None)
    return values[len(values) // 2] if values else None


MIB = 1024 * 1024


def startup_section(out):
    runs = [keyvalues(os.path.join(out, f"startup.{n}.txt")) for n in (1, 2, 3)]
    runs = [r for r in runs if r]
    decode = keyvalues(os.path.join(out, "decode.txt"))
    lines = [
        "## Start-up to the first frame, 50 pictures of 1024x768",
        "",
        "The real program (build/src/show/musicshow) on the demo show packed with 50 pictures",
        "(demo_assets DIR 50, numSlidePics 50), audio on SDL's dummy driver, from the program's loading to its",
        "first buffer swap, as the OpenGL counting wrapper (bench/glcount, LD_PRELOAD) sees them; median of three",
        "start-ups. Reference: libjpeg-turbo alone decoding the same 50 files from memory (bench_decode_jpegs,",
        "median of 5 passes), run between the start-ups. Peak memory is the program's peak resident set; the",
        "textures' size is every texel byte the program handed to glTexImage2D (mipmap levels included).",
        "",
        "| first frame s | decode alone s | ratio | target 1.3x | peak RSS MiB | textures MiB | peak - textures MiB | target +40 MiB |",
        "|---|---|---|---|---|---|---|---|",
    ]
    if not runs or "decode_seconds" not in decode:
        lines.append("| not run | | | | | | | |")
        return "\n".join(lines)
    first = median([r.get("swap 0") for r in runs])
    rss = median([r.get("peak_rss_kib") for r in runs]) * 1024 / MIB
    textures = median([r.get("texture_bytes") for r in runs]) / MIB
    ratio = first / decode["decode_seconds"]
    lines.append(f"| {fmt(first)} | {fmt(decode['decode_seconds'])} | {fmt(ratio)} | {verdict(ratio, 1.3)} | "
                 f"{fmt(rss)} | {fmt(textures)} | {fmt(rss - textures)} | {verdict(rss - textures, 40)} |")
    lines += peak_memory_readings(runs, rss, keyvalues(os.path.join(out, "startup.none.txt")))
    lines += resident_breakdown(out)
    return "\n".join(lines)


RESIDENT_KINDS = (
    ("heap", "malloc heap (llvmpipe keeps its textures here)"),
    ("llvm", "LLVM library (code, constants, data)"),
    ("mesa_driver", "Mesa's driver library (swrast_dri.so)"),
    ("libraries", "other libraries and the program"),
    ("anonymous", "anonymous mappings (thread stacks, JIT code, large allocations)"),
    ("x_shm_image", "X shared-memory image of the window"),
)


def resident_breakdown(out):
    """Resident memory by kind of mapping at the end of the start-ups, with 50 pictures and with none."""
    def kinds(names):
        runs = [keyvalues(os.path.join(out, f"startup.{n}.resident.txt")) for n in names]
        return {kind: median([r.get("resident_kib " + kind) for r in runs]) for kind, _ in RESIDENT_KINDS}

    pictures, none = kinds((1, 2, 3)), kinds(("none",))
    if None in pictures.values() or None in none.values():
        return []
    lines = [
        "",
        "Where the resident memory is, by kind of mapping (bench/show/resident.py, /proc/PID/smaps), just",
        "before each start-up's program is told to quit; with 50 pictures the median of the three start-ups.",
        "",
        "| mapping | no pictures MiB | 50 pictures MiB | added by the pictures MiB |",
        "|---|---|---|---|",
    ]
    for kind, label in RESIDENT_KINDS + (("total", "total"),):
        if kind == "total":
            a, b = sum(none.values()), sum(pictures.values())
        else:
            a, b = none[kind], pictures[kind]
        lines.append(f"| {label} | {a / 1024:,.1f} | {b / 1024:,.1f} | {(b - a) / 1024:+,.1f} |")
    return lines


def peak_memory_readings(runs, rss, none):
    """The peak against the textures counted as handed and as the driver stores them, and against the
    same show started with no pictures."""
    stored = median([r.get("texture_stored_bytes") for r in runs])
    if stored is None:
        return []
    stored /= MIB
    textures = median([r.get("texture_bytes") for r in runs]) / MIB
    lines = [
        "",
        "The same peak against the two sizes of the textures: as handed to glTexImage2D, and as llvmpipe",
        "stores them (4 bytes an 8-bit texel, alpha or not; bench/glcount), which is what they occupy in the",
        "process. Beside it, one start-up of the same show with no pictures (numSlidePics 0): the memory the",
        "program takes whatever the pictures, and what the 50 pictures add to the peak.",
        "",
        "| textures counted | textures MiB | peak - textures MiB | target +40 MiB |",
        "|---|---|---|---|",
        f"| as handed to glTexImage2D | {fmt(textures)} | {fmt(rss - textures)} | {verdict(rss - textures, 40)} |",
        f"| as llvmpipe stores them | {fmt(stored)} | {fmt(rss - stored)} | {verdict(rss - stored, 40)} |",
    ]
    if "peak_rss_kib" in none and "texture_stored_bytes" in none:
        none_rss = none["peak_rss_kib"] * 1024 / MIB
        added_stored = stored - none["texture_stored_bytes"] / MIB
        lines += [
            "",
            "| peak with no pictures MiB | textures stored with no pictures MiB | peak added by the pictures MiB "
            "| their textures as stored MiB | added - stored MiB |",
            "|---|---|---|---|---|",
            f"| {fmt(none_rss)} | {fmt(none['texture_stored_bytes'] / MIB)} | {fmt(rss - none_rss)} | "
            f"{fmt(added_stored)} | {rss - none_rss - added_stored:+,.1f} |",
        ]
    return lines


def frame_pair(engine, minimal):
    """The table rows of an engine frame against a minimal renderer's frame."""
    rows = ["| engine frame ms | minimal frame ms | ratio | target 1.15x | allocs/frame |", "|---|---|---|---|---|"]
    if engine and minimal and "error" not in engine and "error" not in minimal:
        ratio = engine["real_time"] / minimal["real_time"]
        rows.append(f"| {fmt(engine['real_time'])} | {fmt(minimal['real_time'])} | {fmt(ratio)} | "
                    f"{verdict(ratio, 1.15)} | {fmt(engine.get('allocs/frame'))} |")
    else:
        rows.append("| not run | | | | |")
    return rows


def show_frame_rows(run):
    """The table rows of the show task's whole frame against the minimal renderer's."""
    rows = ["| show task frame ms | minimal frame ms | ratio | target 1.05x | allocs/frame | triangles | groups |",
            "|---|---|---|---|---|---|---|"]
    if run and "error" not in run:
        rows.append(f"| {fmt(run.get('engine_ms'))} | {fmt(run.get('minimal_ms'))} | {fmt(run.get('ratio'))} | "
                    f"{verdict(run.get('ratio'), 1.05)} | {fmt(run.get('allocs/frame'))} | "
                    f"{fmt(run.get('triangles'))} | {fmt(run.get('groups'))} |")
    elif run:
        rows.append(f"| not recorded: {run['error']} | | | | | | |")
    else:
        rows.append("| not run | | | | | | |")
    return rows


def show_frame_work_lines(out):
    """The same two frames counted in instructions (bench/engine/show_frame_work.sh)."""
    path = os.path.join(out, "show_frame.frame_work.txt")
    if not os.path.exists(path):
        return []
    show, minimal = [], []
    for line in open(path):
        kind, total = line.split()
        (show if kind == "show" else minimal).append(float(total))
    ratios = [s / m for s, m in zip(show, minimal) if m > 0]
    if not ratios:
        return []
    ratio = median(ratios)
    return ["",
            "The same two frames counted in instructions, which the machine's load does not change: "
            "bench_show_frame",
            "--frame-work under callgrind (bench/engine/show_frame_work.sh), llvmpipe drawing on the main "
            "thread;",
            f"{len(ratios)} pairs of a show frame and the minimal renderer's frame of it; medians, and the "
            "median of the",
            "pairs' ratios.",
            "",
            "| show task frame instr. | minimal frame instr. | ratio (median of the pairs) | highest ratio | "
            "target 1.05x |",
            "|---|---|---|---|---|",
            f"| {median(show) / 1e6:.1f} M | {median(minimal) / 1e6:.1f} M | {fmt(ratio)} | {fmt(max(ratios))} | "
            f"{verdict(ratio, 1.05)} |"]


def frame_section(out):
    drawn = keyvalues(os.path.join(out, "drawn.txt"))
    renderer = load(out, "bench_renderer")
    lines = [
        "## Whole frame at 1024x768 on llvmpipe",
        "",
        "The running demo show (scene drawn, 50 pictures) under Xvfb 1024x768x24 with Mesa llvmpipe, as the",
        "counting wrapper sees it over the 60 s run below: the median time between buffer swaps (one whole",
        "pass of the main loop: input, the show task's Update, the swap), the OpenGL calls of a frame and the",
        "redundant state changes among them (a state set to the value the wrapper last saw it set to).",
        "",
        "| frame ms (median) | OpenGL calls/frame | redundant state changes/frame |",
        "|---|---|---|",
    ]
    if drawn:
        lines.append(f"| {fmt(drawn.get('median_frame_us', 0) / 1000)} | {fmt(drawn.get('median_calls_per_frame'))} | "
                     f"{fmt(drawn.get('median_redundant_per_frame'))} |")
        redundant = sorted(((k.split(" ", 1)[1], v) for k, v in drawn.items() if k.startswith("last_frame_redundant ")),
                           key=lambda kv: -kv[1])
        if redundant:
            lines += ["", "Redundant calls in the last frame (call, state, count): " +
                      ", ".join(f"{name} x{int(count)}" for name, count in redundant) + "."]
    else:
        lines.append("| not run | | |")
    demo = load(out, "bench_demo_render")
    lines += [
        "",
        "The demo show's scene as the show task sets it up (UpdateTime, Evaluate, Render, then glFinish)",
        "against a minimal renderer drawing the same visible groups from the same display lists with the",
        "state set once, each pass with its own texture and blended where it blends, no lighting or fog",
        "(bench/engine/DemoRenderBench.cpp), at 1024x768 on llvmpipe;",
        "two interleaved rounds, medians of the last. Target: within 1.15 times.",
        "",
    ]
    lines += frame_pair(demo.get("BM_DemoSceneFrame/min_time:2.000/real_time"), demo.get("BM_DemoMinimalFrame/min_time:2.000/real_time"))
    lines += [
        "",
        "The show task's whole frame as the player runs it (the build's demo show, its sound system playing",
        "on SDL's dummy output): CShowTask::Update (auto-play, slide show, scene animation, equalizer, scene,",
        "panel, text box, buffer swap), then glFinish, against a minimal renderer drawing that frame's visible",
        "groups from the same display lists once per pass with that pass's texture and blending (no lighting or",
        "fog), the panel's two pictures and the text box's lines, with the state set once a frame, and the same",
        "swap (bench/engine/ShowFrameBench.cpp),",
        "at 1024x768 on llvmpipe, unpaced. Runs of 8 frames of each kind in turn, each frame timed on its own",
        "(wall clock), from the first track's start (its loading is no frame's work); the medians of single",
        "frames, then the median of the repetitions; allocations are the main thread's in the show's frames.",
        "A repetition during which other work took more than 10 % of the processors it ran on is refused",
        "(bench/load/MachineLoad.h). Target: within 1.05 times, no allocation.",
        "",
    ]
    lines += show_frame_rows(load(out, "bench_show_frame").get("BM_ShowFrames/min_time:3.000/real_time"))
    lines += show_frame_work_lines(out)
    lines += [
        "",
        "The scene renderer against the minimal display-list renderer drawing the same triangles with the",
        "state set once (bench/renderer: 200 meshes of 500 triangles, 150 opaque and textured, 50 transparent).",
        "Target: within 1.15 times.",
        "",
    ]
    lines += frame_pair(renderer.get("BM_EngineFrame/min_time:2.000"), renderer.get("BM_MinimalFrame/min_time:2.000"))
    return "\n".join(lines)


def running_section(out):
    runs = [("the show at its default pace (60 a second here)", "drawn"),
            ("the show, --fps 30", "drawn30"),
            ("the show, --fps 0 (unpaced)", "unpaced"),
            ("the show at its default pace, scene not drawn", "hidden"),
            ("projectM, 1024x768, capped at 60", "projectm"),
            ("mpv, the show's first module and its pictures", "mpv")]
    figures = {name: keyvalues(os.path.join(out, name + ".txt")) for _, name in runs}
    lines = [
        "## CPU time of the running show",
        "",
        "The demo show with 50 pictures at 1024x768 running for 60 s, CPU time of the whole process (all",
        "threads, llvmpipe's rasteriser threads included): at its default pace, which under Xvfb (no",
        "vertical blank, no refresh rate given) is 60 frames a second, at --fps 30 and unpaced (--fps 0),",
        "and the same show whose scene meshes are all hidden (bench_hidden_scene: evaluated every frame,",
        "not drawn). In the same run: the visualiser projectM (Debian's projectm-sdl, its own presets) at",
        "the same size with its frame rate capped at 60 (its capture device is SDL's dummy one, so it hears",
        "silence; it draws with OpenGL ES 3 shaders where the show uses the fixed pipeline), and mpv playing",
        "the show's first module with the same pictures as a slide show, 6 s each, drawing with OpenGL on",
        "the same software renderer. Target: the show at its default pace at most 40 CPU s a minute, and",
        "under half of projectM's.",
        "",
        "| run | wall s | CPU s | CPU s/min | frames/s | CPU ms/frame |",
        "|---|---|---|---|---|---|",
    ]
    for label, name in runs:
        r = figures[name]
        if not r:
            lines.append(f"| {label} | not run | | | | |")
            continue
        wall, cpu, frames = r.get("wall_seconds"), r.get("cpu_seconds"), r.get("frames")
        rate = f"{fmt(frames / wall)}" if frames is not None else "(not counted)"
        per_frame = fmt(1000 * cpu / frames) if frames else ""
        lines.append(f"| {label} | {fmt(wall)} | {fmt(cpu)} | {fmt(60 * cpu / wall)} | {rate} | {per_frame} |")
    show, projectm = figures["drawn"], figures["projectm"]
    if show and projectm:
        per_minute = 60 * show["cpu_seconds"] / show["wall_seconds"]
        projectm_minute = 60 * projectm["cpu_seconds"] / projectm["wall_seconds"]
        lines += ["", f"The show at its default pace: {fmt(per_minute)} CPU s a minute, target 40: "
                      f"{verdict(per_minute, 40)}; {fmt(per_minute / projectm_minute)} of projectM's, target "
                      f"under 0.5: {verdict(per_minute / projectm_minute, 0.5)}."]
    lines += ["", "### Frame time at 60 frames a second", "",
              "The times between the buffer swaps of the runs above (the counting wrapper, bench/glcount), "
              "leaving out those",
              "that ended in the first seconds after the first swap (loading, llvmpipe compiling its programs); "
              "the",
              "pictures cross-fade every 6 s, so the cross-fades are among them. Target at 60 a second: the 99th",
              "percentile at most 18 ms, and no frame over 34 ms.",
              "",
              "| run | frames | median ms | 99th percentile ms | longest ms | frames over 34 ms | target |",
              "|---|---|---|---|---|---|---|"]
    for label, name in runs[:2] + runs[3:4]:
        r = figures[name]
        if not r or "p99_frame_us_after_startup" not in r:
            lines.append(f"| {label} | not run | | | | | |")
            continue
        p99, over = r["p99_frame_us_after_startup"] / 1000, r["frames_over_34ms_after_startup"]
        target = "" if name == "drawn30" else (
            "met" if p99 <= 18 and over == 0 else "MISSED")
        lines.append(f"| {label} | {fmt(r['frames_after_startup'])} | {fmt(r['median_frame_us_after_startup'] / 1000)} | "
                     f"{fmt(p99)} | {fmt(r['longest_frame_us_after_startup'] / 1000)} | {fmt(over)} | {target} |")
    return "\n".join(lines)



def sync_section(out):
    r = keyvalues(os.path.join(out, "sync.txt"))
    swaps = {}
    path = os.path.join(out, "sync.txt")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[0] == "swaps":
                    swaps[int(parts[1])] = int(parts[2])
    lines = [
        "## Audio sync point to camera change",
        "",
        "Measured end to end in the running show (bench/sync, bench_sync_delay): the demo show with a sync point",
        "every eight rows of each module, played by the program's own start-up, show task and sound system on",
        "SDL's dummy audio driver, under Xvfb with llvmpipe. A sync point's sound starts when the device buffer",
        "holding its row starts to play (the dummy driver takes a buffer as its callback returns and asks for the",
        "next one a buffer's length later), at the row's offset in that buffer (the module decoded again in",
        "4-frame steps places the row's first frame). The cut is seen when the scene's current camera has changed",
        "right after the show task's buffer swap returned. Delay: that swap's time less the row's start. In frames",
        "two ways: the delay over the median frame time, and as the swap that showed the cut, counted from the",
        "row's start (1: the first swap after it, -1: the last one before it). Target: at most one frame, met by",
        "swaps when every cut came on swap 1 or -1, by time when no delay is longer than the median frame.",
        "",
        "How the program keeps a cut on the frame of its sound: the device's callback mixes one buffer ahead, so",
        "a sync point is found a buffer (23.2 ms) before it plays; its notice says where in the output its row",
        "began (from the start of the 64-frame slice it was found after); the sound system, called once a frame",
        "before the show task's update, hands a notice over in the first frame whose swap is expected (now plus",
        "the median of the last five frames) to come once the device plays that output frame, the buffer mixed",
        "ahead counted as playing right after the one the device holds; the update then cuts, draws and swaps.",
        "The delays spread with the frames' unevenness, which other work on the machine adds, and with the",
        "slice: a row is placed only to the 1.45 ms slice it began in, so a cut may come on the swap before",
        "its row by at most the slice.",
        "",
        "| cuts | delay ms median | earliest ms | latest ms | frame ms | median frames | earliest frames | latest frames | swaps | on swap 1 or -1 | target |",
        "|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    if not r or "delay_ms_median" not in r:
        lines.append("| not run | | | | | | | | | | |")
        return "\n".join(lines)
    frame = r["frame_ms_median"]
    worst = max(abs(r["delay_ms_min"]), abs(r["delay_ms_max"]))
    within = swaps.get(1, 0) + swaps.get(-1, 0)
    counted = sum(swaps.values())
    lines.append(f"| {fmt(r['points'])} | {fmt(r['delay_ms_median'])} | {fmt(r['delay_ms_min'])} | "
                 f"{fmt(r['delay_ms_max'])} | {fmt(frame)} | {fmt(r['delay_ms_median'] / frame)} | "
                 f"{fmt(r['delay_ms_min'] / frame)} | {fmt(r['delay_ms_max'] / frame)} | "
                 f"{min(swaps, default=0)} to {max(swaps, default=0)} | {within} of {counted} | "
                 f"by swaps {'met' if counted and within == counted else 'MISSED'}, by time {verdict(worst / frame, 1)} |")
    lines += ["", "Cuts by the swap that showed them: " +
              ", ".join(f"swap {k}: {v}" for k, v in sorted(swaps.items())) +
              f". Device buffers of {fmt(r.get('buffer_ms_median'))} ms (median); load average at the end of the run: "
              f"{fmt(r.get('load_average'))}."]
    lines += ["", f"The notices reached the show task a median {fmt(r.get('delivered_ms_median'))} ms after their row "
              "began to play (negative: before).",
              f"{fmt(r.get('unpaired_cuts'))} cuts had no point delivered in their frame, {fmt(r.get('unshown_points'))} "
              "points were delivered in a frame whose camera ended",
              f"unchanged, {fmt(r.get('unplaced_points'))} could not be placed in the output; {fmt(r.get('frames'))} "
              f"frames, {fmt(r.get('buffers'))} device buffers."]
    return "\n".join(lines)


def median_keyvalues(out, prefix):
    """The median of each figure over the repeated runs PREFIX1.txt, PREFIX2.txt, ... in OUT."""
    runs = [keyvalues(os.path.join(out, name)) for name in sorted(os.listdir(out))
            if name.startswith(prefix) and name[len(prefix):-len(".txt")].isdigit() and name.endswith(".txt")]
    keys = {key for run in runs for key in run}
    medians = {key: median(run.get(key) for run in runs) for key in keys}
    medians["runs"] = len(runs)
    return medians


def frame_work(out):
    """The frames of slides.frame_work.txt as (kind, instructions) pairs, in order."""
    path = os.path.join(out, "slides.frame_work.txt")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [(kind, int(count)) for kind, count in (line.split() for line in f if len(line.split()) == 2)]


def frame_work_lines(out):
    """The cross-fade target on the instructions of each frame (bench/show/slide_frame_work.sh)."""
    frames = frame_work(out)
    lines = ["", "The same target on the work of each frame, which the machine's load does not change: the",
             "instructions of the main thread in each frame under callgrind (bench/show/slide_frame_work.sh),",
             "llvmpipe drawing on that thread, the show on a clock of 30 frames a second, frame scale 2,",
             "slideShowTime 1, 12 pictures streamed, 260 frames; then 260 frames of the show with one picture.",
             "The first frame counted is the first after the fade-in.", "",
             "| frames | count | median | longest | longest against the median (still: its own) |",
             "|---|---|---|---|---|"]
    kinds = {kind: [count for k, count in frames if k == kind] for kind in ("idle", "fade", "still")}
    if not kinds["idle"] or not kinds["fade"]:
        return lines + ["| not run | | | | |"]
    base = median(kinds["idle"])
    labels = {"idle": "between cross-fades", "fade": "during cross-fades", "still": "one still picture"}
    for kind, label in labels.items():
        counts = kinds[kind]
        if not counts:
            continue
        reference = base if kind != "still" else median(counts)
        lines.append(f"| {label} | {len(counts)} | {median(counts) / 1e6:.1f} M | {max(counts) / 1e6:.1f} M | "
                     f"{max(counts) / reference:.2f}x |")
    ratio = max(kinds["fade"]) / base
    over = sum(1 for count in kinds["fade"] if count > 1.5 * base)
    first_fades = [count for i, (kind, count) in enumerate(frames)
                   if kind == "fade" and i > 0 and frames[i - 1][0] == "idle"]
    lines += ["", f"Longest cross-fade frame: {ratio:.2f}x the median frame between cross-fades "
              f"{verdict(ratio, 1.5)}; {over} of the cross-fade frames above 1.5x. The first frames of the "
              "cross-fades: " + ", ".join(f"{count / base:.2f}x" for count in first_fades) + ". Frames "
              "between cross-fades above 1.5x: " +
              (", ".join(f"frame {i + 1} {count / base:.2f}x" for i, (kind, count) in enumerate(frames)
                         if kind == "idle" and count > 1.5 * base) or "none") + "."]
    return lines


def slides_section(out):
    """The slide show: start-up and peak memory by the number of pictures, frames during cross-fades,
    pictures prepared a second (bench/show/slide_figures.sh and bench_slides)."""
    runs = {name: median_keyvalues(out, f"slides.{name}.")
            for name in ("p2", "p200", "p1000", "photos1000", "asked2e9")}
    bench = median_keyvalues(out, "slides.bench.")
    base = runs["p2"]
    first0, rss0 = base.get("swap 0"), base.get("peak_rss_kib")
    lines = ["## The slide show: start-up, memory and cross-fades by the number of pictures", "",
             "The real program on the demo show as a folder archive, 8 s a run, first buffer swap from the OpenGL",
             f"counting wrapper, peak resident set from getrusage; medians of {base.get('runs', 0):.0f} runs of each "
             "show, the shows",
             "taken in turn. Targets: first frame within 1.25x and peak memory within 40 MiB of the show with 2",
             "pictures.", "",
             "| pictures | first frame | against 2 | peak memory | against 2 |", "|---|---|---|---|---|"]
    labels = {"p2": "2 of 1024x768", "p200": "200 of 1024x768", "p1000": "1,000 of 1024x768",
              "photos1000": "1,000 of 4000x3000", "asked2e9": "12, numSlidePics 2000000000"}
    for name, label in labels.items():
        run = runs[name]
        first, rss = run.get("swap 0"), run.get("peak_rss_kib")
        if first is None or rss is None or first0 is None or rss0 is None:
            lines.append(f"| {label} | not measured | | | |")
            continue
        ratio = first / first0
        extra = (rss - rss0) / 1024
        lines.append(f"| {label} | {first:.2f} s | {ratio:.2f}x {verdict(ratio, 1.25)} | "
                     f"{rss / 1024:.0f} MiB | {extra:+.0f} MiB {verdict(extra, 40)} |")
    median_ms = bench.get("idle_median_ms")
    lines += ["", "The show task's frames on the real clock (bench_slides, 20 s, slideShowTime 0.5, 12 pictures",
              f"streamed; each figure the median of {bench.get('runs', 0):.0f} runs): target no frame of a cross-fade "
              "above 1.5x the",
              "median frame between cross-fades. The last row is the same show with one picture, which never",
              "cross-fades nor loads one: how much the scene's own frames vary on this display.", "",
              "| frames | count | median | 99th percentile | longest |", "|---|---|---|---|---|",
              f"| between cross-fades | {bench.get('idle_frames', 0):.0f} | {fmt(median_ms, 2)} ms | "
              f"{fmt(bench.get('idle_p99_ms'), 2)} ms | {fmt(bench.get('idle_max_ms'), 2)} ms |",
              f"| during cross-fades | {bench.get('fade_frames', 0):.0f} | {fmt(bench.get('fade_median_ms'), 2)} ms | "
              f"{fmt(bench.get('fade_p99_ms'), 2)} ms | {fmt(bench.get('fade_max_ms'), 2)} ms |",
              f"| one still picture | {bench.get('still_frames', 0):.0f} | {fmt(bench.get('still_median_ms'), 2)} ms | "
              f"{fmt(bench.get('still_p99_ms'), 2)} ms | {fmt(bench.get('still_max_ms'), 2)} ms |"]
    if median_ms and bench.get("fade_max_ms") is not None:
        ratio = bench["fade_max_ms"] / median_ms
        lines.append(f"\nLongest cross-fade frame: {ratio:.2f}x the median {verdict(ratio, 1.5)}; "
                     f"{bench.get('fade_over_1_5x', 0):.0f} of the cross-fade frames above 1.5x. The still show's "
                     f"longest frame: {bench.get('still_max_ms', 0) / (bench.get('still_median_ms') or 1):.2f}x "
                     "its median.")
    lines += frame_work_lines(out)
    lines += ["", f"Pictures prepared a second by the worker's decoder: {fmt(bench.get('prepared_per_s_1024x768'), 2)}"
              f" of 1024x768, {fmt(bench.get('prepared_per_s_4000x3000'), 2)} of 4000x3000 (to 2048x1536, then"
              f" 2048x2048). One upload of a prepared 1024x768 picture (a 1024x1024 texture): "
              f"{fmt(bench.get('upload_whole_ms'), 2)} ms whole, {fmt(bench.get('upload_band_ms'), 2)} ms for the"
              f" band of 256 rows the show sends a frame."]
    return "\n".join(lines)


SECTIONS = {
    "engine": engine_section,
    "frame": frame_section,
    "startup": startup_section,
    "textures": textures_section,
    "audio": audio_section,
    "sync": sync_section,
    "running": running_section,
    "slides": slides_section,
}


def merge(path, sections, stamp=None):
    text = open(path).read() if os.path.exists(path) else (
        "# Benchmark results\n\n<!-- bench:stamp -->\n<!-- /bench:stamp -->\n")
    if stamp is not None:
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
    out, path, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    if names:
        merge(path, {name: SECTIONS[name](out) for name in names})
        return
    load_avg = os.getloadavg()
    stamp = (f"Written by scripts/bench on {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, "
             f"{os.cpu_count()} CPUs, load average {load_avg[0]:.0f} at the end. Wall-clock figures are medians "
             f"of repeated runs with each figure and its reference measured side by side; instruction counts "
             f"come from callgrind and do not depend on the load.")
    merge(path, {name: make(out) for name, make in SECTIONS.items()}, stamp)


if __name__ == "__main__":
    main()
