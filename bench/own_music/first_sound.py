#!/usr/bin/env python3
"""first_sound.py MUSICSHOW [REPETITIONS]: the time from exec to the first audible output of the player
for one music file and for a folder of 1,000 tracks, beside mpv's for the same file in the same run, and
the player's peak memory (VmHWM) for both. Run it on an X server (scripts/with-xvfb). The player writes its
sound through SDL's disk driver, mpv through its PCM file output: the first audible sample in the file is
the first sound. Prints a Markdown table."""
import array, os, shutil, statistics, subprocess, sys, tempfile, time

THRESHOLD = 0.01


def first_audible(path, kind, proc, started, timeout=30.0):
    """Seconds from started until the file holds an audible sample; None when the process ends first."""
    offset, size = 0, 4 if kind == "f" else 2
    while time.monotonic() - started < timeout:
        try:
            with open(path, "rb") as f:
                f.seek(offset)
                data = f.read()
        except FileNotFoundError:
            data = b""
        whole = len(data) - len(data) % size
        if whole:
            samples = array.array(kind, data[:whole])
            limit = THRESHOLD if kind == "f" else THRESHOLD * 32768
            if any(abs(s) > limit for s in samples):
                return time.monotonic() - started
            offset += whole
        if proc.poll() is not None and not whole:
            return None
        time.sleep(0.001)
    return None


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def run(command, env, out, kind):
    if os.path.exists(out):
        os.remove(out)
    started = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = first_audible(out, kind, proc, started)
    memory = 0
    if seconds is not None:
        time.sleep(2)  # the show running, pictures and notes loaded
        memory = peak_memory_kib(proc.pid) if proc.poll() is None else 0
    proc.kill()
    proc.wait()
    return seconds, memory


def main():
    program = sys.argv[1]
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    work = tempfile.mkdtemp()
    try:
        track = os.path.join(work, "track.ogg")
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=440:duration=180",
                        "-c:a", "libvorbis", track], check=True)
        folder = os.path.join(work, "Album")
        os.mkdir(folder)
        for i in range(1000):
            os.link(track, os.path.join(folder, f"Track {i + 1}.ogg"))
        out = os.path.join(work, "out.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=out, LIBGL_ALWAYS_SOFTWARE="1",
                   XDG_STATE_HOME=os.path.join(work, "state"))
        mpv = ["mpv", "--no-config", "--really-quiet", "--vo=null", "--ao=pcm", f"--ao-pcm-file={out}",
               "--ao-pcm-waveheader=no", "--audio-format=s16", track]
        cases = [("musicshow, one music file", [program, "--windowed", track], "f"),
                 ("musicshow, a folder of 1,000 tracks", [program, "--windowed", folder], "f"),
                 ("mpv, the same music file", mpv, "h")]
        results = {name: [] for name, _, _ in cases}
        memory = {name: [] for name, _, _ in cases}
        for _ in range(repetitions):  # interleaved, so that the machine's load falls on all alike
            for name, command, kind in cases:
                seconds, kib = run(command, env, out, kind)
                if seconds is not None:
                    results[name].append(seconds)
                    memory[name].append(kib)
        mpv_median = statistics.median(results["mpv, the same music file"])
        one = statistics.median(results["musicshow, one music file"])
        print("| Case | First sound, median (s) | Runs | Beside mpv | Peak memory (MiB) |")
        print("|---|---|---|---|---|")
        for name, _, _ in cases:
            times = results[name]
            median = statistics.median(times)
            ratio = f"{median / mpv_median:.2f}x" if not name.startswith("mpv") else "1.00x"
            extra = f" ({median / one:.2f}x one file)" if "1,000" in name else ""
            peak = statistics.median(memory[name]) / 1024
            # mpv writes its file as fast as it decodes and has ended before it is looked at.
            shown = f"{peak:.1f}" if peak > 0 else "(ended)"
            print(f"| {name} | {median:.3f} | {len(times)} | {ratio}{extra} | {shown} |")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
