#!/usr/bin/env python3
"""Writes a large EXFOR file with the statistics of real entries.

Real entries differ from the long-line file of generate_exfor.py: their
lines are trimmed (no trailing blanks, data rows end after their last
value), data tables are short and many, entries hold many subentries, most
bibliographic records are coded (REACTION, SAMPLE, STATUS, DECAY-DATA) with
short free text after the code, and a few data rows are very short or
empty. The figures this file matches are listed in bench/README.md; they
are checked with --stats, which prints them for any files given.

Usage: generate_real_exfor.py SIZE_IN_MB OUTPUT_FILE [--seed N]
       generate_real_exfor.py --stats FILE...
"""

import argparse
import collections
import random

import generate_exfor

NUCLIDES = ["26-FE-56", "79-AU-197", "92-U-235", "27-CO-59", "29-CU-63",
            "13-AL-27", "41-NB-93", "73-TA-181", "82-PB-208", "40-ZR-90",
            "42-MO-92", "28-NI-58", "24-CR-52", "21-SC-45", "30-ZN-64",
            "32-GE-74", "34-SE-80", "39-Y-89", "43-TC-99", "2-HE-4"]
PRODUCTS = ["25-MN-54", "11-NA-24", "21-SC-44", "24-CR-51", "41-NB-92-M",
            "27-CO-58", "40-ZR-89", "42-MO-91-G", "39-Y-88"]
REACTIONS = ["(N,G)", "(N,P)", "(N,A)", "(N,2N)", "(N,F)", "(N,INL)",
             "(N,3N)", "(P,N)", "(A,N)", "(N,X)"]
QUANTITIES = ["SIG", "DA", "DE", "SIG,,RI", "SIG,,MXW", "PAR,SIG",
              "SIG,,AV", "DA,,REL"]
SURNAMES = ["ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON", "ZETA", "ETA",
            "THETA", "IOTA", "KAPPA", "LAMBDA", "OMICRON", "SIGMA"]
INSTITUTES = ["(1USAANL)", "(2GERKFK)", "(2JPNKYU)", "(4RUSOBN)",
              "(2FR CAD)", "(1USATNC)", "(2ZZZGEL)"]
JOURNALS = ["J,PR", "J,NP/A", "J,ZP", "J,YF", "J,NSE", "R,XYZ-", "S,ASTM-"]
# Free text as it reads after the codes: words of the physics with the
# units, symbols and fixed words the case engine reacts to, at about their
# share in real text.
WORDS = (["THE"] * 6 + ["OF"] * 5 + ["TO"] * 4 + ["IN"] * 3 + ["AND"] * 3 +
         ["DATA"] * 3 + ["FROM"] * 3 + ["WAS", "WERE", "FOR", "BY", "IS",
          "AT", "WITH", "TAKEN", "USED.", "GAMMA", "RAY", "DECAY", "YIELD",
          "SAMPLES", "ENRICHED", "THICKNESS", "MASS", "TOTAL", "TRANSITION",
          "NORMALIZED", "RELATIVE", "ACCURACY", "CORRECTED", "ABSORPTION",
          "FINITE", "SOLID", "ANGLES,", "EFFECTS.", "COUNTED", "TWICE",
          "DIFFERENT", "TIMES", "CONFIRM", "RESULTS", "AVERAGED.", "MEV",
          "KEV", "MEV.", "EV", "14.8", "2.5", "NAI", "GE(LI)", "C.M.",
          "DEG.", "DWBA", "FWHM", "THESIS.", "PUBLICATION.", "TABLE.",
          "FE", "NB", "MO", "ZR", "AU", "U", "AL", "CU", "NI", "TC",
          "MG/CM2", "ET", "AL.", "SEE", "ALSO", "ERROR", "STATISTICAL",
          "SYSTEMATIC", "MEASURED", "CROSS", "SECTION", "SECTIONS",
          "NEUTRON", "NEUTRONS", "ACTIVATION", "METHOD", "FOIL", "FOILS",
          "MONITOR", "REACTION.", "HALF-LIFE", "ENERGY", "RESOLUTION",
          "SPECTRUM", "DETECTOR.", "SOURCE", "TARGET", "OXIDE", "METAL"])


class Writer:
    """Writes trimmed records and counts the bytes."""

    def __init__(self, out):
        self.out = out
        self.bytes = 0

    def record(self, text):
        text = text.rstrip(" ")
        assert len(text) <= 80, text
        self.out.write(text + "\n")
        self.bytes += len(text) + 1

    def keyword(self, keyword, text):
        self.record("%-11s%s" % (keyword, text))


