// The measures of a control bar's caption (gripper) across and along the bar, and the tips of its buttons.
#pragma once
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class SECGripperInfo : public CObject {
  DECLARE_DYNAMIC(SECGripperInfo)
public:
  // The five measures of each direction, in order.
  enum { outerMargin, firstLine, gap, secondLine, innerMargin, measures };

  SECGripperInfo();
  virtual int GetHorzWidth() const;
  virtual int GetVertWidth() const;

  int m_nHorz[measures];
  int m_nVert[measures];
  int m_nMargin = 3;  // the caption's distance from the bar's other edges
  CString m_strHideTip;
  CString m_strExpandTip;
  CString m_strContractTip;
};
