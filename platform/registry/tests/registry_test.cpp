#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_file_form.h"
#include "platform/registry/registry_store.h"

namespace fs = std::filesystem;

namespace {

class Registry : public ::testing::Test {
protected:
  void SetUp() override {
    char templ[] = "/tmp/vxa-registry-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ));
    dir = templ;
    file = dir + "/vxa/registry";
    platform::RegistryStore::Instance().SetFile(file);
  }
  void TearDown() override {
    platform::RegistryStore::Instance().SetFile("");
    fs::remove_all(dir);
  }

  // Runs the second-process tool on the same file; its standard output, or "exit N" when it failed.
  std::string Tool(const std::string& args) {
    std::string tool = fs::read_symlink("/proc/self/exe").parent_path() / "registry_tool";
    std::string cmd = "VXA_REGISTRY_FILE='" + file + "' '" + tool + "' " + args;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    return status == 0 ? out : "exit " + std::to_string(WEXITSTATUS(status));
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  HKEY Create(const char* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key, nullptr));
    return key;
  }

  static LONG SetString(HKEY key, const char* name, const char* text) {
    return RegSetValueEx(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
  }

  // Runs `f` with the process unable to write files past `bytes` (SIGXFSZ ignored); answers what it said on stderr.
  static std::string WithFilesCappedAt(uintmax_t bytes, const std::function<void()>& f) {
    rlimit saved{};
    EXPECT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    rlimit small = saved;
    small.rlim_cur = bytes;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    testing::internal::CaptureStderr();
    f();
    std::string said = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    return said;
  }

  static std::string GetString(HKEY key, const char* name) {
    char buf[512];
    DWORD size = sizeof buf, type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, (LPBYTE)buf, &size) != ERROR_SUCCESS) return "<missing>";
    return std::string(buf, size ? size - 1 : 0);
  }

  std::string dir, file;
};

TEST_F(Registry, ValuesSurviveARestartOfTheProcessBothWays) {
  HKEY key = Create("Software\\Ostrel\\VXA\\Settings");
  ASSERT_EQ(ERROR_SUCCESS, SetString(key, "poll_rate", "5000"));
  DWORD number = 4000000000u;
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Count", 0, REG_DWORD, (const BYTE*)&number, 4));
  RegCloseKey(key);

  EXPECT_EQ("5000", Tool("get 'Software\\Ostrel\\VXA\\Settings' poll_rate"));
  EXPECT_EQ("4000000000", Tool("get 'SOFTWARE\\ostrel\\vxa\\settings' COUNT")) << "names ignore case";
  EXPECT_EQ("exit 4", Tool("get 'Software\\Ostrel\\VXA\\Settings' missing"));

  // Another process changes the file: this one sees it, and its next write keeps the other's change.
  EXPECT_EQ("", Tool("set 'Software\\Ostrel\\Connection Name\\home' HostAddress 10.0.0.7"));
  key = Create("Software\\Ostrel\\Connection Name\\home");
  EXPECT_EQ("10.0.0.7", GetString(key, "HostAddress"));
  ASSERT_EQ(ERROR_SUCCESS, SetString(key, "UserName", "ann"));
  RegCloseKey(key);
  EXPECT_EQ("10.0.0.7", Tool("get 'Software\\Ostrel\\Connection Name\\home' HostAddress"));
  EXPECT_EQ("ann", Tool("get 'Software\\Ostrel\\Connection Name\\home' UserName"));
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  std::string a, b;
  std::thread ta([&] { a = Tool("fill 'Software\\Race' a 40"); });
  std::thread tb([&] { b = Tool("fill 'Software\\Race' b 40"); });
  ta.join();
  tb.join();
  ASSERT_EQ("", a);
  ASSERT_EQ("", b);
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Race", 0, KEY_READ, &key));
  DWORD values = 0;
  ASSERT_EQ(ERROR_SUCCESS,
            RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr));
  EXPECT_EQ(80u, values);
  RegCloseKey(key);
}

TEST_F(Registry, FileIsPrivateReadableTextWrittenAtomically) {
  HKEY key = Create("Software\\Ostrel\\Connection Name\\work");
  ASSERT_EQ(ERROR_SUCCESS, SetString(key, "Password", "s3cret \"quoted\"\\"));
  BYTE blob[] = {1, 2, 0xff};
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, 3));
  RegCloseKey(key);
  struct stat st;
  ASSERT_EQ(0, stat(file.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  std::string text = ReadFile(file);
  EXPECT_NE(std::string::npos, text.find("[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\work]\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\"Password\"=\"s3cret \\\"quoted\\\"\\\\\"\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\"Blob\"=hex:01,02,ff\n")) << text;
  for (const auto& entry : fs::directory_iterator(dir + "/vxa"))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << "no temporary file left";
}

TEST_F(Registry, UnusualNamesAndDataReadBackExactlyAfterReload) {
  struct Case {
    std::string name;
    DWORD type;
    std::vector<BYTE> data;
  };
  const std::vector<Case> cases = {
      {"", REG_SZ, {'d', 'e', 'f', 0}},
      {"line\nbreak \"q\" \\ tab\t", REG_SZ, {'a', '\r', '\n', 0x01, 0}},
      {"utf8 \xc3\xa4", REG_SZ, {0xe2, 0x82, 0xac, 0}},
      {"no terminator", REG_SZ, {'x', 'y'}},
      {"inner zero", REG_SZ, {'x', 0, 'y', 0}},
      {"expand", REG_EXPAND_SZ, {'%', 'H', '%', 0}},
      {"multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
      {"empty", REG_BINARY, {}},
      {"short dword", REG_DWORD, {1, 2}},
  };
  const char* keyPath = "Software\\odd ] %20 key\\\xc3\xa9t\xc3\xa9";
  HKEY key = Create(keyPath);
  for (const Case& c : cases)
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, c.name.c_str(), 0, c.type, c.data.data(), (DWORD)c.data.size()));
  RegCloseKey(key);

  platform::RegistryStore::Instance().SetFile(file);  // forget the tree: read it from the file again
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key));
  for (const Case& c : cases) {
    BYTE buf[64];
    DWORD type = 0, size = sizeof buf;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, c.name.c_str(), nullptr, &type, buf, &size)) << c.name;
    EXPECT_EQ(c.type, type) << c.name;
    EXPECT_EQ(c.data, std::vector<BYTE>(buf, buf + size)) << c.name;
  }
  RegCloseKey(key);
}

