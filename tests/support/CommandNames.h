// The names of the module commands, for tests that record the calls a window
// makes ("profileCommand User Copy").
#pragma once

#include "MCore.h"
#include "MDemo.h"
#include "MProfiles.h"

namespace vln::test {

inline const char* commandName(ProfileCommand e) {
    switch (e) {
        case ProfileCommand::Copy:
            return "Copy";
        case ProfileCommand::Delete:
            return "Delete";
        case ProfileCommand::Edit:
            return "Edit";
        case ProfileCommand::Rename:
            return "Rename";
    }
    return "?";
}

inline const char* commandName(GameProgram e) { return e == GameProgram::Editor ? "Editor" : "Game"; }

inline const char* commandName(DemoCommand e) { return e == DemoCommand::Rename ? "Rename" : "Delete"; }

}  // namespace vln::test
