// The program that carries the test programs' shared precompiled header.
