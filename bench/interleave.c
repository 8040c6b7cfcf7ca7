/* SPDX-FileCopyrightText: 2026 the testfile authors */
/* SPDX-License-Identifier: MIT */
/* Times programs against each other: each round runs every command once, in
   turn, so that all of them meet the same machine load; a command's wall time
   is then taken as a ratio to the first command's in the same round.

   usage: interleave ROUNDS COMMAND [-- COMMAND]...
   Each COMMAND is a program and its arguments, run with an empty environment.
   Prints a line per command: its median wall time in microseconds, the median
   of its per-round ratios to the first command and its median minor page
   faults, tab-separated. (Not its peak memory: a forked child's counts the
   parent's pages until the exec.) */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { max_commands = 16 };

static int by_value(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

static double median(double *values, int n)
{
    qsort(values, (size_t)n, sizeof *values, by_value);
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/* One run of argv: its wall time in seconds, its rusage in *usage. */
static double run(char **argv, struct rusage *usage)
{
    static char *empty[] = {NULL};
    struct timespec start, end;
    int status;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid == 0) {
        execve(argv[0], argv, empty);
        _exit(127);
    }
    if (pid < 0 || wait4(pid, &status, 0, usage) != pid) {
        perror("interleave");
        exit(2);
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        fprintf(stderr, "interleave: %s did not run\n", argv[0]);
        exit(2);
    }
    return (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: interleave ROUNDS COMMAND [-- COMMAND]...\n");
        return 2;
    }
    int rounds = atoi(argv[1]), n = 0;
    if (rounds < 1)
        return 2;
    /* Each "--" ends one command's argument vector and starts the next's. */
    char **commands[max_commands];
    commands[n++] = &argv[2];
    for (int i = 3; i + 1 < argc; i++) {
        if (strcmp(argv[i], "--") != 0)
            continue;
        if (n == max_commands) {
            fprintf(stderr, "interleave: at most %d commands\n", max_commands);
            return 2;
        }
        argv[i] = NULL;
        commands[n++] = &argv[i + 1];
    }

    double *wall = calloc((size_t)(n * rounds), sizeof *wall);
    double *ratio = calloc((size_t)(n * rounds), sizeof *ratio);
    double *faults = calloc((size_t)(n * rounds), sizeof *faults);
    if (wall == NULL || ratio == NULL || faults == NULL)
        return 2;

    for (int r = 0; r < rounds; r++) {
        for (int c = 0; c < n; c++) {
            struct rusage usage;
            wall[c * rounds + r] = run(commands[c], &usage);
            faults[c * rounds + r] = (double)usage.ru_minflt;
        }
        for (int c = 0; c < n; c++)
            ratio[c * rounds + r] = wall[c * rounds + r] / wall[r];
    }
    for (int c = 0; c < n; c++)
        printf("%.0f\t%.3f\t%.0f\n", median(&wall[c * rounds], rounds) * 1e6,
               median(&ratio[c * rounds], rounds), median(&faults[c * rounds], rounds));
    return 0;
}
