#pragma once

// Command types, the last argument of every operation that can record undo; passed on unchanged to the
// operations a command runs, so that the reverse lands in the right list.
enum GXCommandType : int {
  kCmdNormal = 0,    // a user's change: opens and commits its own transaction, clears the redo list
  kCmdRollback = 1,  // taking back an open transaction: nothing is recorded
  kCmdUndo = 2,      // the reverse goes to the redo list
  kCmdRedo = 3,      // the reverse goes to the undo list
};
