// The C run-time's date and time texts, in local time.
#pragma once

// "mm/dd/yy" into a buffer of at least 9 characters; returns the buffer.
char* _strdate(char* buffer);
// "hh:mm:ss" (24-hour) into a buffer of at least 9 characters; returns the buffer.
char* _strtime(char* buffer);
