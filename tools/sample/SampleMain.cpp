// vorlane-sample ROOT [--stub PROGRAM]: writes a sample game installation.
#include <cstdio>
#include <cstring>
#include <string>

#include "Sample.h"

int main(int argc, char** argv) {
    vln::sample::Options opt;
    for (int i = 1; i < argc; ++i) {
        // A "--stub" in last place has no value, fails this test and, because of its leading dash,
        // ends in the unknown argument branch.
        if (std::strcmp(argv[i], "--stub") == 0 && i + 1 < argc) {
            opt.sStub = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "Usage: vorlane-sample ROOT [--stub PROGRAM]\n"
                "Writes a sample Unreal Tournament 2003 installation into the new folder ROOT:\n"
                "  ROOT/wine/drive_c/UT2003  the game folder (demos, packages, cache)\n"
                "  ROOT/wine                 a Wine prefix whose registry records the game\n"
                "  ROOT/home                 a program folder for Vorlane (--home ROOT/home)\n"
                "  ROOT/Downloads            downloaded files to install (drop them on the window)\n"
                "PROGRAM, when given, is copied into the game's System folder as the game\n"
                "and editor programs, so that Play records how the game was started.\n");
            // Help ends the program as soon as it is reached, so nothing is written even if ROOT
            // came before it.
            return 0;
        } else if (opt.sRoot.empty() && argv[i][0] != '-') {
            opt.sRoot = argv[i];
        } else {
            std::fprintf(stderr, "vorlane-sample: unknown argument '%s' (try --help)\n", argv[i]);
            return 2;
        }
    }
    // Also catches a ROOT given as an empty argument, which the loop accepts but which leaves
    // sRoot empty.
    if (opt.sRoot.empty()) {
        std::fprintf(stderr, "vorlane-sample: name the folder to create (try --help)\n");
        return 2;
    }
    std::string sErr = vln::sample::writeSample(opt);
    // An empty text means success. Exit code 1 stands for a failed write, 2 for a wrong command
    // line.
    if (!sErr.empty()) {
        std::fprintf(stderr, "vorlane-sample: %s\n", sErr.c_str());
        return 1;
    }
    std::printf("Sample installation written to %s\n", opt.sRoot.c_str());
    return 0;
}
