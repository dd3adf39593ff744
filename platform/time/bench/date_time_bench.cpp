// What a grid pays per date cell: locale formatting and parsing of dates, strftime patterns, locale numbers.
#include <benchmark/benchmark.h>

#include "platform/locale/number_format.h"
#include "platform/time/ole_date_time.h"

// The time is not midnight, so each pass formats both the date and the time.
static void FormatLocale(benchmark::State& state) {
  const COleDateTime d(2026, 12, 31, 23, 59, 59);
  for (auto _ : state) benchmark::DoNotOptimize(d.Format(0, LANG_USER_DEFAULT));
}
BENCHMARK(FormatLocale);

static void FormatPattern(benchmark::State& state) {
  const COleDateTime d(2026, 12, 31, 23, 59, 59);
  for (auto _ : state) benchmark::DoNotOptimize(d.Format("%#c"));
}
BENCHMARK(FormatPattern);

// Each pass also builds a new parser, so the locale lookups for separators and field order are
// part of the cost.
static void ParseDateAndTime(benchmark::State& state) {
  COleDateTime d;
  for (auto _ : state) benchmark::DoNotOptimize(d.ParseDateTime("12/31/2026 11:59:59 PM"));
}
BENCHMARK(ParseDateAndTime);

// A costly text for word matching: the weekday is compared with every month name before the
// weekday names, and December is the last month tried.
static void ParseMonthName(benchmark::State& state) {
  COleDateTime d;
  for (auto _ : state) benchmark::DoNotOptimize(d.ParseDateTime("Thursday, December 31, 2026 23:59:59"));
}
BENCHMARK(ParseMonthName);

static void NumberFormat(benchmark::State& state) {
  char buf[64];
  for (auto _ : state) benchmark::DoNotOptimize(GetNumberFormat(LOCALE_USER_DEFAULT, 0, "-1234567.891", nullptr, buf, 64));
}
BENCHMARK(NumberFormat);

BENCHMARK_MAIN();
