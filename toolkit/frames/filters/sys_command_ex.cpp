/*
 * Registers the command message once and sends a record synchronously, so the record may live on
 * the caller's stack and bring results back.
 */
#include "toolkit/frames/filters/sys_command_ex.h"

#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace nsSysCommandEx {

UINT GetSysCommandExMessage() {
  static const UINT message = RegisterWindowMessage("Zorvik::WM_SYSCOMMANDEX");
  return message;
}

LRESULT SendSysCommandEx(UINT nCode, ScxCommand& command) {
  if (!::IsWindow(command.hWnd)) return 0;
  return ::SendMessage(command.hWnd, GetSysCommandExMessage(), nCode, (LPARAM)&command);
}

}  // namespace nsSysCommandEx
