// The bytes an OLE object cell keeps in its variant: a 20-byte header (signature 0x1C15, header size 20, kind 2,
// name and class lengths with their terminating 0, their offsets, two 0xFFFF words), the object's short type name,
// its programmatic identifier, the object as an OLE 1 stream and four zero bytes. Numbers are little-endian.
#pragma once
#include <string>
#include <vector>

#include "platform/ole/automation.h"

struct CGXOleCellData {
  std::string sName;
  std::string sClass;
  // The OLE 1 stream's place in the bytes read.
  size_t nStreamOffset = 0;
  size_t nStreamSize = 0;
};

// The cell bytes for the object; empty when a text is too long for its 16-bit length.
std::vector<BYTE> GxBuildOleCellData(const std::string& sName, const std::string& sClass, const BYTE* pStream,
                                     size_t nStream);
// A VT_ARRAY | VT_UI1 variant holding the built bytes; FALSE (variant untouched) when they cannot be built.
BOOL GxBuildOleCellVariant(const std::string& sName, const std::string& sClass, const BYTE* pStream, size_t nStream,
                           VARIANT* pVariant);
// FALSE for bytes that are not a whole cell record: wrong signature or header size, offsets or lengths that do
// not fit the bytes, texts without their terminating 0, or no four zero bytes at the end.
BOOL GxReadOleCellData(const BYTE* p, size_t n, CGXOleCellData& data);
