// Costs of profile reads (a check of the file, then a lookup) and writes (a locked, synced rewrite of the file), and
// of reading and writing the registry file's text for one key of many values (the 10 000-value run is the reference
// for the 100 000-value one: linear costs keep their ratio near 10), of reading many saved connections (beside the
// reader as one loop, in the same run), of listing a key's subkeys, and of reading a file of one key nested very
// deep.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/registry/app_profile.h"
#include "platform/registry/bench/one_loop_reader.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_file_form.h"
#include "platform/registry/registry_store.h"

namespace {

struct TempRegistry {
  std::string dir;
  TempRegistry() {
    char templ[] = "/tmp/vxa-registry-bench-XXXXXX";
    dir = mkdtemp(templ);
    platform::RegistryStore::Instance().SetFile(dir + "/registry");
  }
  ~TempRegistry() {
    platform::RegistryStore::Instance().SetFile("");
    std::filesystem::remove_all(dir);
  }
};

platform::AppProfile MakeProfile(int values) {
  platform::AppProfile profile;
  profile.SetAppName("VXA");
  profile.SetRegistryKey("Ostrel");
  for (int i = 0; i < values; ++i)
    profile.WriteProfileString("Styles\\Standard", ("Value" + std::to_string(i)).c_str(), "some text");
  return profile;
}

void BM_ProfileRead(benchmark::State& state) {
  TempRegistry registry;
  platform::AppProfile profile = MakeProfile((int)state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(profile.GetProfileString("Styles\\Standard", "Value0"));
}
BENCHMARK(BM_ProfileRead)->Arg(10)->Arg(200);

void BM_ProfileWrite(benchmark::State& state) {
  TempRegistry registry;
  platform::AppProfile profile = MakeProfile((int)state.range(0));
  int n = 0;
  for (auto _ : state)
    profile.WriteProfileString("Styles\\Standard", "Value0", (n++ % 2) ? "one" : "two");
}
BENCHMARK(BM_ProfileWrite)->Arg(10)->Arg(200)->UseRealTime();

void BM_ParseAndFormatKeyOfManyValues(benchmark::State& state) {
  std::string text = "[HKEY_CURRENT_USER\\Software\\Ostrel\\VXA\\Settings]\n";
  for (int64_t i = 0; i < state.range(0); ++i) text += "\"Value" + std::to_string(i) + "\"=\"some text\"\n";
  for (auto _ : state) {
    platform::RegistryTree tree;
    std::string error;
    if (!platform::ParseRegistryFile(text, tree, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(platform::FormatRegistryFile(tree));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseAndFormatKeyOfManyValues)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A file of that many saved connections (a key each, with their three values).
std::string SavedConnections(int64_t count) {
  std::string text;
  for (int64_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    text += "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\c" + n + "]\n\"HostAddress\"=\"host" + n +
            "\"\n\"Password\"=\"secret\"\n\"UserName\"=\"user" + n + "\"\n";
  }
  return text;
}

// Reading a file of many saved connections, as a program's first registry read does at its start.
void BM_ParseSavedConnections(benchmark::State& state) {
  const std::string text = SavedConnections(state.range(0));
  for (auto _ : state) {
    platform::RegistryTree tree;
    std::string error;
    if (!platform::ParseRegistryFile(text, tree, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseSavedConnections)->Arg(9500)->Arg(95000)->Unit(benchmark::kMillisecond);

// The same read beside the reader as one loop (bench/one_loop_reader.h), each iteration one read of each, in turns
// first: the time is the reader's, "ratio" its total over the one loop's (1 or less: no slower).
void BM_ParseSavedConnectionsBesideOneLoop(benchmark::State& state) {
  const auto text = std::make_shared<const std::string>(SavedConnections(state.range(0)));
  using Clock = std::chrono::steady_clock;
  double reader = 0, oneLoop = 0;
  bool readerFirst = true;
  auto time = [&](bool current) {
    platform::RegistryTree tree;
    std::string error;
    const auto t0 = Clock::now();
    const bool ok = current ? platform::ParseRegistryFile(text, tree, error)
                            : ParseRegistryFileInOneLoop(text, tree, error);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!ok) state.SkipWithError(error.c_str());
    // The tree is freed outside the time, as the reader's part is what is compared.
    benchmark::DoNotOptimize(tree);
    return seconds;
  };
  // The first read of a run grows the heap and is much the slowest: it is left out, for both.
  time(true);
  time(false);
  for (auto _ : state) {
    double mine = 0;
    if (readerFirst) {
      mine = time(true);
      oneLoop += time(false);
    } else {
      oneLoop += time(false);
      mine = time(true);
    }
    readerFirst = !readerFirst;
    reader += mine;
    state.SetIterationTime(mine);
  }
  state.counters["ratio"] = oneLoop > 0 ? reader / oneLoop : 0;
}
BENCHMARK(BM_ParseSavedConnectionsBesideOneLoop)->Arg(95000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Saving one connection (its key and three values in one write) into a file of 95 000 saved connections written
// with "\n" (state.range(0) 0) or "\r\n" line ends (1), as an editor may leave it: after the first save the two
// cost the same, the lines of the keys not changed being copied rather than read and formatted again.
void BM_SaveConnectionAmongMany(benchmark::State& state) {
  TempRegistry registry;
  const std::string end = state.range(0) ? "\r\n" : "\n";
  std::string text;
  for (int i = 0; i < 95000; ++i) {
    const std::string n = std::to_string(i);
    text += "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\c" + n + "]" + end + "\"HostAddress\"=\"host" +
            n + "\"" + end + "\"Password\"=\"secret\"" + end + "\"UserName\"=\"user" + n + "\"" + end;
  }
  FILE* f = fopen(platform::RegistryStore::Instance().File().c_str(), "w");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  platform::RegistryStore::Instance().SetFile(platform::RegistryStore::Instance().File());
  int n = 0;
  for (auto _ : state) {
    platform::RegistryStore::Batch batch;
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Ostrel\\Connection Name\\saved", 0, nullptr, 0, KEY_WRITE, nullptr,
                   &key, nullptr);
    const std::string host = "host" + std::to_string(n++);
    for (const char* value : {"HostAddress", "Password", "UserName"})
      RegSetValueEx(key, value, 0, REG_SZ, (const BYTE*)host.c_str(), (DWORD)host.size() + 1);
    RegCloseKey(key);
  }
}
BENCHMARK(BM_SaveConnectionAmongMany)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Listing every subkey of a key by index, as the connection dialog lists the saved connections (10 000 the
// reference for 100 000: a ratio near 10 is linear).
void BM_EnumerateSubkeys(benchmark::State& state) {
  TempRegistry registry;
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i)
    text += "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connections\\c" + std::to_string(i) + "]\n";
  FILE* f = fopen(platform::RegistryStore::Instance().File().c_str(), "w");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  platform::RegistryStore::Instance().SetFile(platform::RegistryStore::Instance().File());
  HKEY key = nullptr;
  RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ostrel\\Connections", 0, KEY_READ, &key);
  for (auto _ : state) {
    char name[64];
    DWORD index = 0;
    for (;; ++index) {
      DWORD length = sizeof name;
      if (RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    }
    if (index != state.range(0)) state.SkipWithError("not every subkey listed");
  }
  RegCloseKey(key);
}
BENCHMARK(BM_EnumerateSubkeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reading a file of one key nested that many levels deep (a key a level), damaged at its end (state.range(1) 0) or
// sound: the 10 000-level run is the reference for the 100 000-level one (near 10 is linear, a quadratic step 100).
void BM_ParseDeepFile(benchmark::State& state) {
  std::string text = "[HKEY_CURRENT_USER";
  for (int64_t i = 0; i < state.range(0); ++i) text += "\\k";
  text += state.range(1) ? "]\n\"v\"=\"1\"\n" : "]\nnot a value\n";
  for (auto _ : state) {
    platform::RegistryTree tree;
    std::string error;
    if (platform::ParseRegistryFile(text, tree, error) != (state.range(1) != 0)) state.SkipWithError("misread");
    benchmark::DoNotOptimize(tree);
  }
}
BENCHMARK(BM_ParseDeepFile)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
