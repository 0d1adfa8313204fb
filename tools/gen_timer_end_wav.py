#!/usr/bin/env python3
"""Writes assets/sounds/timer_end.wav, the end-of-countdown chime.

Three soft bell tones (C5, E5, G5, a rising major triad) with a few partials each, a short attack so no
click is heard, and exponential decay. 16-bit PCM mono at 44.1 kHz, about 1.3 s. Deterministic: running it
again gives the same bytes.

    python3 tools/gen_timer_end_wav.py [output path]
"""

import math
import os
import struct
import sys
import wave

RATE = 44100
DURATION = 1.3
PEAK = 0.6  # of full scale, leaves headroom
ATTACK = 0.006  # seconds
# (start in seconds, fundamental in Hz)
NOTES = [(0.00, 523.25), (0.16, 659.25), (0.32, 783.99)]
# (frequency ratio, relative amplitude, decay rate per second): a bell-like spectrum
PARTIALS = [(1.0, 1.0, 3.2), (2.0, 0.32, 5.5), (3.0, 0.12, 8.0), (4.2, 0.05, 11.0)]


def sample(t):
    value = 0.0
    for start, freq in NOTES:
        local = t - start
        if local < 0:
            continue
        envelope = min(1.0, local / ATTACK)
        for ratio, amplitude, decay in PARTIALS:
            value += envelope * amplitude * math.exp(-decay * local) * math.sin(2 * math.pi * freq * ratio * local)
    return value


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds", "timer_end.wav")
    count = int(RATE * DURATION)
    raw = [sample(i / RATE) for i in range(count)]
    # Fade the last 50 ms to silence so the file ends without a step.
    fade = int(RATE * 0.05)
    for i in range(fade):
        raw[count - fade + i] *= 1.0 - (i + 1) / fade
    scale = PEAK / max(abs(v) for v in raw)
    frames = b"".join(struct.pack("<h", int(round(v * scale * 32767))) for v in raw)
    with wave.open(out, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(frames)


if __name__ == "__main__":
    main()
