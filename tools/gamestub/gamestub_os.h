/* What the stub asks of the operating system. */
#ifndef GAMESTUB_OS_H
#define GAMESTUB_OS_H

#include <stddef.h>

/* The raw command line of the process, or NULL where the system keeps none. */
const char* stubRawCommandLine(void);

/* The stub's own folder with a final separator, into buf; 0 on failure. */
int stubOwnFolder(char* buf, size_t size);

#endif
