/*
 * Carries a tool bar's title and button records between memory and three stores: an archive, the
 * application's profile and a tree of nodes. The profile and the tree hold the buttons as one
 * block of bytes, made by Pack and read by Unpack, while the archive writes them field by field.
 * Each load empties the record array before filling it, so loaded buttons replace the old ones.
 */
#include "toolkit/frames/toolbars/custom_tool_bar_info_ex.h"

#include <algorithm>

#include "platform/framework/core/win_app.h"
#include "platform/object/archive.h"
#include "toolkit/frames/persistence/persistent_tree_node.h"

IMPLEMENT_DYNCREATE(SECCustomToolBarInfoEx, SECControlBarInfoEx)

namespace {
constexpr UINT kRecordHead = 5;  // id and length
}  // namespace

void SECBtnInfo::SetData(const BYTE* pData, UINT nLength) {
  // The old buffer goes first, so pData must not point into it.
  delete[] m_pData;
  m_pData = nullptr;
  // Clamped before the cast to a byte, as a length of 300 would otherwise end up as 44.
  m_nDataLength = (BYTE)std::min<UINT>(pData ? nLength : 0, 255);
  if (m_nDataLength) {
    m_pData = new BYTE[m_nDataLength];
    std::copy(pData, pData + m_nDataLength, m_pData);
  }
}

void SECBtnInfoArray::RemoveAllInfo() {
  for (INT_PTR i = 0; i < GetSize(); ++i) delete At(i);
  RemoveAll();
}

std::vector<BYTE> SECBtnInfoArray::Pack() const {
  std::vector<BYTE> out;
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    const SECBtnInfo* info = At(i);
    // Id 0x8001 with data bytes 7 and 9 packs as 01 80 00 00 02 07 09.
    for (int b = 0; b < 4; ++b) out.push_back((BYTE)(info->m_nID >> (8 * b)));
    out.push_back(info->m_nDataLength);
    out.insert(out.end(), info->m_pData, info->m_pData + info->m_nDataLength);
  }
  return out;
}

void SECBtnInfoArray::Unpack(const BYTE* pData, UINT nLength) {
  if (!pData) return;
  UINT at = 0;
  // The offset never passes nLength, because the length test below stops first, so this unsigned
  // subtraction cannot wrap.
  while (nLength - at >= kRecordHead) {
    // The top byte is widened to UINT first, since an int shifted by 24 could run into the sign
    // bit.
    const UINT id = pData[at] | (pData[at + 1] << 8) | (pData[at + 2] << 16) | ((UINT)pData[at + 3] << 24);
    const UINT length = pData[at + 4];
    if (nLength - at - kRecordHead < length) break;
    Add(new SECBtnInfo(id, pData + at + kRecordHead, length));
    at += kRecordHead + length;
  }
}

// ---- archive ------------------------------------------------------------------------------------------------------

void SECCustomToolBarInfoEx::SerializeEx(CArchive& ar, SECDockState*) {
  if (ar.IsStoring()) {
    ar << m_strTitle << (DWORD)m_btnInfo.GetSize();
    for (INT_PTR i = 0; i < m_btnInfo.GetSize(); ++i) {
      const SECBtnInfo* info = m_btnInfo.At(i);
      ar << (DWORD)info->m_nID << info->m_nDataLength;
      if (info->m_nDataLength) ar.Write(info->m_pData, info->m_nDataLength);
    }
    return;
  }
  m_btnInfo.RemoveAllInfo();
  ar >> m_strTitle;
  DWORD count;
  // The count is a 32-bit value from the archive; the check widens it because 858993460 times 5
  // would wrap to 4.
  ar >> count;
  // Each record takes at least five bytes: a count beyond what is left is refused before anything is made.
  ar.CheckAvailable((ULONGLONG)count * kRecordHead);
  for (DWORD i = 0; i < count; ++i) {
    DWORD id;
    BYTE length;
    ar >> id >> length;
    // 255 is the largest length a byte can give, so any record fits.
    BYTE data[255];
    if (length && ar.Read(data, length) != length) AfxThrowArchiveException(CArchiveException::endOfFile);
    m_btnInfo.Add(new SECBtnInfo(id, data, length));
  }
}

// ---- profile ------------------------------------------------------------------------------------------------------

BOOL SECCustomToolBarInfoEx::SaveState(LPCTSTR lpszSection) {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszSection) return FALSE;
  if (!m_strTitle.IsEmpty()) app->WriteProfileString(lpszSection, "Title", m_strTitle);
  std::vector<BYTE> packed = m_btnInfo.Pack();
  app->WriteProfileBinary(lpszSection, "Buttons", packed.data(), (UINT)packed.size());
  return TRUE;
}

BOOL SECCustomToolBarInfoEx::LoadState(LPCTSTR lpszSection, SECDockState*) {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszSection) return FALSE;
  m_strTitle = app->GetProfileString(lpszSection, "Title", "");
  // A missing Buttons value leaves the list empty and still counts as a successful load.
  m_btnInfo.RemoveAllInfo();
  LPBYTE data = nullptr;
  UINT bytes = 0;
  if (app->GetProfileBinary(lpszSection, "Buttons", &data, &bytes)) {
    m_btnInfo.Unpack(data, bytes);
    delete[] data;
  }
  return TRUE;
}

// ---- tree ---------------------------------------------------------------------------------------------------------

BOOL SECCustomToolBarInfoEx::SaveToTree(SECPTNFactory* pFactory, SECPersistentTreeNode* pNode) {
  if (!pNode || !pFactory) return FALSE;
  SECPersistentTreeNode* node = pFactory->Create("ToolBarInfoEx", pNode);
  if (!node) return FALSE;
  node->SetValue("Title", m_strTitle, TRUE);
  std::vector<BYTE> packed = m_btnInfo.Pack();
  // An empty list writes no value; LoadFromTree takes a missing value as an empty list.
  if (!packed.empty()) node->SetValue("Buttons", packed.data(), (UINT)packed.size(), TRUE);
  return TRUE;
}

BOOL SECCustomToolBarInfoEx::LoadFromTree(SECPersistentTreeNode* pNode) {
  if (!pNode) return FALSE;
  SECPersistentTreeNode* node = pNode->FindChild("ToolBarInfoEx");
  if (!node) return FALSE;
  node->GetValue("Title", m_strTitle, CString());
  m_btnInfo.RemoveAllInfo();
  BYTE* data = nullptr;
  UINT bytes = 0;
  if (node->GetValue("Buttons", data, bytes) == PTN_OK) m_btnInfo.Unpack(data, bytes);
  delete[] data;
  return TRUE;
}
