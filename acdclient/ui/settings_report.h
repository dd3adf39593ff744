// What the reading of a damaged settings file left out, told to the user: the program's idle processing and the
// connection dialog's caller (the first connect may open before idle) both tell it, once.
#pragma once

// A message box naming the damaged parts that were left out, where the file as it was is kept and how to get the
// parts back; nothing when the settings file read whole or the report was given already.
void ReportSetAsideSettings();
