/*
 * Exercises finding, loading and measuring binary resources, copying strings out of string tables,
 * and the process-wide resource handle. Binary results are compared with a file read straight from
 * the source tree, so the expected bytes do not pass through the resource code. String ids 100 to
 * 102 are defined here, while 52768 to 52770 must come from the static library.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resources/resource.h"
#include "platform/text/cstring.h"

namespace {

// Id 102 is present but empty, which lets the tests tell an empty string from a missing id such as
// 999.
const platform::ResourceRegistrar kStrings{
    {100, "Disconnected"},
    {101, "Gr\xc3\xbc\xc3\x9f"},  // "Grüß": two 2-byte characters
    {102, ""},
};

// A file that cannot be opened gives an empty vector, so the caller checks the size before
// comparing.
std::vector<BYTE> RepositoryFile(const char* relative) {
  std::string path = std::string(std::getenv("VXA_SOURCE_DIR")) + "/platform/resources/tests/data/" + relative;
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Follows the find, load, lock sequence and copies the bytes out before freeing. A resource that
// is not found also gives an empty vector, so empty resources have to be tested through their
// handles.
std::vector<BYTE> Load(LPCTSTR name, LPCTSTR type) {
  HRSRC found = FindResource(AfxGetResourceHandle(), name, type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(AfxGetResourceHandle(), found);
  auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
  std::vector<BYTE> out(bytes, bytes + SizeofResource(AfxGetResourceHandle(), found));
  FreeResource(loaded);
  return out;
}

TEST(Resources, BinaryResourceFromARepositoryFileReadsBackByteForByte) {
  std::vector<BYTE> expected = RepositoryFile("layout_sample.bin");
  ASSERT_EQ(300u, expected.size());
  EXPECT_EQ(expected, Load("GRID_LAYOUT", "GXLAYOUT"));
  EXPECT_EQ(expected, Load("grid_layout", "GxLayout")) << "names ignore case";
  EXPECT_EQ(expected, Load(MAKEINTRESOURCE(130), RT_BITMAP)) << "from the static library";
  EXPECT_EQ(expected, Load("#130", RT_BITMAP)) << "\"#130\" names id 130";
  // FindResourceEx takes the type before the name, the reverse of FindResource.
  HRSRC found = FindResourceEx(nullptr, "GXLAYOUT", "GRID_LAYOUT", 0);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(300u, SizeofResource(nullptr, found));

  HRSRC empty = FindResource(nullptr, "Empty", RT_RCDATA);
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(0u, SizeofResource(nullptr, empty));
  EXPECT_NE(nullptr, LoadResource(nullptr, empty)) << "an empty resource still loads";
}

TEST(Resources, MissingResourcesFailCleanly) {
  // The name exists, but under another type; both must match. The error code is read before
  // another call can replace it.
  EXPECT_EQ(nullptr, FindResource(nullptr, "GRID_LAYOUT", RT_BITMAP));
  EXPECT_EQ((DWORD)ERROR_RESOURCE_NAME_NOT_FOUND, GetLastError());
  EXPECT_EQ(nullptr, FindResource(nullptr, MAKEINTRESOURCE(131), RT_BITMAP));
  EXPECT_EQ(nullptr, FindResource(nullptr, nullptr, RT_BITMAP));
  EXPECT_EQ(nullptr, LoadResource(nullptr, nullptr));
  EXPECT_EQ(0u, SizeofResource(nullptr, nullptr));
  EXPECT_TRUE(IS_INTRESOURCE(RT_BITMAP));
  EXPECT_FALSE(IS_INTRESOURCE("GXLAYOUT"));
}

TEST(Resources, LoadStringCopiesCutsAtWholeCharactersAndReportsMissing) {
  char buf[32];
  EXPECT_EQ(12, LoadString(AfxGetInstanceHandle(), 100, buf, sizeof buf));
  EXPECT_STREQ("Disconnected", buf);
  // The size counts the terminator, so 7 leaves room for the six characters of "Discon".
  EXPECT_EQ(6, LoadString(AfxGetInstanceHandle(), 100, buf, 7));
  EXPECT_STREQ("Discon", buf);
  // Size 6 leaves 5 bytes for text: "Gr" and the first 2-byte character take 4, and the next would
  // need 2 more.
  EXPECT_EQ(4, LoadString(nullptr, 101, buf, 6)) << "the second character does not fit whole";
  EXPECT_STREQ("Gr\xc3\xbc", buf);
  EXPECT_EQ(13, LoadString(nullptr, 52770, buf, sizeof buf)) << "a table from the static library";
  EXPECT_STREQ("Standard", (LoadString(nullptr, 52768, buf, sizeof buf), buf));
  // Old text in the buffer shows that a failed load clears it.
  std::strcpy(buf, "old");
  EXPECT_EQ(0, LoadString(nullptr, 999, buf, sizeof buf));
  EXPECT_STREQ("", buf);
  LPCTSTR direct = nullptr;
  // With size 0 the buffer argument is really the address of a pointer, which receives the
  // string's own location instead of a copy.
  EXPECT_EQ(12, LoadString(nullptr, 100, reinterpret_cast<LPTSTR>(&direct), 0));
  EXPECT_STREQ("Disconnected", direct);

  CString s("before");
  EXPECT_TRUE(s.LoadString(52769));
  EXPECT_EQ(CString("Row Header"), s);
  // Loading an empty string succeeds, whereas the missing id below fails; both leave the CString
  // empty.
  EXPECT_TRUE(s.LoadString(102));
  EXPECT_TRUE(s.IsEmpty());
  s = "x";
  EXPECT_FALSE(s.LoadString(999));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(Resources, ResourceHandleDefaultsToTheInstance) {
  HINSTANCE instance = AfxGetInstanceHandle();
  ASSERT_NE(nullptr, instance);
  EXPECT_EQ(instance, AfxGetResourceHandle());
  EXPECT_EQ(instance, AfxFindResourceHandle("GRID_LAYOUT", "GXLAYOUT"));
  // An arbitrary value that is only stored and compared.
  HINSTANCE other = reinterpret_cast<HINSTANCE>(0x5000);
  AfxSetResourceHandle(other);
  EXPECT_EQ(other, AfxGetResourceHandle());
  // The handle is global and Load uses it, so later tests in this process need it restored.
  AfxSetResourceHandle(instance);
}

}  // namespace
