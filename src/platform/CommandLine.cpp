/*
 * Splits the text in one pass from left to right, where each round takes a separator, a run of
 * backslashes, a quote or one plain character, and bInArg and bQuoted carry the state between
 * rounds.
 */
#include "CommandLine.h"

namespace vln {

std::vector<std::string> splitCommandLine(const std::string& sParams) {
    std::vector<std::string> args;
    std::string sArg;
    bool bInArg = false;  // an argument has begun (it may still be empty: "")
    bool bQuoted = false;
    const size_t n = sParams.size();
    for (size_t i = 0; i < n;) {
        const char c = sParams[i];
        if (!bQuoted && (c == ' ' || c == '\t')) {
            if (bInArg) {
                args.push_back(sArg);
                sArg.clear();
                bInArg = false;
            }
            ++i;
            continue;
        }
        // Set before the character is examined, so a pair of quotes that adds no text still yields
        // an empty argument.
        bInArg = true;
        if (c == '\\') {
            size_t iCount = 0;
            while (i < n && sParams[i] == '\\') {
                ++iCount;
                ++i;
            }
            if (i < n && sParams[i] == '"') {
                // With three backslashes before a quote, 3 / 2 keeps one, and the odd one left
                // over makes the quote literal.
                sArg.append(iCount / 2, '\\');
                if (iCount % 2 == 1) {
                    sArg += '"';
                    ++i;
                }
                // An even count leaves the quote to the next round, where it toggles.
            } else {
                sArg.append(iCount, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (bQuoted && i + 1 < n && sParams[i + 1] == '"') {
                sArg += '"';
                i += 2;
            } else {
                bQuoted = !bQuoted;
                ++i;
            }
            continue;
        }
        sArg += c;
        ++i;
    }
    // No separator follows the last argument, so it is pushed here, even when its quote was never
    // closed.
    if (bInArg) args.push_back(sArg);
    return args;
}

}  // namespace vln
