#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/base/errors.h"
#include "platform/base/global_memory.h"
#include "platform/object/file.h"
#include "platform/object/mem_file.h"

namespace {
std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + "vxa_file_" + std::to_string(::getpid()) + "_" + name;
}

// Runs f and returns the cause of the CFileException it throws (-1 when none).
template <class F>
int FileCause(F f) {
  try {
    f();
  } catch (CFileException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}
}  // namespace

TEST(File, WritesReadsSeeksAndTruncates) {
  std::string path = TempPath("rw.bin");
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    f.Write("hello world", 11);
    EXPECT_EQ(11u, f.GetLength());
    EXPECT_EQ(6u, f.Seek(6, CFile::begin));
    char buf[16] = {};
    EXPECT_EQ(5u, f.Read(buf, sizeof buf));  // short only at the end
    EXPECT_STREQ("world", buf);
    EXPECT_EQ(0u, f.Read(buf, sizeof buf));
    EXPECT_EQ(9u, f.Seek(-2, CFile::current));
    EXPECT_EQ(10u, f.Seek(-1, CFile::end));
    f.SetLength(5);
    EXPECT_EQ(5u, f.GetLength());
    EXPECT_EQ("vxa_file_" + std::to_string(::getpid()) + "_rw.bin", std::string(f.GetFileName()));
    f.Close();
  }
  {
    // modeNoTruncate keeps the content; plain modeCreate empties it.
    CFile keep(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
    EXPECT_EQ(5u, keep.GetLength());
  }
  CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(0u, f.GetLength());
  f.Close();
  CFile::Remove(path.c_str());
}

TEST(File, FailuresThrowFileExceptionWithCause) {
  std::string missing = TempPath("missing/none.bin");
  EXPECT_EQ(CFileException::badPath, FileCause([&] { CFile f(missing.c_str(), CFile::modeRead); }));
  std::string absent = TempPath("absent.bin");
  EXPECT_EQ(CFileException::fileNotFound, FileCause([&] { CFile f(absent.c_str(), CFile::modeRead); }));
  EXPECT_EQ(CFileException::fileNotFound, FileCause([&] { CFile::Remove(absent.c_str()); }));

  CFile f;
  CFileException e;
  EXPECT_FALSE(f.Open(absent.c_str(), CFile::modeRead, &e));
  EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
  EXPECT_EQ(absent, std::string(e.m_strFileName));
  // A closed file refuses work instead of touching some other descriptor.
  EXPECT_EQ(CFileException::invalidFile, FileCause([&] { f.GetLength(); }));
}

TEST(MemFile, GrowsByItsStepAndBehavesLikeAFile) {
  CMemFile f(16);
  f.Write("0123456789", 10);
  f.Write("abcdefghij", 10);
  EXPECT_EQ(20u, f.GetLength());
  EXPECT_EQ(20u, f.GetPosition());
  // A seek past the end is allowed; the next write fills the gap with zeros.
  f.Seek(24, CFile::begin);
  f.Write("Z", 1);
  EXPECT_EQ(25u, f.GetLength());
  f.SeekToBegin();
  char buf[32] = {};
  EXPECT_EQ(25u, f.Read(buf, sizeof buf));
  EXPECT_EQ(0, std::memcmp(buf, "0123456789abcdefghij\0\0\0\0Z", 25));
  EXPECT_EQ(CFileException::badSeek, FileCause([&] { f.Seek(-1, CFile::begin); }));
  f.SetLength(4);
  EXPECT_EQ(4u, f.GetLength());
  EXPECT_EQ(4u, f.GetPosition());

  BYTE* p = f.Detach();
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0, std::memcmp(p, "0123", 4));
  std::free(p);
  EXPECT_EQ(0u, f.GetLength());
}

