// SPDX-License-Identifier: MIT
// demineur_strength --merge [--results FILE] [--games G] [--csv FILE] FILE...:
// the parts of one seeded run played apart, added up into the figures the
// whole run gives on one machine, to the last digit.
//
// --part files of demineur_strength: its table, and with --results each
// game's outcome as --results writes it for the whole run. CSV files of
// demineur-batch --desktop sim (with --shard or --jobs): the summary the
// whole run prints; --games checks the run's size, --csv writes its rows.
// A file may hold several parts; '-' is standard input. Exit status: 0
// merged; 1 the files do not make one whole run (a part missing, twice,
// cut short or of another run); 2 a bad command line.
#pragma once

// argv[first] is the first argument after --merge.
int MergeCommand(int argc, char** argv, int first);