def words(rng, width):
    """Upper-case free text of at most `width` characters."""
    return generate_exfor.words(rng, WORDS, width)


date = generate_exfor.date


def free_text(w, rng, keyword, code, lines):
    """A keyword record with `code` and free text, and continuation records
    (whose text starts in column 12 or, under a code, further right)."""
    first = (code + " " if code else "") + words(rng, 66 - 11 - len(code))
    w.keyword(keyword, first)
    indent = rng.choice([0, 1, 0, 8])
    for _ in range(lines - 1):
        w.keyword("", " " * indent + words(rng, 62 - indent))


def reaction(rng):
    return "(%s%s%s,,%s)" % (rng.choice(NUCLIDES), rng.choice(REACTIONS),
                             rng.choice(PRODUCTS) if rng.random() < 0.6 else "",
                             rng.choice(QUANTITIES))


def first_bib(w, rng):
    """The bibliographic section of an entry's first subentry."""
    w.keyword("BIB", "%11d%11d" % (12, 30))
    w.keyword("INSTITUTE", rng.choice(INSTITUTES))
    w.keyword("REFERENCE", "(%s,%d,%d,%02d)" % (
        rng.choice(JOURNALS), rng.randint(1, 300), rng.randint(1, 2000),
        rng.randint(60, 99)))
    if rng.random() < 0.5:
        w.keyword("", "(R,XYZ-%d,%02d%02d)" % (rng.randint(1, 999),
                                              rng.randint(60, 99),
                                              rng.randint(1, 12)))
    names = ["%s.%s.%s" % (rng.choice("ABCDEFGHJKLMNPRST"),
                           rng.choice("ABCDEFGHJK"), rng.choice(SURNAMES))
             for _ in range(rng.randint(1, 5))]
    w.keyword("AUTHOR", "(" + ",".join(names)[:52] + ")")
    free_text(w, rng, "TITLE", "", rng.randint(1, 3))
    for keyword, code in (("FACILITY", "(VDG)"), ("METHOD", "(ACTIV)"),
                          ("DETECTOR", "(GELI)"), ("SAMPLE", ""),
                          ("ANALYSIS", ""), ("CORRECTION", ""),
                          ("COMMENT", ""), ("ERR-ANALYS", "(DATA-ERR)")):
        if rng.random() < 0.55:
            free_text(w, rng, keyword, code, rng.choice([1, 1, 2, 2, 3, 4]))
    w.keyword("MONITOR", "(41-NB-93(N,2N)41-NB-92-M,,SIG)")
    if rng.random() < 0.5:
        w.keyword("EXP-YEAR", "(%02d)" % rng.randint(60, 99))
    w.keyword("STATUS", "(APRVD) " + words(rng, 40))
    w.keyword("HISTORY", "(%sC)" % date(rng))
    for _ in range(rng.randint(0, 3)):
        w.keyword("", "(%sA) %s" % (date(rng), words(rng, 40)))
    w.keyword("ENDBIB", "%11d" % 30)


def data_bib(w, rng):
    """The short bibliographic section of a data subentry: mostly coded."""
    w.keyword("BIB", "%11d%11d" % (2, 2))
    w.keyword("REACTION", reaction(rng))
    for _ in range(rng.choice([0, 0, 0, 1, 1, 2])):
        w.keyword("", reaction(rng))
    if rng.random() < 0.12:
        w.keyword("DECAY-DATA", "(%s,%.1fHR,DG,%.1f,%.4f)" % (
            rng.choice(PRODUCTS), rng.uniform(1, 300), rng.uniform(100, 2000),
            rng.random()))
    for keyword in ("SAMPLE", "EN-SEC", "STATUS", "COMMENT", "FLAG"):
        if rng.random() < 0.13:
            free_text(w, rng, keyword, "", rng.choice([1, 1, 2, 3]))
    w.keyword("ENDBIB", "%11d" % 2)


def value(rng):
    """A number of at most 10 characters, as the tables write them."""
    v = 10 ** rng.uniform(-2, 4)
    if rng.random() < 0.1:
        return "%.4E" % v
    return rng.choice(["%.4g", "%.5g", "%.3f", "%.1f"]) % v


