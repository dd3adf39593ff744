// File > Export asks where to save in the folder the user works in: on a fresh desk the documents folder, later the
// folder the user last exported to, also in the next run; never the program's own folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/registry/registry_store.h"

using namespace vxatest;
namespace fs = std::filesystem;

namespace {

// The folder Export's dialog opens in; with a name, that file is saved there, else the dialog is cancelled.
std::string ExportOpensIn(const fs::path& save = fs::path()) {
  std::string shown;
  platform::headless::ScriptModal("FileDialog", [&](platform::headless::ModalEvent& e, bool& answered) -> LRESULT {
    shown = ItemText(DialogItem(e, FILEDLG_FOLDER));
    if (!save.empty()) SetItemText(DialogItem(e, FILEDLG_NAME), save.c_str());
    answered = true;
    return save.empty() ? IDCANCEL : IDOK;
  });
  Frame()->SendMessage(WM_COMMAND, ID_FILE_EXPORT);
  PumpApp();
  return shown;
}

}  // namespace

TEST(ExportFolderTest, OpensInTheDocumentsFolderOnAFreshDeskThenWhereTheUserLastExportedAlsoAfterARestart) {
  const fs::path dir = fs::temp_directory_path() / ("vxa_export_folder_" + std::to_string(::getpid()));
  fs::create_directories(dir / "home" / "Documents");
  fs::create_directories(dir / "config");
  fs::create_directories(dir / "week 12");
  std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string oldHome = home ? home : "", oldConfig = config ? config : "";
  setenv("HOME", (dir / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);

  const std::string registry = FreshRegistry();
  ASSERT_TRUE(StartApp());
  EXPECT_EQ(ExportOpensIn(dir / "week 12" / "calls.csv"), (dir / "home" / "Documents").string());
  EXPECT_TRUE(fs::exists(dir / "week 12" / "calls.csv"));
  EXPECT_EQ(ExportOpensIn(), (dir / "week 12").string());
  // The next run reads its settings file again.
  StopApp();
  platform::RegistryStore::Instance().SetFile(registry);
  ASSERT_TRUE(StartApp());
  EXPECT_EQ(ExportOpensIn(), (dir / "week 12").string());
  StopApp();

  setenv("HOME", oldHome.c_str(), 1);
  if (oldConfig.empty())
    unsetenv("XDG_CONFIG_HOME");
  else
    setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
  fs::remove_all(dir);
}
