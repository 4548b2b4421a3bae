#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Paired comparison of two demineur_strength --results files (same games,
same seed, two settings): per level, the win rates, the games only one of
them won, and the difference B - A with a 95% interval for paired outcomes.

    scripts/paired_outcomes.py A.txt B.txt
"""
import math
import sys


def read(path):
    levels = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                levels[parts[0]] = parts[1]
    return levels


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    a, b = read(argv[1]), read(argv[2])
    print("| level | games | A won | B won | only A | only B | B - A (95% interval) |")
    print("|---|---|---|---|---|---|---|")
    for level in a:
        if level not in b or len(a[level]) != len(b[level]):
            continue
        games = [(x, y) for x, y in zip(a[level], b[level]) if x in "WL" and y in "WL"]
        n = len(games)
        if n == 0:
            continue
        wa = sum(x == "W" for x, _ in games)
        wb = sum(y == "W" for _, y in games)
        only_a = sum(x == "W" and y == "L" for x, y in games)
        only_b = sum(x == "L" and y == "W" for x, y in games)
        diff = (only_b - only_a) / n
        spread = math.sqrt(max(only_a + only_b - (only_b - only_a) ** 2 / n, 0.0)) / n
        print(f"| {level} | {n} | {100 * wa / n:.2f}% | {100 * wb / n:.2f}% | {only_a} | {only_b} | "
              f"{100 * diff:+.2f} ({100 * (diff - 1.96 * spread):+.2f} to {100 * (diff + 1.96 * spread):+.2f}) |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
