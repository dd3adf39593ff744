// The toolkit's iterator over a collection, and its array form.
#pragma once
#include "platform/collections/carray.h"

template <class T>
class SECIterator {
public:
  virtual ~SECIterator() = default;
  virtual void First() = 0;
  virtual void Last() = 0;
  virtual void Next() = 0;
  virtual void Prev() = 0;
  // Valid only while IsDone is FALSE; the array form passes its position on unchecked.
  virtual T Current() = 0;
  virtual BOOL IsDone() const = 0;
};

struct SECArrayIteratorTypes {
  template <class TYPE, class ARG_TYPE>
  class SECCArrayIterator : public SECIterator<TYPE> {
  public:
    // Keeps a pointer, so the array must outlive the iterator. The position starts at -1, which
    // counts as done until First or Last is called.
    explicit SECCArrayIterator(const CArray<TYPE, ARG_TYPE>* pArray) : m_pArray(pArray) {}
    void First() override { m_nPos = 0; }
    void Last() override { m_nPos = (int)m_pArray->GetSize() - 1; }
    void Next() override { ++m_nPos; }
    void Prev() override { --m_nPos; }
    TYPE Current() override { return m_pArray->GetAt(m_nPos); }
    // Ends walks in both directions; on an empty array First gives 0 and Last gives -1, both done.
    BOOL IsDone() const override { return m_nPos < 0 || m_nPos == (int)m_pArray->GetSize(); }

  private:
    const CArray<TYPE, ARG_TYPE>* m_pArray;
    int m_nPos = -1;
  };
};
