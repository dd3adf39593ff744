// The item tip: a borderless pop-up that shows the whole text of a clipped label.
#pragma once
#include "platform/framework/core/wnd.h"
#include "toolkit/controls/list/list_client.h"

#define SEC_LIST_TIP_TIMER 0xF001

class SECListTip : public CWnd {
  DECLARE_DYNAMIC(SECListTip)
public:
  explicit SECListTip(SECListClient* pClient) : m_pClient(pClient) {}
  ~SECListTip() override;

  virtual void ShowTip(UINT nHitFlags, int nItem, int nCol, int x, int y);
  virtual void HideTip();
  BOOL PreTranslateMessage(MSG* pMsg) override;

  int GetItem() const { return m_nItem; }
  int GetSubItem() const { return m_nSubItem; }
  const CString& GetText() const { return m_strText; }

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTipPaint();
  // Mouse messages aimed at the tip go to the list, in the list's client coordinates.
  BOOL PassMouseToList(UINT message, WPARAM wParam, LPARAM lParam);

  SECListClient* m_pClient;
  int m_nItem = -1;
  int m_nSubItem = -1;
  CString m_strText;
  CRect m_rcBounds;
};
