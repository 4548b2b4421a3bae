// SPDX-License-Identifier: MIT
// demineur-batch's exit status for the way its batch ended.
#pragma once

#include "batch/batch_runner.h"

// 0 for a batch that played all its games, or that a stop request ended
// (main answers 128 + the signal for a stop by SIGINT or SIGTERM); 1 for a
// batch that did not begin or that something cut short.
int ExitStatus(BatchEnd end);