TEST_F(Registry, QueryFollowsTheSizeProtocol) {
  HKEY key = Create("Software\\Sizes");
  ASSERT_EQ(ERROR_SUCCESS, SetString(key, "Host", "db.example"));
  DWORD type = 0, size = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "Host", nullptr, &type, nullptr, &size));
  EXPECT_EQ((DWORD)REG_SZ, type);
  EXPECT_EQ(11u, size);
  char small[4] = "abc";
  size = sizeof small;
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(key, "Host", nullptr, nullptr, (LPBYTE)small, &size));
  EXPECT_EQ(11u, size);
  char exact[11];
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "Host", nullptr, nullptr, (LPBYTE)exact, &size));
  EXPECT_STREQ("db.example", exact);
  EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueEx(key, "Host", nullptr, nullptr, (LPBYTE)exact, nullptr));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(key, "Port", nullptr, nullptr, nullptr, &size));
  RegCloseKey(key);
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueEx(key, "Host", nullptr, nullptr, nullptr, &size)) << "closed handle";
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
}

TEST_F(Registry, EnumerationListsKeysAlphabeticallyAndValuesInOrder) {
  HKEY parent = Create("Software\\Ostrel\\Connection Name");
  for (const char* name : {"beta", "Alpha", "gamma", ""}) {
    HKEY sub = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(parent, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, &disposition));
    RegCloseKey(sub);
  }
  HKEY again = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyEx(parent, "BETA", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &again, &disposition));
  EXPECT_EQ((DWORD)REG_OPENED_EXISTING_KEY, disposition);
  RegCloseKey(again);

  std::vector<std::string> names;
  char name[64];
  for (DWORD i = 0;; ++i) {
    DWORD len = sizeof name;
    LONG rc = RegEnumKeyEx(parent, i, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(ERROR_SUCCESS, rc);
    EXPECT_EQ(strlen(name), len);
    names.push_back(name);
  }
  EXPECT_EQ((std::vector<std::string>{"Alpha", "beta", "gamma"}), names) << "an empty name opens the key itself";
  char tiny[5];
  DWORD len = sizeof tiny;
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyEx(parent, 2, tiny, &len, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(ERROR_SUCCESS, RegEnumKey(parent, 0, name, sizeof name));
  EXPECT_STREQ("Alpha", name);

  for (const char* v : {"HostAddress", "Password", "UserName"}) ASSERT_EQ(ERROR_SUCCESS, SetString(parent, v, v));
  ASSERT_EQ(ERROR_SUCCESS, SetString(parent, "password", "changed"));
  std::vector<std::string> values;
  for (DWORD i = 0;; ++i) {
    DWORD nameLen = sizeof name, type = 0, size = 0;
    LONG rc = RegEnumValue(parent, i, name, &nameLen, nullptr, &type, nullptr, &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(ERROR_SUCCESS, rc);
    values.push_back(std::string(name) + ":" + std::to_string(size));
  }
  EXPECT_EQ((std::vector<std::string>{"HostAddress:12", "Password:8", "UserName:9"}), values);

  DWORD subKeys = 0, maxSub = 0, count = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKey(parent, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &count,
                                           &maxName, &maxData, nullptr, nullptr));
  EXPECT_EQ(3u, subKeys);
  EXPECT_EQ(5u, maxSub);
  EXPECT_EQ(3u, count);
  EXPECT_EQ(11u, maxName);
  EXPECT_EQ(12u, maxData);
  RegCloseKey(parent);
}

TEST_F(Registry, DeletionRefusesKeysWithSubkeysAndInvalidatesOpenHandles) {
  HKEY leaf = Create("Software\\Del\\Parent\\Child");
  ASSERT_EQ(ERROR_SUCCESS, SetString(leaf, "v", "1"));
  HKEY software = Create("Software");
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKey(software, "Del\\Parent"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKey(software, "Del\\Nothing"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteValue(leaf, "V"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValue(leaf, "v"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(software, "del\\parent\\child"));
  EXPECT_EQ(ERROR_KEY_DELETED, SetString(leaf, "v", "2"));
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(software, "Del\\Parent"));
  HKEY gone = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Del\\Parent", 0, KEY_READ, &gone));
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Del", 0, KEY_READ, &gone));
  RegCloseKey(gone);
  RegCloseKey(leaf);
  RegCloseKey(software);
}

TEST_F(Registry, ReadOnlyHandlesRefuseChangesAndOtherRootsWorkAlike) {
  HKEY w = Create("Software\\Access");
  HKEY r = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Access", 0, KEY_READ, &r));
  EXPECT_EQ(ERROR_ACCESS_DENIED, SetString(r, "x", "1"));
  EXPECT_EQ(ERROR_SUCCESS, SetString(w, "x", "1"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValue(r, "x"));
  EXPECT_EQ("1", GetString(r, "x"));
  RegCloseKey(r);
  RegCloseKey(w);

  HKEY m = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Access", &m));
  EXPECT_EQ("<missing>", GetString(m, "x")) << "each root is its own tree";
  RegCloseKey(m);
  EXPECT_EQ(ERROR_BAD_PATHNAME, RegCreateKey(HKEY_CURRENT_USER, "\\Software", &m));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKey((HKEY)0x4242, "Software", &m));
}

TEST_F(Registry, DamagedFileIsMovedAsideAndTheTreeStartsEmpty) {
  const char* damaged[] = {
      "garbage without brackets\n",
      "[HKEY_CURRENT_USER\\Software]\n\"n\"=dword:12\n",
      "[HKEY_CURRENT_USER\\Software]\n\"n\"=\"unterminated\n",
      "[HKEY_SOMEWHERE\\Software]\n",
      "[HKEY_CURRENT_USER\\Software]\n\"n\"=hex:0g\n",
      "[HKEY_CURRENT_USER\\Software\\\\Gap]\n",
      "\x01\x02\xff\xfe binary\n",
  };
  for (const char* content : damaged) {
    fs::create_directories(dir + "/vxa");
    std::ofstream(file, std::ios::binary) << content;
    platform::RegistryStore::Instance().SetFile(file);
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key)) << content;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("damaged")) << err;

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir + "/vxa"))
      if (entry.path().filename().string().find("registry.damaged-") == 0) aside.push_back(entry.path());
    ASSERT_EQ(1u, aside.size()) << content;
    EXPECT_EQ(content, ReadFile(aside[0])) << "the damaged file is kept as it was";
    EXPECT_NE(std::string::npos, err.find(aside[0].string())) << err;
    EXPECT_EQ(std::string::npos, ReadFile(file).find('[')) << "nothing read whole, nothing kept";

    key = Create("Software\\Fresh");
    EXPECT_EQ(ERROR_SUCCESS, SetString(key, "ok", "yes"));
    RegCloseKey(key);
    EXPECT_EQ("yes", Tool("get 'Software\\Fresh' ok"));
    fs::remove(aside[0]);
    fs::remove(file);
  }
}

