// Identifiers of the program's resources.
#pragma once

#define IDI_VORLANE 1
#define IDI_COPY 101
#define IDI_DELETE 102
#define IDI_EDIT 103
#define IDI_RENAME 104
#define IDI_PLAY 105
#define IDI_EDITOR 106
