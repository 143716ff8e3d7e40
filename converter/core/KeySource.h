// Keyboard table sources: the assembler-style text that MiNT's tables are
// kept as, compiled to a table and written back from one.
//
//   ; comments run from a semicolon to the end of the line
//       dc.w    $2773          ; magic word: $2771, $2772 or $2773
//       dc.w    $000F          ; AKP country code (not in the $2771 form)
//       dc.w    0,2            ; $2773 only: code set kind and number
//       dc.b    $00,$1b,'1'    ; bytes as $hex, decimal or a quoted character
//
// The bytes run through the sections in order: three key maps of 128 bytes,
// four scancode/character lists and the dead-key triples, each list ended by
// a 0. A comment that is a section's name alone (as "; Shifted") marks where
// that section must start, so that a map of 127 or 129 bytes is named as
// such. The pair lists are stored in scancode order, the dead keys as written.
#pragma once

#include "KeyTable.h"

#include <string>
#include <string_view>
#include <variant>

namespace tessor {

struct SourceProblem {
    int line;              // 1-based
    std::string expected;  // what the line should have held
};

std::variant<KeyTable, SourceProblem> CompileKeySource(std::string_view text);

// A source that compiles to `table`: the section headings as comments,
// printable ASCII characters quoted, every other byte and the lists'
// scancodes as $hex.
std::string KeySourceText(const KeyTable &table);

}  // namespace tessor