TEST_F(Registry, DeeplyNestedKeysLoadSaveAndFreeWithoutRecursionOrAreSetAsideWhenDamaged) {
  std::string deep = "[HKEY_CURRENT_USER";
  for (int i = 0; i < 10000; ++i) deep += "\\k";
  deep += "]\n\"v\"=\"1\"\n";
  fs::create_directories(dir + "/vxa");
  std::ofstream(file, std::ios::binary) << deep;
  platform::RegistryStore::Instance().SetFile(file);
  EXPECT_EQ(ERROR_SUCCESS, SetString(HKEY_CURRENT_USER, "top", "2")) << "a write copies, saves and frees the tree";
  EXPECT_EQ("2", Tool("get '' top"));
  std::string saved = ReadFile(file);
  EXPECT_NE(std::string::npos, saved.find(deep)) << "the deep key is kept as it was";

  // 200 000 levels and then a damaged line: the tree built so far is freed and the file set aside.
  std::string damaged = "[HKEY_CURRENT_USER";
  for (int i = 0; i < 200000; ++i) damaged += "\\k";
  damaged += "]\nnot a value\n";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
  platform::RegistryStore::Instance().SetFile(file);
  testing::internal::CaptureStderr();
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, "top"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("is damaged (line 2: ")) << err;
  EXPECT_EQ(std::string::npos, ReadFile(file).find('[')) << "nothing read whole, nothing kept";
}

