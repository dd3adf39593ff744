/*
 * Formats the current local time into the caller's buffer; the limit of 9 covers eight characters
 * and the terminating null.
 */
#include "platform/base/crt_time.h"

#include <ctime>

namespace {

char* Stamp(char* buffer, const char* format) {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  strftime(buffer, 9, format, &local);
  return buffer;
}

}  // namespace

char* _strdate(char* buffer) { return Stamp(buffer, "%m/%d/%y"); }
char* _strtime(char* buffer) { return Stamp(buffer, "%H:%M:%S"); }
