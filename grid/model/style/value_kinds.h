// Value kinds of a style's value text (its ValueType), apart from the style so that the formatting helpers'
// declarations name them without the whole style.
#pragma once
#include "platform/base/types.h"

constexpr UINT gxValueText = 0;      // text as it stands
constexpr UINT gxValueNumber = 1;    // a number in decimal
constexpr UINT gxValueFormula = 2;   // a formula's expression text
constexpr UINT gxValueComputed = 3;  // another computed result (an error's text)