// A file that starts with a byte-order mark or ends its lines with "\r\n", as editors may leave it, reads whole; in
// a damaged one each key that reads whole is kept and written back, the file as it was is kept beside, and the
// program is told what was left out and where the original is.
TEST_F(Registry, DamagedPartsAloneAreSetAsideAndTheRestKept) {
  const std::string k = "[HKEY_CURRENT_USER\\Software\\";
  struct Case {
    std::string text;
    std::vector<std::string> kept;  // the keys under Software that read
    std::vector<std::string> partsLeftOut;  // the start of each report line, in order
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF" + k + "a]\n\"v\"=\"1\"\n" + k + "b]\n\"v\"=\"2\"\n", {"a", "b"}, {}},
      {"\xEF\xBB\xBF" + k + "a]\r\n\"v\"=\"1\"\r\n" + k + "b]\r\n\"v\"=\"2\"\r\n", {"a", "b"}, {}},
      {k + "a]\n\"v\"=\"1\"\n" + k + "b]\n\"v\"=\"2\"\n\"w\"=hex:0g\n" + k + "c]\n\"v\"=\"3\"\n",
       {"a", "c"},
       {"line 5 " + k + "b]: bad hex byte"}},
      {"\"stray\"=\"1\"\n" + k + "a]\n\"v\"=\"1\"\n[HKEY_SOMEWHERE\\x]\n\"v\"=\"2\"\n" + k + "c]\n\"v\"=\"3\"\n",
       {"a", "c"},
       {"line 1: value outside a key", "line 4 [HKEY_SOMEWHERE\\x]: unknown root key"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(dir + "/vxa");
    fs::create_directories(dir + "/vxa");
    std::ofstream(file, std::ios::binary) << c.text;
    platform::RegistryStore::SetAside report;
    platform::RegistryStore::Instance().TakeSetAside(report);  // an earlier test's
    platform::RegistryStore::Instance().SetFile(file);
    testing::internal::CaptureStderr();
    std::vector<std::string> kept;
    for (const char* name : {"a", "b", "c"}) {
      HKEY key = nullptr;
      if (RegOpenKeyEx(HKEY_CURRENT_USER, (std::string("Software\\") + name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        continue;
      if (GetString(key, "v") != "<missing>") kept.push_back(name);
      RegCloseKey(key);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.kept, kept);
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir + "/vxa"))
      if (entry.path().filename().string().find("registry.damaged-") == 0) aside.push_back(entry.path());
    if (c.partsLeftOut.empty()) {
      EXPECT_FALSE(platform::RegistryStore::Instance().TakeSetAside(report));
      EXPECT_TRUE(aside.empty());
      EXPECT_EQ(c.text, ReadFile(file)) << "a file read whole is not written";
      continue;
    }
    ASSERT_TRUE(platform::RegistryStore::Instance().TakeSetAside(report));
    EXPECT_FALSE(platform::RegistryStore::Instance().TakeSetAside(report)) << "told once";
    ASSERT_EQ(1u, aside.size());
    EXPECT_EQ(c.text, ReadFile(aside[0])) << "the original is kept beside as it was";
    EXPECT_EQ(file, report.file);
    EXPECT_EQ(aside[0].string(), report.movedTo);
    ASSERT_EQ(c.partsLeftOut.size(), report.parts.size());
    for (size_t i = 0; i < report.parts.size(); ++i) EXPECT_EQ(0u, report.parts[i].find(c.partsLeftOut[i])) << report.parts[i];
    // What was kept is the file now: the next start reads it whole.
    platform::RegistryTree tree;
    std::string error;
    EXPECT_TRUE(platform::ParseRegistryFile(ReadFile(file), tree, error)) << error;
  }
}

// A batch that begins with a read of a damaged file: the file is set aside under the batch's own hold of the lock
// (a second hold from the same process would wait for itself), and what reads whole is there.
TEST_F(Registry, AReadInsideABatchSetsADamagedFileAside) {
  fs::create_directories(dir + "/vxa");
  std::ofstream(file, std::ios::binary) << "[HKEY_CURRENT_USER\\Software\\a]\n\"v\"=\"1\"\n"
                                           "[HKEY_CURRENT_USER\\Software\\b]\n\"v\"=dword:1\n";
  platform::RegistryStore::Instance().SetFile(file);
  testing::internal::CaptureStderr();
  {
    platform::RegistryStore::Batch batch;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\a", 0, KEY_READ, &key));
    EXPECT_EQ("1", GetString(key, "v"));
    RegCloseKey(key);
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\b", 0, KEY_READ, &key));
  }
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("damaged"));
  platform::RegistryStore::SetAside report;
  EXPECT_TRUE(platform::RegistryStore::Instance().TakeSetAside(report));
}

// A process ended between writing its temporary file and renaming it leaves the file behind: the next start
// removes it, and leaves a living process's alone.
TEST_F(Registry, TemporaryFilesOfEndedProcessesGoAtTheNextStart) {
  fs::create_directories(dir + "/vxa");
  pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  waitpid(ended, nullptr, 0);
  const std::string dead = file + ".tmp-" + std::to_string(ended), living = file + ".tmp-" + std::to_string(getpid());
  const std::string deadNamedAnew = dead + "-Xq3ZrT0aPb7L";
  std::ofstream(dead) << "[HKEY_CURRENT_USER\\half]\n";
  std::ofstream(deadNamedAnew) << "[HKEY_CURRENT_USER\\half]\n";
  std::ofstream(living) << "[HKEY_CURRENT_USER\\busy]\n";
  platform::RegistryStore::Instance().SetFile(file);
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, "top"));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(deadNamedAnew));
  EXPECT_TRUE(fs::exists(living));
  fs::remove(living);
}

