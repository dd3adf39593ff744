// Colour arithmetic shared by the grid and the toolkit: mixing, lightening, perceptual distance and contrast, and
// hue-lightness-saturation conversions on a 0..1 scale (Gx) and on the toolkit's 0..240 scale (SEC).
#pragma once
#include "platform/base/color.h"
#include "platform/base/types.h"

// Per channel a x w + b x (1 - w), rounded: weights below 100 are percent of a, from 100 on per mille of a.
COLORREF GxMixColors(COLORREF a, COLORREF b, int nWeight);
// Adds the amount to each channel, saturating at 255.
COLORREF GxLightenColor(COLORREF color, int nAmount);
// Distance in a space that weighs red, green and blue 195 : 390 : 65 (black to white is about 440.8).
double GxColorDistance(COLORREF a, COLORREF b);
// The colour on the line from black (or white) through color that lies at distance d from the reference.
COLORREF GxAdjustColorDistance(COLORREF color, COLORREF reference, double d);
// color when it stands out enough from the reference, else moved to the minimum distance.
COLORREF GxEnsureColorContrast(COLORREF color, COLORREF reference, double dMinDistance);

void GxRGBToHLS(COLORREF color, float* pHue, float* pSaturation, float* pLightness);
float GxHueToRGB(float m1, float m2, float hue);
COLORREF GxHLSToRGB(const float* pHue, const float* pSaturation, const float* pLightness);
// A positive factor moves a component towards 1 by that fraction, a negative one towards 0.
COLORREF GxAdjustColorHLS(COLORREF color, float fHue, float fSaturation, float fLightness);

void SECRGBToHLS(COLORREF color, WORD* pHue, WORD* pLightness, WORD* pSaturation);
WORD SECHueToRGB(WORD p1, WORD p2, WORD hue);
COLORREF SECHLSToRGB(WORD hue, WORD lightness, WORD saturation);
