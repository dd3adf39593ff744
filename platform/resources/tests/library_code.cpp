// Ordinary code of the test library; its resources come from other sources that nothing calls.
int ResourceTestLibraryVersion() { return 1; }