// A file of one key nested very deep (a key a level) is read whole, damaged at its end or sound: the damage is found
// and every level of a sound one is there. (What reading costs, ten times as deep beside the other, is in
// platform_registry_bench.)
TEST(RegistryFileForm, DeepFilesAreReadWhole) {
  auto deep = [](int levels, const char* last) {
    std::string text = "[HKEY_CURRENT_USER";
    for (int i = 0; i < levels; ++i) text += "\\k";
    return text + "]\n" + last + "\n";
  };
  for (const char* last : {"not a value", "\"v\"=\"1\""}) {
    SCOPED_TRACE(last);
    for (int levels : {10000, 100000}) {
      const std::string text = deep(levels, last);
      platform::RegistryTree tree;
      std::string error;
      const bool sound = last[0] == '"';
      EXPECT_EQ(sound, platform::ParseRegistryFile(text, tree, error)) << error;
      if (!sound) continue;
      platform::RegistryKey* key = &tree["HKEY_CURRENT_USER"];
      int depth = 0;
      for (auto it = key->subkeys.find("k"); it != key->subkeys.end(); it = key->subkeys.find("k"))
        key = &it->second, ++depth;
      EXPECT_EQ(levels, depth);
      EXPECT_NE(nullptr, key->FindValue("v"));
    }
  }
}

TEST_F(Registry, AFailedSaveReportsAnErrorAndKeepsNothing) {
  platform::RegistryStore::Instance().SetFile("/dev/null/cannot/registry");
  testing::internal::CaptureStderr();
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_CANTWRITE, RegCreateKey(HKEY_CURRENT_USER, "Software\\Nowhere", &key));
  EXPECT_EQ(ERROR_CANTWRITE, SetString(HKEY_CURRENT_USER, "x", "1"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, "x"));
}

// A file that cannot grow (the process's file size limit) takes no new value: the write reports it, the value is
// not kept, and what was saved before stays and can still be added to.
TEST_F(Registry, AValueTheFileCannotTakeIsDroppedAndTheSavedValuesStay) {
  ASSERT_EQ(ERROR_SUCCESS, SetString(HKEY_CURRENT_USER, "kept", "1"));
  // The file as it is plus less than the new value.
  const std::string big(300, 'x');
  LONG rc = 0;
  WithFilesCappedAt(fs::file_size(file) + 100, [&] { rc = SetString(HKEY_CURRENT_USER, "big", big.c_str()); });
  EXPECT_EQ(ERROR_CANTWRITE, rc);
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, "big"));
  EXPECT_EQ("1", GetString(HKEY_CURRENT_USER, "kept"));
  ASSERT_EQ(ERROR_SUCCESS, SetString(HKEY_CURRENT_USER, "after", "2"));
  EXPECT_EQ("2", GetString(HKEY_CURRENT_USER, "after"));
  EXPECT_EQ("1", GetString(HKEY_CURRENT_USER, "kept"));
}

// A batch's changes reach the file once, at the end of the outermost batch, as the same bytes the changes make
// one by one; meanwhile the file is untouched and the process reads its own changes.
TEST_F(Registry, ABatchWritesItsChangesOnceAsTheyWouldHaveBeenWrittenOneByOne) {
  auto changes = [this] {
    HKEY key = Create("Software\\Ostrel\\VXA\\Settings");
    EXPECT_EQ(ERROR_SUCCESS, SetString(key, "show_chart_bar", "true"));
    EXPECT_EQ(ERROR_SUCCESS, SetString(key, "poll_rate", "1000"));
    EXPECT_EQ(ERROR_SUCCESS, SetString(key, "time_frame", "2"));
    EXPECT_EQ(ERROR_SUCCESS, SetString(key, "poll_rate", "5000"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValue(key, "time_frame"));
    RegCloseKey(key);
  };
  std::string failedFile, reason;
  platform::RegistryStore::Instance().TakeWriteFailure(failedFile, reason);  // an earlier test's
  const std::string reference = dir + "/one-by-one/registry";
  platform::RegistryStore::Instance().SetFile(reference);
  ASSERT_EQ(ERROR_SUCCESS, SetString(HKEY_CURRENT_USER, "kept", "1"));
  changes();
  platform::RegistryStore::Instance().SetFile(file);
  ASSERT_EQ(ERROR_SUCCESS, SetString(HKEY_CURRENT_USER, "kept", "1"));
  const std::string before = ReadFile(file);
  struct stat first {};
  ASSERT_EQ(0, stat(file.c_str(), &first));
  const ino_t inode = first.st_ino;
  auto unchanged = [&] {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 && st.st_ino == inode && ReadFile(file) == before;
  };
  {
    platform::RegistryStore::Batch outer;
    {
      platform::RegistryStore::Batch inner;
      changes();
    }
    EXPECT_TRUE(unchanged()) << "the inner batch's end writes nothing";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ostrel\\VXA\\Settings", 0, KEY_READ, &key));
    EXPECT_EQ("5000", GetString(key, "poll_rate"));
    EXPECT_EQ("<missing>", GetString(key, "time_frame"));
    RegCloseKey(key);
  }
  EXPECT_FALSE(unchanged());
  EXPECT_EQ(ReadFile(reference), ReadFile(file));
  // Another process reads what the batch wrote.
  EXPECT_EQ("5000", Tool("get 'Software\\Ostrel\\VXA\\Settings' poll_rate"));
  EXPECT_FALSE(platform::RegistryStore::Instance().TakeWriteFailure(failedFile, reason)) << reason;
}

// A batch whose write fails at its end keeps none of its changes and reports the failure once.
TEST_F(Registry, ABatchTheFileCannotTakeIsDroppedAndReported) {
  ASSERT_EQ(ERROR_SUCCESS, SetString(HKEY_CURRENT_USER, "kept", "1"));
  std::string failedFile, reason;
  platform::RegistryStore::Instance().TakeWriteFailure(failedFile, reason);
  const std::string big(300, 'x');
  LONG small1 = 0, large = 0;
  const std::string said = WithFilesCappedAt(fs::file_size(file) + 100, [&] {
    platform::RegistryStore::Batch batch;
    small1 = SetString(HKEY_CURRENT_USER, "small", "2");
    large = SetString(HKEY_CURRENT_USER, "big", big.c_str());
  });
  EXPECT_EQ(ERROR_SUCCESS, small1);
  EXPECT_EQ(ERROR_SUCCESS, large);
  EXPECT_NE(std::string::npos, said.find("cannot write the registry file")) << said;
  ASSERT_TRUE(platform::RegistryStore::Instance().TakeWriteFailure(failedFile, reason));
  EXPECT_EQ(file, failedFile);
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, "big"));
  EXPECT_EQ("<missing>", GetString(HKEY_CURRENT_USER, "small"));
  EXPECT_EQ("1", GetString(HKEY_CURRENT_USER, "kept"));
}