TEST(MemFile, AttachedBuffers) {
  // Grow-by 0: the buffer is the content and the file cannot grow.
  BYTE fixed[4] = {'a', 'b', 'c', 'd'};
  CMemFile ro(fixed, sizeof fixed);
  EXPECT_EQ(4u, ro.GetLength());
  ro.Seek(2, CFile::begin);
  bool threw = false;
  try {
    ro.Write("xyz", 3);
  } catch (CMemoryException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);

  // With a grow-by the file starts empty, fills the buffer, then moves to its own memory.
  BYTE buffer[4] = {};
  CMemFile f;
  f.Attach(buffer, sizeof buffer, 8);
  EXPECT_EQ(0u, f.GetLength());
  f.Write("wxyz", 4);
  EXPECT_EQ(0, std::memcmp(buffer, "wxyz", 4));
  f.Write("12", 2);
  EXPECT_EQ(6u, f.GetLength());
  f.SeekToBegin();
  char out[6];
  EXPECT_EQ(6u, f.Read(out, 6));
  EXPECT_EQ(0, std::memcmp(out, "wxyz12", 6));
  EXPECT_EQ(0, std::memcmp(buffer, "wxyz", 4));  // the caller's buffer is left alone (and never freed)
}

TEST(GlobalMemory, LocksSizesReallocatesAndFrees) {
  HGLOBAL h = GlobalAlloc(GHND, 8);
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(8u, GlobalSize(h));
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(nullptr, p);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(0, p[i]);
  EXPECT_EQ(p, GlobalLock(h));
  EXPECT_EQ(2u, GlobalFlags(h) & GMEM_LOCKCOUNT);
  EXPECT_EQ(h, GlobalHandle(p));
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(0u, GetLastError());

  std::memcpy(GlobalLock(h), "abcdefgh", 8);
  // Locked moveable memory does not move unless the caller allows it.
  EXPECT_EQ(nullptr, GlobalReAlloc(h, 1 << 20, 0));
  GlobalUnlock(h);
  EXPECT_EQ(h, GlobalReAlloc(h, 1 << 20, GMEM_ZEROINIT));
  EXPECT_EQ(1u << 20, GlobalSize(h));
  p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(0, std::memcmp(p, "abcdefgh", 8));
  EXPECT_EQ(0, p[(1 << 20) - 1]);
  GlobalUnlock(h);
  EXPECT_EQ(nullptr, GlobalFree(h));

  // Freed and made-up handles fail cleanly.
  EXPECT_EQ(h, GlobalFree(h));
  EXPECT_EQ(0u, GlobalSize(h));
  EXPECT_EQ(nullptr, GlobalLock(h));
  EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
  EXPECT_EQ((UINT)GMEM_INVALID_HANDLE, GlobalFlags(h));

  // A fixed block's handle is its address.
  HGLOBAL fixed = GlobalAlloc(GPTR, 0);
  ASSERT_NE(nullptr, fixed);
  EXPECT_EQ(fixed, GlobalLock(fixed));
  EXPECT_EQ(0u, GlobalSize(fixed));
  EXPECT_EQ(nullptr, GlobalFree(fixed));
}

TEST(SharedFile, HandsOutItsMemoryAndReadsAHandle) {
  HGLOBAL h;
  {
    CSharedFile f(GMEM_MOVEABLE, 4);
    f.Write("shared memory", 13);
    h = f.Detach();
    EXPECT_EQ(0u, f.GetLength());
  }
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(13u, GlobalSize(h));
  EXPECT_EQ(0u, GlobalFlags(h) & GMEM_LOCKCOUNT);

  CSharedFile reader;
  reader.SetHandle(h, FALSE);
  EXPECT_EQ(13u, reader.GetLength());
  char buf[13];
  EXPECT_EQ(13u, reader.Read(buf, 13));
  EXPECT_EQ(0, std::memcmp(buf, "shared memory", 13));
  // Not allowed to grow: a write past the end fails instead of moving the caller's block.
  bool threw = false;
  try {
    reader.Write("!", 1);
  } catch (CMemoryException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(h, reader.Detach());
  EXPECT_EQ(nullptr, GlobalFree(h));
}
