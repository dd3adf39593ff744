/*
 * Exercises CGXPrintDevice through archiving, copying, comparing and releasing its two memory
 * blocks, names and mode, and through its printer context. The fixture puts a print-device object
 * into the process-wide library state, where a device constructed afterwards picks it up. Store
 * and Load turn a device into bytes and back, so the tests can check the archive layout and damage
 * it on purpose. The last test runs outside the fixture and needs that slot to be null.
 */
#include "grid/model/param/print_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "grid/model/state/library_state.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/gdi.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"
#include "platform/print/printer.h"

namespace {

// Installs the print-device object for the devices a test makes.
class WithPrintDeviceImp : public ::testing::Test {
protected:
  // The state borrows m_imp, which the fixture owns: the pointer has to be in place before a test
  // constructs a device and cleared before the fixture is destroyed.
  void SetUp() override { GXGetLibraryState()->m_pPrintDeviceImp = &m_imp; }
  void TearDown() override { GXGetLibraryState()->m_pPrintDeviceImp = nullptr; }
  CGXPrintDeviceImp m_imp;
};

const char kNames[] = "names-block";
const BYTE kMode[] = {1, 2, 3, 4, 5, 6, 7};

// Close flushes the archive's buffer into the file, and the inner scope ends the archive before
// the reading starts, so GetLength covers everything written.
std::vector<BYTE> Store(CGXPrintDevice& device) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    device.Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> bytes((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

// Takes the bytes by value because CMemFile works directly on the buffer it is given; the copy
// outlives file and archive, and the caller's vector stays unchanged.
void Load(CGXPrintDevice& device, std::vector<BYTE> bytes) {
  CMemFile file(bytes.data(), (UINT)bytes.size());
  CArchive ar(&file, CArchive::load);
  device.Serialize(ar);
}

// The cause of the archive exception that reading raises, -1 when it reads through.
int LoadFailure(CGXPrintDevice& device, std::vector<BYTE> bytes) {
  try {
    Load(device, bytes);
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

HGLOBAL Handle(const void* p, size_t n) {
  HGLOBAL h = GlobalAlloc(GHND, n);
  std::memcpy(GlobalLock(h), p, n);
  GlobalUnlock(h);
  return h;
}

TEST_F(WithPrintDeviceImp, ADeviceWithoutPrinterArchivesTwoEmptyBlocks) {
  CGXPrintDevice device;
  EXPECT_EQ(device.m_pPrintDeviceImp, &m_imp);
  std::vector<BYTE> bytes = Store(device);
  // A two-byte version 1, low byte first, then two four-byte lengths of zero: 2 + 4 + 4 = 10
  // bytes.
  EXPECT_EQ(bytes, (std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  CGXPrintDevice read;
  // Filling the target first shows that loading empty blocks drops the handles it already held.
  read.CreateDeviceHandles(kNames, sizeof kNames, kMode, sizeof kMode);
  Load(read, bytes);
  EXPECT_EQ(read.m_hDevNames, nullptr);
  EXPECT_EQ(read.m_hDevMode, nullptr);
}

TEST_F(WithPrintDeviceImp, BlocksRoundTripThroughTheArchive) {
  CGXPrintDevice device;
  device.CreateDeviceHandles(kNames, sizeof kNames, kMode, sizeof kMode);
  std::vector<BYTE> bytes = Store(device);
  // kNames includes its terminating zero, so it has 12 bytes and the total is 2 + 4 + 12 + 4 + 7 =
  // 29. Byte 2 is the low byte of the first length; the names start at byte 6.
  ASSERT_EQ(bytes.size(), 2 + 4 + sizeof kNames + 4 + sizeof kMode);
  EXPECT_EQ(bytes[2], sizeof kNames);
  EXPECT_EQ(0, std::memcmp(&bytes[6], kNames, sizeof kNames));

  CGXPrintDevice read;
  Load(read, bytes);
  EXPECT_TRUE(read.CompareBlocks(kNames, sizeof kNames, kMode, sizeof kMode));
  EXPECT_EQ(GlobalSize(read.m_hDevMode), sizeof kMode);
}

TEST_F(WithPrintDeviceImp, DamagedArchivesThrow) {
  CGXPrintDevice device;
  device.CreateDeviceHandles(kNames, sizeof kNames, kMode, sizeof kMode);
  std::vector<BYTE> bytes = Store(device);

  std::vector<BYTE> version2 = bytes;
  version2[0] = 2;
  CGXPrintDevice read;
  EXPECT_EQ(LoadFailure(read, version2), CArchiveException::badSchema);

  // Keeps 26 of the 29 bytes: the names block is complete, the mode block has 4 of its 7 bytes.
  std::vector<BYTE> truncated(bytes.begin(), bytes.end() - 3);
  EXPECT_EQ(LoadFailure(read, truncated), CArchiveException::endOfFile);
  // A huge declared length fails at the end of the data instead of allocating it.
  std::vector<BYTE> huge = {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
  EXPECT_EQ(LoadFailure(read, huge), CArchiveException::endOfFile);
}

TEST_F(WithPrintDeviceImp, CopiesAndComparisons) {
  CGXPrintDevice a, b;
  a.CreateDeviceHandles(kNames, sizeof kNames, kMode, sizeof kMode);
  HGLOBAL names = a.m_hDevNames;
  a.CopyDeviceHandles(a);  // onto itself: nothing changes
  EXPECT_EQ(a.m_hDevNames, names);
  EXPECT_TRUE(a.CompareBlocks(kNames, sizeof kNames, kMode, sizeof kMode));

  b.CopyDeviceHandles(a);
  // Different handles with equal contents: the copy has its own memory.
  EXPECT_NE(b.m_hDevNames, a.m_hDevNames);
  EXPECT_TRUE(b.CompareDeviceHandles(a.m_hDevNames, a.m_hDevMode));
  EXPECT_TRUE(a.CompareDeviceHandles(b.m_hDevNames, b.m_hDevMode));
  EXPECT_FALSE(b.CompareBlocks(kNames, sizeof kNames - 1, kMode, sizeof kMode));
  BYTE other[sizeof kMode];
  std::memcpy(other, kMode, sizeof kMode);
  other[6] = 9;
  EXPECT_FALSE(b.CompareBlocks(kNames, sizeof kNames, other, sizeof other));
  EXPECT_FALSE(b.CompareDeviceHandles(nullptr, nullptr));

  HGLOBAL outNames = nullptr, outMode = nullptr;
  b.CopyOutHandles(outNames, outMode);
  ASSERT_NE(outNames, nullptr);
  EXPECT_NE(outNames, b.m_hDevNames);
  EXPECT_TRUE(a.CompareDeviceHandles(outNames, outMode));
  GlobalFree(outNames);
  GlobalFree(outMode);

  LPBYTE pNames = nullptr, pMode = nullptr;
  DWORD nNames = 0, nMode = 0;
  b.GetDeviceInfo(pNames, nNames, pMode, nMode);
  EXPECT_EQ(nNames, sizeof kNames);
  EXPECT_EQ(nMode, sizeof kMode);
  EXPECT_EQ(0, std::memcmp(pMode, kMode, sizeof kMode));
  delete[] pNames;
  delete[] pMode;

  // The device copies these blocks and the caller keeps the handles; had it adopted them, the
  // GlobalFree calls below would release its memory.
  HGLOBAL hn = Handle(kNames, 4), hm = Handle(kMode, 2);
  b.CopyDeviceHandles(hn, hm);
  EXPECT_TRUE(b.CompareBlocks(kNames, 4, kMode, 2));
  GlobalFree(hn);
  GlobalFree(hm);

  b.FreeDevice();
  EXPECT_EQ(b.m_hDevNames, nullptr);
  EXPECT_EQ(b.m_hDevMode, nullptr);
  EXPECT_TRUE(b.CompareBlocks(nullptr, 0, nullptr, 0));
  // pNames still holds a deleted address here, so the null expected next shows that an empty
  // device overwrites the outputs.
  b.GetDeviceInfo(pNames, nNames, pMode, nMode);
  EXPECT_EQ(pNames, nullptr);
  EXPECT_EQ(nNames, 0u);
}

TEST_F(WithPrintDeviceImp, ADeviceWithoutAPrinterTakesTheDefaultPrinter) {
  CGXPrintDevice device;
  HDC dc = device.GetPrintDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(platform::print::IsPrinterDC(dc));
  EXPECT_NE(device.m_hDevNames, nullptr);
  EXPECT_NE(device.m_hDevMode, nullptr);
  // No dialog to run: nothing confirmed.
  EXPECT_EQ(device.DoPrintDialog(nullptr), 0);
}

TEST_F(WithPrintDeviceImp, ResettingReleasesTheDeviceContext) {
  CGXPrintDevice device;
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // With a context already set, GetPrintDC returns that one instead of making a printer context.
  device.m_hPrintDC = dc;
  EXPECT_EQ(device.GetPrintDC(), dc);
  device.ResetPrintDC();
  EXPECT_EQ(device.m_hPrintDC, nullptr);
  EXPECT_FALSE(DeleteDC(dc));  // released already
}

TEST(PrintDevice, DoesNothingWithoutThePrintDeviceObject) {
  ASSERT_EQ(GXGetLibraryState()->m_pPrintDeviceImp, nullptr);
  CGXPrintDevice device;
  device.CreateDeviceHandles(kNames, sizeof kNames, kMode, sizeof kMode);
  EXPECT_EQ(device.m_hDevNames, nullptr);
  EXPECT_EQ(device.GetPrintDC(), nullptr);
  EXPECT_EQ(device.DoPrintDialog(nullptr), 0);
  EXPECT_FALSE(device.DoPreparePrinting(nullptr, nullptr));
  // Without the object even two empty blocks compare as FALSE, while a released device inside the
  // fixture answers TRUE.
  EXPECT_FALSE(device.CompareBlocks(nullptr, 0, nullptr, 0));
  // The archive form stays intact, so a layout with a device reads through.
  std::vector<BYTE> bytes = Store(device);
  EXPECT_EQ(bytes.size(), 10u);
}

}  // namespace
