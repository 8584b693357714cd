/* A stand-in for the game: records how it was started, then ends at once.
 *
 * Each start appends one record to the log file named by the environment
 * variable VLN_STUB_LOG, else to "gamestub.log" in the stub's own folder.
 * A record is a run of lines, each ending in a single LF:
 *
 *   start <number of arguments>
 *   arg <argument>            one line per argument, argv[1] first
 *   cmdline <raw text>        Windows only: the raw command line (GetCommandLineA)
 *   end
 *
 * Arguments are written byte for byte after "arg "; a test that has seen the
 * line "end" knows the record is complete. The record is written with one
 * call, so that stubs started together do not mix their lines.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "gamestub_os.h"

typedef struct {
    char* p;
    size_t n;
    size_t cap;
} Buf;

static void put(Buf* b, const char* s) {
    size_t len = strlen(s);
    if (b->n + len + 1 > b->cap) {
        size_t cap = (b->cap ? b->cap * 2 : 256) + len;
        char* p = (char*)realloc(b->p, cap);
        if (!p) exit(2);
        b->p = p;
        b->cap = cap;
    }
    memcpy(b->p + b->n, s, len);
    b->n += len;
    b->p[b->n] = '\0';
}

int main(int argc, char** argv) {
    Buf rec = {0, 0, 0};
    char szCount[32];
    const char* szRaw = stubRawCommandLine();
    const char* szLog = getenv("VLN_STUB_LOG");
    char szDefault[4096];
    FILE* f;
    int i;

    snprintf(szCount, sizeof szCount, "%d", argc - 1);
    put(&rec, "start ");
    put(&rec, szCount);
    put(&rec, "\n");
    for (i = 1; i < argc; ++i) {
        put(&rec, "arg ");
        put(&rec, argv[i]);
        put(&rec, "\n");
    }
    if (szRaw) {
        put(&rec, "cmdline ");
        put(&rec, szRaw);
        put(&rec, "\n");
    }
    put(&rec, "end\n");

    if (!szLog || !*szLog) {
        if (!stubOwnFolder(szDefault, sizeof szDefault - 16)) return 1;
        strcat(szDefault, "gamestub.log");
        szLog = szDefault;
    }
    f = fopen(szLog, "ab");
    if (!f) return 1;
    fwrite(rec.p, 1, rec.n, f);
    fclose(f);
    free(rec.p);
    return 0;
}
