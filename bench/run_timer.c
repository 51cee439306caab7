/* Times whole runs of two programs taken in turn, each with standard input
   from INPUT and standard output to /dev/null, and prints the median
   milliseconds per run of each: the wall time, then the processor time
   (user and system, from wait4), which a loaded machine disturbs less.
     run_timer RUNS INPUT FIRST SECOND
   prints "wall_first wall_second cpu_first cpu_second". */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxRuns = 10000 };

static double wall[2][kMaxRuns], cpu[2][kMaxRuns];

static double Milliseconds(struct timeval t) {
  return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

static int Run(const char* program, const char* input, double* wall_ms,
               double* cpu_ms) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child < 0) return 0;
  if (child == 0) {
    int in = open(input, O_RDONLY), out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    execl(program, program, (char*)NULL);
    _exit(127);
  }
  int status;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return 0;
  clock_gettime(CLOCK_MONOTONIC, &end);
  *wall_ms = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
  *cpu_ms = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

static int Compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double Median(double* values, int count) {
  qsort(values, (size_t)count, sizeof *values, Compare);
  return count % 2 ? values[count / 2]
                   : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: run_timer RUNS INPUT FIRST SECOND\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  if (runs < 1 || runs > kMaxRuns) return 2;
  for (int i = 0; i < runs; ++i) {
    for (int p = 0; p < 2; ++p) {
      if (!Run(argv[3 + p], argv[2], &wall[p][i], &cpu[p][i])) {
        fprintf(stderr, "run_timer: %s did not run\n", argv[3 + p]);
        return 1;
      }
    }
  }
  printf("%.3f %.3f %.3f %.3f\n", Median(wall[0], runs), Median(wall[1], runs),
         Median(cpu[0], runs), Median(cpu[1], runs));
  return 0;
}
