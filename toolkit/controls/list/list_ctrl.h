// The list engine in a plain child window.
#pragma once
#include "toolkit/controls/list/list_core.h"

class SECListBaseC : public CWnd, public SECListCore {
  DECLARE_DYNAMIC(SECListBaseC)
public:
  // CWnd is the first base, so it is already constructed when the engine receives this pointer as
  // its host.
  SECListBaseC() : SECListCore(this) {}
  ~SECListBaseC() override;

  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  // Here dwStyle comes before dwExStyle; in the eleven-argument overload dwExStyle comes first.
  // Both are DWORD, so the compiler accepts them swapped without a word.
  virtual BOOL CreateEx(DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr) override;
  using CWnd::CreateEx;
  virtual BOOL CreateFromDlgItem(UINT nID, CWnd* pParent);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The engine keeps the scroll bars itself, so framework code asking the window for one is sent
  // to it.
  CScrollBar* GetScrollBarCtrl(int nBar) const override { return GetListScrollBar(nBar); }
  CFont* GetFont() const { return GetListFont(); }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class SECListCtrl : public SECListBaseC {
  DECLARE_DYNAMIC(SECListCtrl)
public:
  SECListCtrl() = default;
};
