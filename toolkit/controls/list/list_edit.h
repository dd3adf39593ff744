// The in-place label editor of the list engine (control id 1).
#pragma once
#include "platform/framework/wrappers/edit_ctrl.h"
#include "toolkit/controls/list/list_client.h"

class SECListEdit : public CEdit {
  DECLARE_DYNAMIC(SECListEdit)
public:
  explicit SECListEdit(SECListClient* pClient) : m_pClient(pClient) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  SECListClient* m_pClient;
};
