// Message filters: small objects attached to one window that see its messages before the window's own handling.
// Filters form a tree; a frame offers a message to its root filter, which offers it to its enabled children in
// order. A filter's answer is a set of bits: 1 handled (skip the default handling), 8 stop the walk over the
// remaining siblings; the answers of the children are combined with OR. Frames install their trees from tables of
// descriptors (id, parent id, filter class, flags).
#pragma once
#include "platform/collections/arrays.h"
#include "platform/collections/typed_ptr.h"
#include "platform/framework/core/wnd.h"
#include "platform/object/object.h"

class SECMsgFilter : public CObject {
  DECLARE_DYNCREATE(SECMsgFilter)
public:
  // Result bits of a filter.
  enum { resultHandled = 0x1, resultStop = 0x8 };

  // One entry of a table: the filter's id (kind), its parent's id (-1: the filter the table is applied to), the
  // class to create and flags (bit 0: the filter stays on when the table is applied to disable).
  class Descriptor {
  public:
    Descriptor() = default;
    Descriptor(UINT nKind, int nParameter, CRuntimeClass* pClass, BOOL bFlag = FALSE)
        : m_nKind(nKind), m_nParameter(nParameter), m_pClass(pClass), m_bFlag(bFlag) {}
    virtual ~Descriptor() = default;
    virtual Descriptor* Clone() const { return new Descriptor(*this); }

    UINT m_nKind = 0;
    int m_nParameter = -1;
    CRuntimeClass* m_pClass = nullptr;
    BOOL m_bFlag = FALSE;
  };

  // Owns its descriptors.
  class DescriptorTable : public CTypedPtrArray<CPtrArray, Descriptor*> {
  public:
    DescriptorTable() = default;
    DescriptorTable(const DescriptorTable&) = delete;
    DescriptorTable& operator=(const DescriptorTable&) = delete;
    ~DescriptorTable();
    // Appends a copy of the descriptor; answers its index.
    INT_PTR AddDescriptor(const Descriptor& d) { return Add(d.Clone()); }
    void RemoveAllDescriptors();
  };

  SECMsgFilter();
  explicit SECMsgFilter(CWnd* pWnd, int nId = -1);
  SECMsgFilter(const SECMsgFilter&) = delete;
  SECMsgFilter& operator=(const SECMsgFilter&) = delete;
  ~SECMsgFilter() override;  // deletes the children when it owns them

  // A new filter of the same class with the same id, flags and window, and clones of the children.
  virtual SECMsgFilter* Clone() const;
  virtual CWnd* GetWnd() const;
  // Gives the window to this filter and its whole subtree.
  virtual void SetWnd(CWnd* pWnd);
  // Filter when enabled, else 0.
  virtual int FilterIfEnabled(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The base offers the message to the children.
  virtual int Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Each enabled child in order, answers ORed, stopping after an answer with the stop bit.
  virtual int FilterChildren(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The first child with the id; else (depth not 0) the children's subtrees with depth - 1 (-1: unlimited); else a
  // new child of the class (when given) with this filter's window and the id; else null.
  virtual SECMsgFilter* FindOrCreate(int nId, CRuntimeClass* pClass, int nDepth);
  // Finds (or, when enabling, creates) the descriptor's filter under its parent and sets its enabled flag; a filter
  // whose descriptor has bit 0 set stays on when disabling. Answers the filter, or null.
  virtual SECMsgFilter* ApplyDescriptor(const Descriptor& descriptor, BOOL bEnable);
  // One enable flag per descriptor, in table order.
  virtual void ApplyDescriptors(const DescriptorTable& table, const BOOL* pEnable);
  virtual void ApplyDescriptors(const DescriptorTable& table, BOOL bEnable);

  int GetId() const { return m_nId; }
  void SetId(int nId) { m_nId = nId; }
  BOOL IsEnabled() const { return m_bEnabled; }
  void Enable(BOOL bEnable) { m_bEnabled = bEnable; }
  INT_PTR GetChildCount() const { return m_children.GetSize(); }
  SECMsgFilter* GetChild(INT_PTR i) const { return m_children[i]; }
  // Takes a filter as the last child (owned when this filter owns its children); it gets this filter's window.
  void AddChild(SECMsgFilter* pChild);
  void RemoveAllChildren();

  int m_nId = -1;
  BOOL m_bEnabled = TRUE;
  BOOL m_bOwnsChildren = TRUE;
  CTypedPtrArray<CPtrArray, SECMsgFilter*> m_children;
  CWnd* m_pWnd = nullptr;
};

// A window whose messages a root filter of its own serves (the toolkit's MDI child), so that a filter asks another
// window for its filters without naming the window's class.
class SECFilteredWnd {
public:
  virtual ~SECFilteredWnd() = default;
  virtual SECMsgFilter* GetRootFilter() const = 0;
};

// A filter of non-client messages.
class SECNcMsgFilter : public SECMsgFilter {
  DECLARE_DYNCREATE(SECNcMsgFilter)
public:
  SECNcMsgFilter() = default;
  explicit SECNcMsgFilter(CWnd* pWnd, int nId = -1) : SECMsgFilter(pWnd, nId) {}
};
