// Costs of profile reads (a check of the file, then a lookup) and writes (a locked, synced rewrite of the file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/registry/app_profile.h"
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

}  // namespace

BENCHMARK_MAIN();
