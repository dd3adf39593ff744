// Everything of the platform layer that code built on it may use.
#pragma once
#include "platform/base/color.h"
#include "platform/base/errors.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/object/exceptions.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"
#include "platform/text/tchar.h"
#include "platform/text/unicode.h"
#include "platform/time/system_time.h"
#include "platform/time/tick_count.h"
#include "platform/time/virtual_clock.h"
