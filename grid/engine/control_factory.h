// CGXAbstractControlFactory: what the engine asks of the control factory that the application hands to the library
// start-up. The concrete factory (grid/factory) is the one place that knows every control and feature class.
#pragma once
#include "platform/base/types.h"

class CGXCellTipBase;
class CGXControl;
class CGXGridCore;
class CGXStylesMap;

class CGXAbstractControlFactory {
public:
  // Virtual so that a factory replaced by a repeated start-up, or freed with the library state, goes whole.
  virtual ~CGXAbstractControlFactory() = default;

  // A new cell control for the id, or null when the id names no control this program has.
  virtual CGXControl* CreateControl(UINT nID, CGXGridCore* pGrid) = 0;
  virtual void RegisterControlNames(CGXStylesMap* pStylesMap) = 0;
  virtual void RegisterUserAttributes(CGXStylesMap* pStylesMap) = 0;
  // Per-grid feature objects.
  virtual void InstallGridImps(CGXGridCore* pGrid) = 0;
  // Application-wide feature objects, kept by the library state.
  virtual void InstallApplicationImps() = 0;
  virtual void RegisterWindowClasses(HINSTANCE hInstance) = 0;
  virtual void UnregisterWindowClasses(HINSTANCE hInstance) = 0;
  // The cell-tip object of a control that shows tips; null for none.
  virtual CGXCellTipBase* CreateCellTip(CGXControl*) { return nullptr; }
};
