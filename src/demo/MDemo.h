// The Demo tab: the list of recorded demos, a demo's date and missing
// packages, playback with options, and the delete and rename commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "AppContext.h"
#include "IList.h"

namespace vln {

void demosFill(AppContext& ctx, IList& lstDemos);

// Click of lstDemos: fills lstPacks and returns the text for txtDemoDate.
std::string demoListClick(AppContext& ctx, const IList& lstDemos, IList& lstPacks);

void packsFill(AppContext& ctx, IList& lstPacks, const std::string& sDemo);

// Click of chkDemo element iIdx: stores the box's value (0 or 1).
void demoOptionClick(AppContext& ctx, int16_t iIdx, int iValue);

// Click of btnGoDemo element 0: plays the selected demo with the four option
// boxes' values, with the configuration and profile chosen on the Profiles tab.
void demoPlayClick(AppContext& ctx, const IList& lstDemos, const IList& lstProfiles, const IList& lstConfig,
                   const std::array<int, 4>& aOptions);

// Click of btnDemos element iIdx (1 delete, 3 rename).
void demoCommand(AppContext& ctx, IList& lstDemos, int16_t iIdx);

}  // namespace vln
