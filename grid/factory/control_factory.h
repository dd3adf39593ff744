// CGXControlFactory: the standard factory. It knows every cell control and feature class of the library, makes
// controls by id, registers their names and user attributes, equips grids and the process with feature objects and
// registers the library's window classes. GxInit hands one to the library start-up.
#pragma once
#include "grid/engine/control_factory.h"

class CGXControlFactory : public CGXAbstractControlFactory {
public:
  CGXControl* CreateControl(UINT nID, CGXGridCore* pGrid) override;
  void RegisterControlNames(CGXStylesMap* pStylesMap) override;
  void RegisterUserAttributes(CGXStylesMap* pStylesMap) override;
  void InstallGridImps(CGXGridCore* pGrid) override;
  void InstallApplicationImps() override;
  void RegisterWindowClasses(HINSTANCE hInstance) override;
  void UnregisterWindowClasses(HINSTANCE hInstance) override;
  CGXCellTipBase* CreateCellTip(CGXControl* pControl) override;
};

// The control ids whose names RegisterControlNames registers, in its order.
extern const WORD g_anGxRegisteredControlIds[37];

// The application's library start-up: GxInitLibrary(2048, arg1, arg2).
void GxInit(WPARAM wArg1 = 0, LPARAM lArg2 = 0);
// Makes the standard factory and starts the library with it.
void GxInitLibrary(UINT nIgnored, WPARAM wArg1 = 0, LPARAM lArg2 = 0);

// Application-wide installers; each creates its object when the library state has none.
void GxInstallPrintDeviceImp();
void GxInstallDrawRotatedTextImp();
void GxInstallNumberFormattingImp();
void GxInstallOleDateTimeImp();
void GxInstallNoOleDateTimeImp();
void GxInstallGridSortMoveDataImp();
void GxInstallDataCopyMoveCellsImp();
