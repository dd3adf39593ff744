// The saved buttons of a customizable tool bar: one record per button (command id, 0 for a separator, and the
// button's own data), kept with the bar's title in the tool bar's extension of the saved layout, in archive,
// profile and tree forms.
#pragma once
#include <vector>

#include "platform/collections/arrays.h"
#include "toolkit/frames/bars/control_bar_info.h"

class SECBtnInfo {
public:
  SECBtnInfo() = default;
  SECBtnInfo(UINT nID, const BYTE* pData, UINT nLength) : m_nID(nID) { SetData(pData, nLength); }
  ~SECBtnInfo() { delete[] m_pData; }
  SECBtnInfo(const SECBtnInfo&) = delete;
  SECBtnInfo& operator=(const SECBtnInfo&) = delete;

  // At most 255 bytes are kept: the stored length is one byte.
  void SetData(const BYTE* pData, UINT nLength);

  UINT m_nID = 0;
  BYTE m_nDataLength = 0;
  BYTE* m_pData = nullptr;
};

// Owns its records.
class SECBtnInfoArray : public CPtrArray {
public:
  SECBtnInfoArray() = default;
  ~SECBtnInfoArray() override { RemoveAllInfo(); }
  SECBtnInfo* At(INT_PTR i) const { return static_cast<SECBtnInfo*>(GetAt(i)); }
  void RemoveAllInfo();
  // The packed form: per button the id (4 bytes, little-endian), the data length (1 byte) and the data.
  std::vector<BYTE> Pack() const;
  // Appends the records of a packed form; a record running past the end stops the reading, those before it kept.
  void Unpack(const BYTE* pData, UINT nLength);
};

class SECCustomToolBarInfoEx : public SECControlBarInfoEx {
  DECLARE_DYNCREATE(SECCustomToolBarInfoEx)
public:
  void SerializeEx(CArchive& ar, SECDockState* pDockState) override;
  // The child node "ToolBarInfoEx" of the bar's node.
  BOOL LoadFromTree(SECPersistentTreeNode* pNode) override;
  BOOL LoadState(LPCTSTR lpszSection, SECDockState* pDockState) override;
  BOOL SaveToTree(SECPTNFactory* pFactory, SECPersistentTreeNode* pNode) override;
  BOOL SaveState(LPCTSTR lpszSection) override;

  CString m_strTitle;
  SECBtnInfoArray m_btnInfo;
};
