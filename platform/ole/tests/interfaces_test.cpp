/*
 * Tests the memory-backed stream and byte array, and the refusals of the OLE services and the
 * insert-object dialog. The memory tests follow a block through writing, reading and the last
 * release, with the flag given at creation deciding who frees it. The refusal tests preset outputs
 * to something other than null or zero, so that a call which forgot to clear them would be
 * noticed.
 */
#include "platform/ole/interfaces.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/global_memory.h"
#include "platform/ole/error_text.h"
#include "platform/ole/ole_dialogs.h"

TEST(StreamOnHGlobal, WritesGrowReadsSeekAndInterfaces) {
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  ULONG n = 0;
  EXPECT_EQ(stream->Write("hello world", 11, &n), S_OK);
  EXPECT_EQ(n, 11u);
  LARGE_INTEGER at{};
  // Position 6 is the start of "world"; 11 bytes written less 6 leaves 5 to read.
  at.QuadPart = 6;
  ULARGE_INTEGER pos{};
  EXPECT_EQ(stream->Seek(at, STREAM_SEEK_SET, &pos), S_OK);
  char buf[16] = {};
  EXPECT_EQ(stream->Read(buf, 16, &n), S_OK);
  EXPECT_EQ(n, 5u);  // only what is there
  EXPECT_STREQ(buf, "world");
  at.QuadPart = -1;
  EXPECT_EQ(stream->Seek(at, STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);
  void* p = nullptr;
  EXPECT_EQ(stream->QueryInterface(IID_IStream, &p), S_OK);
  EXPECT_EQ(p, stream);
  // QueryInterface added a second reference, so one is left here and the stream remains usable.
  EXPECT_EQ(stream->Release(), 1u);
  EXPECT_EQ(stream->QueryInterface(IID_IStorage, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(stream->Release(), 0u);  // frees its block
}

TEST(LockBytesOnHGlobal, ReadsAndWritesAtOffsetsOfAGivenBlock) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
  std::memcpy(GlobalLock(h), "abcd", 4);
  GlobalUnlock(h);
  ILockBytes* bytes = nullptr;
  ASSERT_EQ(CreateILockBytesOnHGlobal(h, FALSE, &bytes), S_OK);
  ULARGE_INTEGER at{};
  at.QuadPart = 2;
  ULONG n = 0;
  // Three bytes at offset 2 end at 5, one past the block of 4, so it has to grow; "ab" before the
  // offset is kept.
  EXPECT_EQ(bytes->WriteAt(at, "XYZ", 3, &n), S_OK);
  char buf[8] = {};
  at.QuadPart = 0;
  EXPECT_EQ(bytes->ReadAt(at, buf, 8, &n), S_OK);
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buf, "abXYZ");
  EXPECT_EQ(bytes->Release(), 0u);
  // At least 5, since an allocation may be larger than the bytes in use.
  EXPECT_GE(GlobalSize(h), 5u);  // the block outlives the array
  GlobalFree(h);
}

TEST(OleServices, AnswerCleanFailuresWithNullOutputs) {
  CLSID clsid{1, 2, 3, {4}};
  EXPECT_EQ(CLSIDFromProgID(u"Some.Object", &clsid), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(clsid.Data1, 0u);
  void* pv = &clsid;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, &pv), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(pv, nullptr);
  // These pointers refer to no real object and serve only as non-null markers; they must not be
  // called or released.
  LPOLESTR progId = reinterpret_cast<LPOLESTR>(&clsid);
  IStorage* storage = reinterpret_cast<IStorage*>(&clsid);
  IDataObject* data = reinterpret_cast<IDataObject*>(&clsid);
  const HRESULT results[] = {ProgIDFromCLSID(clsid, &progId),
                             StgCreateDocfileOnILockBytes(nullptr, 0x11012, 0, &storage),
                             OleConvertOLESTREAMToIStorage(nullptr, nullptr, nullptr),
                             OleConvertIStorageToOLESTREAM(nullptr, nullptr),
                             OleCreateFromData(nullptr, IID_IOleObject, 0, nullptr, nullptr, nullptr, &pv),
                             OleSave(nullptr, nullptr, TRUE),
                             OleGetClipboard(&data),
                             OleSetClipboard(nullptr),
                             OleFlushClipboard()};
  for (HRESULT hr : results) EXPECT_EQ(hr, CO_E_NOT_SUPPORTED);
  EXPECT_EQ(progId, nullptr);
  EXPECT_EQ(storage, nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(pv, nullptr);
}

TEST(OleDialogs, InsertObjectShowsNothingAndAnswersNeitherOkNorCancel) {
  EXPECT_EQ(OleUIInsertObject(nullptr), (UINT)OLEUI_ERR_STRUCTURENULL);
  OLEUIINSERTOBJECT request{};
  // One byte short is enough to be refused, as the size must match exactly.
  request.cbStruct = sizeof request - 1;
  EXPECT_EQ(OleUIInsertObject(&request), (UINT)OLEUI_ERR_CBSTRUCTINCORRECT);
  void* object = &request;
  request.cbStruct = sizeof request;
  request.dwFlags = IOF_SELECTCREATENEW | IOF_CREATENEWOBJECT;
  request.ppvObj = &object;
  const UINT answer = OleUIInsertObject(&request);
  // A caller that tests only for OK or cancel would take neither branch, so it has to handle other
  // answers too.
  EXPECT_NE(answer, (UINT)OLEUI_OK);
  EXPECT_NE(answer, (UINT)OLEUI_CANCEL);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(request.sc, CO_E_NOT_SUPPORTED);
}
