// A PDF file printed to is replaced whole: a job killed at any moment leaves the old file or the new one, a link
// planted at a name the job writes is never written through, and the new file is synced before its rename.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/tests/save_checks.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text/font.h"
#include "platform/print/printer.h"
#include "platform/print/tests/pdf_reader.h"

namespace fs = std::filesystem;

namespace {

// Prints pages of text to the file; false with the job's reason in *reason.
bool PrintTo(const std::string& path, int round, std::string* reason = nullptr) {
  HDC printer = ::CreateDC(platform::print::kPrinterName, nullptr, path.c_str(), nullptr);
  if (!printer) return false;
  DOCINFO di{};
  di.cbSize = sizeof di;
  bool ok = ::StartDoc(printer, &di) > 0;
  for (int page = 0; ok && page < 4; ++page) {
    ok = ::StartPage(printer) > 0;
    for (int line = 0; ok && line < 40; ++line) {
      const std::string text = "Round " + std::to_string(round) + " page " + std::to_string(page) + " line " +
                               std::to_string(line);
      ::TextOut(printer, 100, 100 + line * 40, text.c_str(), (int)text.size());
    }
    ok = ok && ::EndPage(printer) > 0;
  }
  ok = ok && ::EndDoc(printer) > 0;
  if (reason) *reason = platform::print::GetLastJobError(printer).GetString();
  ::DeleteDC(printer);
  return ok;
}

// A PDF poppler reads whole: all its pages.
bool WholePdf(const std::string& path) {
  return pdftest::RunCommand("pdfinfo '" + path + "' 2>/dev/null | grep '^Pages:'").find(" 4\n") != std::string::npos;
}

class PdfFileTest : public ::testing::Test {
protected:
  void SetUp() override { platform::UseTestFont(true); }
  void TearDown() override { platform::UseTestFont(false); }
  savecheck::Folder m_folder{"pdf"};
  const fs::path m_dir = m_folder.Path();
  const std::string m_pdf = (m_dir / "report.pdf").string();
};

TEST_F(PdfFileTest, AKilledJobLeavesTheOldOrTheNewFileWhole) {
  ASSERT_TRUE(PrintTo(m_pdf, 0));
  savecheck::KillDuringSaves(
      5, [&](int i) { PrintTo(m_pdf, i + 1); },
      [&](int) { EXPECT_TRUE(WholePdf(m_pdf)) << "a file of " << savecheck::ReadBytes(m_pdf).size() << " bytes"; });
}

TEST_F(PdfFileTest, LinksPlantedAtTheNamesAJobWritesAreNeverWrittenThrough) {
  const fs::path victim = m_dir / "victim";
  const std::string victimText = "the file a link names\n";
  std::ofstream(victim) << victimText;
  fs::create_symlink(victim, m_pdf + ".part" + std::to_string(getpid()));
  std::string reason;
  EXPECT_TRUE(PrintTo(m_pdf, 1, &reason)) << reason;
  EXPECT_TRUE(WholePdf(m_pdf));
  const std::string linked = (m_dir / "linked.pdf").string();
  fs::create_symlink(victim, linked);
  EXPECT_FALSE(PrintTo(linked, 2, &reason));
  EXPECT_NE(std::string::npos, reason.find("Cannot write \"" + linked + "\": It is a symbolic link")) << reason;
  EXPECT_TRUE(fs::is_symlink(linked));
  EXPECT_EQ(victimText, savecheck::ReadBytes(victim));
}

TEST_F(PdfFileTest, AJobSyncsTheNewFileBeforeItsRenameAndTheFolderAfter) {
  const auto calls = savecheck::TraceSave([&] {
    if (!PrintTo(m_pdf, 1)) _exit(4);
  });
  EXPECT_EQ("", savecheck::SyncedBeforeRename(calls, m_pdf));
}

}  // namespace
