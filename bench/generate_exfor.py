#!/usr/bin/env python3
"""Writes a large EXFOR file in the old conventions, for throughput runs.

The file holds entries one after the other until it reaches the size asked
for. Each entry has a first subentry with a full bibliographic section
(TITLE, AUTHOR, INSTITUTE, REFERENCE, FACILITY, DETECTOR, EXP-YEAR,
DECAY-DATA, HISTORY, COMMENT, most with continuation records) and a COMMON
section, then data subentries with a short BIB section and a long DATA
table. Every other entry carries the record identification in columns 67 to
80, as files from a data centre do; the others end each record after its
text. All text is upper case, years have two digits and dates six.

Usage: generate_exfor.py SIZE_IN_MB OUTPUT_FILE [--seed N]
"""

import argparse
import random

ELEMENTS = [
    ("26-FE-56", "FE-56"), ("79-AU-197", "AU-197"), ("92-U-235", "U-235"),
    ("27-CO-59", "CO-59"), ("29-CU-63", "CU-63"), ("13-AL-27", "AL-27"),
    ("41-NB-93", "NB-93"), ("73-TA-181", "TA-181"), ("82-PB-208", "PB-208"),
]
REACTIONS = ["(N,G)", "(N,P)", "(N,A)", "(N,2N)", "(N,F)", "(N,INL)"]
QUANTITIES = ["SIG", "DA", "DE", "SIG,,RI"]
SURNAMES = ["ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON", "ZETA", "ETA",
            "THETA", "IOTA", "KAPPA", "LAMBDA", "OMICRON", "SIGMA"]
INSTITUTES = ["(1USAXYZ)", "(2GERABC)", "(3JPNKYU)", "(4RUSOBN)", "(2FR CAD)"]
JOURNALS = ["J,PR", "J,NP/A", "J,ZP", "J,YF", "J,NSE", "R,XYZ-"]
TITLE_WORDS = ["MEASUREMENT", "OF", "THE", "NEUTRON", "CAPTURE", "CROSS",
               "SECTION", "AND", "ACTIVATION", "AT", "14", "MEV", "KEV",
               "ENERGIES", "WITH", "A", "NAI", "DETECTOR", "FOR", "DATA",
               "RESONANCE", "PARAMETERS", "IN", "REGION", "C.M.", "SYSTEM"]
COMMENT_WORDS = ["THE", "DATA", "WERE", "CORRECTED", "FOR", "DEAD", "TIME",
                 "AND", "MULTIPLE", "SCATTERING", "BY", "THE", "AUTHORS.",
                 "ERRORS", "INCLUDE", "STATISTICS", "ONLY", "FWHM", "DWBA"]


class Writer:
    """Lays out records, with or without the identification columns."""

    def __init__(self, out, accession, with_ids):
        self.out = out
        self.accession = accession
        self.with_ids = with_ids
        self.subentry = 0
        self.sequence = 0
        self.bytes = 0

    def record(self, text):
        assert len(text) <= 66 or not self.with_ids, text
        assert len(text) <= 80, text
        self.sequence += 1
        if self.with_ids:
            line = "%-66s%5s%03d%05d " % (text, self.accession, self.subentry,
                                         self.sequence % 100000)
        else:
            line = text
        line += "\n"
        self.out.write(line)
        self.bytes += len(line)

    def keyword(self, keyword, text):
        self.record("%-11s%s" % (keyword, text))


def words(rng, vocabulary, width):
    """Upper-case free text of at most `width` characters."""
    text = rng.choice(vocabulary)
    while True:
        word = rng.choice(vocabulary)
        if len(text) + 1 + len(word) > width:
            return text
        text += " " + word


def date(rng):
    return "%02d%02d%02d" % (rng.randint(60, 99), rng.randint(1, 12),
                             rng.randint(1, 28))


