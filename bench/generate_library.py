#!/usr/bin/env python3
"""Writes a library of EXFOR files in the old conventions, one entry a file.

Entry sizes are spread like those of a real library: most between 5 KB and
200 KB (log-uniform), one in a hundred of 1 to 2 MB. The files go into
folders of a few hundred, LIBRARY/NNN/ACCESSION.txt (every third one .x4).

Usage: generate_library.py ENTRIES LIBRARY [--seed N]
"""

import argparse
import math
import os
import random

import generate_exfor

PER_FOLDER = 300
ROW_BYTES = 34  # a data row without identification columns


def entry(out, rng, number, size):
    """One entry of about `size` bytes: its data rows fill what the first
    subentry leaves."""
    row_bytes = ROW_BYTES if number % 2 else 81

    def data_rows(w, subentries):
        return max(5, (size - w.bytes) // row_bytes // subentries)

    return generate_exfor.entry(out, rng, number, number % 2 == 0, data_rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("entries", type=int)
    parser.add_argument("library")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    total = 0
    for number in range(args.entries):
        if rng.random() < 0.01:
            size = rng.randint(1_000_000, 2_000_000)
        else:
            size = int(math.exp(rng.uniform(math.log(5_000), math.log(200_000))))
        folder = os.path.join(args.library, "%03d" % (number // PER_FOLDER))
        os.makedirs(folder, exist_ok=True)
        name = "%05d.%s" % (10000 + number, "x4" if number % 3 == 0 else "txt")
        with open(os.path.join(folder, name), "w", encoding="ascii",
                  newline="\n") as out:
            total += entry(out, rng, number, size)
    print("%d entries, %.1f MB" % (args.entries, total / 1e6))


if __name__ == "__main__":
    main()
