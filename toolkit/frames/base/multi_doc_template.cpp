/*
 * Passes construction on to the framework's template and destroys the second menu with the
 * template.
 */
#include "toolkit/frames/base/multi_doc_template.h"

#include "platform/menus/menu.h"

IMPLEMENT_DYNAMIC(SECMultiDocTemplate, CMultiDocTemplate)

SECMultiDocTemplate::SECMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                         CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

SECMultiDocTemplate::~SECMultiDocTemplate() {
  // IsMenu skips a handle whose menu has already been destroyed.
  if (m_hMenuSecondary && ::IsMenu(m_hMenuSecondary)) ::DestroyMenu(m_hMenuSecondary);
}
