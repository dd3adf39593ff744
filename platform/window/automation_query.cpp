// One registered message number for the query, the same in every module that asks or answers it.
#include "platform/window/automation_query.h"

#include "platform/window/message_queue.h"

namespace platform {

UINT AutomationQueryMessage() {
  static const UINT message = RegisterWindowMessage("VxaAutomationQuery");
  return message;
}

}  // namespace platform