def data_table(w, rng, keyword, fields, rows):
    w.keyword(keyword, "%11d%11d" % (fields, rows))
    w.record("".join("%-11s" % h for h in
                     rng.sample(["EN", "DATA", "ERR-T", "EN-RSL-FW", "MONIT",
                                 "ERR-S", "ANG", "E-LVL"], fields)))
    w.record("".join("%-11s" % u for u in
                     rng.choices(["MEV", "MB", "KEV", "PER-CENT", "ADEG",
                                  "NO-DIM", "B"], k=fields)))
    for _ in range(rows):
        roll = rng.random()
        if roll < 0.0008:
            w.record("")  # an empty line inside the data
        elif roll < 0.0025:
            w.record(" %.1f" % rng.uniform(0, 9))  # a lone short value
        else:
            # Values stand right-aligned in their fields, the last one
            # often left-aligned: the row then ends right after it.
            row = "".join("%11s" % value(rng) for _ in range(fields - 1))
            last = value(rng)
            w.record(row + (" %-10s" % last if rng.random() < 0.5 else "%11s" % last))
    w.keyword("END" + keyword, "%11d" % (rows + 2))


def entry(w, rng, number):
    accession = "%05d" % (10000 + number % 90000)
    w.keyword("ENTRY", "%11s%11s" % (accession, date(rng)))
    w.keyword("SUBENT", "%11s%11s" % (accession + "001", date(rng)))
    first_bib(w, rng)
    if rng.random() < 0.4:
        data_table(w, rng, "COMMON", rng.randint(1, 3), 1)
    else:
        w.keyword("NOCOMMON", "%11d%11d" % (0, 0))
    w.keyword("ENDSUBENT", "%11d" % 40)
    subentries = rng.randint(2, 40)
    for sub in range(2, 2 + subentries):
        code = "%s%03d" % (accession, sub)
        if rng.random() < 0.03:
            w.keyword("NOSUBENT", "%11s%11s" % (code, date(rng)))
            continue
        w.keyword("SUBENT", "%11s%11s" % (code, date(rng)))
        data_bib(w, rng)
        if rng.random() < 0.2:
            data_table(w, rng, "COMMON", rng.randint(1, 3), 1)
        else:
            w.keyword("NOCOMMON", "%11d%11d" % (0, 0))
        rows = int(10 ** rng.uniform(0.5, 2.6))
        data_table(w, rng, "DATA", rng.choice([2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4]), rows)
        w.keyword("ENDSUBENT", "%11d" % (rows + 10))
    w.keyword("ENDENTRY", "%11d" % (subentries + 1))


def stats(paths):
    """Prints the figures that bench/README.md compares."""
    lines = []
    for path in paths:
        with open(path, "rb") as f:
            lines += f.read().split(b"\n")[:-1]
    total = sum(len(line) + 1 for line in lines)
    bib = bib_bytes = cont = empty = short = trailing = 0
    keywords = collections.Counter()
    inside = False
    for line in lines:
        line = line.rstrip(b"\r")
        empty += not line
        short += len(line) < 6
        trailing += line.endswith(b" ")
        if line.startswith(b"BIB "):
            inside = True
        if inside:
            bib += 1
            bib_bytes += len(line) + 1
            if line[:5] == b"     ":
                cont += 1
            else:
                keywords[line[:11].strip().decode()] += 1
        if line.startswith(b"ENDBIB"):
            inside = False
    n = len(lines)
    print("lines %d, mean line length %.1f bytes" % (n, total / n - 1))
    print("bibliographic records (BIB to ENDBIB) %.1f %% of lines, %.1f %% "
          "of bytes; continuation records %.0f %% of them" %
          (bib / n * 100, bib_bytes / total * 100, cont / max(bib, 1) * 100))
    print("empty lines %.2f %%, lines under 6 characters %.2f %%, lines with "
          "trailing blanks %.2f %%" % (empty / n * 100, short / n * 100,
                                       trailing / n * 100))
    print("keyword records per 100 bibliographic records: " + ", ".join(
        "%s %.1f" % (k, v / bib * 100) for k, v in keywords.most_common(12)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--stats", nargs="+", metavar="FILE")
    parser.add_argument("megabytes", type=float, nargs="?")
    parser.add_argument("output", nargs="?")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.stats:
        stats(args.stats)
        return
    if args.output is None:
        parser.error("SIZE_IN_MB and OUTPUT_FILE are needed")
    rng = random.Random(args.seed)
    limit = int(args.megabytes * 1000 * 1000)
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        w = Writer(out)
        number = 0
        while w.bytes < limit:
            entry(w, rng, number)
            number += 1


if __name__ == "__main__":
    main()
