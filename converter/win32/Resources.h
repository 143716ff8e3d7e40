// Resource identifiers shared by Resources.rc and the program.
#pragma once

#define IDB_BACKGROUND 101
