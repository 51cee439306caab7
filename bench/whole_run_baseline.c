/* The yardstick of the whole-run benchmark: the least the program's work
   can cost in C. It reads the same answers from standard input and the same
   data file, converts numbers with strtof, prints the same lines with
   printf, and fits the line in long double. It has none of the program's
   rules: no line editing, no 80-column fit, no error reports. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kMaxPoints = 1000 };

static float x[kMaxPoints + 1], y[kMaxPoints + 1];

/* One answer line: the bytes up to CR or LF; LF after CR is passed over. */
static int ReadAnswer(char* line, int size) {
  if (fgets(line, size, stdin) == NULL) return 0;
  line[strcspn(line, "\r\n")] = '\0';
  printf("%s\r\n", line);
  return 1;
}

static int SaysNo(const char* answer) {
  return strcmp(answer, "n") == 0 || strcmp(answer, "N") == 0;
}

int main(void) {
  char line[256];
  int count = 0;
  printf("************************************\r\n");
  printf("Find the least squares linear fit***\r\n");
  printf("  y = a + b*x                       \r\n");
  printf("************************************\r\n\r\n");
  printf("Read data from a file (Y/n)? ");
  if (!ReadAnswer(line, sizeof line)) return 1;
  if (SaysNo(line)) {
    printf("Enter x,y:\r\n");
    for (int i = 1; i <= kMaxPoints; ++i) {
      printf("x(%d) = ", i);
      if (!ReadAnswer(line, sizeof line)) return 1;
      x[i] = strtof(line, NULL);
      printf("y(%d) = ", i);
      if (!ReadAnswer(line, sizeof line)) return 1;
      y[i] = strtof(line, NULL);
      printf("More data (Y/n)? ");
      if (!ReadAnswer(line, sizeof line)) return 1;
      count = i;
      if (SaysNo(line)) break;
    }
  } else {
    printf("Filename containing x-y data in 2-column format: ");
    if (!ReadAnswer(line, sizeof line)) return 1;
    FILE* data = fopen(line, "rb");
    if (data == NULL) return 1;
    while (count < kMaxPoints && fgets(line, sizeof line, data) != NULL) {
      char* end;
      float a = strtof(line, &end);
      float b = strtof(end, NULL);
      ++count;
      x[count] = a;
      y[count] = b;
    }
    fclose(data);
  }
  printf("Number of points read =  %d \r\n", count);

  float sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
  for (int i = 1; i <= count; ++i) {
    sumX = (float)((long double)x[i] + sumX);
    sumY = (float)((long double)y[i] + sumY);
    sumXX = (float)((long double)x[i] * x[i] + sumXX);
    sumXY = (float)((long double)x[i] * y[i] + sumXY);
  }
  float meanX = (float)((long double)sumX / count);
  float meanY = (float)((long double)sumY / count);
  float slope = (float)(((long double)sumXY - (long double)sumX * meanY) /
                        ((long double)sumXX - (long double)sumX * meanX));
  float intercept = (float)((long double)meanY - (long double)slope * meanX);
  printf("intercept = %.7g \r\n", intercept);
  printf("slope =     %.7g \r\n", slope);
  return 0;
}
