// The toolkit's multi-document template: the framework's, with a second menu beside the shared one.
#pragma once
#include "platform/framework/docview/doc_template.h"

class SECMultiDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(SECMultiDocTemplate)
public:
  SECMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
  ~SECMultiDocTemplate() override;  // destroys the second menu

  // The second menu (the one a frame shows in its other form); the template owns it.
  HMENU m_hMenuSecondary = nullptr;
};
