// The interface through which the list's tip, editor and drawing code reach their host.
#pragma once
#include "platform/base/geometry.h"
#include "platform/gdi/gdi_object.h"
#include "platform/text/cstring.h"

class CWnd;

class SECListClient {
public:
  virtual ~SECListClient() = default;

  virtual HWND GetListWnd() const { return nullptr; }
  virtual BOOL IsLabelWrap() const { return FALSE; }
  virtual BOOL EndLabelEdit(BOOL /*bSave*/) { return FALSE; }
  virtual int GetColumnSubItem(int /*nCol*/) const { return -1; }
  virtual BOOL GetScrollOrigin(POINT* /*pt*/) const { return FALSE; }
  virtual void GetItemAreaRect(RECT* /*rect*/) const {}
  virtual BOOL GetSubItemRect(int /*nItem*/, int /*nCol*/, RECT* /*rect*/, UINT /*nCode*/) const { return FALSE; }
  virtual CString GetCellText(int /*nItem*/, int /*nSubItem*/) const { return CString(); }
  virtual void ClientToScreenRect(RECT* /*rect*/) const {}
  virtual CWnd* SetListCapture(BOOL /*bCapture*/) { return nullptr; }
  virtual BOOL IsItemSelected(int /*nItem*/) const { return FALSE; }
  virtual COLORREF GetSelTextColor() const { return 0; }
  virtual COLORREF GetSelBkColor() const { return 0; }
  virtual COLORREF GetTipTextColor() const { return 0; }
  virtual COLORREF GetTipBkColor() const { return 0; }
  virtual CFont* GetListFont() const { return nullptr; }
  virtual UINT GetTipItemState(int /*nItem*/, UINT /*mask*/) const { return 0; }
};
