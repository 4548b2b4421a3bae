#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Merges the parts of one seeded run, played apart (--shard K/N), into the
figures the whole run prints on one machine, to the last digit.

usage: scripts/merge_parts.py [--results FILE] PART...         demineur_strength --part files
       scripts/merge_parts.py [--games G] [--csv FILE] CSV...   demineur-batch --desktop sim --csv files

demineur_strength parts: prints its table (win rate and interval, moves by
kind; games/s is the games over the parts' summed seconds, decision times
come from the parts' microsecond counts); --results writes each game's
outcome as demineur_strength --results does for the whole run.
demineur-batch CSV files: prints the summary the whole run prints (run it
with --jobs or --shard: without them a sim run draws its games otherwise);
--games checks the run's size, --csv writes the rows of the whole run.

A file may hold several parts one after another; '-' is standard input.
Exit status: 0 merged; 1 the parts do not make one whole run (one is
missing, twice, cut short or of another run); 2 a bad command line.
"""
import locale
import math
import sys

CSV_HEADER = ("game,result,unit_propagation_moves,contradiction_moves,probability_moves,"
              "play_time_ms,level,seed,elapsed_ms,log_number")


class MergeError(Exception):
    pass


# ---- demineur_strength --part -------------------------------------------------

def read_parts(name, lines):
    """The parts in a file's lines: a list of dicts."""
    parts = []
    part = None
    level = None
    for number, line in enumerate(lines, 1):
        where = f"{name}:{number}"
        if not line.endswith("\n"):
            raise MergeError(f"{where}: the file ends inside a line (a part cut short)")
        words = line.split()
        if not words:
            continue
        key = words[0]
        if key == "part":
            if part is not None:
                raise MergeError(f"{where}: a part begins before the one above ended (a part cut short)")
            if words[1:] != ["demineur_strength", "1"]:
                raise MergeError(f"{where}: not a part file this script reads: {line.strip()}")
            part = {"where": where, "levels": [], "ended": False}
            continue
        if part is None:
            raise MergeError(f"{where}: a line outside any part: {line.strip()[:60]}")
        try:
            if key == "run":
                fields = dict(zip(words[1::2], words[2::2]))
                part["games"] = int(fields["games"])
                part["seed"] = fields["seed"]
                part["strong"] = fields["strong"] == "1"
            elif key == "options":
                part["options"] = line.rstrip("\n")[len("options "):]
            elif key == "shard":
                part["k"], part["n"] = int(words[1]), int(words[2])
                fields = dict(zip(words[3::2], words[4::2]))
                part["first"], part["last"] = int(fields["first"]), int(fields["last"])
            elif key == "level":
                fields = dict(zip(words[2::2], words[3::2]))
                level = {"name": words[1], "won": int(fields["won"]), "up": int(fields["up"]),
                         "c": int(fields["c"]), "p": int(fields["p"]),
                         "seconds": float(fields["seconds"]), "outcomes": None, "decisions": {}}
                part["levels"].append(level)
            elif key == "outcomes":
                level["outcomes"] = words[1] if len(words) > 1 else ""
            elif key == "decisions":
                for pair in words[1:]:
                    us, count = pair.split(":")
                    level["decisions"][int(us)] = level["decisions"].get(int(us), 0) + int(count)
            elif key == "end":
                part["ended"] = True
                parts.append(part)
                part = None
                level = None
            else:
                raise MergeError(f"{where}: an unknown line: {line.strip()[:60]}")
        except (KeyError, IndexError, ValueError, TypeError) as error:
            raise MergeError(f"{where}: a line that cannot be read ({error}): {line.strip()[:60]}") from None
    if part is not None:
        raise MergeError(f"{part['where']}: the part has no end line (cut short)")
    return parts


def shard_range(games, k, n):
    """Games first to last of part k of n (as demineur_strength cuts them)."""
    return games * (k - 1) // n + 1, games * k // n


def check_parts(parts):
    if not parts:
        raise MergeError("no part to merge")
    first = parts[0]
    run = ("games", "seed", "strong", "options", "n")
    for part in parts:
        for key in run:
            if part.get(key) != first.get(key):
                raise MergeError(f"{part['where']}: a part of another run ({key} {part.get(key)!r}, "
                                 f"not {first.get(key)!r} as in {first['where']})")
        if (part["first"], part["last"]) != shard_range(part["games"], part["k"], part["n"]):
            raise MergeError(f"{part['where']}: part {part['k']} of {part['n']} holds games "
                             f"{part['first']} to {part['last']}, not those of that part")
        names = [level["name"] for level in part["levels"]]
        if names != [level["name"] for level in first["levels"]] or not names:
            raise MergeError(f"{part['where']}: levels {names}, not {[l['name'] for l in first['levels']]}")
        for level in part["levels"]:
            outcomes = level["outcomes"]
            if outcomes is None or len(outcomes) != part["last"] - part["first"] + 1 or outcomes.strip("WL"):
                raise MergeError(f"{part['where']}: the outcomes of {level['name']} are not one W or L "
                                 "per game of the part (a game not finished?)")
            if outcomes.count("W") != level["won"]:
                raise MergeError(f"{part['where']}: {level['name']} counts {level['won']} won games "
                                 f"but its outcomes hold {outcomes.count('W')}")
    seen = {}
    for part in parts:
        if part["k"] in seen:
            raise MergeError(f"part {part['k']} of {part['n']} given twice: {seen[part['k']]} and {part['where']}")
        seen[part["k"]] = part["where"]
    missing = [k for k in range(1, first["n"] + 1) if k not in seen]
    if missing:
        shown = " ".join(map(str, missing[:20])) + (" ..." if len(missing) > 20 else "")
        raise MergeError(f"{len(missing)} of the {first['n']} parts missing: {shown}")


def wilson(won, games):
    # The same operations in the same order as demineur_strength, so that
    # the rounding is the same to the last bit.
    z = 1.959964
    n = float(games)
    p = float(won) / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return centre - half, centre + half


def quantile_ms(counts, q):
    total = sum(counts.values())
    if total == 0:
        return 0.0
    at = int(q * (total - 1))
    seen = 0
    for us in sorted(counts):
        seen += counts[us]
        if seen > at:
            return us / 1000.0
    return 0.0


def merge_strength(parts, results_path):
    check_parts(parts)
    parts.sort(key=lambda part: part["k"])
    strong = parts[0]["strong"]
    out = sys.stdout
    out.write("| level | games | won | win rate (95%% interval) | UP | C | P | games/s |%s\n"
              % (" decision ms: median / 99% / worst |" if strong else ""))
    out.write("|---|---|---|---|---|---|---|---|%s\n" % ("---|" if strong else ""))
    merged_outcomes = []
    for index, first in enumerate(parts[0]["levels"]):
        levels = [part["levels"][index] for part in parts]
        games = sum(len(level["outcomes"]) for level in levels)
        won = sum(level["won"] for level in levels)
        up, c, p = (sum(level[k] for level in levels) for k in ("up", "c", "p"))
        seconds = sum(level["seconds"] for level in levels)
        low, high = wilson(won, games)
        moves = float(up + c + p)
        row = "| %s | %d | %d | %.2f%% (%.2f-%.2f%%) | %.1f%% | %.1f%% | %.1f%% | %.0f |" % (
            first["name"], games, won, 100.0 * won / games, 100 * low, 100 * high,
            100 * up / moves, 100 * c / moves, 100 * p / moves, games / seconds if seconds > 0 else 0.0)
        if strong:
            counts = {}
            for level in levels:
                for us, count in level["decisions"].items():
                    counts[us] = counts.get(us, 0) + count
            worst = max(counts) / 1000.0 if counts else 0.0
            row += " %.3f / %.3f / %.1f |" % (quantile_ms(counts, 0.5), quantile_ms(counts, 0.99), worst)
        out.write(row + "\n")
        merged_outcomes.append((first["name"], "".join(level["outcomes"] for level in levels)))
    if results_path:
        with open(results_path, "w", encoding="ascii") as f:
            for name, outcomes in merged_outcomes:
                f.write(f"{name} {outcomes}\n")
    total = sum(level["seconds"] for part in parts for level in part["levels"])
    print(f"merge_parts: {len(parts)} parts of the run of {parts[0]['games']} games per level, seed "
          f"{parts[0]['seed']} ({parts[0]['options']}); {total:.1f} s of play summed over the parts",
          file=sys.stderr)


# ---- demineur-batch --csv -----------------------------------------------------

def read_rows(name, lines):
    rows = []
    for number, line in enumerate(lines, 1):
        line = line.rstrip("\r\n")
        if not line or line == CSV_HEADER:
            continue
        fields = line.split(",")
        try:
            if len(fields) != 10:
                raise ValueError(f"{len(fields)} fields")
            rows.append({"where": f"{name}:{number}", "game": int(fields[0]), "result": fields[1],
                         "moves": int(fields[2]) + int(fields[3]) + int(fields[4]),
                         "ms": int(fields[5]), "level": fields[6], "seed": fields[7], "line": line})
        except ValueError as error:
            raise MergeError(f"{name}:{number}: a row that cannot be read ({error}): {line[:60]}") from None
    return rows


def format_line(template, values, separator):
    # The log's own formatting: the decimal separator is the user's (the
    # templates hold no other dot).
    return (template % values).replace(".", separator)


def merge_csv(rows, games_asked, csv_path):
    if not rows:
        raise MergeError("no game in the CSV files")
    for key in ("level", "seed"):
        values = sorted({row[key] for row in rows})
        if len(values) != 1:
            raise MergeError(f"rows of several runs: {key} {', '.join(values)}")
    if rows[0]["seed"] == "":
        raise MergeError("rows without a seed: not a seeded sim run")
    by_game = {}
    for row in rows:
        if row["game"] in by_game:
            raise MergeError(f"game {row['game']} twice: {by_game[row['game']]['where']} and {row['where']}")
        by_game[row["game"]] = row
    games = games_asked if games_asked is not None else max(by_game)
    missing = [g for g in range(1, games + 1) if g not in by_game]
    extra = [g for g in by_game if g < 1 or g > games]
    if missing or extra:
        shown = " ".join(map(str, (missing or extra)[:20]))
        raise MergeError(f"the rows are not games 1 to {games} once each: "
                         + (f"{len(missing)} missing ({shown} ...)" if missing else f"games outside ({shown})"))

    # The summary of the whole run, as demineur-batch counts it: games in
    # order, each numbered by the games left after it, the earlier of two
    # equal times keeping the title.
    won = in5 = in10 = 0
    total_ms = 0
    fastest = slowest = None
    for game in range(1, games + 1):
        row = by_game[game]
        total_ms += row["ms"]
        if row["result"] == "won":
            record = (row["ms"], games - game)
            if fastest is None or row["ms"] < fastest[0]:
                fastest = record
            if slowest is None or row["ms"] > slowest[0]:
                slowest = record
            won += 1
        elif row["result"] == "lost":
            in5 += row["moves"] <= 5
            in10 += row["moves"] <= 10

    def share(part, whole):
        return 0.0 if whole == 0.0 else part * 100.0 / whole

    separator = decimal_separator()
    n = float(games)
    total = float(total_ms)
    losses = games - won
    lines = ["",
             format_line("Won %d games out of %d (%.2f %%)", (won, games, share(float(won), n)), separator),
             format_line("Took %.3f seconds to play %d games (%.3f games/second = %.3f seconds/game)",
                         (total / 1000.0, games, 0.0 if total == 0.0 else n * 1000.0 / total,
                          0.0 if n == 0.0 else total / (n * 1000.0)), separator)]
    if fastest:
        lines.append(format_line("Fastest game (%d) was won in %.4f seconds", (fastest[1], fastest[0] / 1000.0),
                                 separator))
    if slowest:
        lines.append(format_line("Slowest game (%d) was won in %.4f seconds", (slowest[1], slowest[0] / 1000.0),
                                 separator))
    if won != games:
        l = float(losses)
        lines.append(format_line("%d of %d (%.1f%%) losses occurred within the first 5 moves ",
                                 (in5, losses, share(float(in5), l)), separator))
        lines.append(format_line("%d of %d (%.1f%%) losses occurred within the first 10 moves",
                                 (in10, losses, share(float(in10), l)), separator))
    sys.stdout.write("".join(line + "\n" for line in lines))
    if csv_path:
        with open(csv_path, "w", encoding="utf-8") as f:
            f.write(CSV_HEADER + "\n")
            for game in range(1, games + 1):
                f.write(by_game[game]["line"] + "\n")


def decimal_separator():
    """The user's decimal separator, as demineur-batch takes it."""
    try:
        locale.setlocale(locale.LC_ALL, "")
        return locale.localeconv()["decimal_point"] or "."
    except locale.Error:
        return "."


# ---- command line -------------------------------------------------------------

def main(argv):
    options = {"--results": None, "--games": None, "--csv": None}
    paths = []
    i = 1
    while i < len(argv):
        arg = argv[i]
        if arg in ("-h", "--help"):
            print(__doc__.strip())
            return 0
        if arg in options:
            if i + 1 >= len(argv):
                print(f"merge_parts: {arg} takes a value\n{__doc__.strip()}", file=sys.stderr)
                return 2
            options[arg] = argv[i + 1]
            i += 2
            continue
        if arg.startswith("--"):
            print(f"merge_parts: unknown option {arg}\n{__doc__.strip()}", file=sys.stderr)
            return 2
        paths.append(arg)
        i += 1
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    games = None
    if options["--games"] is not None:
        if not options["--games"].isdigit() or int(options["--games"]) < 1:
            print(f"merge_parts: --games takes a whole number, not {options['--games']!r}", file=sys.stderr)
            return 2
        games = int(options["--games"])

    try:
        parts, rows = [], []
        for path in paths:
            if path == "-":
                lines = sys.stdin.read().splitlines(keepends=True)
            else:
                with open(path, encoding="utf-8") as f:
                    lines = f.read().splitlines(keepends=True)
            first = next((line for line in lines if line.strip()), "")
            if first.rstrip("\r\n") == CSV_HEADER:
                rows += read_rows(path, lines)
            elif first.startswith("part "):
                parts += read_parts(path, lines)
            else:
                raise MergeError(f"{path}: neither a demineur_strength part nor a demineur-batch CSV file")
        if parts and rows:
            raise MergeError("demineur_strength parts and demineur-batch CSV files together: merge each alone")
        if parts:
            if options["--games"] or options["--csv"]:
                raise MergeError("--games and --csv are for demineur-batch CSV files")
            merge_strength(parts, options["--results"])
        else:
            if options["--results"]:
                raise MergeError("--results is for demineur_strength parts")
            merge_csv(rows, games, options["--csv"])
    except MergeError as error:
        print(f"merge_parts: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"merge_parts: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