TEST(RegistryFileForm, ArbitraryTextNeverCrashesAndWhatParsesRoundTrips) {
  const std::string pieces[] = {"[", "]", "\\", "\"", "=", "\n", "HKEY_CURRENT_USER", "hex:", "hex(7):", "dword:",
                                "expand:", "0", "a", "ff", ",", "%", "%2", "%5c", "%5d", "\\x", "\\x4", "#", " ", "\r", "Software"};
  std::mt19937 rng(1234);
  int parsed = 0;
  for (int round = 0; round < 4000; ++round) {
    auto randomText = [&](int most) {
      std::string t;
      for (int i = (int)(rng() % most); i > 0; --i) t += pieces[rng() % std::size(pieces)];
      return t;
    };
    // Lines shaped like keys and values, with random parts, and now and then plain noise.
    std::string text;
    for (int line = (int)(rng() % 5); line > 0; --line) {
      switch (rng() % 3) {
        case 0: text += "[HKEY_CURRENT_USER\\" + randomText(6) + "]\n"; break;
        case 1: text += "\"" + randomText(4) + "\"=" + randomText(6) + "\n"; break;
        default: text += randomText(8);
      }
    }
    platform::RegistryTree tree;
    std::string error;
    if (!platform::ParseRegistryFile(text, tree, error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++parsed;
    std::string formatted = platform::FormatRegistryFile(tree);
    platform::RegistryTree again;
    ASSERT_TRUE(platform::ParseRegistryFile(formatted, again, error)) << formatted << error;
    EXPECT_EQ(formatted, platform::FormatRegistryFile(again)) << text;
  }
  EXPECT_GT(parsed, 100);
}

// Siblings one after another share their parent's walk: the keys come out the same whatever order and spelling
// the paths take (a sibling after a deeper key, a parent spelt in other case, escaped names, a root alone).
TEST(RegistryFileForm, SiblingKeysLandUnderTheirParentWhateverComesBetween) {
  const std::string text =
      "[HKEY_CURRENT_USER\\A\\B]\n\"v\"=\"1\"\n[HKEY_CURRENT_USER\\A\\B\\C]\n[HKEY_CURRENT_USER\\A\\D]\n"
      "[HKEY_CURRENT_USER\\A\\d]\n\"w\"=\"2\"\n[HKEY_CURRENT_USER\\a\\E%5Cx]\n[HKEY_CURRENT_USER\\a\\F]\n"
      "[HKEY_CURRENT_USER]\n[HKEY_CURRENT_USER\\A\\B\\G]\n";
  platform::RegistryTree tree;
  std::string error;
  ASSERT_TRUE(platform::ParseRegistryFile(text, tree, error)) << error;
  platform::RegistryKey& a = tree["HKEY_CURRENT_USER"].subkeys["a"];
  std::vector<std::string> names;
  for (const auto& [folded, key] : a.subkeys) names.push_back(key.name);
  EXPECT_EQ((std::vector<std::string>{"B", "D", "E\\x", "F"}), names);
  EXPECT_EQ(2u, a.subkeys["b"].subkeys.size());
  ASSERT_NE(nullptr, a.subkeys["d"].FindValue("w"));
  EXPECT_EQ('1', a.subkeys["b"].FindValue("v")->data.at(0));
  // An empty name is refused also below a parent walked before.
  EXPECT_FALSE(platform::ParseRegistryFile("[HKEY_CURRENT_USER\\A\\B]\n[HKEY_CURRENT_USER\\A\\]\n", tree, error));
}

// Siblings are made near the one before: in whatever order a file lists them (sorted, numbered, reversed, met again
// in other capitals, escaped), each is there once, with the name it was first given, and they list sorted.
TEST(RegistryFileForm, SiblingsInAnyOrderStandOnceAndSorted) {
  std::vector<std::string> numbered, sorted, reversed;
  for (int i = 0; i < 120; ++i) numbered.push_back("c" + std::to_string(i));
  sorted = numbered;
  std::sort(sorted.begin(), sorted.end());
  reversed.assign(sorted.rbegin(), sorted.rend());
  std::vector<std::string> again = {"b", "a", "B", "c", "A", "b%5Cx", "c", "d", "B"};
  for (const std::vector<std::string>* order : {&numbered, &sorted, &reversed, &again}) {
    std::string text;
    std::set<std::string> want;
    for (const std::string& name : *order) {
      text += "[HKEY_CURRENT_USER\\Software\\" + name + "]\n\"n\"=\"" + name + "\"\n";
      std::string folded = platform::FoldRegistryName(name);
      if (size_t escape = folded.find("%5c"); escape != std::string::npos) folded.replace(escape, 3, "\\");
      want.insert(folded);
    }
    SCOPED_TRACE(text.substr(0, 200));
    platform::RegistryTree tree;
    std::string error;
    ASSERT_TRUE(platform::ParseRegistryFile(text, tree, error)) << error;
    platform::RegistryKey& software = tree["HKEY_CURRENT_USER"].subkeys["software"];
    std::vector<std::string> listed;
    for (auto& [folded, key] : software.subkeys) listed.push_back(folded);
    EXPECT_EQ(std::vector<std::string>(want.begin(), want.end()), listed);
  }
  platform::RegistryTree tree;
  std::string error;
  ASSERT_TRUE(platform::ParseRegistryFile("[HKEY_CURRENT_USER\\S\\b]\n[HKEY_CURRENT_USER\\S\\a]\n"
                                          "[HKEY_CURRENT_USER\\S\\B]\n\"v\"=\"2\"\n",
                                          tree, error));
  platform::RegistryKey& b = tree["HKEY_CURRENT_USER"].subkeys["s"].subkeys["b"];
  EXPECT_EQ("b", b.name) << "the name it was first given";
  EXPECT_NE(nullptr, b.FindValue("v"));
}

// A key read from a file keeps its value lines unread until a value is asked for: the file it writes is the same
// byte for byte whether its values were asked for or not, and a copy reads as the original.
TEST(RegistryFileForm, KeysWhoseValuesAreNotAskedForWriteAsThoseWhoseValuesWere) {
  std::string many = "[HKEY_CURRENT_USER\\Many]\n";
  for (int i = 0; i < 20; ++i) many += "\"v" + std::to_string(i % 18) + "\"=dword:0000000" + std::to_string(i % 10) + "\n";
  const std::string texts[] = {
      // Saved connections as the dialog writes them.
      "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\a]\n\"HostAddress\"=\"h\"\n\"Password\"=\"p\"\n"
      "\"UserName\"=\"u\"\n[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\b]\n\"HostAddress\"=\"i\"\n",
      // A name given twice in other case: the last data in the first place.
      "[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\n\"b\"=\"2\"\n\"A\"=\"3\"\n",
      // The same name once escaped.
      "[HKEY_CURRENT_USER\\K]\n\"\\x41\"=\"1\"\n\"a\"=\"2\"\n\"\\x42\"=\"3\"\n",
      // A key met twice, comments and blanks among the values, forms the writer spells otherwise.
      "[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\n# note\n\n  \"c\"=dword:0000000A  \n[HKEY_CURRENT_USER\\L]\n\"x\"=hex:01,FF\n"
      "[HKEY_CURRENT_USER\\k]\n\"b\"=expand:\"%HOME%\"\n\"A\"=hex(7):41,00,00\n",
      // Line ends and bytes the writer spells otherwise: a carriage return, a tab and a byte 127 in the texts.
      "[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"1\"\r\n\"b\"=\"x\ty\"\n\"c\"=\"\x7f\"\n\"d\"=dword:0000000b\n",
      "[HKEY_CURRENT_USER\\K]\n\"d\"=dword:0000000B\n\"e\"=\"\"\n",
      // More names than are compared as they are read.
      many,
      // "\r\n" after every line of the writer's form, after a byte-order mark; then a run whose ends change.
      "\xEF\xBB\xBF[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"1\"\r\n\"b\"=\"2\"\r\n[HKEY_CURRENT_USER\\L]\r\n\"c\"=\"3\"\r\n",
      "[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"1\"\r\n\"b\"=\"2\"\n\"c\"=\"3\"\r\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    platform::RegistryTree unread, read;
    std::string error;
    ASSERT_TRUE(platform::ParseRegistryFile(text, unread, error)) << error;
    ASSERT_TRUE(platform::ParseRegistryFile(text, read, error)) << error;
    const platform::RegistryTree copy = unread;
    std::vector<platform::RegistryKey*> keys;
    for (auto& [name, root] : read) keys.push_back(&root);
    for (size_t i = 0; i < keys.size(); ++i) {
      keys[i]->Values();
      for (auto& [folded, sub] : keys[i]->subkeys) keys.push_back(&sub);
    }
    const std::string written = platform::FormatRegistryFile(read);
    EXPECT_EQ(written, platform::FormatRegistryFile(unread));
    EXPECT_EQ(written, platform::FormatRegistryFile(copy));
    EXPECT_EQ(std::string::npos, written.find('\r')) << "the writer ends its lines with \"\\n\"";
  }
  // What the first place holds once asked for.
  platform::RegistryTree tree;
  std::string error;
  ASSERT_TRUE(platform::ParseRegistryFile(texts[2], tree, error));
  platform::RegistryKey& k = tree["HKEY_CURRENT_USER"].subkeys["k"];
  ASSERT_EQ(2u, k.Values().size());
  EXPECT_EQ("a", k.Values()[0].name);
  EXPECT_EQ('2', k.FindValue("A")->data.at(0));
}

TEST(RegistryFileForm, ValuesAreFoundByFoldedNameAndKeepTheirOrderThroughDeletes) {
  platform::RegistryKey key;
  for (int i = 0; i < 1000; ++i) key.SetValue({"Value" + std::to_string(i), 1, {BYTE(i)}});
  for (int i = 0; i < 1000; i += 3) ASSERT_TRUE(key.DeleteValue("VALUE" + std::to_string(i)));
  EXPECT_FALSE(key.DeleteValue("value0")) << "deleted once";
  key.SetValue({"vALUE1", 4, {7}});  // a rewrite keeps the value's place
  key.SetValue({"Late", 1, {}});
  std::vector<std::string> expected;
  for (int i = 1; i < 1000; ++i)
    if (i % 3) expected.push_back(i == 1 ? "vALUE1" : "Value" + std::to_string(i));
  expected.push_back("Late");
  std::vector<std::string> names;
  for (const platform::RegistryValue& v : key.Values()) names.push_back(v.name);
  EXPECT_EQ(expected, names);
  for (int i = 1; i < 1000; ++i) {
    const platform::RegistryValue* v = key.FindValue("value" + std::to_string(i));
    if (i % 3 == 0) {
      EXPECT_EQ(nullptr, v) << i;
    } else {
      ASSERT_NE(nullptr, v) << i;
      EXPECT_EQ(i == 1 ? 7 : i % 256, v->data.at(0)) << i;
    }
  }
  // A file naming a value twice keeps it in its first place with the last data.
  platform::RegistryTree tree;
  std::string error;
  ASSERT_TRUE(platform::ParseRegistryFile("[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\n\"b\"=\"2\"\n\"A\"=\"3\"\n", tree, error));
  platform::RegistryKey& read = tree["HKEY_CURRENT_USER"].subkeys["k"];
  ASSERT_EQ(2u, read.Values().size());
  EXPECT_EQ("A", read.Values()[0].name);
  EXPECT_EQ('3', read.FindValue("a")->data.at(0));
  EXPECT_EQ("b", read.Values()[1].name);

  platform::RegistryKey copy = key;
  ASSERT_TRUE(copy.DeleteValue("late"));
  EXPECT_NE(nullptr, key.FindValue("late")) << "a copy has its own values and index";
  EXPECT_EQ(nullptr, copy.FindValue("late"));
}

}  // namespace

TEST_F(Registry, EnumeratingManySubkeysKeepsItsPlaceAndFollowsChanges) {
  // Written as a file: creating them one by one would save the file each time.
  const int n = 100000;
  std::string text;
  char line[96];
  for (int i = 0; i < n; ++i) {
    snprintf(line, sizeof line, "[HKEY_CURRENT_USER\\Software\\Many\\k%06d]\n", i);
    text += line;
  }
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file, std::ios::binary) << text;
  platform::RegistryStore::Instance().SetFile(file);

  HKEY parent = Create("Software\\Many");
  auto nameAt = [&](HKEY key, DWORD i) {
    char name[64];
    DWORD len = sizeof name;
    LONG rc = RegEnumKeyEx(key, i, name, &len, nullptr, nullptr, nullptr, nullptr);
    return rc == ERROR_SUCCESS ? std::string(name) : "rc " + std::to_string(rc);
  };
  // Upwards through all of them (one step each), then places out of order.
  for (int i = 0; i < n; ++i) {
    snprintf(line, sizeof line, "k%06d", i);
    ASSERT_EQ(line, nameAt(parent, i));
  }
  EXPECT_EQ("rc " + std::to_string(ERROR_NO_MORE_ITEMS), nameAt(parent, n));
  // Downwards from the last, as a list filled from its end asks, then the first again.
  for (int i = n - 1; i >= n - 1000; --i) {
    snprintf(line, sizeof line, "k%06d", i);
    ASSERT_EQ(line, nameAt(parent, i));
  }
  EXPECT_EQ("k000000", nameAt(parent, 0));
  struct Step {
    const char* change;  // a subkey deleted ("-name") or created ("+name") before the read, or nothing
    DWORD index;
    const char* name;
  } steps[] = {
      {nullptr, 5, "k000005"},  {nullptr, 3, "k000003"},  {"-k000004", 4, "k000005"},
      {"+k000003a", 4, "k000003a"}, {nullptr, 5, "k000005"}, {"-k000000", 0, "k000001"},
  };
  HKEY other = Create("Software\\Many\\k000001");
  for (const Step& s : steps) {
    if (s.change && s.change[0] == '-') {
      ASSERT_EQ(ERROR_SUCCESS, RegDeleteKey(parent, s.change + 1));
    } else if (s.change) {
      RegCloseKey(Create((std::string("Software\\Many\\") + (s.change + 1)).c_str()));
    }
    EXPECT_EQ(s.name, nameAt(parent, s.index)) << s.index;
    // Enumerating another key in between does not lose this one's place.
    EXPECT_EQ("rc " + std::to_string(ERROR_NO_MORE_ITEMS), nameAt(other, 0));
  }
  RegCloseKey(other);
  RegCloseKey(parent);
}