def bib_first_subentry(w, rng, target):
    width = 55
    w.keyword("BIB", "%11d%11d" % (20, 40))
    w.keyword("TITLE", words(rng, TITLE_WORDS, width))
    for _ in range(rng.randint(1, 3)):
        w.keyword("", " " + words(rng, TITLE_WORDS, width - 1))
    names = ["%s.%s.%s" % (rng.choice("ABCDEFGHJKLMNPRST"), rng.choice("ABCDEFGHJK"),
                           rng.choice(SURNAMES)) for _ in range(rng.randint(2, 6))]
    lines, line = [], "(" + names[0]
    for name in names[1:]:
        if len(line) + 1 + len(name) + 1 > width:  # room for "," or ")"
            lines.append(line + ",")
            line = name
        else:
            line += "," + name
    lines.append(line + ")")
    w.keyword("AUTHOR", lines[0])
    for rest in lines[1:]:
        w.keyword("", rest)
    w.keyword("INSTITUTE", rng.choice(INSTITUTES) + " " + words(rng, COMMENT_WORDS, 30))
    w.keyword("REFERENCE", "(%s,%d,%d,%02d)" % (rng.choice(JOURNALS),
                                                rng.randint(1, 300),
                                                rng.randint(1, 2000),
                                                rng.randint(60, 99)))
    w.keyword("", "(R,XYZ-%d,%02d%02d) REPORT" % (rng.randint(1, 999),
                                                 rng.randint(60, 99),
                                                 rng.randint(1, 12)))
    w.keyword("REL-REF", "(C,,%s,,J,PR,%d,%d,%02d)" % (
        rng.choice(SURNAMES), rng.randint(1, 200), rng.randint(1, 999),
        rng.randint(60, 99)))
    w.keyword("FACILITY", "(VDG) 5.5 MEV VAN DE GRAAFF ACCELERATOR.")
    w.keyword("DETECTOR", "(NAICR) NAI DETECTOR, 2.5 KEV RESOLUTION.")
    w.keyword("EXP-YEAR", "(%02d)" % rng.randint(60, 99))
    w.keyword("DECAY-DATA", "(%s,5.27YR,DG,1173.,0.999) GAMMA LINE USED." % target)
    w.keyword("", "(%s,2.6HR,DG,846.8,0.989)" % target)
    w.keyword("COMMENT", words(rng, COMMENT_WORDS, width))
    for _ in range(rng.randint(2, 5)):
        w.keyword("", " " + words(rng, COMMENT_WORDS, width - 1))
    w.keyword("HISTORY", "(%sC) COMPILED" % date(rng))
    w.keyword("", "(%sA) CORRECTED REFERENCE" % date(rng))
    w.keyword("ENDBIB", "%11d" % 40)
    w.keyword("COMMON", "%11d%11d" % (2, 3))
    w.record("EN-RES     ANG-ERR")
    w.record("MEV        ADEG")
    w.record("%11.4g%11.4g" % (rng.uniform(0.01, 0.2), rng.uniform(0.5, 3)))
    w.keyword("ENDCOMMON", "%11d" % 3)
    w.keyword("ENDSUBENT", "%11d" % 60)


def data_subentry(w, rng, target, rows):
    nuclide = target[0]
    w.keyword("BIB", "%11d%11d" % (3, 4))
    w.keyword("REACTION", "(%s%s,,%s)" % (nuclide, rng.choice(REACTIONS),
                                          rng.choice(QUANTITIES)))
    w.keyword("STATUS", "(TABLE) DATA TAKEN FROM THE REPORT.")
    w.keyword("ERR-ANALYS", "(ERR-T) TOTAL ERROR")
    w.keyword("ENDBIB", "%11d" % 4)
    w.keyword("NOCOMMON", "%11d%11d" % (0, 0))
    w.keyword("DATA", "%11d%11d" % (3, rows))
    w.record("EN         DATA       ERR-T")
    w.record("MEV        MB         MB")
    energy = rng.uniform(0.1, 1.0)
    for _ in range(rows):
        energy *= 1.0 + rng.uniform(0.0005, 0.01)
        value = rng.uniform(1, 3000)
        w.record("%11.5g%11.5g%11.4g" % (energy, value, value * rng.uniform(0.01, 0.1)))
    w.keyword("ENDDATA", "%11d" % (rows + 2))
    w.keyword("ENDSUBENT", "%11d" % (rows + 10))


def entry(out, rng, number, with_ids, data_rows=None):
    """Writes one entry; returns its bytes. `data_rows(w, subentries)` gives
    the rows of each data subentry once the first subentry is written
    (default: 2 to 6 subentries of 200 to 2000 rows)."""
    accession = "%05d" % (10000 + number % 90000)
    w = Writer(out, accession, with_ids)
    target = rng.choice(ELEMENTS)
    w.keyword("ENTRY", "%11s%11s" % (accession, date(rng)))
    w.subentry = 1
    w.keyword("SUBENT", "%11s%11s" % (accession + "001", date(rng)))
    bib_first_subentry(w, rng, target[1])
    if data_rows is None:
        subentries, rows = rng.randint(2, 6), lambda: rng.randint(200, 2000)
    else:
        subentries = rng.randint(1, 4)
        fixed = data_rows(w, subentries)
        rows = lambda: fixed
    for sub in range(2, 2 + subentries):
        w.subentry = sub
        w.keyword("SUBENT", "%11s%11s" % ("%s%03d" % (accession, sub), date(rng)))
        data_subentry(w, rng, target, rows())
    w.subentry = 999
    w.keyword("ENDENTRY", "%11d" % (sub + 1))
    return w.bytes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("megabytes", type=float)
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    limit = int(args.megabytes * 1000 * 1000)
    written = 0
    number = 0
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        while written < limit:
            written += entry(out, rng, number, with_ids=number % 2 == 0)
            number += 1


if __name__ == "__main__":
    main()
